#pragma once
// Fires a whole 17 x 17 pattern of shots at once, every shootTime seconds: each
// marked cell sends one shot from the shooter's centre along its offset from the
// grid's centre (the row gives x, the column z).
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"

class bulletHellShooter : public rd::Component {
 public:
  rd::TemplateRef bullet;  // must carry enemyarrow
  std::vector<std::vector<int>> bulletPattern;
  std::vector<std::vector<std::vector<int>>> patterns;
  std::vector<int> patternsBase;  // indexes into data::particlePatterns
  int shootTime = 1;

  // Runs when the shooter is first enabled.
  void start() override;
  void Shoot();
};
