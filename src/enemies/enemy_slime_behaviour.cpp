/*
 * Two flags gate everything: the zone callbacks set active, the visibility callbacks set
 * isVisible, and update() does nothing unless both hold. It then walks each frame with a negative
 * speed factor and, whenever its timer has run out, may fill one free child slot.
 */
#include "enemies/enemy_slime_behaviour.h"

#include "enemies/enemy_functions.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void enemy_slime_behaviour::onZoneEnter(rd::Entity& other) {
  if (other.tag == "Player") active = true;
}

void enemy_slime_behaviour::onZoneExit(rd::Entity& other) {
  if (other.tag == "Player") active = false;
}

void enemy_slime_behaviour::update() {
  if (!active || !isVisible) return;
  rd::Engine& eng = engine();
  if (auto* npc = entity().get<npc_data>()) general_functions::Follow(npc->agility / -100, &entity(), monsters::hero());
  monsters::faceCamera(entity());
  if (eng.time.time <= nextFire) return;
  nextFire = static_cast<float>(eng.time.time) + fireRate;
  // The timer is already rearmed here, so a failed roll costs a whole fireRate: at 5, the next try
  // comes five seconds later.
  if (eng.random.range(1, 3) != 2) return;
  children_.resize(minions.size());
  for (rd::EntityRef& slot : children_) {
    if (slot) continue;  // a living child
    rd::Entity* child = eng.instantiate("enemies/enemy_slime_child", transform().position(), rd::Quat(1, 0, 0, 0));
    if (!child) return;
    // Zero stays zero under the depth scaling, which only multiplies exp.
    if (auto* npc = child->get<npc_data>()) npc->exp = 0;
    slot = child;
    return;
  }
}

RD_COMPONENT(enemy_slime_behaviour, "enemy_slime_behaviour") {
  d.field("fireRate", &enemy_slime_behaviour::fireRate)
      .field("nextFire", &enemy_slime_behaviour::nextFire)
      .field("active", &enemy_slime_behaviour::active)
      .field("isVisible", &enemy_slime_behaviour::isVisible)
      .field("minions", &enemy_slime_behaviour::minions);
}
