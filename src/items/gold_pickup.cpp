/*
 * Throws a new coin off with a random impulse, turns its collider into a trigger, and adds one
 * gold when the hero touches it. The taken_ flag keeps repeated contacts from paying twice.
 */
#include "items/gold_pickup.h"

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "state/data.h"

void gold_pickup::start() {
  rd::Random& random = engine().random;
  int a = random.range(-5, 4);
  int b = random.range(-5, 4);
  int c = random.range(-5, 4);
  // The integer divisions cut toward zero: a and b give -2 to 2, c gives -1 to 1. The added 0.3
  // means that no axis ever gets an impulse of exactly 0.
  if (auto* rb = entity().get<rd::Rigidbody>())
    rb->addImpulse(
        rd::Vec3(static_cast<float>(a / 2) + 0.3f, static_cast<float>(b / 2) + 0.3f, static_cast<float>(c / 3) + 0.3f));
  Turn();
}

void gold_pickup::Turn() {
  if (auto* col = entity().get<rd::Collider>()) col->isTrigger = true;
}

void gold_pickup::onTriggerEnter(rd::Entity& other) {
  if (taken_ || other.tag != "Player") return;
  taken_ = true;
  ++data::gold;
  engine().audio().playVaried("coin");
  engine().destroy(&entity());
}

RD_COMPONENT(gold_pickup, "gold_pickup") { d.op("Turn", &gold_pickup::Turn); }
