// The bot's path search: what it may walk through, what it must walk round.
#include "app/bot_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// '#' blocked, '.' free, 'S' start, 'G' goal.
struct Picture {
  std::vector<std::string> rows;
  // Scans row by row and returns the first match as {row, column}, or {-1, -1} when the character
  // is absent.
  bot::Cell find(char ch) const {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
        if (rows[r][c] == ch) return {r, c};
    return {-1, -1};
  }
  // The lambda keeps a pointer to this picture, so the picture must outlive the grid. It indexes
  // without a range check: callers must test rows and columns first, and the rows must be as long
  // as row 0.
  bot::Grid grid() const {
    bot::Grid g;
    g.rows = static_cast<int>(rows.size());
    g.columns = static_cast<int>(rows[0].size());
    g.passable = [this](bot::Cell c) { return rows[c.first][c.second] != '#'; };
    return g;
  }
};

// Replays the path step by step. The start cell is not part of the path, a step covers at most one
// cell each way, and a blocked cell is accepted only as the last one.
bool walkable(const Picture& p, bot::Cell from, const std::vector<bot::Cell>& path) {
  bot::Cell at = from;
  for (const bot::Cell& next : path) {
    const int dr = next.first - at.first, dc = next.second - at.second;
    if (std::abs(dr) > 1 || std::abs(dc) > 1) return false;
    if (p.rows[next.first][next.second] == '#' && next != path.back()) return false;
    // No corner cut.
    if (dr && dc && (p.rows[at.first + dr][at.second] == '#' || p.rows[at.first][at.second + dc] == '#')) return false;
    at = next;
  }
  return true;
}

TEST(BotPath, FindsTheShortestWalkableWayOrNone) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int steps;  // -1: no way
  };
  // Steps count cells entered. Round the wall that is (1,0), (2,0), (2,1), (2,2), (1,2), (0,3):
  // six, because the block at (1,1) forbids cutting its corners.
  const Case cases[] = {
      {"open ground, diagonal", {"S...", "....", "...G"}, 3},
      {"round a wall", {"S#.G", ".#..", "...."}, 6},
      {"no corner cut between two blocks", {"S#", "#G"}, -1},
      {"walled in", {"S#..", "##..", "...G"}, -1},
      {"blocked goal is still reached", {"S.#"}, 2},
      {"a corridor one cell wide", {"S########", "........G"}, 9},
  };
  for (const Case& c : cases) {
    Picture p{c.rows};
    // The picture without a 'G' aims at its own '#' in cell (0,2).
    const bot::Cell goal = p.find('G') == bot::Cell{-1, -1} ? bot::Cell{0, 2} : p.find('G');
    const auto path = bot::findPath(p.grid(), p.find('S'), goal);
    if (c.steps < 0) {
      EXPECT_TRUE(path.empty()) << c.what;
      continue;
    }
    // Must stop the test on a mismatch, since back() on an empty path is undefined.
    ASSERT_EQ(static_cast<int>(path.size()), c.steps) << c.what;
    EXPECT_EQ(path.back(), goal) << c.what;
    EXPECT_TRUE(walkable(p, p.find('S'), path)) << c.what;
  }
}

TEST(BotPath, NothingToWalkForTheSameCellOutsideOrOverBudget) {
  Picture p{{"S.........", "..........", ".........G"}};
  EXPECT_TRUE(bot::findPath(p.grid(), p.find('S'), p.find('S')).empty());
  EXPECT_TRUE(bot::findPath(p.grid(), p.find('S'), {5, 5}).empty());
  EXPECT_TRUE(bot::findPath(p.grid(), {-1, 0}, p.find('G')).empty());
  // The goal is nine columns away, far more than a budget of 2 can reach.
  EXPECT_TRUE(bot::findPath(p.grid(), p.find('S'), p.find('G'), 2).empty());
}

TEST(BotPath, ALineOfSightStopsAtWalls) {
  Picture p{{"S..#..", "......", "....G."}};
  const bot::Grid g = p.grid();
  EXPECT_TRUE(bot::clearLine(g, {0, 0}, {0, 2}));
  // The wall at (0,3) lies between the two ends.
  EXPECT_FALSE(bot::clearLine(g, {0, 0}, {0, 5}));
  EXPECT_TRUE(bot::clearLine(g, {0, 0}, {2, 4}));
  EXPECT_TRUE(bot::clearLine(g, {0, 3}, {2, 4}));  // ends may be blocked: a monster at a wall
  // Column 9 is outside this six-column grid.
  EXPECT_FALSE(bot::clearLine(g, {0, 0}, {0, 9}));
}

}  // namespace
