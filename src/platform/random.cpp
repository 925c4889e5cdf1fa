/*
 * Seeds the generator and serves the draws that are not inlined. Queued scripted values are used
 * up first, one per draw, and leave the generator's state untouched.
 */
#include "platform/random.h"

#include <algorithm>
#include <cmath>

namespace rd {

void Random::setSeed(uint64_t seed) {
  seed_ = seed;
  // splitmix64 spreads any seed, 0 included, over the whole state.
  uint64_t z = seed;
  for (auto& word : s_) {
    z += 0x9e3779b97f4a7c15ULL;
    uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    word = x ^ (x >> 31);
  }
  // Bits left over from the old seed would otherwise leak into the first small draws; queued
  // scripted values survive a reseed.
  bitPool_ = 0;
  bitsLeft_ = 0;
  draws_ = 0;
}

int Random::scriptedInt(int a, int b) {
  double v = scripted_.front();
  scripted_.pop_front();
  // Halves round away from zero before the clamp: 2.5 for a range of 0 to 2 becomes 3, then 2.
  long long i = static_cast<long long>(std::llround(v));
  return static_cast<int>(std::clamp<long long>(i, a, b));
}

float Random::rangeF(float a, float b) {
  if (a > b) std::swap(a, b);
  ++draws_;
  if (!scripted_.empty()) {
    double v = scripted_.front();
    scripted_.pop_front();
    return std::clamp(static_cast<float>(v), a, b);
  }
  // 24 random bits give every float step in [0, 1] with both ends reachable.
  uint64_t bits = next() >> 40;
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return a + (b - a) * t;
}

void Random::script(std::initializer_list<double> values) {
  for (double v : values) scripted_.push_back(v);
}

}  // namespace rd
