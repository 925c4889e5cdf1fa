// The boss room built from its fixed plan.
#include "dungeon/bossArena.h"

#include <gtest/gtest.h>

#include <set>

#include "dungeon/arena_layouts.h"
#include "dungeon/destroyableRock1616.h"
#include "enemies/monster_damage.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

using cellSet = std::set<std::pair<int, int>>;

// Turns a position back into the plan's row and column at 2 units a cell: x 10 and z 4 are cell
// (5, 2).
std::pair<int, int> bossRoomCellOf(const rd::Entity& e) {
  rd::Vec3 p = e.transform.position();
  return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
}

class BossRoomTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->instantiate("player", rd::Vec3(0, 3, 0));
  }
};

TEST_F(BossRoomTest, TheRoomAlwaysHasItsPlansShapeOnlyTexturesAndDebrisVary) {
  cellSet firstDebris;
  for (uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    engine->random.setSeed(seed);
    // Any value but zero would do; it shows that loading the room clears the seed rather than
    // finding it already clear.
    data::floorSeed = 77;  // the floor the hero came from
    loadScene("uberBossRoom");
    const dungeonGrid& plan = arena_layouts::bossRoomLayout();
    EXPECT_EQ(data::currentmap, plan);
    EXPECT_EQ(data::levelName, "labirynth") << "the minimap reads it as a labyrinth";
    EXPECT_EQ(data::floorSeed, 0) << "the last floor's seed is not the room's";
    EXPECT_EQ(data::currentDungeonTheme[0]->name, "forestGreen00");
    // Found and wanted cells are kept as sets, so the order in which the engine returns the pieces
    // does not matter, and two pieces on one cell count once.
    cellSet walls, grounds, wantWalls, wantGrounds;
    int holes = 0;
    for (int r = 0; r < 15; ++r)
      for (int c = 0; c < 15; ++c) {
        if (plan[r][c] == 1) wantWalls.insert({r, c});
        if (plan[r][c] == 0) wantGrounds.insert({r, c});
        // In the plan 1 is a wall, 0 is ground and 5 is a hole; the comparison adds one for each
        // hole. A hole enters neither wanted set, so a wall or ground piece lying on one fails the
        // comparisons below.
        holes += plan[r][c] == 5;
      }
    EXPECT_EQ(holes, 5);
    for (rd::Entity* w : engine->findAllWithTag("wall")) {
      walls.insert(bossRoomCellOf(*w));
      EXPECT_EQ(w->get<destroyableRock1616>()->endurance, 5) << "breakable like a dungeon wall";
    }
    for (rd::Entity* g : engine->findAllWithTag("ground")) grounds.insert(bossRoomCellOf(*g));
    EXPECT_EQ(walls, wantWalls);
    EXPECT_EQ(grounds, wantGrounds);
    // The hero was made at x 0 and z 0, so 6 and 6 show that loading moved him to cell (3, 3).
    EXPECT_EQ(hero()->transform.position().x, 6);
    EXPECT_EQ(hero()->transform.position().z, 6);

    cellSet debris;
    for (rd::Entity* d : engine->findAllWithTag("debris")) {
      auto [r, c] = bossRoomCellOf(*d);
      EXPECT_TRUE(r >= 3 && r <= 16 && c >= 3 && c <= 16) << r << " " << c;
      debris.insert({r, c});
    }
    EXPECT_FALSE(debris.empty());
    // The first seed's debris is the yardstick for the later two, so seed 1 has to run first.
    if (seed == 1)
      firstDebris = debris;
    else
      EXPECT_NE(debris, firstDebris) << "the debris lands elsewhere";

    EXPECT_EQ(engine->findWithTag("enemy"), nullptr) << "the boss comes a second later";
    // Just past the one-second wait, so the boss is there but has had only moments to move. The
    // 0.3 tolerance below covers that drift around x 18 and z 18, which is cell (9, 9).
    runSeconds(1.05);
    rd::Entity* boss = engine->find("enemy_uboss_possessedspider(Clone)");
    ASSERT_NE(boss, nullptr);
    EXPECT_NEAR(boss->transform.position().x, 18, 0.3f);
    EXPECT_NEAR(boss->transform.position().z, 18, 0.3f);
  }
}

TEST_F(BossRoomTest, TheBossComesInWithItsTuneAndTheRoomsTuneComesBackAtItsDeath) {
  loadScene("uberBossRoom");
  EXPECT_EQ(engine->audio().music(), "bossroom");
  // A sound not yet played may have no entry, so this asks with count; at would throw on a missing
  // key.
  EXPECT_EQ(engine->audio().playCounts().count("boss_appears"), 0u);
  runSeconds(1.05);
  rd::Entity* spider = engine->find("enemy_uboss_possessedspider(Clone)");
  ASSERT_NE(spider, nullptr);
  EXPECT_EQ(engine->audio().playCounts().at("boss_appears"), 1);
  EXPECT_EQ(engine->audio().music(), "boss");
  // Death is called directly and no frame runs before the next check, so the tune must change
  // within the call itself.
  spider->get<monster_damage>()->death();
  EXPECT_EQ(engine->audio().music(), "bossroom");
}

TEST_F(BossRoomTest, ABrokenWallLeavesFloorAndUncoversNoNewWall) {
  loadScene("uberBossRoom");
  // The pillar beside the holes of row 6.
  rd::Entity* pillar = nullptr;
  for (rd::Entity* w : engine->findAllWithTag("wall"))
    if (bossRoomCellOf(*w) == std::make_pair(5, 2)) pillar = w;
  ASSERT_NE(pillar, nullptr);
  // Counted before the break, so that one fewer afterwards means the pillar went and no neighbour
  // took its place.
  const size_t walls = engine->findAllWithTag("wall").size();
  pillar->get<destroyableRock1616>()->spawnnewwalls();
  // A frame runs so that removals and new pieces have settled before the counting.
  runFrames(1);
  EXPECT_EQ(data::currentmap[5][2], 0);
  EXPECT_EQ(engine->findAllWithTag("wall").size(), walls - 1);
  int floorsThere = 0;
  // Adds one for each ground piece on the cell; exactly one must lie there, neither a gap nor a
  // doubled piece.
  for (rd::Entity* g : engine->findAllWithTag("ground")) floorsThere += bossRoomCellOf(*g) == std::make_pair(5, 2);
  EXPECT_EQ(floorsThere, 1) << "the room's own ground piece mends the cell";
}

}  // namespace
