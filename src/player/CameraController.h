#pragma once
// Keeps the camera above the hero.
#include "platform/component.h"
#include "platform/entity_ref.h"
#include "platform/math.h"

class CameraController : public rd::Component {
 public:
  rd::Vec3 offset{0, 20, 0};
  // Each scene has its own camera; the player's zoom carries over to it.
  void start() override;
  void lateUpdate() override;

 private:
  rd::EntityRef hero_;  // looked up again only when gone
};
