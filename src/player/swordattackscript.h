#pragma once
// A sword swing: the worn blade itself flies out a short way and is gone.
#include "platform/component.h"

class swordattackscript : public rd::Component {
 public:
  float destroyTime = 0.1f;

  // The picture is taken at once, so a weapon changed right after the swing does not reach it.
  void awake() override;
  void start() override;
  // Along the ground at height 2, whatever its impulse does to the height.
  void update() override;
};
