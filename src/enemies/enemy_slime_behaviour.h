#pragma once
// Keeps away from the hero while on screen and now and then buds a child,
// up to one per slot of `minions`.
#include <vector>

#include "enemies/monsterzone.h"
#include "platform/component.h"
#include "platform/entity_ref.h"

class enemy_slime_behaviour : public rd::Component, public zone_listener {
 public:
  float fireRate = 5;
  float nextFire = 0;
  bool active = false;
  bool isVisible = false;
  // Slots for the children; only the length is read from content (a list of nulls).
  std::vector<rd::Entity*> minions;

  void onZoneEnter(rd::Entity& other) override;
  void onZoneExit(rd::Entity& other) override;
  void onBecameVisible() override { isVisible = true; }
  void onBecameInvisible() override { isVisible = false; }
  void update() override;

  // The living children, one slot each (empty: never filled, or the child is gone).
  const std::vector<rd::EntityRef>& children() const { return children_; }

 private:
  std::vector<rd::EntityRef> children_;
};
