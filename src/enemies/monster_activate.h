#pragma once
// Wakes a dormant skeleton the first time a projectile strikes it.
#include "platform/component.h"

class monster_activate : public rd::Component {
 public:
  void onCollisionEnter(rd::Entity& other) override;
};
