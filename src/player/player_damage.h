#pragma once
// Damage taken by the hero and the status flags it keeps. The flags are what
// sleeping, potions and food clear; taking hits joins it later.
#include "platform/component.h"

class player_damage : public rd::Component {
 public:
  bool isburning = false;
  bool ispoisoned = false;
};
