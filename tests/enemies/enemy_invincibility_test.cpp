/*
 * Steps a monster through hiding and returning by calling Reappear() directly: hiding sets the
 * picture's alpha to 0 instead of disabling it, so the monster still counts as on screen.
 */
#include "enemies/enemy_invincibility.h"

#include "enemies/monster_fixture.h"
#include "platform/components/sprite_renderer.h"

namespace {

class BlinkerTest : public MonsterTest {};

TEST_F(BlinkerTest, VanishesThenComesBackOneTimeInThree) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_littleDevil", 3, 0);
  auto* b = m->get<enemy_invincibility>();
  auto* picture = m->child(0)->get<rd::SpriteRenderer>();
  runFrames(2);
  b->Reappear();
  EXPECT_FALSE(b->visible);
  EXPECT_EQ(picture->color.a, 0);
  runFrames(1);
  EXPECT_TRUE(b->isVisible) << "a hidden picture still keeps it on screen";
  for (double draw : {2.0, 5.0}) {
    engine->random.script({draw});
    b->Reappear();
    EXPECT_FALSE(b->visible);
  }
  engine->random.script({1});
  b->Reappear();
  EXPECT_TRUE(b->visible);
  EXPECT_EQ(picture->color.a, 1);
  runFrames(1);
  // One puff for vanishing and one for returning; the failed draws of 2 and 5 add none.
  EXPECT_EQ(count("teleport_puff(Clone)"), 2);
}

}  // namespace
