/*
 * Exercises a boss that rests until the hero is near, then shoots, breeds minions and strengthens
 * itself. The random draws are scripted and shoot() and strenghten() are called directly, so those
 * checks do not wait for a timer. Results are read from the scene: clones counted by name,
 * statistics of the minions, and the heal numbers shown. A frame runs after the spawn so that
 * isVisible is set before the boss acts.
 */
#include "enemies/enemy_boss_evileye_behaviour.h"

#include "enemies/keep_distance.h"
#include "enemies/monster_fixture.h"
#include "state/data.h"

namespace {

class EvilEyeTest : public MonsterTest {
 protected:
  rd::Entity* eye(float x, float z) {
    rd::Entity* m = spawn("enemy_boss_evileye", x, z);
    return m;
  }
};

TEST_F(EvilEyeTest, ItWakesWhenTheHeroComesNearAndThenKeepsItsDistance) {
  heroAt(0, 0);
  rd::Entity* m = eye(30, 0);
  auto* keep = m->get<keep_distance>();
  EXPECT_FALSE(keep->enabled);
  runSeconds(1);
  EXPECT_FLOAT_EQ(pos(m).x, 30) << "still while the hero is away";
  // The distance drops from 30 to 6, which is near enough to wake it.
  heroAt(24, 0);
  runFrames(2);
  EXPECT_TRUE(keep->enabled);
}

TEST_F(EvilEyeTest, OnScreenItShootsOneTimeInTwoAndBreedsChampionsWorthNothingUpToItsSlots) {
  heroAt(0, 0);
  rd::Entity* m = eye(6, 0);
  auto* b = m->get<enemy_boss_evileye_behaviour>();
  ASSERT_EQ(b->minions.size(), 3u);
  runFrames(1);
  ASSERT_TRUE(b->isVisible);
  struct Tick {
    double shot, breed;
    int shots, minions;
  };
  // A 2 shoots; a 2 on the second draw breeds into the first free slot.
  int shots = 0, bred = 0;
  // The running totals end at 2 shots and 3 minions. The third tick shoots without breeding
  // because its second draw is 3, and the fifth breeds nothing despite a 2 because the slots are
  // full.
  for (const Tick& t : {Tick{2, 2, 1, 1}, Tick{1, 2, 0, 1}, Tick{2, 3, 1, 0}, Tick{1, 2, 0, 1}, Tick{1, 2, 0, 0}}) {
    // A draw that one tick leaves unread would otherwise shift the draws of the next.
    engine->random.clearScript();
    engine->random.script({t.shot, t.breed});
    b->shoot();
    shots += t.shots;
    bred += t.minions;
    EXPECT_EQ(count("enemy_seeker(Clone)"), shots);
    EXPECT_EQ(count("enemy_weakBat(Clone)"), bred) << "three slots";
  }
  engine->random.clearScript();
  runFrames(1);
  for (auto& e : engine->allEntities())
    if (e->name == "enemy_weakBat(Clone)") {
      auto* n = e->get<npc_data>();
      EXPECT_EQ(n->exp, 0);
      EXPECT_EQ(n->endurance, 4 * data::dungeondifficulty * 3) << "a champion";
    }
  // A dead minion frees its slot.
  engine->destroy(b->bred().living()[1].get());
  runFrames(1);
  engine->random.script({1, 2});
  b->shoot();
  EXPECT_EQ(count("enemy_weakBat(Clone)"), 3);
}

TEST_F(EvilEyeTest, StrengthenAddsAnEighthAndShowsAnEighthOfTheNewEndurance) {
  heroAt(0, 0);
  rd::Entity* m = eye(6, 0);
  runFrames(1);
  auto* n = m->get<npc_data>();
  struct Case {
    int before, after;
    int shown;
  };
  // Integer division throughout: 100 + 100 / 8 = 112, and the number shown is 112 / 8 = 14. At 7
  // the gain is 0, at 8 it is 1.
  for (const Case& c : {Case{100, 112, 14}, Case{7, 7, 0}, Case{8, 9, 1}}) {
    n->endurance = c.before;
    m->get<enemy_boss_evileye_behaviour>()->strenghten();
    EXPECT_EQ(n->endurance, c.after);
    ASSERT_FALSE(healValues().empty());
    EXPECT_EQ(healValues().back(), c.shown);
  }
}

}  // namespace
