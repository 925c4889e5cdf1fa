// Floor pieces by cell: stacked pieces (a pool parked in one place) come and go
// in any order, and the first added of those left still answers.
#include "platform/physics/ground_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

rd::Footprint square(float x, float y) {
  rd::Footprint f;
  f.cx = x;
  f.cy = y;
  f.hx = f.hy = 1;
  return f;
}

TEST(GroundGrid, StackedPiecesLeaveInAnyOrderAndTheFirstAddedAnswers) {
  rd::GroundGrid grid;
  std::vector<int> owners(300);
  for (uint32_t k = 0; k < 300; ++k) grid.add(k + 1, &owners[k], square(-1000, -1000));
  grid.add(1000, &owners[0], square(10, 10));
  // Every third, then from the back, then the front: what remains answers in order of adding.
  for (uint32_t k = 0; k < 300; k += 3) grid.remove(k + 1);
  EXPECT_EQ(grid.find(-1000, -1000), &owners[1]);
  for (uint32_t k = 299; k > 200; --k) grid.remove(k + 1);
  grid.remove(2);
  EXPECT_EQ(grid.find(-1000.5f, -999.5f), &owners[2]);
  // Moved out of the stack: re-adding under the same key replaces the piece.
  grid.add(3, &owners[2], square(4, 4));
  EXPECT_EQ(grid.find(-1000, -1000), &owners[4]);
  EXPECT_EQ(grid.find(4.5f, 3.5f), &owners[2]);
  EXPECT_EQ(grid.find(10, 10), &owners[0]);
  for (uint32_t k = 0; k < 300; ++k) grid.remove(k + 1);
  EXPECT_EQ(grid.find(-1000, -1000), nullptr);
  EXPECT_EQ(grid.size(), 1u);
}

}  // namespace
