/*
 * Checks how a monster's picture animates and which way it faces. The frame comes from the game
 * clock, so a monster spawned later must show the same picture as an earlier one. Facing comes
 * from the hero's side: the tests move the hero across and expect body and held weapon to turn
 * together. The pictures are read from the monster's first child, with the weapon one level below
 * it.
 */
#include "presentation/animatespriteobject.h"

#include "enemies/monster_fixture.h"
#include "platform/components/sprite_renderer.h"

namespace {

class SpriteLoopTest : public MonsterTest {
 protected:
  const rd::Texture* shown(rd::Entity* m) { return m->child(0)->get<rd::SpriteRenderer>()->texture.get(); }
};

TEST_F(SpriteLoopTest, FramesFollowTheClockWhateverTheStart) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_orc", 4, 4);
  auto* anim = m->child(0)->get<animatespriteobject>();
  anim->framesPerSecond = 10;
  std::vector<std::string> seen;
  while (engine->time.time < 0.95) {
    runFrames(1);
    // The frame shown in the frame that just ran, at the time it ran.
    double t = engine->time.time - 1.0 / 60;
    // Keeps only the first frame of each tenth of a second. The tiny addition stops a time just
    // under a whole tenth, through rounding, from being missed.
    if (std::fmod(t + 1e-9, 0.1) < 1.0 / 60) seen.push_back(shown(m)->name);
  }
  ASSERT_GE(seen.size(), 4u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << "a new frame each tenth";
  rd::Entity* late = spawn("enemy_orc", 6, 4);
  late->child(0)->get<animatespriteobject>()->framesPerSecond = 10;
  runFrames(1);
  EXPECT_EQ(shown(late), shown(m)) << "copies animate in step";
}

TEST_F(SpriteLoopTest, TurnsToTheHeroAndKeepsItsSideWhenLevel) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_armedSkeleton", 4, 4, false);
  engine->random.script({0});
  runFrames(1);
  auto* body = m->child(0)->get<rd::SpriteRenderer>();
  rd::Entity* weapon = m->child(0)->child(0);
  auto* held = weapon->get<rd::SpriteRenderer>();
  ASSERT_NE(held->texture, nullptr) << "a weapon picture";
  runFrames(1);
  EXPECT_FALSE(body->flipX) << "hero to the left";
  EXPECT_FALSE(held->flipX);
  rd::Vec3 left = weapon->transform.localPosition();
  // The monster was spawned at x = 4: a hero at 0 leaves flipX false, and one at 9 sets it.
  heroAt(9, 0);
  runFrames(1);
  EXPECT_TRUE(body->flipX);
  EXPECT_TRUE(held->flipX && held->flipY) << "the weapon turns along";
  EXPECT_NE(weapon->transform.localPosition(), left);
  m->get<npc_data>()->agility = 0;
  runFrames(2);
  heroAt(pos(m).x, 0);  // level with it: the last side stays
  runFrames(2);
  EXPECT_TRUE(body->flipX);
}

}  // namespace
