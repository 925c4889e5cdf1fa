#pragma once
// The skull shaman wears a fire aura and, while on screen, switches now and then
// between chasing the hero and standing to shoot.
#include "platform/component.h"
#include "platform/entity_ref.h"

class enemy_boss_skullshaman_behaviour : public rd::Component {
 public:
  bool auraActive = true;  // the aura follows the boss
  rd::EntityRef aura;
  bool isVisible = false;

  void start() override;
  void update() override;
  void onDestroy() override;
  void onBecameVisible() override { isVisible = true; }
  void onBecameInvisible() override { isVisible = false; }
  void ChangeTactics();
};
