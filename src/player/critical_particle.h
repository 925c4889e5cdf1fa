#pragma once
// A spark: thrown out in a random direction, spinning, gone after 0.2 s.
#include "platform/component.h"

class critical_particle : public rd::Component {
 public:
  int rotation = 0;
  void start() override;
  void update() override;
};
