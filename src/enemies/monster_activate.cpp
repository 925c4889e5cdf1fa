/*
 * On a "Bullet" contact, shows the animation's first frame and enables the melee behaviour and the
 * animation. Nothing records the waking, so later hits repeat the same assignments.
 */
#include "enemies/monster_activate.h"

#include "enemies/enemy_functions.h"
#include "enemies/enemy_skeleton_behaviour.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/entity.h"
#include "presentation/animatespriteobject.h"

void monster_activate::onCollisionEnter(rd::Entity& other) {
  if (other.tag != "Bullet") return;
  animatespriteobject* anim = monsters::animation(entity());
  // Only the picture change needs a sprite and a first frame; the monster wakes without them too.
  if (rd::SpriteRenderer* r = monsters::sprite(entity()); r && anim && !anim->frames.empty() && anim->frames[0]) {
    r->texture = anim->frames[0];
    r->rect = {0, 0, 16, 16};
    r->pivot = {0.5f, 0.5f};
  }
  if (auto* melee = entity().get<enemy_skeleton_behaviour>()) melee->enabled = true;
  if (anim) anim->enabled = true;
}

RD_COMPONENT(monster_activate, "monster_activate") {}
