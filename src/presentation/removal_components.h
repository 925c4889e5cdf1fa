#pragma once
// Small ways for an entity to end: after a while, on its first collision, or
// by a control that closes what it belongs to. (Removal after a delay with
// something left behind is destroyaftertime.)
#include "platform/component.h"

// Deactivates and removes its entity timeToDestroy seconds after it appears.
class deactivateAfterTime : public rd::Component {
 public:
  int timeToDestroy = 0;

  void start() override;
  void deactivate();
};

// Removed on its first collision with anything.
class destroy_on_collision : public rd::Component {
 public:
  void onCollisionEnter(rd::Entity& other) override;

 private:
  bool hit_ = false;
};

// dp() removes the parent (a window, for its close button).
class DestroyParent : public rd::Component {
 public:
  void dp();
};
