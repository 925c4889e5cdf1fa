/*
 * Checks a monster that approaches the hero until touched, then retreats, by calling the trigger
 * handlers directly with the hero's body.
 */
#include "enemies/keep_distance.h"

#include "enemies/monster_fixture.h"

namespace {

class KeepDistanceTest : public MonsterTest {};

TEST_F(KeepDistanceTest, ClosesInBacksOffWhileTouchedAndComesBack) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_weakBat", 6, 0);
  auto* k = m->get<keep_distance>();
  rd::Entity* body = hero->find("body");
  float step = m->get<npc_data>()->agility / 100;
  runFrames(1);
  float x0 = pos(m).x;
  runFrames(10);
  EXPECT_LT(pos(m).x, x0 - 5 * step) << "toward the hero";
  k->onTriggerStay(*body);
  EXPECT_TRUE(k->runAway);
  runFrames(1);
  x0 = pos(m).x;
  runFrames(10);
  EXPECT_GT(pos(m).x, x0) << "away";
  k->onTriggerExit(*body);
  // Retreat outlasts the contact by about half a second: still on at 0.45 s, over by 0.55 s.
  runSeconds(0.45);
  EXPECT_TRUE(k->runAway);
  runSeconds(0.1);
  EXPECT_FALSE(k->runAway);
}

}  // namespace
