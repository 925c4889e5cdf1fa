#pragma once
// Keeps the camera above its target: the hero, unless code points it elsewhere.
#include "platform/component.h"
#include "platform/entity_ref.h"
#include "platform/math.h"

class CameraController : public rd::Component {
 public:
  rd::Vec3 offset{0, 5, 0};
  // Scenes cannot name the hero (he outlives them), so an empty target means him.
  rd::EntityRef target;
  // Each scene has its own camera; the player's zoom carries over to it.
  void start() override;
  // After every other per-frame step, so the view shows where things ended up.
  void lateUpdate() override;
};
