/*
 * Follows a boss with two independent parts: a fire aura that is an entity of its own, and a
 * switch between a melee component and a shooting one. The aura has to be moved along and removed
 * with its owner. ChangeTactics() draws a number and enables one component while stopping the
 * other, but only on screen.
 */
#include "enemies/enemy_boss_skullshaman_behaviour.h"

#include "enemies/enemy_skeleton_behaviour.h"
#include "enemies/monster_fixture.h"
#include "enemies/randomshooting.h"
#include "player/player_damage.h"

namespace {

class SkullShamanTest : public MonsterTest {};

TEST_F(SkullShamanTest, ItsFireAuraFollowsItBurnsTheHeroAndGoesWithIt) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_boss_skullshaman", 8, 0);
  auto* b = m->get<enemy_boss_skullshaman_behaviour>();
  rd::Entity* aura = b->aura.get();
  ASSERT_NE(aura, nullptr);
  EXPECT_EQ(aura->tag, "Fire");
  m->transform.setPosition(rd::Vec3(2.5f, 2, 0));  // the hero in the ring, clear of the body
  runFrames(2);
  EXPECT_EQ(aura->transform.position(), pos(m));
  EXPECT_TRUE(hero->get<player_damage>()->isburning) << "the hero stands in the ring";
  engine->destroy(m);
  runFrames(2);
  EXPECT_EQ(count("FireAuraa(Clone)"), 0);
}

TEST_F(SkullShamanTest, OnScreenItSwitchesBetweenChasingAndStandingToShoot) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_boss_skullshaman", 8, 0);
  auto* b = m->get<enemy_boss_skullshaman_behaviour>();
  auto* melee = m->get<enemy_skeleton_behaviour>();
  auto* shooter = m->get<randomshooting>();
  runFrames(1);
  ASSERT_TRUE(b->isVisible);
  struct Case {
    double draw;
    bool chasing, shooting;
  };
  // A 2 selects shooting and a 1 selects chasing. The 0 after each leaves the current tactic as it
  // was, so the order of the cases matters.
  for (const Case& c : {Case{2, false, true}, Case{0, false, true}, Case{1, true, false}, Case{0, true, false}}) {
    SCOPED_TRACE(c.draw);
    engine->random.script({c.draw});
    b->ChangeTactics();
    EXPECT_EQ(melee->enabled, c.chasing);
    EXPECT_EQ(shooter->active, c.shooting);
  }
  heroAt(0, 80);
  runFrames(2);
  engine->random.script({2});
  b->ChangeTactics();
  EXPECT_TRUE(melee->enabled) << "off screen nothing changes";
  // The 2 would have switched it to shooting, but it is still queued: the visibility check comes
  // before the draw.
  EXPECT_EQ(engine->random.scriptedLeft(), 1u);
}

}  // namespace
