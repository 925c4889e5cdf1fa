#include "items/pickup.h"

#include <cstdint>

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"
#include "presentation/notices.h"

namespace {
// One notice a press, however many items lie under the hero.
struct Refusal {
  const rd::Engine* engine = nullptr;
  std::uint64_t press = 0;
} lastRefusal;
}  // namespace

void pickup::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody") return;
  // Carried items are parked out of sight, but heights do not part zones on the
  // play plane: a hero at the parking place must not take them a second time.
  if (inventory::isInBackpackOrDepot(&entity())) return;
  if (!rd::usePulse().take(*this)) return;
  const int slot = inventory::firstFreeBackpackSlot();
  if (slot < 0) {
    // The item stays where it lies; the player is told why.
    const Refusal now{&engine(), rd::usePulse().count()};
    if (now.engine != lastRefusal.engine || now.press != lastRefusal.press) {
      lastRefusal = now;
      general_functions::showOSmessage("Your backpack is full", 1.5f, rd::Color{1, 0.2f, 0.2f, 1}, true);
      engine().audio().play("refuse");
    }
    return;
  }
  inventory::backpack[slot] = &entity();
  engine().audio().play("pickup");
  // Carried items outlive the floor they were found on.
  entity().setPersistent(true);
  transform().setPosition(rd::Vec3(0, carriedHeight, 0));
}

void DestroyOnPickup::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody" || !rd::usePulse().take(*this)) return;
  engine().destroy(&entity());
}

RD_COMPONENT(pickup, "pickup") {}
RD_COMPONENT(DestroyOnPickup, "DestroyOnPickup") {}
