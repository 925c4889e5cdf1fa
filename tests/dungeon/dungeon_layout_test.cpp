// Floor layouts as grids, checked as invariants over many seeds.
#include "dungeon/dungeon_layout.h"

#include <gtest/gtest.h>

#include <queue>

#include "platform/random.h"

namespace {

using namespace dungeon_layout;

int countOf(const dungeonGrid& g, int code) {
  int n = 0;
  for (auto& row : g)
    for (int v : row) n += v == code;
  return n;
}

// Floor cells reachable from `from` through the four orthogonal neighbours.
int reachable(const dungeonGrid& g, dungeonCell from) {
  std::vector<std::vector<bool>> seen(g.size(), std::vector<bool>(g[0].size(), false));
  std::queue<dungeonCell> q;
  q.push(from);
  seen[from.first][from.second] = true;
  int n = 0;
  while (!q.empty()) {
    auto [r, c] = q.front();
    q.pop();
    ++n;
    for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      int nr = r + dr, nc = c + dc;
      if (inside(g, nr, nc) && g[nr][nc] == floorCode && !seen[nr][nc]) {
        seen[nr][nc] = true;
        q.push({nr, nc});
      }
    }
  }
  return n;
}

// Walls exactly where rock meets floor, counting diagonals.
void expectWallsHugTheFloor(const dungeonGrid& g) {
  for (int r = 0; r < static_cast<int>(g.size()); ++r)
    for (int c = 0; c < static_cast<int>(g[r].size()); ++c) {
      if (g[r][c] == floorCode) continue;
      bool touches = false;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) touches = touches || at(g, r + dr, c + dc, rockCode) == floorCode;
      ASSERT_EQ(g[r][c], touches ? wallCode : rockCode) << r << "," << c;
    }
}

TEST(DungeonLayout, LabyrinthIsAPerfectMazeWithWalledBorders) {
  dungeonGrid g;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    rd::Random random(seed);
    carveLabirynth(g, random);
    ASSERT_EQ(g.size(), 25u);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 25; ++c) {
        if (r % 2 == 1 && c % 2 == 1) {
          ASSERT_EQ(g[r][c], floorCode) << "room " << r << "," << c;
        }
        if (r % 2 == 0 && c % 2 == 0) {
          ASSERT_EQ(g[r][c], wallCode);
        }
        if (r == 0 || c == 0 || r == 24 || c == 24) {
          ASSERT_EQ(g[r][c], wallCode) << "border " << r << "," << c;
        }
        ASSERT_TRUE(g[r][c] == floorCode || g[r][c] == wallCode);
      }
    // 144 rooms joined by 143 openings: connected with one fewer link than rooms is a tree.
    ASSERT_EQ(countOf(g, floorCode), 144 + 143);
    ASSERT_EQ(reachable(g, {1, 1}), 144 + 143);
  }
}

TEST(DungeonLayout, CaveStaysInsideItsBoxAndJoinsBothEnds) {
  dungeonGrid g;
  int attemptsSeen = 0;
  for (uint64_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    rd::Random random(seed);
    int attempts = 0;
    int floors = walkCave(g, 50, 50, random, &attempts);
    attemptsSeen += attempts;
    ASSERT_EQ(floors, countOf(g, floorCode));
    EXPECT_GE(floors, 61);
    EXPECT_LE(floors, 300);
    EXPECT_EQ(g[10][10], floorCode);
    EXPECT_EQ(g[40][40], floorCode);
    for (int r = 0; r < 50; ++r)
      for (int c = 0; c < 50; ++c)
        if (g[r][c] == floorCode) {
          ASSERT_TRUE(r >= 5 && r <= 45 && c >= 5 && c <= 45) << r << "," << c;
        }
    expectWallsHugTheFloor(g);
  }
  EXPECT_GT(attemptsSeen, 25) << "most walks come out too big and are walked again";
}

TEST(DungeonLayout, RoomsHaveFloorAtEveryCentre) {
  dungeonGrid g;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    rd::Random random(seed);
    carveRooms(g, 50, 50, random);
    for (int r = 10; r <= 40; r += 10)
      for (int c = 10; c <= 40; c += 10) {
        ASSERT_EQ(g[r][c], floorCode) << r << "," << c;
      }
    for (int r = 0; r < 50; ++r)
      for (int c = 0; c < 50; ++c)
        if (g[r][c] == floorCode) {
          ASSERT_TRUE(r >= 6 && r <= 44 && c >= 6 && c <= 44);
        }
    expectWallsHugTheFloor(g);
  }
}

TEST(DungeonLayout, RoomsCentreWhoseWaysAreAllJoinedAddsNoCorridor) {
  // Every centre carves east where it can, the last column south. The corner
  // (40, 40) then finds north and west already arriving and draws nothing.
  rd::Random random;
  random.script({1, 1, 1, 0, 2, 2, 2, 0, 2, 2, 2, 0, 1, 1, 1});
  for (int i = 0; i < 32; ++i) random.scriptValue(2);  // 2 x 2 rooms
  dungeonGrid g;
  carveRooms(g, 50, 50, random);
  EXPECT_EQ(random.scriptedLeft(), 0u);
  EXPECT_EQ(random.drawCount(), 15u + 32u);
  for (int c = 10; c <= 39; ++c) EXPECT_EQ(g[40][c], floorCode) << "the bottom row corridor";
  EXPECT_EQ(g[40][41], wallCode);
  EXPECT_EQ(g[41][40], wallCode);
}

TEST(DungeonLayout, RockTouchingFloorOnlyDiagonallyBecomesWall) {
  dungeonGrid g;
  fill(g, 5, 5, rockCode);
  g[2][2] = floorCode;
  raiseWalls(g);
  for (auto [r, c] : {std::pair{1, 1}, {1, 3}, {3, 1}, {3, 3}, {1, 2}, {2, 1}, {2, 3}, {3, 2}})
    EXPECT_EQ(g[r][c], wallCode) << r << "," << c;
  EXPECT_EQ(g[0][0], rockCode);
  EXPECT_EQ(countOf(g, wallCode), 8);
}

TEST(DungeonLayout, RockOnTheEdgeStaysRockOnceALookLeavesTheGrid) {
  // (2, 0) looks below first (outside): it stays rock although floor lies beside it.
  // (0, 1) looks below first and finds the floor.
  dungeonGrid g;
  fill(g, 3, 3, rockCode);
  g[1][1] = floorCode;
  raiseWalls(g);
  EXPECT_EQ(g[2][0], rockCode);
  EXPECT_EQ(g[2][1], rockCode);
  EXPECT_EQ(g[0][1], wallCode);
  EXPECT_EQ(g[1][0], wallCode);
}

TEST(DungeonLayout, CandidateCellsFollowTheLayoutKind) {
  // A corridor along row 10 from column 10 to 14 with a side room cell at (11, 12).
  dungeonGrid g;
  fill(g, 50, 50, rockCode);
  for (int c = 10; c <= 14; ++c) g[10][c] = floorCode;
  g[11][12] = floorCode;
  raiseWalls(g);
  candidates cave = collectCandidates(g, false);
  candidates rooms = collectCandidates(g, true);
  // Dead ends: both corridor ends and the side cell.
  EXPECT_EQ(cave.special, (dungeonCellList{{10, 10}, {10, 14}, {11, 12}}));
  // (10, 12) has one wall neighbour (above): open in both kinds.
  EXPECT_EQ(cave.open, (dungeonCellList{{10, 12}}));
  EXPECT_EQ(rooms.open, (dungeonCellList{{10, 12}}));
  // Two wall neighbours: the corridor cells beside the junction.
  EXPECT_EQ(rooms.special, (dungeonCellList{{10, 11}, {10, 13}}));
}

TEST(DungeonLayout, LabyrinthOpenCellsAreEveryFloorCellInRowOrder) {
  rd::Random random(8);
  dungeonGrid g;
  carveLabirynth(g, random);
  dungeonCellList open = labirynthOpenCells(g);
  ASSERT_EQ(open.size(), 287u);
  EXPECT_TRUE(std::is_sorted(open.begin(), open.end()));
}

TEST(DungeonLayout, ASeedReplaysTheSameLayouts) {
  auto all = [](uint64_t seed) {
    rd::Random random(seed);
    dungeonGrid a, b, c;
    carveLabirynth(a, random);
    walkCave(b, 50, 50, random);
    carveRooms(c, 50, 50, random);
    return std::vector<dungeonGrid>{a, b, c};
  };
  EXPECT_EQ(all(77), all(77));
  EXPECT_NE(all(77), all(78));
}

struct textureCase {
  const char* what;
  std::vector<std::vector<int>> grid;
  int r, c;
  int wall, floor;
};

TEST(DungeonLayout, SurfacePiecesReadTheirNeighbours) {
  const textureCase cases[] = {
      // Row 0: the read above leaves the grid, so above and below count as nothing.
      // For floors the same reads count as floor.
      {"row 0 with a wall below", {{1, 1, 1}, {1, 1, 1}}, 0, 1, 3, 20},
      {"lone piece", {{9, 9, 9}, {9, 1, 9}, {9, 9, 9}}, 1, 1, 4, 25},
      {"all four neighbours", {{9, 0, 9}, {0, 0, 0}, {9, 0, 9}}, 1, 1, 4, 14},
      {"walls all round", {{9, 1, 9}, {1, 1, 1}, {9, 1, 9}}, 1, 1, 7, 25},
      {"wall below and left", {{9, 9, 9}, {1, 1, 9}, {9, 1, 9}}, 1, 1, 0, 25},
      {"wall above and right", {{9, 1, 9}, {9, 1, 1}, {9, 9, 9}}, 1, 1, 6, 25},
      {"floor below and right", {{9, 9, 9}, {9, 0, 0}, {9, 0, 9}}, 1, 1, 4, 16},
      {"floor above and left", {{9, 0, 9}, {0, 0, 9}, {9, 9, 9}}, 1, 1, 4, 12},
      // Last column: the first read leaves the grid and every read after it gives 0.
      {"last column", {{1, 1}, {1, 1}, {1, 1}}, 1, 1, 4, 14},
      // Start and exit cells are neither floor nor wall for their neighbours.
      {"beside start and exit", {{9, 10, 9}, {99, 0, 10}, {9, 99, 9}}, 1, 1, 4, 25},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(wallTextureIndex(t.grid, t.r, t.c), t.wall) << t.what;
    EXPECT_EQ(floorTextureIndex(t.grid, t.r, t.c), t.floor) << t.what;
  }
}

// Both tables of the rules, case by case: a 3 x 3 grid whose centre is the piece,
// with the four orthogonal neighbours set as the row says and rock on the diagonals.
TEST(DungeonLayout, WallAndFloorTablesHoldEverySixteenCases) {
  struct tileCase {
    bool up, down, left, right;  // row - 1, row + 1, column - 1, column + 1
    int wall, floor;
  };
  const tileCase cases[] = {
      {false, false, false, false, 4, 25}, {false, false, false, true, 4, 24}, {false, false, true, false, 3, 22},
      {false, false, true, true, 3, 23},   {false, true, false, false, 1, 19}, {false, true, false, true, 5, 16},
      {false, true, true, false, 0, 10},   {false, true, true, true, 8, 13},   {true, false, false, false, 1, 21},
      {true, false, false, true, 6, 18},   {true, false, true, false, 2, 12},  {true, false, true, true, 9, 15},
      {true, true, false, false, 1, 20},   {true, true, false, true, 1, 17},   {true, true, true, false, 7, 11},
      {true, true, true, true, 7, 14},
  };
  for (const auto& t : cases) {
    auto grid = [&](int yes, int no) {
      dungeonGrid g(3, std::vector<int>(3, rockCode));
      g[0][1] = t.up ? yes : no;
      g[2][1] = t.down ? yes : no;
      g[1][0] = t.left ? yes : no;
      g[1][2] = t.right ? yes : no;
      return g;
    };
    SCOPED_TRACE(testing::Message() << "up " << t.up << " down " << t.down << " left " << t.left << " right "
                                    << t.right);
    dungeonGrid walls = grid(wallCode, floorCode);
    walls[1][1] = wallCode;
    EXPECT_EQ(wallTextureIndex(walls, 1, 1), t.wall);
    dungeonGrid floors = grid(floorCode, wallCode);
    floors[1][1] = floorCode;
    EXPECT_EQ(floorTextureIndex(floors, 1, 1), t.floor);
  }
}

}  // namespace
