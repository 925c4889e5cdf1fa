#pragma once
// The village's ambient life: chimneys now and then puff smoke, ponds send
// out ripples, and each smoke puff turns, keeps its height and fades out.
#include "platform/component.h"

// Every 2 s, one time in two, up to three puffs of "smoke-fog" drift off.
class chimney : public rd::Component {
 public:
  void start() override;
  void chimneystart();
};

// A smoke puff: turns 50 degrees a second, stays at height 2, and goes 3 s
// after its first frame.
class smokescript : public rd::Component {
 public:
  void update() override;

 private:
  bool removalAsked_ = false;
};

// Every 2 s, one time in two, a "wave" starts somewhere along a 3-unit line
// and drifts down the screen.
class water_waves : public rd::Component {
 public:
  void start() override;
  void wavestart();
};
