#pragma once
// A diamond (from a broken wall): after a second a magnet pulls it to the
// hero, faster every frame, and touching his body takes it.
#include "platform/component.h"
#include "platform/entity_ref.h"

class diamondPickup : public rd::Component {
 public:
  void start() override;
  void onTriggerEnter(rd::Entity& other) override;

  void activateMagnet();
  // Makes the collider a zone again (for an animation event).
  void Turn();

 private:
  bool taken_ = false;
};

// Pulls its entity straight to the hero while switched on, never past him.
class coinmagnet : public rd::Component {
 public:
  rd::Entity* playerposition = nullptr;
  float magnetSpeed = 0.05f;

  void start() override;
  void update() override;

 private:
  rd::EntityRef target_;  // playerposition, safe once it is gone
};
