// Shrinking away by frames of 1/60 s.
#include "presentation/gameObjectShrink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "presentation/effect_fixture.h"

namespace {

TEST_F(EffectsTest, ShrinksNineTimesFromHalfASecondThenGoes) {
  rd::Entity* e = engine->createEntity("wave");
  e->add<gameObjectShrink>();
  // The reference turns null once the entity is removed, which ends the loop; the 3 second limit
  // ends it otherwise.
  rd::EntityRef ref(e);
  std::vector<float> scales;
  double firstStep = -1;
  while (ref.get() && engine->time.time < 3) {
    runFrames(1);
    if (!ref.get()) break;
    float s = e->transform.localScale().x;
    // Only changes are recorded: the starting scale, then one entry per reduction, however many
    // frames each is held.
    if (scales.empty() || s != scales.back()) {
      scales.push_back(s);
      // The time is read after the frame has run, so one frame is taken off.
      if (scales.size() == 2) firstStep = engine->time.time - kFrame;
    }
    EXPECT_EQ(e->transform.localScale().y, s);
    EXPECT_EQ(e->transform.localScale().z, s);
  }
  ASSERT_EQ(scales.size(), 10u) << "one and nine reductions";
  EXPECT_NEAR(scales.back(), 0.1f, 1e-5);
  EXPECT_NEAR(firstStep, 0.5, kFrame + 1e-6);
  EXPECT_LT(engine->time.time, 1.1);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
