// The cells a stroke paints: Bresenham between the pointer's stops, clipped to the grid.
#include "skins/pixel_grid.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/components/ui.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

using Cells = std::vector<glm::ivec2>;

// Points are in cell units, so 3.5 lies in cell 3, and the last argument is the number of cells
// along each side. The comparison is on ordered lists: cells must come in the direction of travel,
// without repeats.
TEST(PixelGridLine, CellsBetweenTwoStops) {
  struct Case {
    const char* what;
    rd::Vec2 a, b;
    Cells cells;
  };
  // On the shallow slope the line rises 2 over 4 columns: the ideal rows 0, 0.5, 1, 1.5, 2 become
  // 0, 1, 1, 2, 2, halves going up. Cells outside 0 to 7 are dropped, not moved to the edge, but a
  // coordinate of exactly 8 counts as cell 7.
  const Case cases[] = {
      {"one stop", {3.5f, 4.5f}, {3.5f, 4.5f}, {{3, 4}}},
      {"a row", {0.5f, 2.5f}, {3.9f, 2.1f}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
      {"backwards, down a column", {7.5f, 3.5f}, {7.5f, 0.5f}, {{7, 3}, {7, 2}, {7, 1}, {7, 0}}},
      {"a diagonal", {0.5f, 0.5f}, {3.5f, 3.5f}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"a shallow slope, unbroken", {0.5f, 0.5f}, {4.5f, 2.5f}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"from outside into the grid", {-3, 1.5f}, {1.5f, 1.5f}, {{0, 1}, {1, 1}}},
      {"through the grid from edge to edge",
       {-1, 0.5f},
       {20, 0.5f},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
      {"beside the grid", {-2, -2}, {9, -1}, {}},
      {"the far edge belongs to the last cell", {8, 8}, {8, 8}, {{7, 7}}},
  };
  for (const Case& c : cases) EXPECT_EQ(pixelGrid::cellsOnLine(c.a, c.b, 8), c.cells) << c.what;
}

// Converting NaN or infinity to an integer is undefined in C++, so such points have to be turned
// away before any cell is computed. A grid of size 0 has no cell to return.
TEST(PixelGridLine, NonsensePointsPaintNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(pixelGrid::cellsOnLine({nan, 1}, {2, 2}, 16).empty());
  EXPECT_TRUE(pixelGrid::cellsOnLine({1, 1}, {inf, 2}, 16).empty());
  EXPECT_TRUE(pixelGrid::cellsOnLine({1, 1}, {2, 2}, 0).empty());
}

class PaletteCells : public GameTest {};

// The colour grid shows each palette colour once, fills first, then outlines;
// the eraser stays transparent and cells left over are hidden.
TEST_F(PaletteCells, EachPaletteColourOnceThenTheRestHidden) {
  const rd::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, ink{0, 0, 0, 1};
  // Red repeats within the fills and blue appears again among the outlines, so five entries shrink
  // to red, blue, ink and the last two of the five cells are left over.
  data::listOfAllColors = {red, blue, red};
  data::listOfBorderColors = {ink, blue};
  rd::Entity* grid = engine->createEntity("colorGrid");
  grid->add<paletteCells>();
  // The eraser is the grid's first child, so filling children purely by position would give it
  // red.
  rd::Entity* eraser = engine->createEntity("eraser", grid);
  eraser->add<rd::Image>()->color = rd::Color{0, 0, 0, 0};
  std::vector<rd::Entity*> cells;
  for (int i = 0; i < 5; ++i) {
    cells.push_back(engine->createEntity("c" + std::to_string(i), grid));
    cells.back()->add<rd::Image>();
  }
  runFrames(1);
  EXPECT_EQ(eraser->get<rd::Image>()->color, (rd::Color{0, 0, 0, 0}));
  EXPECT_TRUE(eraser->activeSelf());
  const std::vector<rd::Color> expected{red, blue, ink};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i]->activeSelf(), i < expected.size()) << i;
    if (i < expected.size()) {
      EXPECT_EQ(cells[i]->get<rd::Image>()->color, expected[i]) << i;
    }
  }
}

}  // namespace
