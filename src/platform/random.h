#pragma once
// The engine's one source of random draws. Seedable, and scriptable so tests
// can hand the exact draws a rule will see.
#include <cstdint>
#include <deque>
#include <random>

namespace rd {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Whole number from a to b, both included (a > b swaps them).
  int range(int a, int b);
  // Float in [a, b].
  float rangeF(float a, float b);
  // Float in [0, 1].
  float value() { return rangeF(0.0f, 1.0f); }

  // Scripted draws are returned, in order, before the generator is used again.
  // An integer draw takes the scripted value clamped into its range.
  void script(std::initializer_list<double> values);
  void scriptValue(double v) { scripted_.push_back(v); }
  size_t scriptedLeft() const { return scripted_.size(); }
  void clearScript() { scripted_.clear(); }
  uint64_t drawCount() const { return draws_; }

 private:
  std::mt19937_64 gen_;
  uint64_t seed_ = 1;
  uint64_t draws_ = 0;
  std::deque<double> scripted_;
};

}  // namespace rd
