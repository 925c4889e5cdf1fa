#pragma once
// Stop and go: switches the melee follower and the legs' animation on and off each second.
#include "platform/component.h"

class enemy_weakspider_behaviour : public rd::Component {
 public:
  bool isMoving = false;
  bool isVisible = false;

  void start() override;
  void onBecameVisible() override { isVisible = true; }
  void onBecameInvisible() override { isVisible = false; }
  void ToggleMovement();
};
