// Where the pieces of a floor go, planned on grids alone, over many seeds.
#include "dungeon/floor_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <set>

#include "platform/random.h"

namespace {

using namespace dungeon_layout;

// The dungeon scene's pools.
constexpr int kChests = 8, kDebris = 40, kMonsters = 28;

struct plannedFloor {
  dungeonGrid grid;
  std::optional<dungeonCell> start;
  dungeonCellList exits, chests, debris, monsters, potions;
  int stairsMoved = 0;
  dungeonCell trader, door;  // the door: a labyrinth's
};

// The generator's steps, in its order, without entities.
plannedFloor plan(layoutKind kind, uint64_t seed) {
  rd::Random random(seed);
  plannedFloor out;
  if (kind == layoutKind::labirynth) carveLabirynth(out.grid, random);
  if (kind == layoutKind::irregular) walkCave(out.grid, 50, 50, random);
  if (kind == layoutKind::rooms) carveRooms(out.grid, 50, 50, random);
  floorPlanner p(out.grid, kind, random);
  if (kind == layoutKind::labirynth) {
    auto [dx, dz] = floorPlanner::cornerPosition(p.drawCorners().door);
    out.door = {static_cast<int>(std::lround(dx / 2)), static_cast<int>(std::lround(dz / 2))};
  }
  struct piece {
    dungeonCellList* list;
    size_t index;
    bool monster, chest;
  };
  std::vector<piece> pieces;
  for (int i = 0; i < kChests; ++i)
    if (auto c = p.chestCell())
      pieces.push_back({&out.chests, out.chests.size(), false, true}), out.chests.push_back(*c);
  for (int i = 0; i < kDebris; ++i)
    if (auto c = p.looseCell())
      pieces.push_back({&out.debris, out.debris.size(), false, false}), out.debris.push_back(*c);
  for (int i = 0; i < kMonsters; ++i)
    if (auto c = p.monsterCell())
      pieces.push_back({&out.monsters, out.monsters.size(), true, false}), out.monsters.push_back(*c);
  if (kind != layoutKind::labirynth) {
    p.startCell();
    for (piece& pc : pieces) {
      dungeonCell& cell = (*pc.list)[pc.index];
      if (!p.nearStart(cell)) continue;
      if (auto moved = pc.chest ? p.moveChestAwayFromStart(cell) : p.moveAwayFromStart(cell, pc.monster)) cell = *moved;
    }
    for (int i = 0; i < 3; ++i) p.exitCell();
    out.stairsMoved = static_cast<int>(p.mendStairs().size());
  }
  out.trader = p.traderCell();
  if (auto c = p.potionCell()) out.potions.push_back(*c);
  out.start = p.start();
  out.exits = p.exits();
  return out;
}

bool walkable(int code) { return code == floorCode || code == startCode || code == exitCode; }

// Cells reachable from `from` over floor, start and stairs cells.
std::set<dungeonCell> reach(const dungeonGrid& g, dungeonCell from) {
  std::set<dungeonCell> seen{from};
  std::queue<dungeonCell> q;
  q.push(from);
  while (!q.empty()) {
    auto [r, c] = q.front();
    q.pop();
    for (dungeonCell n : {dungeonCell{r + 1, c}, dungeonCell{r - 1, c}, dungeonCell{r, c + 1}, dungeonCell{r, c - 1}})
      if (inside(g, n.first, n.second) && walkable(g[n.first][n.second]) && seen.insert(n).second) q.push(n);
  }
  return seen;
}

bool besideOrOn(dungeonCell a, dungeonCell b) {
  return std::abs(a.first - b.first) + std::abs(a.second - b.second) <= 1;
}

class EveryLayout : public ::testing::TestWithParam<layoutKind> {};

// Without a pickaxe a floor whose stairs cannot be reached would hold the hero for good.
TEST_P(EveryLayout, StairsCanBeReachedAndNothingCrowdsTheStart) {
  const layoutKind kind = GetParam();
  int mended = 0;
  for (uint64_t seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE(seed);
    plannedFloor f = plan(kind, seed);
    ASSERT_TRUE(f.start.has_value());
    const dungeonCell start = *f.start;
    if (kind == layoutKind::labirynth) {
      EXPECT_EQ(f.grid[start.first][start.second], floorCode);
    } else {
      ASSERT_EQ(f.grid[start.first][start.second], startCode);
      ASSERT_EQ(f.exits.size(), 3u);
      std::set<dungeonCell> reached = reach(f.grid, start);
      bool any = false;
      for (dungeonCell e : f.exits) {
        EXPECT_EQ(f.grid[e.first][e.second], exitCode);
        any = any || reached.count(e);
      }
      ASSERT_TRUE(any) << "no stairs within reach";
      mended += f.stairsMoved > 0;
    }
    for (const dungeonCellList* list : {&f.chests, &f.debris, &f.monsters, &f.potions})
      for (dungeonCell c : *list) {
        ASSERT_FALSE(besideOrOn(c, start)) << c.first << "," << c.second;
        ASSERT_EQ(f.grid[c.first][c.second], floorCode);
      }
    EXPECT_EQ(std::set<dungeonCell>(f.monsters.begin(), f.monsters.end()).size(), f.monsters.size());
  }
  // Split caves and unjoined rooms do come up; the mend is what made them pass.
  if (kind != layoutKind::labirynth) {
    EXPECT_GT(mended, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryLayout,
                         ::testing::Values(layoutKind::labirynth, layoutKind::irregular, layoutKind::rooms),
                         [](const auto& info) { return std::string(kindName(info.param)); });

// Two pieces of cave: the start's, a corridor along row 10 from column 10 to 20,
// and a comb far away whose three teeth end in dead ends.
dungeonGrid splitCave() {
  dungeonGrid g;
  fill(g, 50, 50, rockCode);
  for (int c = 10; c <= 20; ++c) g[10][c] = floorCode;
  for (int c = 30; c <= 34; ++c) g[30][c] = floorCode;
  for (int c : {30, 32, 34})
    for (int r = 31; r <= 33; ++r) g[r][c] = floorCode;
  raiseWalls(g);
  return g;
}

TEST(FloorPlanner, StairsOutOfReachMoveToTheFarthestNarrowCellsOfTheStartsArea) {
  dungeonGrid g = splitCave();
  rd::Random random;
  floorPlanner p(g, layoutKind::irregular, random);
  // Dead ends in row order: (10, 10), (10, 20), (33, 30), (33, 32), (33, 34).
  random.script({0, 1, 1, 1});
  ASSERT_EQ(p.startCell(), (dungeonCell{10, 10}));
  for (int i = 0; i < 3; ++i) ASSERT_GE(p.exitCell()->first, 30);
  EXPECT_EQ(random.scriptedLeft(), 0u);
  const uint64_t draws = random.drawCount();

  auto moves = p.mendStairs();
  EXPECT_EQ(random.drawCount(), draws) << "the mend draws nothing";
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].second, (dungeonCell{10, 20}));
  EXPECT_EQ(moves[1].second, (dungeonCell{10, 19}));
  EXPECT_EQ(moves[2].second, (dungeonCell{10, 18}));
  for (auto [from, to] : moves) {
    EXPECT_EQ(g[from.first][from.second], floorCode);
    EXPECT_EQ(g[to.first][to.second], exitCode);
  }
  EXPECT_EQ(p.exits(), (dungeonCellList{{10, 20}, {10, 19}, {10, 18}}));
  EXPECT_TRUE(p.mendStairs().empty()) << "stairs within reach stay";
}

TEST(FloorPlanner, StairsWithinReachStayWhereTheRulesPutThem) {
  dungeonGrid g = splitCave();
  rd::Random random;
  floorPlanner p(g, layoutKind::irregular, random);
  random.script({0, 0, 0, 0});  // start (10, 10), stairs (10, 20) and two in the comb
  p.startCell();
  for (int i = 0; i < 3; ++i) p.exitCell();
  EXPECT_TRUE(p.mendStairs().empty());
  EXPECT_EQ(g[10][20], exitCode);
}

TEST(FloorPlanner, AStartAreaWithoutNarrowCellsTakesItsFarthestFreeCells) {
  // Floor bordered by rock, not walls: no cell counts as a dead end or corridor,
  // so every cell is open and the start and stairs borrow open cells.
  dungeonGrid g;
  fill(g, 50, 50, rockCode);
  for (int r = 10; r <= 12; ++r)
    for (int c = 10; c <= 14; ++c) g[r][c] = floorCode;
  for (int c = 30; c <= 32; ++c) g[30][c] = floorCode;
  rd::Random random;
  floorPlanner p(g, layoutKind::irregular, random);
  random.script({0, 99, 99, 99});  // the first open cell, then the last three: the far row
  ASSERT_EQ(p.startCell(), (dungeonCell{10, 10}));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(p.exitCell()->first, 30);
  auto moves = p.mendStairs();
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].second, (dungeonCell{12, 14}));
  EXPECT_EQ(moves[1].second, (dungeonCell{11, 14}));
  EXPECT_EQ(moves[2].second, (dungeonCell{12, 13}));
}

// A 5 x 5 room with a one-cell nub above and below: the nubs are the dead ends,
// and the room's middle cells beside them are open.
dungeonGrid nubbedRoom() {
  dungeonGrid g;
  fill(g, 50, 50, rockCode);
  for (int r = 20; r <= 24; ++r)
    for (int c = 20; c <= 24; ++c) g[r][c] = floorCode;
  g[19][22] = g[25][22] = floorCode;
  raiseWalls(g);
  return g;
}

TEST(FloorPlanner, TheStartPrefersADeadEndThatNoPieceStandsBeside) {
  dungeonGrid g = nubbedRoom();
  rd::Random random;
  floorPlanner p(g, layoutKind::irregular, random);
  random.script({1, 0});  // a chest on (20, 22), beside the upper nub; then the first free dead end
  ASSERT_EQ(p.looseCell(), (dungeonCell{20, 22}));
  EXPECT_EQ(p.startCell(), (dungeonCell{25, 22}));
  EXPECT_FALSE(p.nearStart({20, 22}));
  EXPECT_TRUE(p.nearStart({24, 22}));
  EXPECT_TRUE(p.nearStart({25, 22}));
  EXPECT_FALSE(p.nearStart({24, 21})) << "diagonal neighbours are not kept clear";
}

TEST(FloorPlanner, PiecesBesideAnUnavoidableStartMoveAway) {
  dungeonGrid g = nubbedRoom();
  rd::Random random;
  floorPlanner p(g, layoutKind::irregular, random);
  random.script({1, 19, 0});  // chests beside both nubs, then the start on the upper nub
  ASSERT_EQ(p.looseCell(), (dungeonCell{20, 22}));
  ASSERT_EQ(p.looseCell(), (dungeonCell{24, 22}));
  ASSERT_EQ(p.startCell(), (dungeonCell{19, 22}));
  EXPECT_EQ(random.scriptedLeft(), 0u);
  for (int i = 0; i < 8; ++i) {
    std::optional<dungeonCell> moved = p.moveAwayFromStart({20, 22}, i % 2 == 0);
    ASSERT_TRUE(moved.has_value());
    EXPECT_FALSE(p.nearStart(*moved));
    EXPECT_EQ(g[moved->first][moved->second], floorCode);
  }
  // The potion monster keeps off as well.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(p.nearStart(*p.potionCell()));
}

// The parts the walkable cells fall into with `pieces` standing on some of them.
int partsPast(dungeonGrid g, const dungeonCellList& pieces) {
  for (dungeonCell c : pieces)
    if (walkable(g[c.first][c.second])) g[c.first][c.second] = wallCode;
  std::set<dungeonCell> seen;
  int parts = 0;
  for (int r = 0; r < static_cast<int>(g.size()); ++r)
    for (int c = 0; c < static_cast<int>(g[r].size()); ++c)
      if (walkable(g[r][c]) && !seen.count({r, c})) {
        ++parts;
        for (dungeonCell n : reach(g, {r, c})) seen.insert(n);
      }
  return parts;
}

// Walls give way to a pickaxe at best and a padlocked chest without a key never
// opens; the epic trader never moves: none of them may shut the hero off from the
// stairs, nor from any other part of the floor.
TEST(FloorPlanner, ChestsAndTheTraderNeverPartTheFloor) {
  for (layoutKind kind : {layoutKind::labirynth, layoutKind::irregular, layoutKind::rooms})
    for (uint64_t seed = 1; seed <= 400; ++seed) {
      SCOPED_TRACE(std::string(kindName(kind)) + " seed " + std::to_string(seed));
      plannedFloor f = plan(kind, seed);
      ASSERT_EQ(f.chests.size(), static_cast<size_t>(kChests));
      dungeonCellList pieces = f.chests;
      pieces.push_back(f.trader);
      dungeonGrid bare = f.grid;
      ASSERT_LE(partsPast(f.grid, pieces), partsPast(bare, {}));
      dungeonGrid g = f.grid;
      for (dungeonCell c : pieces)
        if (walkable(g[c.first][c.second])) g[c.first][c.second] = wallCode;
      ASSERT_TRUE(f.start.has_value());
      const std::set<dungeonCell> reached = reach(g, *f.start);
      dungeonCellList ways = f.exits;
      if (kind == layoutKind::labirynth) ways.push_back(f.door);
      ASSERT_TRUE(std::any_of(ways.begin(), ways.end(), [&](dungeonCell e) { return reached.count(e) > 0; }));
    }
}

// A corridor with a branch: chests eat it from its dead ends (or share a cell),
// and a trader drawn onto it walks on to a dead end.
TEST(FloorPlanner, ChestsAndTheTraderInACorridorTakeOnlyItsEnds) {
  dungeonGrid g;
  fill(g, 25, 25, wallCode);
  for (int c = 1; c <= 23; ++c) g[1][c] = floorCode;
  for (int r = 2; r <= 9; ++r) g[r][11] = floorCode;
  const std::set<dungeonCell> ends{{1, 1}, {1, 23}, {9, 11}};
  int tradersMoved = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    rd::Random random(seed);
    floorPlanner p(g, layoutKind::labirynth, random);
    dungeonCellList chests;
    for (int i = 0; i < 20 && seed <= 50; ++i) {
      std::optional<dungeonCell> c = p.chestCell();
      ASSERT_TRUE(c.has_value());
      chests.push_back(*c);
      ASSERT_EQ(partsPast(g, chests), 1) << "chest " << i << " on " << c->first << "," << c->second;
    }
    if (seed <= 50) continue;
    // On a fresh floor: the rules' draw, then where the trader stands.
    rd::Random rules(seed);
    const dungeonCell drawn{rules.range(1, 24), rules.range(1, 24)};
    const dungeonCell trader = p.traderCell();
    if (!walkable(g[drawn.first][drawn.second])) {
      EXPECT_EQ(trader, drawn);
    } else {
      EXPECT_TRUE(ends.count(trader)) << trader.first << "," << trader.second;
      tradersMoved += trader != drawn;
    }
  }
  EXPECT_GT(tradersMoved, 0);
}

}  // namespace
