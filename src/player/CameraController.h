#pragma once
// Keeps the camera above the hero.
#include "platform/component.h"
#include "platform/math.h"

class CameraController : public rd::Component {
 public:
  rd::Vec3 offset{0, 20, 0};
  void lateUpdate() override;
};
