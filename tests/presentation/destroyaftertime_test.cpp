// Timed removal with something left behind.
#include "presentation/destroyaftertime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/entity_ref.h"
#include "presentation/effect_fixture.h"

namespace {

// Follows destroyaftertime through its two equal stages: the entity is switched off after
// destroyTime and removed the same time later. Switching off is also the moment when the spawn is
// placed and the component's other waiting calls are dropped. The tests set the fields before the
// first frame runs, then watch the entity with the helpers of EffectsTest.
TEST_F(EffectsTest, TimedRemovalUsesTheDelaySetRightAfterPlacing) {
  struct Case {
    float delay;  // < 0: the default
    double goneInactive;
  };
  for (Case c : {Case{-1, 0.2}, Case{5, 5.0}, Case{0.3f, 0.3}}) {
    SCOPED_TRACE(c.delay);
    rd::Entity* e = engine->createEntity("fire");
    auto* d = e->add<destroyaftertime>();
    if (c.delay >= 0) d->destroyTime = c.delay;
    rd::EntityRef ref(e);
    double start = engine->time.time;
    while (e->activeSelf()) runFrames(1);
    // The clock already stands at the next frame, so one kFrame is taken off.
    EXPECT_NEAR(engine->time.time - kFrame - start, c.goneInactive, kFrame + 1e-6);
    ASSERT_NE(ref.get(), nullptr) << "removed a delay after being switched off";
    int frames = framesUntilGone(ref);
    EXPECT_NEAR(frames * kFrame, c.goneInactive, kFrame + 1e-6);
  }
}

TEST_F(EffectsTest, TimedRemovalLeavesItsSpawnBehindAndCancelsItsOtherCalls) {
  rd::Entity* e = engine->createEntity("bomb");
  e->transform.setPosition({3, 2, -4});
  e->transform.setEulerAngles({0, 90, 0});
  auto* d = e->add<destroyaftertime>();
  d->spawnSomething = true;
  d->spawnAfterDestroy = {"wave"};
  d->destroyTime = 0.5f;
  bool lateCall = false;
  // Due at 0.7 s, between switching off at 0.5 s and removal at 1.0 s.
  d->invoke("late", 0.7f, [&] { lateCall = true; });
  runSeconds(0.55);
  auto left = placed("wave(Clone)");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->transform.position(), rd::Vec3(3, 2, -4));
  runSeconds(0.5);
  EXPECT_FALSE(lateCall);
}

}  // namespace
