#pragma once
// The three bars of the display. Each clamps its value into range and sizes
// its own rectangle: 200 units wide when full, shrinking toward x -100.
#include "platform/component.h"

class hpbarscript : public rd::Component {
 public:
  void updatehp();
};

class mpbarscript : public rd::Component {
 public:
  void updatemp();
};

class expBarScript : public rd::Component {
 public:
  // Sized at once: the template's full bar would otherwise show until the first kill.
  void start() override { updatexp(); }
  void updatexp();
};
