/*
 * Counts a potion for the hero on first contact and removes it from the floor.
 */
#include "items/pickupPotion.h"

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "state/refresh.h"

void pickupPotion::start() { transform().setEulerAngles(rd::Vec3(0, 180, 0)); }

void pickupPotion::onTriggerStay(rd::Entity& other) {
  // taken_ lets a potion count once, even if another contact arrives.
  if (taken_ || other.tag != "Pbody") return;
  taken_ = true;
  engine().destroy(&entity());
  inventory::potions += 1;
  engine().audio().play("pickup");
  general_functions::updatePotions();
}

RD_COMPONENT(pickupPotion, "pickupPotion") {}
