/*
 * Gives a spawned swing the picture of the item in inventory slot 2, holds it at a fixed height
 * each frame and destroys it destroyTime seconds after start.
 */
#include "player/swordattackscript.h"

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void swordattackscript::awake() {
  rd::Entity* weapon = inventory::inv[2].get();
  auto* picture = weapon ? weapon->get<rd::SpriteRenderer>() : nullptr;
  auto* own = entity().getInChildren<rd::SpriteRenderer>(true);
  // With no item or no renderer on either side, the swing keeps its own picture.
  if (picture && own) own->setMainTexture(picture->mainTexture());
}

void swordattackscript::start() { engine().destroy(&entity(), destroyTime); }

void swordattackscript::update() {
  rd::Vec3 p = transform().position();
  if (p.y != 2) transform().setPosition(rd::Vec3(p.x, 2, p.z));
}

RD_COMPONENT(swordattackscript, "swordattackscript") { d.field("destroyTime", &swordattackscript::destroyTime); }
