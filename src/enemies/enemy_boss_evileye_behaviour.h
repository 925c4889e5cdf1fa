#pragma once
// The evil eye: keeps its distance once the hero comes near, and while on screen
// fires now and then and breeds champion minions, growing tougher every ten seconds.
#include <vector>

#include "enemies/boss_minions.h"
#include "enemies/monsterzone.h"
#include "platform/component.h"
#include "platform/field_codec.h"

class enemy_boss_evileye_behaviour : public rd::Component, public zone_listener {
 public:
  rd::TemplateRef bullet;
  rd::TemplateRef minion;
  std::vector<rd::Entity*> minions;  // only the length is read: the slots
  bool isVisible = false;

  void start() override;
  void onZoneEnter(rd::Entity& other) override;
  void onBecameVisible() override { isVisible = true; }
  void onBecameInvisible() override { isVisible = false; }
  void shoot();
  void strenghten();

  const boss_minions& bred() const { return bred_; }

 private:
  boss_minions bred_;
};
