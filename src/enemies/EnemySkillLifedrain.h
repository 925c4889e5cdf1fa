#pragma once
// Drains hit points straight from the hero while the monster is on screen, and
// heals the monster by as much; no projectile.
#include "platform/component.h"
#include "platform/entity_ref.h"

class EnemySkillLifedrain : public rd::Component {
 public:
  float drainRepeatTime = 1;  // upper bound of the drain period, seconds
  int drainDamage = 0;        // base drain a tick, times the depth
  bool active = false;        // on screen
  rd::EntityRef target;       // the hero

  void start() override;
  void onBecameVisible() override { active = true; }
  void onBecameInvisible() override { active = false; }
  void Drain();
};
