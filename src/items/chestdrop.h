#pragma once
// An opened chest: spills its loot when it is created and breaks under the
// hero's blows, knocking pixels off its picture.
#include "platform/component.h"

class chestdrop : public rd::Component {
 public:
  int health = 25;

  void start() override;
  void onCollisionEnter(rd::Entity& other) override;
};
