#pragma once
// Components that hold or turn an entity's heading (and height).
#include "platform/component.h"

// Turns its entity once, when it appears: a random heading or a fixed one.
class objectrotation : public rd::Component {
 public:
  bool randomizerotation = false;
  int rotation = 0;  // degrees about the vertical axis

  void start() override;
};

// Holds its entity at the standing sprite's resting turn, whatever pushes it.
class block_rotation : public rd::Component {
 public:
  void update() override;
};

// Holds its entity at one height with a body that never turns; optionally
// turned half round when it appears.
class blockrotation : public rd::Component {
 public:
  int heightLevel = 2;
  bool upsideDown = true;

  void start() override;
  void update() override;
};

// Turns its entity by RotationSpeed degrees every frame about x, y or z
// (the first direction set wins).
class spin : public rd::Component {
 public:
  float RotationSpeed = 0;
  bool spindir1 = false, spindir2 = false, spindir3 = false;

  void update() override;
  float currentAngle() const { return angle; }

 private:
  float angle = 0;
};
