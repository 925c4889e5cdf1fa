#pragma once
// A monster's wide zone, in which it notices the hero. It is a circle tested against
// the hero's own circles (his body and his "Pbody"), not a trigger of the physics:
// such a zone would overlap dozens of wall pieces and pay for every pair each frame,
// and it would let blasts and blows far away reach the monster, which only its own
// small zone and body may meet. The hero's comings and goings go to the behaviours.
#include "platform/component.h"
#include "platform/entity_ref.h"

namespace rd {
class Entity;
}

// Behaviours that wake on the wide zone.
class zone_listener {
 public:
  virtual ~zone_listener() = default;
  virtual void onZoneEnter(rd::Entity& other) {}
  virtual void onZoneStay(rd::Entity& other) {}
  virtual void onZoneExit(rd::Entity& other) {}
};

class monsterzone : public rd::Component {
 public:
  float radius = 7;  // world units, scaled with the entity

  void update() override;
  void onDisable() override;
  // Whether the hero (his body, or his "Pbody") is inside now.
  bool heroInside() const { return inside_[0]; }

 private:
  void tell(rd::Entity& other, int event);
  rd::EntityRef hero_;
  rd::EntityRef parts_[2];
  bool inside_[2] = {false, false};
  double nextLookup_ = 0;
};
