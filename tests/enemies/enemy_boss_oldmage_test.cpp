/*
 * Covers a boss that breeds minions into three slots and heals monsters by a fixed amount, hit,
 * derived from its own endurance. Breeding works at a distance, while healing depends on
 * isVisible, so the tests place the hero near or far and let frames run before asserting that
 * flag. The draws are scripted slot by slot, and shoot() and strenghten() are called directly.
 */
#include "enemies/enemy_boss_oldmage.h"

#include "enemies/monster_fixture.h"
#include "state/data.h"

namespace {

class OldMageTest : public MonsterTest {};

TEST_F(OldMageTest, ItsHealIsAThirdOfItsDepthScaledEndurance) {
  data::dungeondifficulty = 5;
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_boss_oldmage", 40, 0);
  EXPECT_EQ(m->get<npc_data>()->endurance, 450);
  EXPECT_EQ(m->get<enemy_boss_oldmage>()->hit, 150);
}

TEST_F(OldMageTest, ItBreedsIntoTheFirstFreeSlotThatWinsItsDrawEvenOffScreen) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_boss_oldmage", 60, 0);  // far out of sight
  auto* b = m->get<enemy_boss_oldmage>();
  ASSERT_EQ(b->minions.size(), 3u);
  ASSERT_FALSE(b->isVisible);
  engine->random.script({1, 2});  // slot 0 loses its draw, slot 1 wins
  b->shoot();
  ASSERT_EQ(b->bred().living().size(), 3u);
  EXPECT_FALSE(b->bred().living()[0]);
  EXPECT_TRUE(b->bred().living()[1]);
  engine->random.script({1, 1});  // both free slots lose: nothing
  b->shoot();
  EXPECT_EQ(count("enemy_armedSkeleton(Clone)"), 1);
  // One winning draw for each of the two calls, which fill the slots still free, 0 and 2.
  engine->random.script({2, 2});
  b->shoot();
  b->shoot();
  EXPECT_EQ(count("enemy_armedSkeleton(Clone)"), 3);
  runFrames(1);
  for (const rd::EntityRef& r : b->bred().living()) EXPECT_EQ(r->get<npc_data>()->exp, 0);
}

TEST_F(OldMageTest, OnScreenItHealsEveryMonsterTaggedEnemyBySkippingThoseWithoutStatistics) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_boss_oldmage", 5, 0);
  auto* b = m->get<enemy_boss_oldmage>();
  rd::Entity* far = bareMonster(1, 10, 0, 0);
  far->transform.setPosition(rd::Vec3(500, 2, 500));
  // Healing goes by the tag, so an entity without npc_data is met on the way and has to be passed
  // over.
  rd::Entity* spawner = engine->createEntity("mobSpawner");  // tagged, without statistics
  spawner->tag = "enemy";
  runFrames(1);
  ASSERT_TRUE(b->isVisible);
  const int own = m->get<npc_data>()->endurance;
  b->strenghten();
  EXPECT_EQ(m->get<npc_data>()->endurance, own + b->hit) << "itself";
  EXPECT_EQ(far->get<npc_data>()->endurance, 10 + b->hit) << "however far";
  EXPECT_EQ(healValues().size(), 2u) << "one number each, none for the spawner";
  // Only 7 below the largest int, so adding hit without a limit would overflow.
  m->get<npc_data>()->endurance = 2147483640;
  b->strenghten();
  EXPECT_EQ(m->get<npc_data>()->endurance, 2147483647) << "held at the largest int";
  heroAt(0, 80);
  runFrames(2);
  ASSERT_FALSE(b->isVisible);
  b->strenghten();
  // The two heals are the ones given on screen, the second being the call that tested the limit;
  // the last call added nothing.
  EXPECT_EQ(far->get<npc_data>()->endurance, 10 + 2 * b->hit) << "off screen it heals no one";
}

}  // namespace
