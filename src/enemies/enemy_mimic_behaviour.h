#pragma once
// Backs away from the hero and fires a few aimed shots while on screen.
#include "platform/component.h"

class enemy_mimic_behaviour : public rd::Component {
 public:
  int shootsLeft = 0;
  bool isVisible = false;

  void start() override;
  void update() override;
  void onBecameVisible() override { isVisible = true; }
  void onBecameInvisible() override { isVisible = false; }
  void shoot();
};
