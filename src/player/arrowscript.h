#pragma once
// An arrow: flies until its first collision, then sticks where it struck and
// goes wherever the thing it struck goes.
#include "platform/component.h"

class arrowscript : public rd::Component {
 public:
  void onCollisionEnter(rd::Entity& other) override;
  void update() override;

  bool struck() const { return struck_; }

 private:
  // Stuck for good: its picture, no motion, no collider; under `target` if there is one.
  void stick(rd::Entity* target);
  bool struck_ = false;
  bool flying_ = false;
};
