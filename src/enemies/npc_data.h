#pragma once
// A monster's statistics, scaled to the dungeon's depth when it is created.
#include <cstdint>

#include "platform/component.h"

class npc_data : public rd::Component {
 public:
  int strength = 0;
  int endurance = 0;  // hit points
  float agility = 0;  // speed factor of the behaviours
  int luck = 0;
  int exp = 0;

  void start() override { scale(); }
  // Stops a monster that no behaviour walked this frame (a rigid body keeps its speed).
  void lateUpdate() override;

  // Scales once; later calls do nothing (the champion roll runs after it).
  void scale();
  bool scaled() const { return scaled_; }
  // Set by Follow for the frame in which it walked this monster.
  uint64_t followedFrame = UINT64_MAX;

 private:
  bool scaled_ = false;
};
