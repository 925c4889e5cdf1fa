#pragma once
// Gives a held weapon a random weapon picture when created.
#include "platform/component.h"

class enemyWeaponSprite : public rd::Component {
 public:
  void start() override;
};
