#pragma once
// A monster's straight shot: turns to its target point and keeps accelerating
// along its heading, optionally re-aiming at the hero every frame.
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

 private:
  void face();
};
