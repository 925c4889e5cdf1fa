// Gold coins hop off and are taken by touching them.
#include "items/gold_pickup.h"

#include <gtest/gtest.h>

#include "platform/components/physics_components.h"
#include "player/hero_fixture.h"

namespace {

class Coins : public HeroTest {};

TEST_F(Coins, ACoinHopsByWholeNumberHalvesAndThirds) {
  struct Case {
    double a, b, c;
    rd::Vec3 impulse;
  };
  const Case cases[] = {
      {-5, 4, -5, {-1.7f, 2.3f, -0.7f}},
      {4, -1, 3, {2.3f, 0.3f, 1.3f}},
      {1, 0, -2, {0.3f, 0.3f, 0.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    engine->random.script({c.a, c.b, c.c});
    rd::Entity* coin = engine->instantiate("goldcoin", rd::Vec3(40, 2, 40));
    runFrames(2);  // the impulse is given when it starts, and moves it at the next step
    const rd::Vec3 v = coin->get<rd::Rigidbody>()->velocity;
    // The first frame's drag has already slowed it a little.
    EXPECT_NEAR(v.x / c.impulse.x, v.z / c.impulse.z, 1e-3);
    EXPECT_GT(v.x / c.impulse.x, 0.9f);
    EXPECT_TRUE(coin->get<rd::Collider>()->isTrigger);
    engine->destroy(coin);
  }
}

TEST_F(Coins, ACoinThrownDownwardsStaysOnTheFloor) {
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j) engine->instantiate("ground1616", rd::Vec3(40.0f + 2 * i, 1, 40.0f + 2 * j));
  engine->random.script({0, -5, 0});
  rd::Entity* coin = engine->instantiate("goldcoin", rd::Vec3(40, 2, 40));
  runSeconds(2);
  EXPECT_NEAR(coin->transform.position().y, 2, 0.1);
}

TEST_F(Coins, TheHeroTakesACoinByTouchingIt) {
  data::gold = 10;
  rd::Entity* coin = engine->instantiate("goldcoin", rd::Vec3(40, 2, 40));
  runFrames(1);
  coin->get<gold_pickup>()->onTriggerEnter(*hero->find("body"));
  EXPECT_FALSE(coin->isRemoved()) << "the body zone is not the hero";  // still this frame
  coin->get<gold_pickup>()->onTriggerEnter(*hero);
  coin->get<gold_pickup>()->onTriggerEnter(*hero);
  EXPECT_TRUE(coin->isRemoved());
  EXPECT_EQ(data::gold, 11);
}

}  // namespace
