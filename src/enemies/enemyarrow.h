#pragma once
// A monster's straight shot: turns to its target point and keeps accelerating
// along its heading, optionally re-aiming at the hero every frame. Shots are
// trigger bodies: they pass through monsters and each other, and a wall ends them
// (the hero's damage ends those that reach him).
#include "platform/component.h"
#include "platform/math.h"

class enemyarrow : public rd::Component {
 public:
  rd::Vec3 playerposition{0, 0, 0};  // the target point
  bool shootAtPlayer = true;
  bool homingAtPlayer = false;
  bool isPoisoning = false;
  bool isBurning = false;
  bool isParalyzing = false;

  void start() override;
  void update() override;
  void onTriggerEnter(rd::Entity& other) override;

 private:
  void face();
};
