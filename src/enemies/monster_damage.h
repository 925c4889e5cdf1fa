#pragma once
// Hits taken by a monster from the hero's projectiles and blasts, and its death.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"

class monster_damage : public rd::Component {
 public:
  bool dropsgold = true;
  std::vector<std::string> specialDrop;
  std::vector<rd::TemplateRef> customDrop;
  std::vector<int> customDropRates;
  bool fragileToBombs = true;
  rd::TemplateRef questLoot;  // declared; the quest drop is always "questItem"
  rd::TemplateRef deathEffect;
  int deathScale = 0;

  void onCollisionEnter(rd::Entity& other) override;
  void onTriggerEnter(rd::Entity& other) override;

  void death();
  void loot();
  // Once death() has begun the monster takes no more hits: several lethal hits in
  // one physics step must kill, pay and drop only once.
  bool isDead() const { return dead_; }

 private:
  void projectileHit(bool slowing);
  void explosionHit();
  bool dead_ = false;
};
