// The one seedable random source.
#include "platform/random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomTest, RangesIncludeBothEndsAndScriptsComeFirst) {
  rd::Random r(7);
  bool lo = false, hi = false;
  // The seed is fixed, so these draws are the same on each run, and 2000 over four values leave
  // ample room to meet both ends.
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 3);
    lo |= v == 0;
    hi |= v == 3;
  }
  EXPECT_TRUE(lo && hi);
  // Both range and rangeF take from this one queue in order.
  r.script({2, 0.25, 99});
  EXPECT_EQ(r.range(0, 5), 2);
  EXPECT_FLOAT_EQ(r.rangeF(0, 1), 0.25f);
  EXPECT_EQ(r.range(0, 5), 5) << "a scripted value is clamped into the range";
  rd::Random a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
