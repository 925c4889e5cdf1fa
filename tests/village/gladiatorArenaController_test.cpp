// The gladiator arena built from its layouts, and its waves.
#include "village/gladiatorArenaController.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "dungeon/arena_layouts.h"
#include "dungeon/destroyableRock1616.h"
#include "enemies/npc_data.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"
#include "support/game_fixture.h"

namespace {

using cellSet = std::set<std::pair<int, int>>;

// Cells are two world units apart, with x giving the first index and z the second. Rounding
// absorbs small float errors, so a position of (6, 2, 30) is cell (3, 15), in the same order as
// layout[r][c].
std::pair<int, int> arenaCellOf(const rd::Entity& e) {
  rd::Vec3 p = e.transform.position();
  return {static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
}

class ArenaTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->instantiate("player", rd::Vec3(0, 3, 0));
    data::divProtState = 0;  // the hero outlasts every wave
  }
  // The arena with one layout; its waves are orcs (22 endurance at depth 1) unless kept mixed.
  gladiatorArenaController& arena(double layout, bool orcs = true) {
    // The layout is drawn from random while the scene loads, so its number must be queued before
    // loadScene.
    engine->random.script({layout});
    loadScene("gladiatorArena");
    auto& a = *engine->find("arena")->get<gladiatorArenaController>();
    // Replacing the list after loading is early enough, because the first wave begins about two
    // seconds into the scene. One kind of monster gives the endurance checks a fixed base.
    if (orcs) a.gladiators = {{"enemies/enemy_orc"}};
    return a;
  }
  std::vector<rd::Entity*> gladiators() const {
    std::vector<rd::Entity*> out;
    // The tag alone is not enough here: the cast to a fighter is made by npc_data, so a bare
    // entity tagged "enemy" is left out.
    for (rd::Entity* e : engine->findAllWithTag("enemy"))
      if (e->get<npc_data>()) out.push_back(e);
    return out;
  }
  void killAll() {
    // The list is a copy made by gladiators(), so destroying entities does not disturb this loop.
    for (rd::Entity* e : gladiators()) engine->destroy(e);
  }
};

TEST_F(ArenaTest, EachLayoutIsBuiltCellByCellWithItsFourCornerSpawnPoints) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    gladiatorArenaController& a = arena(k, false);
    const dungeonGrid& layout = arena_layouts::gladiatorLayouts()[static_cast<size_t>(k)];
    EXPECT_EQ(data::currentmap, layout);
    EXPECT_EQ(data::levelName, "gladiatorArena");
    cellSet walls, grounds, wantWalls, wantGrounds;
    for (int r = 0; r < 19; ++r)
      for (int c = 0; c < 19; ++c) {
        if (layout[r][c] == 1) wantWalls.insert({r, c});
        // Both 0 and 3 get a ground tile, 1 gets a wall, and a cell of value 5 must appear in
        // neither set.
        if (layout[r][c] == 0 || layout[r][c] == 3) wantGrounds.insert({r, c});
        // The rim of two cells outside, the wall ring inside it.
        bool rim = r < 2 || c < 2 || r > 16 || c > 16;
        bool ring = !rim && (r == 2 || c == 2 || r == 16 || c == 16);
        // Only these two borders are alike in the layouts: cell (1, 9) must hold 5 and cell (2, 9)
        // must hold 1. Cells further in are compared through the sets alone.
        if (rim || ring) {
          EXPECT_EQ(layout[r][c], rim ? 5 : 1) << r << " " << c;
        }
      }
    for (rd::Entity* w : engine->findAllWithTag("wall")) {
      walls.insert(arenaCellOf(*w));
      auto* rock = w->get<destroyableRock1616>();
      // The rock carries its own cell indexes, and they have to agree with where it stands.
      EXPECT_EQ(arenaCellOf(*w), std::make_pair(rock->xPos, rock->yPos));
      EXPECT_EQ(rock->endurance, 5) << "breakable";
    }
    for (rd::Entity* g : engine->findAllWithTag("ground")) {
      grounds.insert(arenaCellOf(*g));
      EXPECT_TRUE(g->get<rd::SpriteRenderer>()->isStatic);
    }
    EXPECT_EQ(walls, wantWalls);
    EXPECT_EQ(grounds, wantGrounds);
    // Halved, 6 and 30 are cells 3 and 15, the corners just inside the wall ring at 2 and 16.
    EXPECT_EQ(a.spawnPoints, (std::vector<rd::Vec3>{{6, 2, 6}, {6, 2, 30}, {30, 2, 6}, {30, 2, 30}}));
    // SetUp put the hero at x 0 and z 0, so loading the arena must have moved him.
    EXPECT_EQ(hero()->transform.position().x, 9);
    EXPECT_EQ(hero()->transform.position().z, 9);
  }
  // Layout 2's walled block holds four cells where nothing is built.
  const dungeonGrid& two = arena_layouts::gladiatorLayouts()[2];
  // Four cells of value 5 add up to 20.
  EXPECT_EQ(two[8][8] + two[8][10] + two[10][8] + two[10][10], 20);
}

TEST_F(ArenaTest, AWaveSendsFifteenMonstersOneASecondFromTheCornersTwiceAsToughAsTheLast) {
  gladiatorArenaController& a = arena(1);
  // Just past the two second mark the wave has begun and its multiplier is doubled, but no monster
  // is out yet.
  runSeconds(2.05);
  EXPECT_EQ(a.enemiesLeftInWave, 15);
  EXPECT_EQ(a.enemyPowerMultiplier, 2);
  runSeconds(15);
  // This counts monsters still to be sent, not those alive, so zero does not end the wave.
  EXPECT_EQ(a.enemiesLeftInWave, 0);
  std::vector<rd::Entity*> wave = gladiators();
  ASSERT_EQ(wave.size(), 15u);
  for (rd::Entity* m : wave) {
    auto* n = m->get<npc_data>();
    EXPECT_EQ(n->endurance, 22 * 2);
    EXPECT_EQ(n->exp, 0);
    EXPECT_FLOAT_EQ(n->agility, 3);
  }
  // Still fighting: the wave is not over.
  runSeconds(3);
  EXPECT_EQ(data::clearedArenaWaves, 0);
  killAll();
  // The end of a wave is noticed by a check that comes about once a second, so 1.1 seconds leaves
  // room for one.
  runSeconds(1.1);
  EXPECT_EQ(data::clearedArenaWaves, 1);
  EXPECT_EQ(a.waveNo, 2);
  runSeconds(3.05);
  EXPECT_EQ(a.enemyPowerMultiplier, 4);
  // The second wave has begun by now, and one more second brings its first monster, with 22 * 4 =
  // 88 endurance.
  runSeconds(1);
  ASSERT_EQ(gladiators().size(), 1u);
  EXPECT_EQ(gladiators()[0]->get<npc_data>()->endurance, 22 * 4);
}

TEST_F(ArenaTest, EachWaveIsHeardAsItBeginsAndOnceWhenItIsCleared) {
  arena(1);
  auto heard = [&](const char* name) {
    // A sound that was never played has no entry in the map, which counts as zero.
    auto it = engine->audio().playCounts().find(name);
    return it == engine->audio().playCounts().end() ? 0 : it->second;
  };
  runSeconds(1.9);
  EXPECT_EQ(heard("wave"), 0);
  // Together with the 1.9 seconds before, this steps over the two second mark where the wave
  // starts.
  runSeconds(0.15);
  EXPECT_EQ(heard("wave"), 1);
  runSeconds(16);
  killAll();
  runSeconds(1.1);
  EXPECT_EQ(data::clearedArenaWaves, 1);
  EXPECT_EQ(heard("wave_cleared"), 1);
  runSeconds(3);
  EXPECT_EQ(heard("wave"), 2) << "the second wave";
  EXPECT_EQ(heard("wave_cleared"), 1) << "the end of a wave is heard once, not every second after";
}

TEST_F(ArenaTest, AnyMonsterTaggedEnemyHoldsTheWaveOpen) {
  gladiatorArenaController& a = arena(0);
  runSeconds(2.05 + 16);
  killAll();
  // The stray has no npc_data, so killAll() would pass it by. Only its tag can keep the wave open.
  rd::Entity* stray = engine->createEntity("stray");
  stray->tag = "enemy";
  runSeconds(3);
  EXPECT_EQ(data::clearedArenaWaves, 0);
  engine->destroy(stray);
  runSeconds(1.1);
  EXPECT_EQ(data::clearedArenaWaves, 1);
  EXPECT_EQ(a.waveNo, 2);
}

TEST_F(ArenaTest, TheMultiplierDoublesUntilItReachesTheLargestIntAndStaysThere) {
  struct Case {
    int in, out;
  };
  // Twice 1 << 30 is one more than INT_MAX, so it is held there, while 1 << 29 still doubles
  // exactly.
  for (const Case& c : {Case{1, 2}, Case{1 << 29, 1 << 30}, Case{1 << 30, INT_MAX}, Case{INT_MAX, INT_MAX}})
    EXPECT_EQ(gladiatorArenaController::doubled(c.in), c.out) << c.in;
  // Wave 31 and later: a monster's endurance times the multiplier is held too, never negative.
  gladiatorArenaController& a = arena(2);
  // Set before the first wave starts, so the doubling at its start is the one that meets the
  // limit. A plain product of 22 and INT_MAX would then overflow.
  a.enemyPowerMultiplier = 1 << 30;
  runSeconds(2.05);
  EXPECT_EQ(a.enemyPowerMultiplier, INT_MAX);
  runSeconds(1.05);
  ASSERT_EQ(gladiators().size(), 1u);
  EXPECT_EQ(gladiators()[0]->get<npc_data>()->endurance, INT_MAX);
}

}  // namespace
