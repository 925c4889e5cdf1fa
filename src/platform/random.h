#pragma once
// The engine's one source of random draws. Seedable, and scriptable so tests
// can hand the exact draws a rule will see.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>

namespace rd {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Whole number from a to b, both included (a > b swaps them). Inlined: the
  // floor generator draws millions of directions.
#if defined(__GNUC__)
  __attribute__((always_inline))
#endif
  int range(int a, int b) {
    if (a > b) std::swap(a, b);
    ++draws_;
    if (!scripted_.empty()) return scriptedInt(a, b);
    // Lemire's multiply-shift: unbiased, and nearly always without a division.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
    if (span <= 256 && (span & (span - 1)) == 0) {
      // Small powers of two (a direction out of four) take just their bits.
      int bits = __builtin_ctzll(span);
      if (bitsLeft_ < bits) {
        bitPool_ = next();
        bitsLeft_ = 64;
      }
      int v = static_cast<int>(bitPool_ & (span - 1));
      bitPool_ >>= bits;
      bitsLeft_ -= bits;
      return a + v;
    }
    uint64_t x = next() >> 32;
    uint64_t m = x * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
      uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
      while (low < threshold) {
        x = next() >> 32;
        m = x * span;
        low = static_cast<uint32_t>(m);
      }
    }
    return static_cast<int>(a + static_cast<int64_t>(m >> 32));
  }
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
  // xoshiro256**: small, fast and good; floors draw millions of numbers.
  uint64_t next() {
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
  }
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  int scriptedInt(int a, int b);
  uint64_t s_[4] = {1, 2, 3, 4};
  uint64_t bitPool_ = 0;
  int bitsLeft_ = 0;
  uint64_t seed_ = 1;
  uint64_t draws_ = 0;
  std::deque<double> scripted_;
};

}  // namespace rd
