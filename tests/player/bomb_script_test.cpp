// A bomb spins, blows up two seconds later and leaves its blast, fires and
// smoke; the blast reaches walls and the hero through the real physics.
#include "player/bomb_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "dungeon/destroyableRock1616.h"
#include "platform/components/physics_components.h"
#include "player/hero_fixture.h"

namespace {

// Each test places a bomb from its template on AttackTest's open floor, then either lets the fuse
// run out or calls Explode directly. What the blast left is found by clone name among the live
// entities, since the bomb hands nothing back. Random draws are scripted where exact places matter
// and seeded where only their range does.
class Bomb : public AttackTest {
 protected:
  rd::Entity* bombAt(rd::Vec3 at) { return engine->instantiate("bomb", at); }
};

TEST_F(Bomb, SpinsAndBlowsUpTwoSecondsLaterWhereverTheHeroIs) {
  rd::Entity* bomb = bombAt(rd::Vec3(10, 3, 10));
  runFrames(1);
  float first = bomb->transform.eulerAngles().y;
  runFrames(1);
  // Adding 360 before the remainder keeps the turn positive across the wrap: from 355 to 5 gives
  // -350 + 360 = 10.
  float turn = std::fmod(bomb->transform.eulerAngles().y - first + 360, 360);
  EXPECT_NEAR(turn, 10, 1e-3f);
  hero->transform.setPosition(rd::Vec3(-20, 3, 0));
  runSeconds(1.9);
  EXPECT_FALSE(bomb->isRemoved());
  runSeconds(0.15);
  EXPECT_EQ(count("bomb(Clone)"), 0u);
  EXPECT_EQ(count("bomb_strike_distance(Clone)"), 1u);
}

TEST_F(Bomb, LeavesItsFiresAndSmokeAsDrawn) {
  rd::Entity* bomb = bombAt(rd::Vec3(10, 3, 10));
  runFrames(1);
  // 3 fires at (a, b) = (0, 0), (4, 4), (2, 1); 4 clouds with (a, b) = (6, 0), (4, 5), (5, 5), (0, 0).
  engine->random.script({3, 0, 0, 4, 4, 2, 1, 4, 6, 0, 4, 5, 5, 5, 0, 0});
  bomb->get<bomb_script>()->Explode();
  // All 16 scripted values must be used: a count and three pairs for the fires, then a count and
  // four pairs for the clouds.
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
  std::vector<rd::Entity*> fires = placed("fire(Clone)");
  ASSERT_EQ(fires.size(), 3u);
  // Each draw less 2 is the offset from the bomb, so (2, 1) puts a fire at (10, 3, 9).
  const rd::Vec3 expected[3] = {{8, 3, 8}, {12, 3, 12}, {10, 3, 9}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(fires[i]->transform.position(), expected[i]) << i;
  std::vector<rd::Entity*> clouds = placed("smoke-fog(Clone)");
  ASSERT_EQ(clouds.size(), 4u);
  // Draws of 5 and 6 push by 1 along their axis, 0 and 4 by nothing, so (4, 5) gives (0, 0.1, 1).
  const rd::Vec3 pushes[4] = {{1, 0.1f, 0}, {0, 0.1f, 1}, {1, 0.1f, 1}, {0, 0.1f, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(clouds[i]->get<rd::Rigidbody>()->pendingImpulse, pushes[i]) << i;
  EXPECT_EQ(count("smoke-explosion(Clone)"), 10u);
  EXPECT_EQ(count("bomb_strike_distance(Clone)"), 1u);
  EXPECT_TRUE(bomb->isRemoved());
}

TEST_F(Bomb, AlwaysThreeToSevenFiresAndThreeToNineClouds) {
  std::set<size_t> fireCounts, cloudCounts;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine->random.setSeed(seed);
    uint64_t since = mark();
    rd::Entity* bomb = bombAt(rd::Vec3(0, 3, 30));
    runFrames(1);
    bomb->get<bomb_script>()->Explode();
    size_t fires = countSince(since, "fire(Clone)"), clouds = countSince(since, "smoke-fog(Clone)");
    EXPECT_GE(fires, 3u);
    EXPECT_LE(fires, 7u);
    EXPECT_GE(clouds, 3u);
    EXPECT_LE(clouds, 9u);
    EXPECT_EQ(countSince(since, "smoke-explosion(Clone)"), 10u);
    for (rd::Entity* f : placed("fire(Clone)")) {
      rd::Vec3 p = f->transform.position() - rd::Vec3(0, 3, 30);
      // placed also returns fires still alive from earlier seeds; only ids above the mark belong
      // to this bomb.
      if (f->id() <= since) continue;
      EXPECT_LE(std::fabs(p.x), 2);
      EXPECT_LE(std::fabs(p.z), 2);
    }
    fireCounts.insert(fires);
    cloudCounts.insert(clouds);
    runFrames(1);
  }
  EXPECT_GT(fireCounts.size(), 2u) << "the counts vary";
  EXPECT_GT(cloudCounts.size(), 2u);
}

TEST_F(Bomb, ItsBlastWeakensWallsAndThrowsAndLightsTheHero) {
  destroyableRock1616& wall = wallAt(1, 1);  // world (2, 2, 2)
  hero->transform.setPosition(rd::Vec3(1, 3, -1));
  bombAt(rd::Vec3(1.5f, 3, 1));
  runSeconds(2.1);
  EXPECT_EQ(wall.endurance, 1) << "one pickaxe hit from giving way";
  EXPECT_TRUE(wall.firsthit);
  EXPECT_TRUE(damage->isburning);
  // The hero is 0.5 lower in x and 2 lower in z than the bomb, yet both thrusts are 20: the offset
  // sets the sign, not the size.
  EXPECT_EQ(damage->thrustx, -20);
  EXPECT_EQ(damage->thrustz, -20);
  runSeconds(0.5);
  EXPECT_LT(heroAt().z, -2) << "thrown back";
  EXPECT_TRUE(hero->get<rd::Rigidbody>()->isKinematic);
}

}  // namespace
