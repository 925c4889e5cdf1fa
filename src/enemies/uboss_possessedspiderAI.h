#pragma once
// The possessed spider, the boss of the boss room: as its health falls it switches
// on more and more of its (disabled) shooters, then starts jumping about, and now
// and then traps the hero in a ring of blocks.
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"

class randomshooting;
class bulletHellShooter;

class uboss_possessedspiderAI : public rd::Component {
 public:
  int fullHP = 0;                          // endurance when created
  std::vector<randomshooting*> shooters;   // in component order
  std::vector<bulletHellShooter*> bhells;  // in component order
  rd::TemplateRef trapItem;

  void start() override;
  void ChangeTactics();
  void TrapPlayer();

  // The remaining health in whole percent: 64 bits, and a spider without full
  // health to measure against counts as having lost it all.
  static int healthPercent(int endurance, int fullHP);
};
