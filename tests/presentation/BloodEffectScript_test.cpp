// Blood puffs: their frames once, then the whole effect goes.
#include "presentation/BloodEffectScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "presentation/effect_fixture.h"

namespace {

TEST_F(EffectsTest, BloodPuffShowsEachFrameOnceThenTakesItsParentAway) {
  rd::Entity* effect = engine->createEntity("bloodpuff");
  rd::Entity* puff = engine->createEntity("puff", effect);
  auto* r = puff->add<rd::SpriteRenderer>();
  auto* blood = puff->add<BloodEffectScript>();
  for (int i = 0; i < 4; ++i) blood->frames.push_back(rd::Texture::create(16, 16, std::to_string(i)));
  rd::EntityRef whole(effect);
  std::string shown;
  while (whole.get() && engine->time.time < 2) {
    runFrames(1);
    if (whole.get() && r->texture && (shown.empty() || shown.back() != r->texture->name[0])) shown += r->texture->name;
  }
  EXPECT_EQ(shown, "0123");
  // Started in the frame at 0 s; four waits of 0.08 s, each ending on the
  // first frame at or after it: removed in the frame that begins at 20/60 s.
  double removedIn = engine->time.time - kFrame;
  EXPECT_GE(removedIn, 0.32);
  EXPECT_LT(removedIn, 0.32 + kFrame);
}

TEST_F(EffectsTest, BloodPuffWithoutAParentRemovesItself) {
  rd::Entity* puff = engine->createEntity("puff");
  puff->add<rd::SpriteRenderer>();
  puff->add<BloodEffectScript>()->frames = {rd::Texture::create(16, 16, "only")};
  rd::EntityRef ref(puff);
  EXPECT_LE(framesUntilGone(ref, 100), 6);
}

TEST_F(EffectsTest, BloodPuffTemplateStandsUprightAndEndsWhole) {
  rd::Entity* e = engine->instantiate("effects/bloodpuff", rd::Vec3(1, 2, 1));
  ASSERT_NE(e, nullptr);
  rd::EntityRef ref(e);
  runFrames(1);
  auto* r = e->getInChildren<rd::SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(rd::screenAngleDegrees(r->transform().rotation()), 0, 0.01) << "placed with no rotation";
  EXPECT_LE(framesUntilGone(ref, 100), 20);
}

}  // namespace
