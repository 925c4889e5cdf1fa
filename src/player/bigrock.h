#pragma once
// A test object: the first thing it bumps into turns it into a 5 x 5 field of chests.
#include "platform/component.h"

class bigrock : public rd::Component {
 public:
  void onCollisionEnter(rd::Entity& other) override;

 private:
  bool burst_ = false;
};
