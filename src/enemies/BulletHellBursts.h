#pragma once
// Fires a 7 x 7 pattern in three widening rings: the centre 3 x 3, then the ring
// that makes it 5 x 5, then the outer ring, shootDelay seconds apart. Bursts of one
// shooter share the working copy, and the first to finish ends the others.
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/routine.h"

class BulletHellBursts : public rd::Component {
 public:
  rd::TemplateRef bullet;  // must carry enemyarrow
  std::vector<std::vector<int>> bulletPattern;
  std::vector<std::vector<int>> bulletWorkingArray;  // fired cells are cleared
  std::vector<std::vector<std::vector<int>>> patterns;
  std::vector<int> patternsBase;  // indexes into data::particlePatternsBursts
  int shootTime = 1;
  float shootDelay = 0.2f;

  // Runs when the shooter is first enabled.
  void start() override;
  void Shoot();

 private:
  rd::Routine Burst();
};
