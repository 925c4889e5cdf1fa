// Whole floors built from the dungeon scene's pools, over many seeds.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_functions.h"
#include "dungeon/initiateDungeon2.h"
#include "dungeon/mobSpawner.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

using cellSet = std::set<std::pair<int, int>>;

// Pieces stand two world units apart, with x giving the row and z the column. Rounding to the
// nearest cell takes in pieces off the cell's centre: x = 46.5 gives 23.25, so row 23.
std::pair<int, int> cellOf(const rd::Entity& e) {
  rd::Vec3 p = e.transform.position();
  return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
}

class DungeonFloor : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->instantiate("player", rd::Vec3(0, 3, 0));
  }
  // Sets the seed before loading the scene, so that the draws made while the floor is built follow
  // from it. Each call loads the scene again, so the tests read the returned holder before asking
  // for the next floor.
  initiateDungeon2& floor(uint64_t seed) {
    engine->random.setSeed(seed);
    loadScene("dungeon2");
    rd::Entity* holder = engine->find("dungeon");
    EXPECT_NE(holder, nullptr);
    return *holder->get<initiateDungeon2>();
  }
  // Matches the whole name among root entities and leaves out those already marked removed, so a
  // piece on its way out is not counted.
  std::vector<rd::Entity*> named(const std::string& name) const {
    std::vector<rd::Entity*> out;
    for (rd::Entity* e : engine->rootEntities())
      if (e->name == name && !e->isRemoved()) out.push_back(e);
    return out;
  }
  rd::Entity* hero() const { return engine->findWithTag("Player"); }
};

// The grid and the built pieces agree, and every piece that needs a cell has one.
TEST_F(DungeonFloor, EveryFloorIsBuiltWholeAndFurnished) {
  std::map<std::string, int> kinds;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    initiateDungeon2& f = floor(seed);
    ++kinds[f.dType];
    const auto& grid = data::currentmap;
    ASSERT_EQ(static_cast<int>(grid.size()), f.height);

    // Start and stairs cells go into groundCells as well as into their own sets, since they too
    // need a ground piece beneath.
    cellSet wallCells, groundCells, starts, exits;
    for (int r = 0; r < f.height; ++r)
      for (int c = 0; c < f.width; ++c) {
        int code = grid[r][c];
        if (code == 1) wallCells.insert({r, c});
        if (code == 0 || code == 10 || code == 99) groundCells.insert({r, c});
        if (code == 10) starts.insert({r, c});
        if (code == 99) exits.insert({r, c});
      }

    // The second value of insert tells whether the cell was new. It catches two pieces on one
    // cell, which the set comparison further down would not show.
    cellSet builtWalls, builtGrounds;
    for (rd::Entity* w : engine->findAllWithTag("wall")) {
      auto* rock = w->get<destroyableRock1616>();
      ASSERT_NE(rock, nullptr);
      EXPECT_EQ(cellOf(*w), std::make_pair(rock->xPos, rock->yPos));
      EXPECT_FLOAT_EQ(w->transform.position().y, 2);
      EXPECT_TRUE(builtWalls.insert(cellOf(*w)).second) << "two walls on one cell";
      EXPECT_EQ(rd::screenAngleDegrees(w->transform.rotation()), 0) << "walls lie flat, upright";
      EXPECT_EQ(w->get<rd::SpriteRenderer>()->texture,
                data::currentDungeonTheme[dungeon_layout::wallTextureIndex(grid, rock->xPos, rock->yPos)]);
    }
    for (rd::Entity* g : engine->findAllWithTag("ground")) {
      EXPECT_FLOAT_EQ(g->transform.position().y, 1);
      EXPECT_TRUE(builtGrounds.insert(cellOf(*g)).second) << "two grounds on one cell";
      EXPECT_TRUE(g->get<rd::SpriteRenderer>()->isStatic);
    }
    EXPECT_EQ(builtWalls, wallCells);
    EXPECT_EQ(builtGrounds, groundCells);

    cellSet monsterCells;
    for (rd::Entity* m : engine->findAllWithTag("enemy")) {
      if (!m->get<mobSpawner>()) continue;
      EXPECT_TRUE(monsterCells.insert(cellOf(*m)).second) << "two monsters on one cell";
      EXPECT_EQ(grid[cellOf(*m).first][cellOf(*m).second], 0);
    }
    // The loop above passes when it meets no monster at all, so an empty floor has to fail here.
    EXPECT_FALSE(monsterCells.empty());
    ASSERT_EQ(named("enemy_potion(Clone)").size(), 1u);
    EXPECT_EQ(grid[cellOf(*named("enemy_potion(Clone)")[0]).first][cellOf(*named("enemy_potion(Clone)")[0]).second], 0);

    auto doors = named("rock_doorp(Clone)");
    auto zones = named("SafeZone(Clone)");
    ASSERT_EQ(zones.size(), 1u);
    rd::Vec3 h = hero()->transform.position();
    EXPECT_FLOAT_EQ(h.y, 3);
    EXPECT_EQ(zones[0]->transform.position(), h - rd::Vec3(0, 1, 0));
    if (f.dType == "labirynth") {
      EXPECT_EQ(data::levelName, "labirynth");
      ASSERT_EQ(doors.size(), 1u);
      // 24 lies midway between 1.5 and 46.5, so a position becomes a pair of flags: (1.5, 46.5)
      // gives false and true. Unequal pairs mean that the hero and the door stand in different
      // corners.
      auto corner = [](rd::Vec3 p) { return std::make_pair(p.x > 24, p.z > 24); };
      // Exact comparison works because a float holds both 1.5 and 46.5 without rounding.
      for (float v : {h.x, h.z, doors[0]->transform.position().x, doors[0]->transform.position().z})
        EXPECT_TRUE(v == 1.5f || v == 46.5f) << v;
      EXPECT_NE(corner(h), corner(doors[0]->transform.position()));
      for (rd::Entity* w : engine->findAllWithTag("wall")) EXPECT_EQ(w->get<destroyableRock1616>()->endurance, 999);
    } else {
      EXPECT_EQ(data::levelName, "dungeon");
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(cellOf(*hero()), *starts.begin());
      ASSERT_EQ(exits.size(), 3u);
      cellSet doorCells;
      for (rd::Entity* d : doors) doorCells.insert(cellOf(*d));
      EXPECT_EQ(doorCells, exits);
      EXPECT_EQ(monsterCells.count(*starts.begin()), 0u);
      for (rd::Entity* w : engine->findAllWithTag("wall")) EXPECT_EQ(w->get<destroyableRock1616>()->endurance, 5);
    }
  }
  // Forty seeds see every layout.
  EXPECT_GT(kinds["labirynth"], 0);
  EXPECT_GT(kinds["irregular"], 0);
  EXPECT_GT(kinds["rooms"], 0);
}

TEST_F(DungeonFloor, TheSameSeedLaysTheSameFloor) {
  struct snapshot {
    dungeonGrid grid;
    std::string kind, wallTheme;
    std::vector<std::pair<int, int>> monsters, doors;
    rd::Vec3 hero;
    // Compares member by member. The vectors compare in order, so monsters and doors must also be
    // found in the same sequence.
    bool operator==(const snapshot&) const = default;
  };
  // Clears the theme first, so that a theme left by the previous floor cannot influence this one
  // and both takes begin alike.
  auto take = [&](uint64_t seed) {
    data::currentDungeonTheme.clear();
    initiateDungeon2& f = floor(seed);
    snapshot s{data::currentmap, f.dType, data::currentDungeonTheme[0]->name, {}, {}, hero()->transform.position()};
    for (rd::Entity* m : engine->findAllWithTag("enemy")) s.monsters.push_back(cellOf(*m));
    for (rd::Entity* d : named("rock_doorp(Clone)")) s.doors.push_back(cellOf(*d));
    return s;
  };
  for (uint64_t seed : {3u, 11u, 29u}) {
    snapshot a = take(seed), b = take(seed);
    EXPECT_TRUE(a == b) << "seed " << seed;
  }
  // The two calls may run in either order, which does no harm because take sets its own seed and
  // clears the theme itself.
  EXPECT_FALSE(take(3) == take(4));
}

TEST_F(DungeonFloor, ThePoolsHoldTheFullestRoomsFloor) {
  // Every room 9 x 9: the most floor the rooms layout can make.
  general_functions::ChangeDungeonTheme(0);
  // Scripted values are used up in the order the floor draws them, so the theme and layout draws
  // must come before those for corridors and rooms.
  engine->random.script({99, 80});  // keep the theme; rooms
  // Corridors south, the bottom row east; the corner then has nothing left to join.
  for (int i = 0; i < 15; ++i) engine->random.scriptValue(0);
  // Two sizes for each of 16 rooms. At 9 x 9 they cover 16 * 81 = 1296 cells, and the corridors
  // carry the count past the 1300 expected below.
  for (int i = 0; i < 32; ++i) engine->random.scriptValue(9);
  initiateDungeon2& f = floor(1);
  ASSERT_EQ(f.dType, "rooms");
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
  int floors = 0;
  for (auto& row : data::currentmap)
    for (int v : row) floors += v == 0 || v == 10 || v == 99;
  EXPECT_GT(floors, 1300);
  // Pieces made beyond the scene's pool carry the (Clone) suffix, so finding none shows that the
  // pool was enough.
  EXPECT_TRUE(named("ground1616(Clone)").empty()) << "the ground pool ran short";
  EXPECT_TRUE(named("destroyableRock1616(Clone)").empty()) << "the wall pool ran short";
}

}  // namespace
