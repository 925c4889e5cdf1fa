/*
 * Follows a monster that stays active once it has noticed the hero and may then leave by a random
 * draw, without counting as a kill, paying experience or dropping coins.
 */
#include "enemies/enemy_rogue_behaviour.h"

#include "enemies/monster_fixture.h"
#include "state/data.h"

namespace {

class RogueTest : public MonsterTest {};

TEST_F(RogueTest, OnceItHasSeenTheHeroItMayVanishWithNothingLeft) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_hoodlum", 6, 0, false);
  engine->random.script({0, 1});  // the weapon picture; the first vanishing draw fails
  runFrames(2);
  auto* b = m->get<enemy_rogue_behaviour>();
  ASSERT_TRUE(b->active);
  heroAt(0, 80);  // leaving does not calm it
  runFrames(2);
  EXPECT_TRUE(b->active);
  // Makes the next vanishing draw due at once; the scripted 2 keeps it, the later 3 removes it.
  b->nextFire = 0;
  engine->random.script({2});
  runFrames(1);
  EXPECT_EQ(count("enemy_hoodlum(Clone)"), 1);
  b->nextFire = 0;
  engine->random.script({3});
  runFrames(2);
  EXPECT_EQ(count("enemy_hoodlum(Clone)"), 0);
  EXPECT_EQ(data::monsterskilled, 0);
  EXPECT_EQ(data::exp, 0);
  EXPECT_EQ(count("goldcoin(Clone)"), 0);
}

}  // namespace
