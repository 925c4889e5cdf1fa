/*
 * Checks a shooter that fires whole patterns of bullets, one for each marked cell of a 17 x 17
 * table. The helper builds a shooter with a single pattern; a first frame prepares its pattern
 * list, and then a test either calls the volley directly or waits for the shooter's own clock.
 * Bullets are found by name among all entities, so cases that share a test must clear them away.
 * Sounds are read from the silent audio's record.
 */
#include "enemies/bulletHellShooter.h"

#include <cmath>
#include <set>

#include "enemies/enemy_functions.h"
#include "enemies/enemyarrow.h"
#include "enemies/monster_fixture.h"
#include "platform/audio.h"
#include "platform/components/physics_components.h"
#include "state/data.h"

namespace {

class VolleyTest : public MonsterTest {
 protected:
  // A bare shooter at (x, z) with one pattern of the table, not yet started.
  bulletHellShooter* shooter(int pattern, float x = 0, float z = 20) {
    rd::Entity* e = engine->createEntity("turret");
    e->transform.setPosition(rd::Vec3(x, 2, z));
    auto* s = e->add<bulletHellShooter>();
    s->bullet = {"enemy_bullet"};
    s->patternsBase = {pattern};
    // A shooter also fires by itself after this many seconds, so tests that count direct volleys
    // either finish sooner or set a longer time.
    s->shootTime = 1;
    return s;
  }
  std::vector<rd::Entity*> shots() const {
    std::vector<rd::Entity*> out;
    // A destroyed shot can still be in the engine's list, so removed ones are skipped.
    for (auto& e : engine->allEntities())
      if (e->name == "enemy_bullet(Clone)" && !e->isRemoved()) out.push_back(e.get());
    return out;
  }
};

TEST_F(VolleyTest, EachPatternFiresOneShotPerMarkedCellAlongItsOffset) {
  // Shots per pattern, and for each its targets as offsets (row - 8, column - 8).
  const int expected[] = {4, 8, 12, 12, 16, 32};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    bulletHellShooter* s = shooter(k);
    runFrames(1);
    s->Shoot();
    std::set<std::pair<int, int>> targets;
    for (rd::Entity* shot : shots()) {
      auto* a = shot->get<enemyarrow>();
      EXPECT_FALSE(a->shootAtPlayer);
      // The target minus the shooter's place gives back the cell's offset; rounding removes float
      // noise before it goes into the set.
      rd::Vec3 d = a->playerposition - rd::Vec3(0, 2, 20);
      targets.insert({static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.z))});
      EXPECT_EQ(shot->transform.position(), rd::Vec3(0, 2, 20)) << "all leave from the centre";
    }
    // Row 8, column 8 is the centre; rows run along x and columns along z. Cell (6, 8) becomes
    // (-2, 0), a target at (-2, 2, 20).
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < 17; ++i)
      for (int j = 0; j < 17; ++j)
        if (data::particlePatterns[k][i][j] == 1) cells.insert({i - 8, j - 8});
    // The number is checked as well as the set, because a set would hide two shots at the same
    // cell.
    EXPECT_EQ(static_cast<int>(shots().size()), expected[k]);
    EXPECT_EQ(targets, cells);
    for (rd::Entity* shot : shots()) engine->destroy(shot);
    engine->destroy(&s->entity());
    runFrames(1);
  }
  // Pattern 0: the four axes, two cells out; pattern 4 is marked at column 13 on its
  // top and bottom rows but at row 12 on its sides.
  EXPECT_EQ(data::particlePatterns[0][6][8] + data::particlePatterns[0][8][6] + data::particlePatterns[0][8][10] +
                data::particlePatterns[0][10][8],
            4);
  EXPECT_EQ(data::particlePatterns[4][0][13], 1);
  EXPECT_EQ(data::particlePatterns[4][0][12], 0);
  EXPECT_EQ(data::particlePatterns[4][12][0], 1);
}

TEST_F(VolleyTest, ShotsFlyOutAlongTheirCellsAndKeepTheirHeading) {
  bulletHellShooter* s = shooter(0);
  // Longer than the run below, so the shooter's own clock adds no second volley to the four shots.
  s->shootTime = 10;
  runFrames(1);
  s->Shoot();
  runSeconds(1);
  ASSERT_EQ(shots().size(), 4u);
  for (rd::Entity* shot : shots()) {
    rd::Vec3 to = shot->get<enemyarrow>()->playerposition - rd::Vec3(0, 2, 20);
    rd::Vec3 moved = shot->transform.position() - rd::Vec3(0, 2, 20);
    // The dot product is the distance along the axis times the target's distance of 2, so more
    // than 5 means more than 2.5 units. The cross product below is zero only without sideways
    // drift.
    EXPECT_GT(moved.x * to.x + moved.z * to.z, 2 * 2.5f) << "2.5 units out along its axis, and speeding up";
    EXPECT_NEAR(moved.x * to.z - moved.z * to.x, 0, 1e-3f) << "and not off it";
  }
}

TEST_F(VolleyTest, ADisabledShooterWaitsAndStartsItsClockWhenSwitchedOn) {
  bulletHellShooter* s = shooter(1);
  s->enabled = false;
  s->shootTime = 2;
  // Five seconds is more than two periods, so a clock that ran while disabled would have fired.
  // Once enabled, the checks at 1.9 s and 2.1 s enclose the first volley.
  runSeconds(5);
  EXPECT_TRUE(shots().empty());
  EXPECT_TRUE(s->patterns.empty()) << "its set-up waits too";
  s->enabled = true;
  runSeconds(1.9);
  EXPECT_TRUE(shots().empty()) << "the first volley one period after switching on";
  runSeconds(0.2);
  EXPECT_EQ(shots().size(), 8u);
}

TEST_F(VolleyTest, ThePatternIsDrawnFromTheShootersOwnListAndIndexesOutsideTheTableAreNone) {
  bulletHellShooter* s = shooter(0);
  // The first frame drops 9 and -1 and leaves {5, 0}. The scripted 1 then picks the second
  // survivor, pattern 0, with its 4 shots; an index into the unfiltered list would have hit 9.
  s->patternsBase = {5, 9, -1, 0};
  runFrames(1);
  ASSERT_EQ(s->patterns.size(), 2u);
  engine->random.script({1});
  s->Shoot();
  EXPECT_EQ(shots().size(), 4u);
  EXPECT_EQ(s->bulletPattern, data::particlePatterns[0]);
}

TEST_F(VolleyTest, AVolleyIsOneSoftShotHeardAndACrowdOfShootersIsCapped) {
  // A cast to a reference throws if the audio is of another type, so the test cannot go on with a
  // wrong object.
  auto& silent = dynamic_cast<rd::SilentAudio&>(engine->audio());
  bulletHellShooter* s = shooter(5);
  runFrames(1);
  s->Shoot();
  ASSERT_EQ(shots().size(), 32u);
  ASSERT_EQ(silent.effects().size(), 1u) << "32 shots, one sound";
  EXPECT_EQ(silent.effects()[0].name, "enemy_shot");
  EXPECT_FLOAT_EQ(silent.effects()[0].gain, monsters::kPatternShotVolume);
  // Three shooters firing every frame for a second: a few shots each half second.
  std::vector<bulletHellShooter*> crowd;
  // Sixty frames with three volleys each make 180 calls, but the limit is shared by all shooters
  // and counts per half second. One second holds two such windows, hence twice the limit.
  for (int i = 0; i < 3; ++i) crowd.push_back(shooter(0, static_cast<float>(i) * 3, 40));
  runFrames(30);  // past the first one's window
  const size_t before = silent.effects().size();
  for (int frame = 0; frame < 60; ++frame) {
    for (bulletHellShooter* c : crowd) c->Shoot();
    runFrames(1);
    // Shots are cleared each frame so that they do not pile up; the sounds already recorded stay
    // counted.
    for (rd::Entity* shot : shots()) engine->destroy(shot);
  }
  EXPECT_EQ(silent.effects().size() - before, 2u * monsters::kShotsHeard);
}

}  // namespace
