/*
 * Copies the chosen grids out of the shared tables once at start, then on each timed Shoot draws
 * one of them and fires its cells equal to 1 through enemy_patterns::fireAlong.
 */
#include "enemies/bulletHellShooter.h"

#include "enemies/enemy_functions.h"
#include "enemies/enemy_patterns.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "state/data.h"

void bulletHellShooter::start() {
  patterns = enemy_patterns::pick(data::particlePatterns, patternsBase);
  if (shootTime > 0) invokeRepeating("Shoot", static_cast<float>(shootTime), static_cast<float>(shootTime));
}

void bulletHellShooter::Shoot() {
  if (patterns.empty()) return;
  bulletPattern = patterns[static_cast<size_t>(engine().random.range(0, static_cast<int>(patterns.size()) - 1))];
  const rd::Vec3 here = transform().position();
  const int size = static_cast<int>(bulletPattern.size());
  // Integer half: 17 rows give centre 8, so row 0 aims 8 units toward negative x and row 16 aims 8
  // toward positive x. The columns use the same centre, which suits a square grid.
  const int centre = size / 2;
  bool fired = false;
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < static_cast<int>(bulletPattern[i].size()); ++j)
      if (bulletPattern[i][j] == 1 && enemy_patterns::fireAlong(bullet, here, i - centre, j - centre)) fired = true;
  // One sound for the whole volley, and none when no shot could be made.
  if (fired) monsters::shotHeard(true);
}

RD_COMPONENT(bulletHellShooter, "bulletHellShooter") {
  d.field("bullet", &bulletHellShooter::bullet)
      .field("bulletPattern", &bulletHellShooter::bulletPattern)
      .field("patterns", &bulletHellShooter::patterns)
      .field("patternsBase", &bulletHellShooter::patternsBase)
      .field("shootTime", &bulletHellShooter::shootTime)
      .op("Shoot", &bulletHellShooter::Shoot);
}
