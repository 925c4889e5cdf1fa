#pragma once
// Full-screen overlays that darken or clear the screen by 0.025 alpha a frame.
#include "platform/component.h"
#include "platform/math.h"

class screenfadebase : public rd::Component {
 public:
  rd::Color icolor{0, 0, 0, 1};
  void start() override;

 protected:
  // Applies the colour; returns false once the overlay is gone.
  void applyColor();
  void removeOverlay();
};

// Clears the screen and removes itself when clear.
class screenfadein : public screenfadebase {
 public:
  void update() override;
};

// Darkens the screen; stays dark until the scene changes or it is removed by name.
class screenfadeout : public screenfadebase {
 public:
  void update() override;
};

// Like screenfadein; used by overlays that fade a picture away.
class screenfader : public screenfadebase {
 public:
  void update() override;
};

namespace general_functions {
// Places the full-screen overlay that darkens the screen, or the one that clears it.
void FadeScreenOut();
void FadeScreenIn();
}  // namespace general_functions
