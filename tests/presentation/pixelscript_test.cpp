// Loose pixels: a whole-number impulse, then they lie still.
#include "presentation/pixelscript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/components/physics_components.h"
#include "presentation/effect_fixture.h"

namespace {

TEST_F(EffectsTest, FlyingPixelImpulseUsesWholeNumberHalvesAndThirds) {
  struct Case {
    int a, b;
    float x, z;
  };
  // x is a / 2 and z is b / 3, both in whole-number division that drops the fraction toward zero,
  // plus 0.3. For -5, -5 that is -2 + 0.3 = -1.7 and -1 + 0.3 = -0.7; rounding down would give
  // -2.7 for x.
  const Case cases[] = {
      {-5, -5, -1.7f, -0.7f}, {-3, -3, -0.7f, -0.7f}, {-2, 1, -0.7f, 0.3f}, {-1, -2, 0.3f, 0.3f}, {0, 0, 0.3f, 0.3f},
      {1, 2, 0.3f, 0.3f},     {3, 3, 1.3f, 1.3f},     {4, 5, 2.3f, 1.3f},   {5, -4, 2.3f, -0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
    rd::Entity* e = engine->createEntity("bloodpixel");
    auto* body = e->add<rd::Rigidbody>();
    e->add<pixelscript>();
    // The two draws are queued before the frame in which the pixel takes them.
    engine->random.script({static_cast<double>(c.a), static_cast<double>(c.b)});
    runFrames(1);
    EXPECT_NEAR(body->pendingImpulse.x, c.x, 1e-5);
    EXPECT_NEAR(body->pendingImpulse.y, 0, 1e-6);
    EXPECT_NEAR(body->pendingImpulse.z, c.z, 1e-5);
    engine->destroy(e);
  }
}

TEST_F(EffectsTest, FlyingPixelLandsAfterASecondAndLeavesThePhysics) {
  rd::Entity* e = engine->instantiate("bloodpixel", rd::Vec3(0, 3, 0));
  ASSERT_NE(e, nullptr);
  // Draws of 5 and 5 give 2.3 along x and 1.3 along z.
  engine->random.script({5, 5});
  auto* body = e->get<rd::Rigidbody>();
  auto* box = e->get<rd::BoxCollider>();
  ASSERT_TRUE(body && box);
  runSeconds(0.5);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_GT(e->transform.position().x, 0.2f) << "flew up and to the right";
  runSeconds(0.55);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(box->enabled);
  // By 1.05 s the body is kinematic and its collider is off, so neither gravity nor a collision
  // moves the pixel from here.
  rd::Vec3 landed = e->transform.position();
  runSeconds(2);
  EXPECT_EQ(e->transform.position(), landed);
  EXPECT_FALSE(e->isRemoved()) << "the pixel stays where it landed";
}

}  // namespace
