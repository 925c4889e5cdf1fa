#pragma once
#include "platform/component.h"

// A loose pixel flung out by a random impulse; after a second it lies still
// where it landed and leaves the physics simulation.
class pixelscript : public rd::Component {
 public:
  int edge = 5;  // spread of the random impulse

  void start() override;
  void TurnoffPixel();
};
