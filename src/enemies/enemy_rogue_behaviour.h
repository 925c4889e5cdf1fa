#pragma once
// Once it has seen the hero, now and then vanishes in smoke, leaving nothing behind.
#include "enemies/monsterzone.h"
#include "platform/component.h"
#include "platform/math.h"

class enemy_rogue_behaviour : public rd::Component, public zone_listener {
 public:
  float fireRate = 5;
  float nextFire = 0;
  bool active = false;
  rd::Vec3 rot{0, 0, 0};  // declared; no rule reads it

  void onZoneEnter(rd::Entity& other) override;
  void update() override;
};
