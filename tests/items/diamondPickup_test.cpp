// Diamonds and their magnet.
#include "items/diamondPickup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "player/hero_fixture.h"

namespace {

class Diamonds : public HeroTest {
 protected:
  // The reference is dereferenced without a check, so the diamond must still exist when this is
  // called.
  float distance(const rd::EntityRef& d) const {
    const rd::Vec3 g = d->transform.position() - heroAt();
    return std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
  }
};

// The first frame and 0.9 seconds stay below the one second delay, and another 0.15 pass it. From
// then on the diamond moves by magnetSpeed in a frame, and the speed grows by 0.001 after the
// move.
TEST_F(Diamonds, TheMagnetWakesAfterASecondAndPullsFasterEveryFrame) {
  rd::EntityRef d = engine->instantiate("diamond", heroAt() + rd::Vec3(30, -1, 0));
  runFrames(1);
  auto* magnet = d->get<coinmagnet>();
  EXPECT_FALSE(magnet->enabled);
  const float start = distance(d);
  runSeconds(0.9);
  EXPECT_FLOAT_EQ(distance(d), start);
  runSeconds(0.15);
  ASSERT_TRUE(magnet->enabled);
  const float before = distance(d);
  const float speed = magnet->magnetSpeed;
  runFrames(1);
  EXPECT_NEAR(before - distance(d), speed, 1e-4);
  EXPECT_NEAR(magnet->magnetSpeed, speed + 0.001f, 1e-6);
  // No range limit: it reaches him, and his body takes it.
  runSeconds(6);
  EXPECT_FALSE(d);
  EXPECT_EQ(data::diamonds, 1);
}

// The diamond starts 0.02 units away, less than one step, so it must land exactly on the hero
// instead of passing him.
TEST_F(Diamonds, TheMagnetNeverOvershootsTheHero) {
  rd::Entity* d = engine->createEntity("pulled");
  d->transform.setPosition(heroAt() + rd::Vec3(0.02f, 0, 0));
  auto* magnet = d->add<coinmagnet>();
  runFrames(1);
  EXPECT_EQ(d->transform.position(), heroAt());
  EXPECT_EQ(magnet->playerposition, hero);
}

// The "Player" tag alone is not enough: the collider must be the hero's body. The second touch
// comes before the removed diamond has gone, and it must not count again.
TEST_F(Diamonds, OnlyTheHerosBodyTakesADiamond) {
  rd::Entity* d = engine->instantiate("diamond", rd::Vec3(50, 2, 50));
  runFrames(1);
  rd::Entity* stranger = engine->createEntity("stranger");
  stranger->tag = "Player";
  d->get<diamondPickup>()->onTriggerEnter(*stranger);
  EXPECT_FALSE(d->isRemoved());
  d->get<diamondPickup>()->onTriggerEnter(*hero->find("body"));
  d->get<diamondPickup>()->onTriggerEnter(*hero->find("body"));
  EXPECT_EQ(data::diamonds, 1);
}

}  // namespace
