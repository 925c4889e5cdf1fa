// Headings and heights held, and spinning, frame by frame.
#include "presentation/rotation_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/components/physics_components.h"
#include "presentation/effect_fixture.h"

namespace {

TEST_F(EffectsTest, SpinStepsEveryFrameAndWrapsAfterPassingAFullTurn) {
  rd::Entity* e = engine->createEntity("coin");
  auto* s = e->add<spin>();
  s->RotationSpeed = 7;
  s->spindir2 = true;
  std::vector<float> angles;
  for (int f = 0; f < 54; ++f) {
    runFrames(1);
    angles.push_back(s->currentAngle());
    // Frame f shows 7 * (f + 1) degrees. The last one compared here, f = 51, shows 364 while
    // currentAngle() is already 0, so the angle is reset after the rotation has been set.
    if (f < 52) {
      rd::Quat expected = rd::eulerDegrees({0, 7.0f * (f + 1), 0});
      // A quaternion and its negative are the same turn, so the absolute value of the dot product
      // is compared with 1.
      EXPECT_NEAR(std::fabs(glm::dot(e->transform.rotation(), expected)), 1, 1e-5) << "frame " << f;
    }
  }
  EXPECT_FLOAT_EQ(angles[50], 357);
  EXPECT_FLOAT_EQ(angles[51], 0) << "364 was shown, then the angle returns to 0";
  EXPECT_FLOAT_EQ(angles[52], 7);
  // The loop ends two steps after the reset, hence 2 * 7 = 14.
  EXPECT_NEAR(std::fabs(glm::dot(e->transform.rotation(), rd::eulerDegrees({0, 14, 0}))), 1, 1e-5);
}

TEST_F(EffectsTest, SpinAxesAndNoAxis) {
  struct Case {
    bool d1, d2, d3;
    rd::Vec3 axis;
  };
  // The first case sets two directions and turns about x alone, so the first direction takes
  // precedence over the second.
  for (Case c : {Case{true, true, false, {1, 0, 0}}, Case{false, false, true, {0, 0, 1}},
                 Case{false, false, false, {0, 0, 0}}}) {
    rd::Entity* e = engine->createEntity("spinner");
    auto* s = e->add<spin>();
    s->RotationSpeed = 30;
    s->spindir1 = c.d1;
    s->spindir2 = c.d2;
    s->spindir3 = c.d3;
    // Reaching exactly 360 already resets the angle when a direction is set; without one, 14 * 30
    // gives 420.
    runFrames(14);
    if (c.axis == rd::Vec3(0)) {
      EXPECT_EQ(e->transform.rotation(), rd::Quat(1, 0, 0, 0));
      EXPECT_FLOAT_EQ(s->currentAngle(), 420) << "with no direction the angle keeps growing";
    } else {
      // 30 a frame: 360 after twelve frames, then 0, 30, 60.
      EXPECT_NEAR(std::fabs(glm::dot(e->transform.rotation(), rd::eulerDegrees(c.axis * 60.0f))), 1, 1e-5);
    }
    engine->destroy(e);
  }
}

TEST_F(EffectsTest, HeadingsAndHeightsHeldByTheRotationComponents) {
  rd::Entity* debris = engine->createEntity("debris");
  debris->add<objectrotation>()->randomizerotation = true;
  rd::Entity* sign = engine->createEntity("sign");
  sign->add<objectrotation>()->rotation = 45;
  // The draw is queued before the frame in which debris takes it as its heading in degrees.
  engine->random.script({123});
  rd::Entity* held = engine->createEntity("held");
  held->add<block_rotation>();
  // block keeps the component's defaults, which turn it half round and hold it at height 2; level
  // switches the turn off and is held at 3.
  rd::Entity* block = engine->createEntity("block");
  block->transform.setPosition({1, 7, 1});
  auto* body = block->add<rd::Rigidbody>();
  // Cleared first, so the true found below must come from the component.
  body->freezeRotation = false;
  block->add<blockrotation>();
  rd::Entity* level = engine->createEntity("level");
  auto* br = level->add<blockrotation>();
  br->upsideDown = false;
  br->heightLevel = 3;
  runFrames(1);
  EXPECT_NEAR(debris->transform.eulerAngles().y, 123, 1e-3);
  EXPECT_NEAR(sign->transform.eulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(rd::screenAngleDegrees(block->transform.rotation()), 0, 1e-3) << "turned half round";
  EXPECT_TRUE(body->freezeRotation);
  EXPECT_FLOAT_EQ(block->transform.position().y, 2);
  EXPECT_EQ(level->transform.rotation(), rd::Quat(1, 0, 0, 0));
  // The poses are disturbed after the first frame to show that they are held and not just set
  // once. For the two held heights only y is put back: block goes to (4, 9, 5) and returns to (4,
  // 2, 5).
  held->transform.setEulerAngles({10, 20, 30});
  block->transform.setPosition({4, 9, 5});
  level->transform.setPosition({0, -1, 0});
  runFrames(1);
  EXPECT_NEAR(rd::screenAngleDegrees(held->transform.rotation()), 0, 1e-3);
  EXPECT_NEAR(std::fabs(glm::dot(held->transform.rotation(), rd::eulerDegrees({0, 180, 0}))), 1, 1e-5);
  EXPECT_EQ(block->transform.position(), rd::Vec3(4, 2, 5));
  EXPECT_EQ(level->transform.position(), rd::Vec3(0, 3, 0));
}

}  // namespace
