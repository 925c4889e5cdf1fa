#pragma once
// The village's ambient life: chimneys now and then puff smoke, ponds send
// out ripples, and each smoke puff turns, keeps its height and fades out.
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/entity_ref.h"

// Every 2 s, one time in two, up to three puffs of "smoke-fog" drift off.
class chimney : public rd::Component {
 public:
  void start() override;
  void chimneystart();
};

// A smoke puff: turns 50 degrees a second, stays at height 2, and goes 3 s
// after its first frame, thinning out over its last second rather than
// vanishing at once.
class smokescript : public rd::Component {
 public:
  void update() override;

 private:
  bool removalAsked_ = false;
  double removedAt_ = 0;
  std::vector<std::pair<rd::EntityRef, float>> alphas_;  // each picture's own alpha
};

// Every 2 s, one time in two, a "wave" starts somewhere along a 3-unit line
// and drifts down the screen.
class water_waves : public rd::Component {
 public:
  void start() override;
  void wavestart();
};
