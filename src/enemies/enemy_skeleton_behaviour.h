#pragma once
// Melee follower: while the hero is in its zone it walks at him and strikes
// whenever his body touches it.
#include "enemies/monsterzone.h"
#include "platform/component.h"

class enemy_skeleton_behaviour : public rd::Component, public zone_listener {
 public:
  float fireRate = 0.7f;
  float nextAttack = 0;
  bool canPoison = false;
  bool canBurn = false;
  bool canParalyze = false;
  bool attacking = false;  // declared; no rule reads it
  bool active = false;

  void onZoneEnter(rd::Entity& other) override;
  void onZoneExit(rd::Entity& other) override;
  void update() override;

  // One blow at the hero (the rate check is the caller's).
  void strike();
};
