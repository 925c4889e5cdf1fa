/*
 * Hands colliders and bodies to the physics system when they awake, and gathers pushes on a body
 * until that system reads them. addForce() sorts each push into one of two sums, an immediate
 * velocity change or a force to integrate, so several calls before a step add up. Without a
 * physics system nothing is tracked.
 */
#include "platform/components/physics_components.h"

#include <cmath>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"

namespace rd {

void Collider::awake() {
  if (PhysicsSystem* ps = PhysicsSystem::of(engine())) ps->track(*this);
}

void Rigidbody::awake() {
  if (PhysicsSystem* ps = PhysicsSystem::of(engine())) ps->track(*this);
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  // A non-finite push would poison the body for good; drop it.
  if (!std::isfinite(f.x) || !std::isfinite(f.y) || !std::isfinite(f.z)) return;
  // A zero, negative or non-finite mass counts as 1, which keeps the division below finite.
  float m = mass > 0 && std::isfinite(mass) ? mass : 1;
  switch (mode) {
    case ForceMode::Impulse:
      // pendingImpulse holds velocity, so mass is divided out here: an impulse of 10 on a mass of
      // 2 adds 5.
      pendingImpulse += f / m;
      break;
    case ForceMode::VelocityChange:
      pendingImpulse += f;
      break;
    case ForceMode::Force:
      pendingForce += f;
      break;
    case ForceMode::Acceleration:
      // pendingForce holds force, so mass is multiplied in: an acceleration of 3 on a mass of 2 is
      // stored as 6.
      pendingForce += f * m;
      break;
  }
}

}  // namespace rd

// The members inherited from Collider are listed for each shape, because a field table belongs to
// one concrete type.
RD_COMPONENT_ID(rd::BoxCollider, "BoxCollider", BoxCollider) {
  d.field("isTrigger", &rd::BoxCollider::isTrigger)
      .field("isGround", &rd::BoxCollider::isGround)
      .field("center", &rd::BoxCollider::center)
      .field("size", &rd::BoxCollider::size);
}
RD_COMPONENT_ID(rd::CircleCollider, "CircleCollider", CircleCollider) {
  d.field("isTrigger", &rd::CircleCollider::isTrigger)
      .field("isGround", &rd::CircleCollider::isGround)
      .field("center", &rd::CircleCollider::center)
      .field("radius", &rd::CircleCollider::radius);
}
RD_COMPONENT_ID(rd::Rigidbody, "Rigidbody", Rigidbody) {
  d.field("isKinematic", &rd::Rigidbody::isKinematic)
      .field("useGravity", &rd::Rigidbody::useGravity)
      .field("freezeRotation", &rd::Rigidbody::freezeRotation)
      .field("continuous", &rd::Rigidbody::continuous)
      .field("mass", &rd::Rigidbody::mass)
      .field("drag", &rd::Rigidbody::drag)
      .field("velocity", &rd::Rigidbody::velocity);
}
