/*
 * Re-seeds the random source for a floor; a requested seed waits in gAsked, serves one begin, and
 * is replaced by a later askNext.
 */
#include "dungeon/floor_seed.h"

#include "platform/random.h"
#include "state/data.h"

namespace floor_seed {
namespace {
std::optional<int> gAsked;
}

int begin(rd::Random& random) {
  int seed = random.range(kLowest, kHighest);
  if (gAsked) seed = *gAsked;
  gAsked.reset();
  random.setSeed(static_cast<uint64_t>(seed));
  data::floorSeed = seed;
  return seed;
}

void askNext(int seed) { gAsked = seed; }

std::optional<int> asked() { return gAsked; }

}  // namespace floor_seed
