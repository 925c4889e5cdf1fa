// Whole floors built from the dungeon scene's pools, over many seeds, and floors that
// ask more than the pools and candidate lists hold.
#include "dungeon/initiateDungeon2.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_functions.h"
#include "dungeon/floor_seed.h"
#include "dungeon/mobSpawner.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

using namespace dungeon_layout;
using cellSet = std::set<std::pair<int, int>>;

// Turns a world position back into a (row, column) pair: x / 2 is the row and z / 2 the column,
// each rounded to the nearest whole number. A hero at x = 1.5 gives 0.75 and so stands in row 1.
std::pair<int, int> cellOf(const rd::Entity& e) {
  rd::Vec3 p = e.transform.position();
  return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
}

// Builds whole floors through the scene itself. The player is made in SetUp, before the first
// floor is loaded, and the tests then look pieces up by tag or by name.
class DungeonFloor : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->instantiate("player", rd::Vec3(0, 3, 0));
  }
  // The seed has to be set before loadScene, because the floor is drawn during the load. Calling
  // this again replaces the floor, so the tests finish with one holder before they load the next.
  initiateDungeon2& floor(uint64_t seed) {
    engine->random.setSeed(seed);
    loadScene("dungeon2");
    rd::Entity* holder = engine->find("dungeon");
    EXPECT_NE(holder, nullptr);
    return *holder->get<initiateDungeon2>();
  }
  // Looks at root entities only and needs the full name, suffix included. Entities marked removed
  // but still listed are skipped.
  std::vector<rd::Entity*> named(const std::string& name) const {
    std::vector<rd::Entity*> out;
    for (rd::Entity* e : engine->rootEntities())
      if (e->name == name && !e->isRemoved()) out.push_back(e);
    return out;
  }
};

// The grid and the built pieces agree, and every piece that needs a cell has one.
TEST_F(DungeonFloor, EveryFloorIsBuiltWholeAndFurnished) {
  std::map<std::string, int> kinds;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    initiateDungeon2& f = floor(seed);
    ++kinds[dungeon_layout::kindName(f.dType)];
    const auto& grid = data::currentmap;
    ASSERT_EQ(static_cast<int>(grid.size()), f.height);

    // A walkable cell may land in two sets: codes 10 and 99 count as ground and also as start or
    // stairs. Wall cells stay apart, and codes outside these four are ignored.
    cellSet wallCells, groundCells, starts, exits;
    for (int r = 0; r < f.height; ++r)
      for (int c = 0; c < f.width; ++c) {
        int code = grid[r][c];
        if (code == 1) wallCells.insert({r, c});
        if (code == 0 || code == 10 || code == 99) groundCells.insert({r, c});
        if (code == 10) starts.insert({r, c});
        if (code == 99) exits.insert({r, c});
      }

    // Filled from the entities' positions and then compared with the sets read from the grid, so
    // both a missing piece and a piece on the wrong cell show up.
    cellSet builtWalls, builtGrounds;
    for (rd::Entity* w : engine->findAllWithTag("wall")) {
      auto* rock = w->get<destroyableRock1616>();
      ASSERT_NE(rock, nullptr);
      // The rock's own coordinates must agree with where it stands, since the texture check below
      // looks up the grid through them.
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
      // Leaves enemies without a mobSpawner out of the one-per-cell rule. The potion monster is
      // checked by name below.
      if (!m->get<mobSpawner>()) continue;
      EXPECT_TRUE(monsterCells.insert(cellOf(*m)).second) << "two monsters on one cell";
      EXPECT_EQ(grid[cellOf(*m).first][cellOf(*m).second], 0);
    }
    EXPECT_FALSE(monsterCells.empty());
    ASSERT_EQ(named("enemy_potion(Clone)").size(), 1u);
    EXPECT_EQ(grid[cellOf(*named("enemy_potion(Clone)")[0]).first][cellOf(*named("enemy_potion(Clone)")[0]).second], 0);

    // Nothing stands on the hero's start or beside it.
    const auto startCell = cellOf(*hero());
    // The row and column offsets are added up, so the start itself gives 0, a side neighbour 1 and
    // a diagonal one 1 + 1 = 2. Only the first two fail. Enemies are not filtered by mobSpawner
    // here.
    for (const char* tag : {"chest", "debris", "enemy"})
      for (rd::Entity* e : engine->findAllWithTag(tag)) {
        auto [r, c] = cellOf(*e);
        EXPECT_GT(std::abs(r - startCell.first) + std::abs(c - startCell.second), 1) << tag << " beside the start";
      }

    auto doors = named("rock_doorp(Clone)");
    auto zones = named("SafeZone(Clone)");
    ASSERT_EQ(zones.size(), 1u);
    rd::Vec3 h = hero()->transform.position();
    EXPECT_FLOAT_EQ(h.y, 3);
    // The zone shares the hero's x and z but lies one unit lower, at height 2 under a hero at 3.
    EXPECT_EQ(zones[0]->transform.position(), h - rd::Vec3(0, 1, 0));
    if (f.dType == layoutKind::labirynth) {
      EXPECT_EQ(data::levelName, "labirynth");
      ASSERT_EQ(doors.size(), 1u);
      // Splits each axis at 24, between the two allowed values 1.5 and 46.5. Hero and door must
      // differ on at least one axis, so they never share a corner.
      auto corner = [](rd::Vec3 p) { return std::make_pair(p.x > 24, p.z > 24); };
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
      // Equal sets mean that each stairs cell has a door and that no door stands anywhere else.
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

TEST_F(DungeonFloor, StairsMovedIntoReachTakeTheirPiecesAlong) {
  uint64_t seed = 1;
  // Stops at the first floor whose stairs had to be moved and leaves that floor loaded, so the
  // checks below read its map and pieces. If none turns up, the seed ends at 601 and the assertion
  // below fails.
  for (; seed <= 600; ++seed)
    if (floor(seed).stairsMoved > 0) break;
  ASSERT_LE(seed, 600u) << "no floor needed its stairs moved";
  SCOPED_TRACE(seed);
  cellSet exits, doors;
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 50; ++c)
      if (data::currentmap[r][c] == dungeon_layout::exitCode) exits.insert({r, c});
  for (rd::Entity* d : named("rock_doorp(Clone)")) doors.insert(cellOf(*d));
  EXPECT_EQ(exits.size(), 3u);
  EXPECT_EQ(doors, exits);
  // The cells they left are floor again, with their ground pieces.
  cellSet grounds;
  for (rd::Entity* g : engine->findAllWithTag("ground")) grounds.insert(cellOf(*g));
  for (auto cell : exits) EXPECT_TRUE(grounds.count(cell));
}

TEST_F(DungeonFloor, TheSameSeedLaysTheSameFloor) {
  struct snapshot {
    dungeonGrid grid;
    std::string kind, wallTheme;
    std::vector<std::pair<int, int>> monsters, doors;
    rd::Vec3 hero;
    bool operator==(const snapshot&) const = default;
  };
  // Emptying the theme puts each take in the same starting state; otherwise the theme of the floor
  // before could carry over into the snapshot.
  auto take = [&](uint64_t seed) {
    data::currentDungeonTheme.clear();
    initiateDungeon2& f = floor(seed);
    snapshot s{data::currentmap,
               dungeon_layout::kindName(f.dType),
               data::currentDungeonTheme[0]->name,
               {},
               {},
               hero()->transform.position()};
    for (rd::Entity* m : engine->findAllWithTag("enemy")) s.monsters.push_back(cellOf(*m));
    for (rd::Entity* d : named("rock_doorp(Clone)")) s.doors.push_back(cellOf(*d));
    return s;
  };
  for (uint64_t seed : {3u, 11u, 29u}) {
    snapshot a = take(seed), b = take(seed);
    EXPECT_TRUE(a == b) << "seed " << seed;
  }
  EXPECT_FALSE(take(3) == take(4));

  // The seed the map shows lays the same floor again, whatever came before it.
  const snapshot first = take(3);
  // Copied into a local because the next take lays another floor, and the value is needed
  // afterwards for comparison.
  const int shown = data::floorSeed;
  EXPECT_GE(shown, floor_seed::kLowest);
  EXPECT_EQ(engine->random.seed(), static_cast<uint64_t>(shown)) << "the floor goes on from its own seed";
  // The request must outrank the generator's seed: take(99) sets 99, yet the floor has to equal
  // the one laid by take(3).
  floor_seed::askNext(shown);
  EXPECT_TRUE(take(99) == first);
  EXPECT_EQ(data::floorSeed, shown);
  // Laying the floor uses the request up, so a later floor is not tied to the same seed.
  EXPECT_FALSE(floor_seed::asked()) << "asked for one floor only";
}

TEST_F(DungeonFloor, ThePoolsHoldTheFullestRoomsFloor) {
  // Every room 9 x 9: the most floor the rooms layout can make.
  general_functions::ChangeDungeonTheme(0);
  // The floor draws its own seed first, so that value leads the script. The scripted values must
  // also outlast the reseeding, as the theme, layout, corridor and room draws come after it.
  engine->random.script({1, 99, 80});  // the floor's seed; keep the theme; rooms
  // Corridors south, the bottom row east; the corner then has nothing left to join.
  for (int i = 0; i < 15; ++i) engine->random.scriptValue(0);
  // Sixteen rooms take two sizes each. With 3 values above and 15 for corridors, the script holds
  // 50, and all of them must be used up.
  for (int i = 0; i < 32; ++i) engine->random.scriptValue(9);
  initiateDungeon2& f = floor(1);
  ASSERT_EQ(f.dType, layoutKind::rooms);
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
  int floors = 0;
  for (auto& row : data::currentmap)
    for (int v : row) floors += v == 0 || v == 10 || v == 99;
  EXPECT_GT(floors, 1300);
  // A name ending in (Clone) marks a piece made on demand instead of taken from the scene's pool,
  // so both lists must be empty.
  EXPECT_TRUE(named("ground1616(Clone)").empty()) << "the ground pool ran short";
  EXPECT_TRUE(named("destroyableRock1616(Clone)").empty()) << "the wall pool ran short";
}

// Floors that ask more than the scene's pools and candidate lists hold.
class TightFloor : public GameTest {
 protected:
  // The floor is furnished by hand here instead of through loadScene, so the wall and ground
  // templates are chosen in advance.
  void SetUp() override {
    GameTest::SetUp();
    engine->instantiate("player", rd::Vec3(0, 3, 0));
    data::currentWall = rd::TemplateRef{"destroyableRock1616"};
    data::currentFloor = rd::TemplateRef{"ground1616"};
  }
  // A floor holder with small pools, laying out `grid` as `kind`.
  initiateDungeon2& furnished(const dungeonGrid& grid, layoutKind kind, int monsters) {
    // Three walls and three grounds fall far short of a grid with at least 21 floor cells, so the
    // pools have to grow. They start far off the grid, where none can pass for a placed piece.
    for (int i = 0; i < 3; ++i) engine->instantiate("destroyableRock1616", rd::Vec3(-1000, 2, -1000));
    for (int i = 0; i < 3; ++i) engine->instantiate("ground1616", rd::Vec3(-1000, 1, -1000));
    for (const char* tag : {"chest", "debris"}) engine->createEntity(tag)->tag = tag;
    // Named apart from the potion monster, so the test can count pool monsters by name among
    // everything tagged enemy.
    for (int i = 0; i < monsters; ++i) engine->createEntity("monster")->tag = "enemy";
    auto* f = engine->createEntity("dungeon")->add<initiateDungeon2>();
    // The pools are collected once the pieces above exist, and the grid and kind are set before
    // furnish uses them.
    f->collectPools();
    f->array = grid;
    f->dType = kind;
    f->furnish();
    return *f;
  }
};

// A corridor with two dead ends (no open cells at all), and the same with a small
// room that offers fewer open cells than there are monsters.
dungeonGrid tightGrid(bool withRoom) {
  // The corridor has 21 cells, columns 10 to 30. The room adds 3 x 3 = 9 below it, joined to the
  // corridor along row 21. Walls are raised last, once all floor is carved, so that they enclose
  // the finished shape.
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
  // Taken from the untouched layout, before any start or stairs code is written, so the sizes tell
  // what the floor had to offer.
  candidates lists = collectCandidates(layout, false);
  // A start and three stairs need four cells, so with fewer special ones at least one must be
  // borrowed from elsewhere. Likewise the open cells cannot serve all 12 monsters.
  ASSERT_LT(lists.special.size(), 4u);
  ASSERT_LT(lists.open.size(), 12u);

  initiateDungeon2& f = furnished(layout, layoutKind::irregular, 12);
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
  // Inactive pool pieces are left out, since only those in play have to match the grid. Walls are
  // read from their stored coordinates, grounds from their positions.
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
  // One monster for each open cell and no more. The bare corridor has no open cells, so there the
  // expected count is 0.
  EXPECT_EQ(placed, static_cast<int>(lists.open.size()));

  // Chests, debris and the potion monster still find floor.
  for (const char* tag : {"chest", "debris"}) {
    rd::Entity* e = engine->findWithTag(tag);
    ASSERT_NE(e, nullptr);
    auto cell = cellOf(*e);
    // Looser than on full floors: with so few cells, a chest or debris piece may share the start
    // or a stairs cell, but it must still stand on something walkable.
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

// False gives the bare corridor and true the corridor with its room.
INSTANTIATE_TEST_SUITE_P(CorridorAndRoom, TightFloorKinds, ::testing::Values(false, true));

}  // namespace
