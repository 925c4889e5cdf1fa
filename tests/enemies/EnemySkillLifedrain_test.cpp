/*
 * Checks a monster skill that takes hit points from the hero on a timer and gives the monster the
 * same amount. The helper builds a bare monster with the skill; a first frame starts it, after
 * which a test lets the clock run or calls the drain directly. The hero's hit points are shared
 * data, so each test sets them before measuring.
 */
#include "enemies/EnemySkillLifedrain.h"

#include "enemies/monster_fixture.h"
#include "platform/components/sprite_renderer.h"
#include "state/data.h"

namespace {

class LifedrainTest : public MonsterTest {
 protected:
  EnemySkillLifedrain* drainer(int drainDamage) {
    rd::Entity* m = bareMonster(1, 100, 0, 0);
    auto* d = m->add<EnemySkillLifedrain>();
    d->drainDamage = drainDamage;
    return d;
  }
};

TEST_F(LifedrainTest, ItsFirstDelayAndPeriodAreDrawnFromHalfTheBoundToTheBound) {
  EnemySkillLifedrain* d = drainer(1);
  d->drainRepeatTime = 2;
  // Scripted before the first frame, which uses both draws. With a bound of 2 they lie between 1
  // and 2, so drains fall at 1.2 s and 1.2 + 1.6 = 2.8 s, and the checks sit just before and
  // after.
  engine->random.script({1.2, 1.6});
  runFrames(1);
  d->active = true;
  data::totalhp = data::currenthp = 100;
  runSeconds(1.15);
  EXPECT_EQ(data::currenthp, 100);
  runSeconds(0.1);
  EXPECT_EQ(data::currenthp, 99) << "the first drain at 1.2 s";
  runSeconds(1.5);
  EXPECT_EQ(data::currenthp, 99);
  runSeconds(0.1);
  EXPECT_EQ(data::currenthp, 98) << "then every 1.6 s";
}

TEST_F(LifedrainTest, ADrainTakesFromAToTwiceAMinusOneAndHealsTheMonsterByAsMuch) {
  struct Case {
    int drainDamage, difficulty;
    double draw;
    int hit;
  };
  // A is damage times difficulty: 2 x 5 = 10 gives hits from 10 to 19, and 1 x 1 leaves only 1,
  // even for a draw of 0. A zero in either factor gives a hit of 0.
  for (const Case& c : {Case{2, 5, 19, 19}, Case{2, 5, 10, 10}, Case{1, 1, 0, 1}, Case{0, 9, 0, 0}, Case{3, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.drainDamage << " x " << c.difficulty);
    EnemySkillLifedrain* d = drainer(c.drainDamage);
    runFrames(1);
    d->active = true;
    data::dungeondifficulty = c.difficulty;
    data::totalhp = data::currenthp = 100;
    const int before = d->entity().get<npc_data>()->endurance;
    engine->random.script({c.draw});
    d->Drain();
    EXPECT_EQ(data::currenthp, 100 - c.hit);
    EXPECT_EQ(d->entity().get<npc_data>()->endurance, before + c.hit);
    ASSERT_FALSE(hitValues().empty());
    EXPECT_EQ(hitValues().back(), c.hit) << "shown even when 0";
    EXPECT_EQ(healValues().back(), c.hit);
    // Drops unused draws so that they cannot decide the next case.
    engine->random.clearScript();
    engine->destroy(&d->entity());
    runFrames(1);
  }
}

TEST_F(LifedrainTest, OnlyWhileTheMonsterIsOnScreen) {
  heroAt(0, 0);
  EnemySkillLifedrain* d = drainer(1);
  // With a picture to be seen, the skill sets its active flag by itself; the other tests set it by
  // hand.
  d->entity().add<rd::SpriteRenderer>()->texture = engine->assets.texture("bullets/enemy_bullet");
  d->entity().transform.setPosition(rd::Vec3(60, 2, 0));
  data::totalhp = data::currenthp = 100;
  runSeconds(3);
  EXPECT_FALSE(d->active);
  EXPECT_EQ(data::currenthp, 100);
  d->entity().transform.setPosition(rd::Vec3(2, 2, 0));
  runSeconds(3);
  EXPECT_TRUE(d->active);
  EXPECT_LT(data::currenthp, 100);
}

}  // namespace
