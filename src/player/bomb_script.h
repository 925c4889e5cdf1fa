#pragma once
// A lit bomb: spins where it was put and blows up 2 s later, leaving a blast,
// fires and smoke.
#include "platform/component.h"

class bomb_script : public rd::Component {
 public:
  int rotation = 0;

  void start() override;
  void update() override;
  void Explode();

 private:
  bool exploded_ = false;
};
