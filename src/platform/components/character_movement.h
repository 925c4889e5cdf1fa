#pragma once
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace rd {

// Walks its entity on the x-z plane from two input axes at walkSpeed units per
// second. The entity's own solid colliders are the character's shape (use a
// circle: it slides along rows of wall pieces without catching on their
// seams); solid colliders on its children touch but do not block.
// Switching the component off stops the walking; the shape stays.
class CharacterMovement : public Component {
 public:
  float walkSpeed = 5;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  // Falls where no ground piece holds it up, whatever its rigid body says.
  bool useGravity = false;

  // The walking velocity (x, z) for the current input, walkSpeed at full deflection.
  Vec2 wantedVelocity() const;

  void awake() override;
  // Only without a physics system: moves the transform directly.
  void update() override;
};

}  // namespace rd
