#include "enemies/enemy_slime_behaviour.h"

#include "enemies/monster_fixture.h"

namespace {

class SlimeTest : public MonsterTest {
 protected:
  rd::Entity* slime(int slots) {
    heroAt(0, 0);
    rd::Entity* m = spawn("enemy_slime", 5, 0);
    auto* b = m->get<enemy_slime_behaviour>();
    b->minions.assign(static_cast<size_t>(slots), nullptr);
    b->fireRate = 0.5f;
    return m;
  }
  // Runs until the next spawn attempt has drawn `draw`.
  void attempt(rd::Entity* m, double draw) {
    auto* b = m->get<enemy_slime_behaviour>();
    while (engine->time.time <= b->nextFire) runFrames(1);
    engine->random.script({draw});
    runFrames(1);
  }
};

TEST_F(SlimeTest, BacksAwayOnScreenAndBudsChildrenUpToItsSlots) {
  rd::Entity* m = slime(2);
  engine->random.script({1});  // the first attempt comes to nothing
  runFrames(2);
  auto* b = m->get<enemy_slime_behaviour>();
  ASSERT_TRUE(b->active && b->isVisible);
  float x0 = pos(m).x;
  runFrames(5);
  EXPECT_NEAR(pos(m).x, x0 + 5 * m->get<npc_data>()->agility / 100, 1e-3f) << "away from the hero";
  attempt(m, 2);
  attempt(m, 3);  // only a 2 buds
  attempt(m, 2);
  attempt(m, 2);  // both slots hold living children
  EXPECT_EQ(count("enemy_slime_child(Clone)"), 2);
  for (const rd::EntityRef& c : b->children()) EXPECT_EQ(c->get<npc_data>()->exp, 0);
  engine->destroy(b->children()[0].get());
  attempt(m, 2);  // the freed slot fills again
  EXPECT_EQ(count("enemy_slime_child(Clone)"), 2);
}

TEST_F(SlimeTest, NoSlotsNoChildrenAndOffScreenNothing) {
  rd::Entity* m = slime(0);
  attempt(m, 2);
  attempt(m, 2);
  EXPECT_EQ(count("enemy_slime_child(Clone)"), 0);
  engine->destroy(m);
  runFrames(1);
  rd::Entity* other = slime(3);
  heroAt(0, 60);  // out of the zone and out of sight
  runFrames(2);
  float x0 = pos(other).x;
  engine->random.script({2, 2, 2});
  runSeconds(2);
  EXPECT_FLOAT_EQ(pos(other).x, x0);
  EXPECT_EQ(count("enemy_slime_child(Clone)"), 0);
}

}  // namespace
