#pragma once
// Fires a single shot now and then while the hero is within the monster's wide
// zone: on every tick with shootConstantly, else on one tick in five. The shot may
// itself be a monster (a hive's spiders), which nerfExp makes worth nothing.
#include "enemies/monsterzone.h"
#include "platform/component.h"
#include "platform/field_codec.h"

class randomshooting : public rd::Component, public zone_listener {
 public:
  rd::TemplateRef bullet;
  bool active = false;  // the hero is in the zone (bosses also set it)
  bool shootConstantly = false;
  bool nerfExp = false;
  bool homingAtPlayer = false;
  bool poison = false;
  bool burn = false;
  bool paralyze = false;
  float shootTime = 1;  // seconds between ticks

  // Runs when the shooter is first enabled: a boss may keep it off until a phase.
  void start() override;
  void onZoneEnter(rd::Entity& other) override;
  void onZoneExit(rd::Entity& other) override;
  void shoot();
  // Places one shot with this shooter's flags; returns it (null without a template).
  rd::Entity* fire();
};
