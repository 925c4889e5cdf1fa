/*
 * Times a monster whose isMoving flag alternates between chasing and standing, switching the melee
 * component and the leg animation together, and which does not toggle off screen.
 */
#include "enemies/enemy_weakspider_behaviour.h"

#include "enemies/enemy_skeleton_behaviour.h"
#include "enemies/monster_fixture.h"
#include "presentation/animatespriteobject.h"

namespace {

class SpiderTest : public MonsterTest {};

TEST_F(SpiderTest, ChasesForASecondThenStandsForASecond) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_weakspider", 5, 0);
  auto* melee = m->get<enemy_skeleton_behaviour>();
  auto* legs = m->child(0)->get<animatespriteobject>();
  float step = m->get<npc_data>()->agility / 100;
  EXPECT_FALSE(melee->enabled);
  runSeconds(1.25);  // the first toggle
  ASSERT_TRUE(melee->enabled);
  EXPECT_TRUE(legs->enabled);
  float x0 = pos(m).x;
  runSeconds(0.5);
  // Half a second is 30 frames of one step each; the margin of two steps absorbs where the timer
  // falls within a frame.
  EXPECT_NEAR(pos(m).x, x0 - 30 * step, 2 * step);
  runSeconds(0.55);  // toggled off
  EXPECT_FALSE(melee->enabled);
  EXPECT_FALSE(legs->enabled);
  float x1 = pos(m).x;
  runSeconds(0.5);
  EXPECT_FLOAT_EQ(pos(m).x, x1);
}

TEST_F(SpiderTest, OffScreenItDoesNotToggle) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_weakspider", 30, 0);
  runSeconds(3.5);
  EXPECT_FALSE(m->get<enemy_weakspider_behaviour>()->isMoving);
}

}  // namespace
