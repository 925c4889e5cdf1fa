/*
 * Fires randomly chosen bullet grids on a timer. start resolves the patterns and sets the timer,
 * and each Shoot starts a Burst routine that copies one grid and fires it from the centre
 * outwards.
 */
#include "enemies/BulletHellBursts.h"

#include "enemies/enemy_functions.h"
#include "enemies/enemy_patterns.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "state/data.h"

namespace {
constexpr int kSide = 7;
constexpr int kCentre = 3;
}  // namespace

void BulletHellBursts::start() {
  bulletPattern.assign(kSide, std::vector<int>(kSide, 0));
  bulletWorkingArray.assign(kSide, std::vector<int>(kSide, 0));
  patterns = enemy_patterns::pick(data::particlePatternsBursts, patternsBase);
  // The first shot also waits a full shootTime; 0 or less leaves the shooter silent.
  if (shootTime > 0) invokeRepeating("Shoot", static_cast<float>(shootTime), static_cast<float>(shootTime));
}

void BulletHellBursts::Shoot() { startRoutine(Burst()); }

rd::Routine BulletHellBursts::Burst() {
  if (patterns.empty()) co_return;
  const auto& chosen = patterns[static_cast<size_t>(engine().random.range(0, static_cast<int>(patterns.size()) - 1))];
  // Every table grid is 7 x 7; anything else is refused rather than read past.
  if (chosen.size() != kSide) co_return;
  bulletPattern = chosen;
  bulletWorkingArray = chosen;
  // The square covers indexes 2 to 4, then 1 to 5, then 0 to 6.
  int lo = kCentre - 1, hi = kCentre + 1, r = 0;
  co_await rd::seconds(shootDelay);
  for (;;) {
    const rd::Vec3 here = transform().position();
    bool fired = false;
    for (int i = lo; i <= hi; ++i)
      for (int j = lo; j <= hi; ++j) {
        int& cell = bulletWorkingArray[static_cast<size_t>(i)][static_cast<size_t>(j)];
        if (cell != 1) continue;
        // The offset from the centre gives the direction: cell (2, 4) fires along (-1, 1).
        if (enemy_patterns::fireAlong(bullet, here, i - kCentre, j - kCentre)) fired = true;
        // Cleared so that the next, wider square fires only its new ring.
        cell = 0;
      }
    // Reported once per ring, however many bullets left.
    if (fired) monsters::shotHeard(true);
    --lo;
    ++hi;
    ++r;
    // Stops after the third ring, as lo is now -1 and would index outside the grid.
    if (r > 2) {
      stopAllRoutines();
      co_return;
    }
    co_await rd::seconds(shootDelay);
  }
}

RD_COMPONENT(BulletHellBursts, "BulletHellBursts") {
  d.field("bullet", &BulletHellBursts::bullet)
      .field("bulletPattern", &BulletHellBursts::bulletPattern)
      .field("bulletWorkingArray", &BulletHellBursts::bulletWorkingArray)
      .field("patterns", &BulletHellBursts::patterns)
      .field("patternsBase", &BulletHellBursts::patternsBase)
      .field("shootTime", &BulletHellBursts::shootTime)
      .field("shootDelay", &BulletHellBursts::shootDelay)
      .op("Shoot", &BulletHellBursts::Shoot);
}
