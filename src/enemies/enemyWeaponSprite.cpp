/*
 * At start, shows the 16 by 16 area at the origin of a randomly drawn weapon texture, adding a
 * sprite renderer if there is none; an empty folder changes nothing.
 */
#include "enemies/enemyWeaponSprite.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void enemyWeaponSprite::start() {
  rd::Engine& eng = engine();
  auto pictures = eng.assets.textureFolder("qelmSprites/Items/weapon");
  if (pictures.empty()) return;
  auto& picked = pictures[static_cast<size_t>(eng.random.range(0, static_cast<int>(pictures.size()) - 1))];
  auto* r = entity().getOrAdd<rd::SpriteRenderer>();
  r->texture = picked;
  r->rect = {0, 0, 16, 16};
  r->pivot = {0.5f, 0.5f};
}

RD_COMPONENT(enemyWeaponSprite, "enemyWeaponSprite") {}
