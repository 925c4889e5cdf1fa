/*
 * Lets a diamond lie for a moment, then flies it to the hero and counts it when it touches his
 * body. diamondPickup handles the delay and the taking; coinmagnet, on the same entity, handles
 * the flight once activateMagnet has enabled it.
 */
#include "items/diamondPickup.h"

#include <cmath>

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "state/data.h"

void diamondPickup::start() {
  Turn();
  invoke("activateMagnet", 1);
}

void diamondPickup::Turn() {
  for (rd::Collider* c : entity().getAll<rd::Collider>()) c->isTrigger = true;
}

void diamondPickup::activateMagnet() {
  if (auto* magnet = entity().get<coinmagnet>()) magnet->enabled = true;
}

void diamondPickup::onTriggerEnter(rd::Entity& other) {
  if (taken_ || other.tag != "Pbody") return;
  // Set before anything is counted, so a second contact before the entity is gone adds no second
  // diamond.
  taken_ = true;
  ++data::diamonds;
  engine().audio().playVaried("diamond");
  engine().destroy(&entity());
}

void coinmagnet::start() {
  if (!playerposition) playerposition = engine().findWithTag("Player");
  target_ = playerposition;
}

void coinmagnet::update() {
  rd::Entity* hero = target_.get();
  if (!hero) return;
  const rd::Vec3 from = transform().position();
  const rd::Vec3 to = hero->transform.position();
  const rd::Vec3 gap = to - from;
  const float distance = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
  // magnetSpeed is the distance covered in one frame: with a gap of 2 and a speed of 0.05 the gap
  // is scaled by 0.025. Jumping to the hero when he is nearer than one step prevents overshooting,
  // and also keeps a distance of 0 out of the division.
  transform().setPosition(distance <= magnetSpeed ? to : from + gap * (magnetSpeed / distance));
  magnetSpeed += 0.001f;
}

RD_COMPONENT(diamondPickup, "diamondPickup") {
  d.op("activateMagnet", &diamondPickup::activateMagnet).op("Turn", &diamondPickup::Turn);
}
RD_COMPONENT(coinmagnet, "coinmagnet") {
  d.field("playerposition", &coinmagnet::playerposition).field("magnetSpeed", &coinmagnet::magnetSpeed);
}
