#pragma once
// The old mage: breeds minions all the time and, while on screen, heals every
// monster of the floor (itself included) by a third of its own starting endurance.
#include <vector>

#include "enemies/boss_minions.h"
#include "platform/component.h"
#include "platform/field_codec.h"

class enemy_boss_oldmage : public rd::Component {
 public:
  rd::TemplateRef minion;
  std::vector<rd::Entity*> minions;  // only the length is read: the slots
  int hit = 0;                       // the heal
  bool isVisible = false;

  void start() override;
  void onBecameVisible() override { isVisible = true; }
  void onBecameInvisible() override { isVisible = false; }
  void shoot();
  void strenghten();

  const boss_minions& bred() const { return bred_; }

 private:
  boss_minions bred_;
};
