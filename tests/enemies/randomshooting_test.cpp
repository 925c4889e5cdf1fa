/*
 * Checks when a randomshooting component fires and what it puts on the shot. Its shoot() is one
 * tick: it does nothing while the hero is outside the zone, and otherwise fires either on a random
 * draw of 2 or, with shootConstantly, without drawing. Some tests call shoot() directly to control
 * each tick, others let time pass so that the component's own clock calls it. The active flag
 * follows the hero's position only after a frame has run.
 */
#include "enemies/randomshooting.h"

#include "enemies/enemyarrow.h"
#include "enemies/monster_fixture.h"

namespace {

class RandomShootingTest : public MonsterTest {
 protected:
  // A monster with nothing but a shooter (and its wide zone), the hero beside it.
  randomshooting* turret(const char* bullet, bool constantly) {
    // The hero is placed first, so the monster's first frame already finds him three units away.
    heroAt(0, 0);
    rd::Entity* m = spawn("enemy_spider_hive", 3, 0);
    auto* s = m->get<randomshooting>();
    s->bullet = {bullet};
    s->shootConstantly = constantly;
    return s;
  }
};

TEST_F(RandomShootingTest, WithoutShootConstantlyItFiresOnTheTicksThatDrawTwo) {
  randomshooting* s = turret("enemy_bullet", false);
  runFrames(1);
  ASSERT_TRUE(s->active) << "the hero is in its zone";
  // The second and third draws, 1 and 3, add nothing to the count; the fourth is a 2 again and
  // raises it to two.
  engine->random.script({2, 1, 3, 2, 5});
  std::vector<int> fired;
  for (int tick = 0; tick < 5; ++tick) {
    s->shoot();
    fired.push_back(count("enemy_bullet(Clone)"));
  }
  EXPECT_EQ(fired, (std::vector<int>{1, 1, 1, 2, 2}));
  EXPECT_EQ(engine->random.scriptedLeft(), 0u) << "one draw a tick";
}

TEST_F(RandomShootingTest, OnAverageOnceEveryFiveTicksInRangeAndNeverOutside) {
  randomshooting* s = turret("enemy_bullet", false);
  s->shootTime = 0.05f;
  int fired = 0;
  const int ticks = 1000;
  for (int i = 0; i < ticks; ++i) {
    s->shoot();
    // Each shot is destroyed once counted. No frame runs in this loop, so the isRemoved check is
    // what keeps it from being counted again on the next tick.
    for (auto& e : engine->allEntities())
      if (e->name == "enemy_bullet(Clone)" && !e->isRemoved()) {
        ++fired;
        engine->destroy(e.get());
      }
  }
  // One chance in five gives about 200 shots in 1000 ticks; the margin of 40 is roughly three
  // standard deviations.
  EXPECT_NEAR(fired, ticks / 5, 40);
  heroAt(0, 40);  // out of its zone
  runFrames(1);
  EXPECT_FALSE(s->active);
  const uint64_t draws = engine->random.drawCount();
  for (int i = 0; i < 200; ++i) s->shoot();
  EXPECT_EQ(count("enemy_bullet(Clone)"), 0);
  EXPECT_EQ(engine->random.drawCount(), draws) << "nothing is drawn out of range";
}

TEST_F(RandomShootingTest, ShootConstantlyFiresEveryTickWithoutADrawAndTheFlagsGoOnTheShot) {
  randomshooting* s = turret("enemy_bullet", true);
  s->poison = s->burn = s->paralyze = s->homingAtPlayer = true;
  runFrames(1);
  const uint64_t draws = engine->random.drawCount();
  // Just past one second, which is time for exactly one shot.
  runSeconds(1.01);
  EXPECT_EQ(engine->random.drawCount(), draws);
  ASSERT_EQ(count("enemy_bullet(Clone)"), 1);
  for (auto& e : engine->allEntities())
    if (e->name == "enemy_bullet(Clone)") {
      auto* a = e->get<enemyarrow>();
      EXPECT_TRUE(a->isPoisoning && a->isBurning && a->isParalyzing && a->homingAtPlayer);
      EXPECT_TRUE(a->shootAtPlayer);
      EXPECT_NEAR(e->transform.position().x, 3, 0.1f) << "from the shooter";
    }
}

TEST_F(RandomShootingTest, TheHiveBreedsSpidersWorthNothing) {
  heroAt(0, 0);
  rd::Entity* hive = spawn("enemy_spider_hive", 3, 0);
  // The bullet is left as the template has it, so what comes out is a spider with its own
  // npc_data.
  auto* s = hive->get<randomshooting>();
  ASSERT_TRUE(s->nerfExp);
  s->shootConstantly = true;
  runSeconds(1.01);
  ASSERT_EQ(count("enemy_weakspider(Clone)"), 1);
  for (auto& e : engine->allEntities())
    if (e->name == "enemy_weakspider(Clone)") {
      EXPECT_EQ(e->get<npc_data>()->exp, 0);
    }
}

}  // namespace
