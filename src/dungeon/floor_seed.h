#pragma once
// Every floor has a seed of its own, shown on its map. The floor draws it from the
// engine's one random source and re-seeds that source with it, so the floor and
// everything after it until the next floor follow from the shown number.
#include <cstdint>
#include <optional>

namespace rd {
class Random;
}

namespace floor_seed {

constexpr int kLowest = 1;
constexpr int kHighest = 2147483647;

// Draws the seed of the floor being made (or takes the one asked for with
// askNext), re-seeds `random` with it and keeps it in data::floorSeed.
int begin(rd::Random& random);
// The next floor made starts from this seed instead of a drawn one (a test and
// debug aid; the draw is still taken, so the order of draws stays the same).
void askNext(int seed);
std::optional<int> asked();

}  // namespace floor_seed
