// The wand's fireball bursts on what it hits, or after its flight.
#include <gtest/gtest.h>

#include "dungeon/destroyableRock1616.h"
#include "player/hero_fixture.h"

namespace {

class Fireball : public AttackTest {};

TEST_F(Fireball, BurstsOnWhatItHits) {
  wallAt(3, 5);
  wear(Kind::wand);
  data::currentmp = 10;
  attackToward(1, 0);
  rd::Entity* fireball = lastPlaced("fireball-attackp(Clone)");
  ASSERT_NE(fireball, nullptr);
  EXPECT_EQ(fireball->tag, "Bullet");
  uint64_t id = fireball->id();
  bool burst = false;
  for (int i = 0; i < 60 && !burst; ++i) {
    runFrames(1);
    burst = count("fireball-burst(Clone)") > 0;
  }
  ASSERT_TRUE(burst);
  EXPECT_EQ(engine->byId(id), nullptr);
  rd::Vec3 at = placed("fireball-burst(Clone)")[0]->transform.position();
  EXPECT_NEAR(at.x, 5, 0.6f) << "at the wall";
  // In the open it goes out after its flight.
  attackToward(-1, 0);
  runSeconds(1.3);
  EXPECT_EQ(count("fireball-attackp(Clone)"), 0u);
}

}  // namespace
