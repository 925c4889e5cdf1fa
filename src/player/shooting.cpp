#include "player/shooting.h"

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"

void shooting::ActivatevUSE() {
  vUSE = true;
  rd::usePulse().press();
  invoke("DeactivatevUSE", 0.01f);
}

void shooting::DeactivatevUSE() { vUSE = false; }

void shooting::update() {
  // Gamepad button 0 is the use button.
  if (engine().input.buttonReleased(0)) ActivatevUSE();
}

shooting* shooting::hero() {
  if (!rd::Engine::exists()) return nullptr;
  rd::Entity* e = rd::Engine::current().findWithTag("Player");
  return e ? e->get<shooting>() : nullptr;
}

bool usePressedFor(const rd::Component& interactable) { return rd::usePulse().take(interactable); }

RD_COMPONENT(shooting, "shooting") {
  d.field("currentArrow", &shooting::currentArrow)
      .field("testGO", &shooting::testGO)
      .field("atkskillready", &shooting::atkskillready)
      .field("defskillready", &shooting::defskillready)
      .field("atkslowskillready", &shooting::atkslowskillready)
      .field("ueskillready", &shooting::ueskillready)
      .op("ActivatevUSE", &shooting::ActivatevUSE)
      .op("DeactivatevUSE", &shooting::DeactivatevUSE);
}
