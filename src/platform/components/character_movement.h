#pragma once
#include <string>

#include "platform/component.h"

namespace rd {

// Walks its entity on the x-z plane from two input axes at walkSpeed units per
// second. With a body and colliders the physics system moves it and it slides
// along walls; without, it moves the transform directly.
class CharacterMovement : public Component {
 public:
  float walkSpeed = 5;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  // The wanted velocity this frame (x, z); read by the physics system.
  float wantX = 0, wantZ = 0;
  bool physicsDriven = false;  // set by the physics system when it takes over

  void update() override;
};

}  // namespace rd
