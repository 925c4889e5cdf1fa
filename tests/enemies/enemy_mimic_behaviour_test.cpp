/*
 * Tests a monster that backs away while firing a limited number of shots, and the flight of the
 * bullet it uses. The number of shots is drawn once at the start and kept in shootsLeft, which
 * falls only while the monster is on screen. The bullet is then tested alone, with and without
 * homing.
 */
#include "enemies/enemy_mimic_behaviour.h"

#include "enemies/enemyarrow.h"
#include "enemies/monster_fixture.h"
#include "platform/components/physics_components.h"

namespace {

class MimicTest : public MonsterTest {};

TEST_F(MimicTest, FiresItsFewShotsAtTheHeroAndKeepsBackingAway) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_mimic", 5, 0, false);
  engine->random.script({3});  // three shots
  runFrames(1);
  float agility = m->get<npc_data>()->agility;
  // Walking covers agility / 100 units a frame, so this is 0.001 a frame and well under one unit
  // during the whole test. The real value is put back below to measure the retreat.
  m->get<npc_data>()->agility = 0.1f;  // it stays on screen while it shoots
  EXPECT_EQ(m->get<enemy_mimic_behaviour>()->shootsLeft, 3);
  runSeconds(1.05);
  ASSERT_EQ(count("mimics_bullet(Clone)"), 1);
  rd::Entity* shot = nullptr;
  for (auto& e : engine->allEntities())
    if (e->name == "mimics_bullet(Clone)") shot = e.get();
  runFrames(10);
  EXPECT_LT(shot->get<rd::Rigidbody>()->velocity.x, 0) << "toward the hero";
  runSeconds(6);
  EXPECT_EQ(m->get<enemy_mimic_behaviour>()->shootsLeft, 0);
  m->get<npc_data>()->agility = agility;
  runFrames(1);
  float x0 = pos(m).x;
  runFrames(10);
  EXPECT_NEAR(pos(m).x, x0 + 10 * agility / 100, 1e-3f) << "still backing away";
}

TEST_F(MimicTest, OffScreenItHoldsItsFire) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_mimic", 40, 0, false);
  engine->random.script({7});
  runSeconds(3.5);
  EXPECT_EQ(m->get<enemy_mimic_behaviour>()->shootsLeft, 7);
  EXPECT_EQ(count("mimics_bullet(Clone)"), 0);
}

class ShotTest : public MonsterTest {};

TEST_F(ShotTest, AStraightShotKeepsItsHeadingUnlessItHomes) {
  for (bool homing : {false, true}) {
    SCOPED_TRACE(homing);
    heroAt(0, 0);
    // Placed at z 6 with the hero at the origin, so the first heading is straight down the z axis.
    rd::Entity* shot = engine->instantiate("mimics_bullet", rd::Vec3(0, 2, 6), rd::Quat(1, 0, 0, 0));
    shot->get<enemyarrow>()->homingAtPlayer = homing;
    runFrames(2);
    EXPECT_NEAR(shot->transform.forward().z, -1, 1e-4f) << "facing the hero below it";
    // The hero is now level with the starting point and far to the right, so a homing shot must
    // turn toward positive x.
    heroAt(10, 6);  // the hero steps aside
    runFrames(20);
    rd::Vec3 f = shot->transform.forward();
    if (homing)
      EXPECT_GT(f.x, 0.5f);
    else
      EXPECT_NEAR(f.z, -1, 1e-4f);
    engine->destroy(shot);
    runFrames(1);
  }
}

}  // namespace
