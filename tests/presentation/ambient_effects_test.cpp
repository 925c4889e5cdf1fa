// The village's ambient effects: smoke puffs, chimneys and pond ripples.
#include "presentation/ambient_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "presentation/effect_fixture.h"

namespace {

TEST_F(EffectsTest, SmokeTurnsKeepsItsHeightAndGoesThreeSecondsAfterItsFirstFrame) {
  rd::Entity* e = engine->createEntity("smoke");
  // Placed at height 5 on purpose: the script has to bring the smoke to height 2 by itself.
  e->transform.setPosition({1, 5, 1});
  e->add<smokescript>();
  rd::EntityRef ref(e);
  runSeconds(1);
  EXPECT_FLOAT_EQ(e->transform.position().y, 2);
  EXPECT_NEAR(e->transform.eulerAngles().y, 50, 0.01) << "50 degrees about the vertical in a second";
  e->transform.setPosition({2, 1, 2});
  int frames = framesUntilGone(ref);
  // The leading 1 is the second that ran before the frames were counted.
  EXPECT_NEAR(1 + frames * kFrame, 3, kFrame + 1e-6);
}

TEST_F(EffectsTest, SmokeThinsOutOverItsLastSecond) {
  rd::Entity* e = engine->createEntity("smoke");
  e->add<smokescript>();
  // The renderer sits on a child that is added after the script, so the fading has to reach the
  // pictures below the smoke's own entity.
  rd::Entity* cloud = engine->createEntity("cloud", e);
  auto* r = cloud->add<rd::SpriteRenderer>();
  r->color.a = 0.8f;
  // The alpha holds until 2 s and then falls evenly to nothing at 3 s: half of 0.8 is left at 2.5
  // s, and about 0.016 at 2.98 s. The last read has to come before 3 s, when the entity goes.
  runSeconds(1.9);
  EXPECT_FLOAT_EQ(r->color.a, 0.8f);
  runSeconds(0.6);
  EXPECT_NEAR(r->color.a, 0.4f, 0.02f);
  runSeconds(0.48);
  EXPECT_LT(r->color.a, 0.05f);
}

TEST_F(EffectsTest, ChimneysPuffOneTimeInTwoUpToThreeCloudsDriftingUpAndRight) {
  rd::Entity* chimney = engine->createEntity("chimney");
  chimney->transform.setPosition({12, 2.6f, 7});
  // The leading :: is needed because the local variable hides the component type of the same name.
  chimney->add<::chimney>();
  // 1 s: no smoke. 3 s: two puffs, (5, 0) and (0, 6). 5 s: a count of none.
  engine->random.script({0, 1, 2, 5, 0, 0, 6, 1, 0});
  // The draws are used up call by call: 0 for no smoke; then 1 for smoke, 2 for the count and a
  // pair for each puff; then 1 for smoke with a count of 0.
  runSeconds(1.02);
  EXPECT_EQ(placedCount("smoke-fog(Clone)"), 0);
  runSeconds(2.05);
  auto puffs = placed("smoke-fog(Clone)");
  ASSERT_EQ(puffs.size(), 2u);
  for (rd::Entity* p : puffs) {
    EXPECT_FLOAT_EQ(p->transform.position().y, 2) << "smoke keeps its height";
    EXPECT_NEAR(p->transform.position().x, 12, 0.1);
  }
  // Each drawn number is divided by 5 with its fraction kept: 5 gives 1.0 to the right, and 6
  // gives 1.2 upwards.
  EXPECT_NEAR(puffs[0]->get<rd::Rigidbody>()->velocity.x, 1.0f, 0.05f);
  EXPECT_NEAR(puffs[0]->get<rd::Rigidbody>()->velocity.z, 0.0f, 0.01f);
  EXPECT_NEAR(puffs[1]->get<rd::Rigidbody>()->velocity.x, 0.0f, 0.01f);
  EXPECT_NEAR(puffs[1]->get<rd::Rigidbody>()->velocity.z, 1.2f, 0.06f);
  runSeconds(2);
  EXPECT_EQ(placedCount("smoke-fog(Clone)"), 2) << "the call at 5 s drew no puffs";
  // Nothing left over means that the three calls took exactly the nine scripted draws; one draw
  // more or less would shift the meaning of those after it.
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
  runSeconds(1.5);
  EXPECT_EQ(placedCount("smoke-fog(Clone)"), 0) << "gone 3 s after they appeared";
}

TEST_F(EffectsTest, WavesStartOneTimeInTwoAlongTheShoreAndDriftDown) {
  rd::Entity* pond = engine->createEntity("pond");
  pond->transform.setPosition({-20, 2, 13});
  pond->add<water_waves>();
  // First call at 1 s: no wave; at 3 s: a = 4, b = 0; at 5 s: a = 6, b = 29.
  engine->random.script({0, 1, 4, 0, 1, 6, 29});
  // A call without a wave takes one draw, and a call with one takes three: the chance, then a and
  // b.
  runSeconds(1.02);
  EXPECT_EQ(placedCount("wave(Clone)"), 0);
  runSeconds(2);
  auto waves = placed("wave(Clone)");
  ASSERT_EQ(waves.size(), 1u);
  // Measured from the pond's x of -20, this wave starts 1.5 to the left; the next, with a = 6 and
  // b = 29, starts 1.4 to the right.
  EXPECT_NEAR(waves[0]->transform.position().x, -21.5f, 1e-5);
  EXPECT_NEAR(waves[0]->get<rd::Rigidbody>()->velocity.z, -0.8f, 0.05f);
  runSeconds(2);
  waves = placed("wave(Clone)");
  // The number of waves is left open here, and only the newest, last in the list, is checked.
  ASSERT_FALSE(waves.empty());
  EXPECT_NEAR(waves.back()->transform.position().x, -18.6f, 1e-3);
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
}

}  // namespace
