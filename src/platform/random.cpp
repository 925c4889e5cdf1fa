#include "platform/random.h"

#include <algorithm>
#include <cmath>

namespace rd {

void Random::setSeed(uint64_t seed) {
  seed_ = seed;
  gen_.seed(seed);
  draws_ = 0;
}

int Random::range(int a, int b) {
  if (a > b) std::swap(a, b);
  ++draws_;
  if (!scripted_.empty()) {
    double v = scripted_.front();
    scripted_.pop_front();
    long long i = static_cast<long long>(std::llround(v));
    return static_cast<int>(std::clamp<long long>(i, a, b));
  }
  std::uniform_int_distribution<int> d(a, b);
  return d(gen_);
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
  uint64_t bits = gen_() >> 40;
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return a + (b - a) * t;
}

void Random::script(std::initializer_list<double> values) {
  for (double v : values) scripted_.push_back(v);
}

}  // namespace rd
