// Sparks thrown out of a blast.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/components/physics_components.h"
#include "player/hero_fixture.h"

namespace {

class Spark : public AttackTest {};

TEST_F(Spark, FlyOffSpinningAndAreGoneInAFifthOfASecond) {
  engine->random.script({-5, 4});
  rd::Entity* spark = engine->instantiate("spark", rd::Vec3(0, 3, 5));
  runFrames(2);  // started in the first, pushed by the physics of the second
  EXPECT_EQ(spark->get<rd::Rigidbody>()->velocity, rd::Vec3(-5, 0, 4));
  float a = spark->transform.eulerAngles().y;
  runFrames(1);
  EXPECT_NEAR(std::fmod(spark->transform.eulerAngles().y - a + 360, 360), 20, 1e-3f);
  runSeconds(0.2);
  EXPECT_EQ(count("spark(Clone)"), 0u);
}

}  // namespace
