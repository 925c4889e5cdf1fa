// Floors that ask more than the scene's pools and candidate lists hold.
#include <gtest/gtest.h>

#include <set>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/initiateDungeon2.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

using namespace dungeon_layout;

class TightFloor : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->instantiate("player", rd::Vec3(0, 3, 0));
    data::currentWall = rd::TemplateRef{"destroyableRock1616"};
    data::currentFloor = rd::TemplateRef{"ground1616"};
  }
  // A floor holder with small pools, laying out `grid` as `kind`.
  initiateDungeon2& furnished(const dungeonGrid& grid, const std::string& kind, int monsters) {
    for (int i = 0; i < 3; ++i) engine->instantiate("destroyableRock1616", rd::Vec3(-1000, 2, -1000));
    for (int i = 0; i < 3; ++i) engine->instantiate("ground1616", rd::Vec3(-1000, 1, -1000));
    for (const char* tag : {"chest", "debris"}) engine->createEntity(tag)->tag = tag;
    for (int i = 0; i < monsters; ++i) engine->createEntity("monster")->tag = "enemy";
    auto* f = engine->createEntity("dungeon")->add<initiateDungeon2>();
    f->collectPools();
    f->array = grid;
    f->dType = kind;
    f->furnish();
    return *f;
  }
};

std::pair<int, int> cellOf(const rd::Entity& e) {
  rd::Vec3 p = e.transform.position();
  return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
}

// A corridor with two dead ends (no open cells at all), and the same with a small
// room that offers fewer open cells than there are monsters.
dungeonGrid tightGrid(bool withRoom) {
  dungeonGrid g;
  fill(g, 50, 50, rockCode);
  for (int c = 10; c <= 30; ++c) g[20][c] = floorCode;
  if (withRoom)
    for (int r = 21; r <= 23; ++r)
      for (int c = 14; c <= 16; ++c) g[r][c] = floorCode;
  raiseWalls(g);
  return g;
}

class TightFloorKinds : public TightFloor, public ::testing::WithParamInterface<bool> {};

TEST_P(TightFloorKinds, StillGetsEveryPieceStartAndStairs) {
  const dungeonGrid layout = tightGrid(GetParam());
  candidates lists = collectCandidates(layout, false);
  ASSERT_LT(lists.special.size(), 4u);
  ASSERT_LT(lists.open.size(), 12u);

  initiateDungeon2& f = furnished(layout, "irregular", 12);
  const auto& grid = data::currentmap;
  std::set<std::pair<int, int>> walls, grounds, starts, exits;
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 50; ++c) {
      if (grid[r][c] == wallCode) walls.insert({r, c});
      if (grid[r][c] == floorCode || grid[r][c] == startCode || grid[r][c] == exitCode) grounds.insert({r, c});
      if (grid[r][c] == startCode) starts.insert({r, c});
      if (grid[r][c] == exitCode) exits.insert({r, c});
    }
  // The pools were topped up: every wall and floor cell has its piece.
  std::set<std::pair<int, int>> builtWalls, builtGrounds;
  for (rd::Entity* w : f.allWalls)
    if (w->activeSelf()) builtWalls.insert({w->get<destroyableRock1616>()->xPos, w->get<destroyableRock1616>()->yPos});
  for (rd::Entity* g : f.allGrounds)
    if (g->activeSelf()) builtGrounds.insert(cellOf(*g));
  EXPECT_EQ(builtWalls, walls);
  EXPECT_EQ(builtGrounds, grounds);

  // One start under the hero and three stairs, on different cells.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(cellOf(*engine->findWithTag("Player")), *starts.begin());
  ASSERT_EQ(exits.size(), 3u);
  std::set<std::pair<int, int>> doors;
  for (rd::Entity* e : engine->rootEntities())
    if (e->name == "rock_doorp(Clone)") doors.insert(cellOf(*e));
  EXPECT_EQ(doors, exits);

  // Monsters keep to cells of their own; those without one stay out of play.
  std::set<std::pair<int, int>> monsterCells;
  int placed = 0;
  for (rd::Entity* m : engine->findAllWithTag("enemy")) {
    if (m->name != "monster") continue;
    ++placed;
    EXPECT_TRUE(monsterCells.insert(cellOf(*m)).second);
    EXPECT_EQ(grid[cellOf(*m).first][cellOf(*m).second], floorCode);
  }
  EXPECT_EQ(placed, static_cast<int>(lists.open.size()));

  // Chests, debris and the potion monster still find floor.
  for (const char* tag : {"chest", "debris"}) {
    rd::Entity* e = engine->findWithTag(tag);
    ASSERT_NE(e, nullptr);
    auto cell = cellOf(*e);
    EXPECT_TRUE(grid[cell.first][cell.second] == floorCode || grid[cell.first][cell.second] == startCode ||
                grid[cell.first][cell.second] == exitCode)
        << tag;
  }
  int potions = 0;
  for (rd::Entity* e : engine->rootEntities()) {
    if (e->name != "enemy_potion(Clone)") continue;
    ++potions;
    EXPECT_NE(grid[cellOf(*e).first][cellOf(*e).second], rockCode);
  }
  EXPECT_EQ(potions, 1);

}

INSTANTIATE_TEST_SUITE_P(CorridorAndRoom, TightFloorKinds, ::testing::Values(false, true));

}  // namespace
