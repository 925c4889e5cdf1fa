/*
 * Draws the X and Z push once at start, then turns by a fixed step per update call, not per
 * second.
 */
#include "player/critical_particle.h"

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

void critical_particle::start() {
  rd::Random& random = engine().random;
  const int a = random.range(-5, 4);
  const int b = random.range(-5, 4);
  // Without a rigidbody the entity only spins in place until its removal.
  if (auto* body = entity().get<rd::Rigidbody>())
    body->addImpulse(rd::Vec3(static_cast<float>(a), 0, static_cast<float>(b)));
  engine().destroy(&entity(), 0.2f);
}

void critical_particle::update() {
  rotation += 20;
  transform().setRotation(rd::eulerDegrees(rd::Vec3(0, static_cast<float>(rotation), 0)));
}

RD_COMPONENT(critical_particle, "critical_particle") { d.field("rotation", &critical_particle::rotation); }
