#include "platform/components/character_movement.h"

#include <cmath>

#include "platform/component_registry.h"
#include "platform/engine.h"

namespace rd {

void CharacterMovement::update() {
  Engine& e = engine();
  float h = e.input.axis(horizontalAxis);
  float v = e.input.axis(verticalAxis);
  float len = std::sqrt(h * h + v * v);
  if (len > 1) {
    h /= len;
    v /= len;
  }
  wantX = h * walkSpeed;
  wantZ = v * walkSpeed;
  if (!physicsDriven) transform().translate(Vec3(wantX, 0, wantZ) * e.time.deltaTime);
}

}  // namespace rd

RD_COMPONENT_ID(rd::CharacterMovement, "CharacterMovement", CharacterMovement) {
  d.field("walkSpeed", &rd::CharacterMovement::walkSpeed)
      .field("horizontalAxis", &rd::CharacterMovement::horizontalAxis)
      .field("verticalAxis", &rd::CharacterMovement::verticalAxis);
}
