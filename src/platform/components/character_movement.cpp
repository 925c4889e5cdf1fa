/*
 * Turns two input axes into a walking velocity. With a physics system present, awake() hands the
 * component to it and update() stands aside; otherwise update() moves the transform itself.
 */
#include "platform/components/character_movement.h"

#include <cmath>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"

namespace rd {

Vec2 CharacterMovement::wantedVelocity() const {
  Engine& e = engine();
  float h = e.input.axis(horizontalAxis);
  float v = e.input.axis(verticalAxis);
  if (!std::isfinite(h)) h = 0;
  if (!std::isfinite(v)) v = 0;
  float len = std::sqrt(h * h + v * v);
  // Shortens but never lengthens: a diagonal of (1, 1) becomes about (0.71, 0.71), so it is no
  // faster than walking straight, while a half push of 0.5 stays half speed.
  if (len > 1) {
    h /= len;
    v /= len;
  }
  float speed = std::isfinite(walkSpeed) ? walkSpeed : 0;
  return {h * speed, v * speed};
}

void CharacterMovement::awake() {
  if (PhysicsSystem* ps = PhysicsSystem::of(engine())) ps->track(*this);
}

void CharacterMovement::update() {
  // Moving the transform here as well would bypass the physics system that tracks this component.
  if (PhysicsSystem::of(engine())) return;
  Vec2 w = wantedVelocity();
  transform().translate(Vec3(w.x, 0, w.y) * engine().time.deltaTime);
}

}  // namespace rd

RD_COMPONENT_ID(rd::CharacterMovement, "CharacterMovement", CharacterMovement) {
  d.field("walkSpeed", &rd::CharacterMovement::walkSpeed)
      .field("horizontalAxis", &rd::CharacterMovement::horizontalAxis)
      .field("verticalAxis", &rd::CharacterMovement::verticalAxis)
      .field("useGravity", &rd::CharacterMovement::useGravity);
}
