// Frame loops chosen from the game clock, on a renderer's picture.
#include "presentation/animateobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/components/sprite_renderer.h"
#include "presentation/animation_clock.h"
#include "support/game_fixture.h"

namespace {

TEST(AnimationClock, FrameIsTheWholePartOfTimeTimesRateModuloFrames) {
  struct Case {
    double seconds;
    int fps;
    size_t frames;
    size_t expected;
  };
  // 123.456 s at 4 fps is 493.8, so step 493, and 493 modulo 4 is 1. A negative rate rounds down,
  // not towards zero: 0.05 s at -10 gives -0.5, so step -1, which wraps to frame 1 of 2. No frames
  // at all gives 0 instead of a division by zero, and 1e9 s at 10 fps needs more than 32 bits.
  const Case cases[] = {
      {0.0, 10, 2, 0},    {0.099, 10, 2, 0}, {0.1, 10, 2, 1},   {0.25, 10, 2, 0},  {0.35, 10, 2, 1}, {1.0, 5, 3, 2},
      {123.456, 4, 4, 1}, {7.0, 0, 4, 0},    {0.05, -10, 2, 1}, {0.15, -10, 2, 0}, {3.0, 10, 0, 0},  {1e9, 10, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s at " + std::to_string(c.fps) + " fps");
    EXPECT_EQ(animationFrame(c.seconds, c.fps, c.frames), c.expected);
  }
  EXPECT_EQ(animationFrame(std::nan(""), 10, 2), 0u);
}

class AnimationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    a = rd::Texture::create(16, 16, "a");
    b = rd::Texture::create(16, 16, "b");
    c = rd::Texture::create(16, 16, "c");
  }

  // Needs at least one frame, since front() is read for the first picture, and read before the
  // list is moved away.
  rd::Entity* loopingObject(std::vector<std::shared_ptr<rd::Texture>> frames, int fps = 10) {
    rd::Entity* e = engine->createEntity("coin");
    e->add<rd::SpriteRenderer>()->texture = frames.front();
    auto* anim = e->add<animateobject>();
    anim->frames = std::move(frames);
    anim->framesPerSecond = fps;
    return e;
  }
  // The textures have names of one letter, which lets the tests compare single characters.
  static std::string shown(const rd::Entity* e) { return e->get<rd::SpriteRenderer>()->texture->name; }

  std::shared_ptr<rd::Texture> a, b, c;
};

TEST_F(AnimationTest, TwoFramesAtTenPerSecondChangeEveryTenthOfASecondInStep) {
  rd::Entity* first = loopingObject({a, b});
  // Frames follow the clock, so a copy made later shows the same frame.
  runFrames(7);
  rd::Entity* later = loopingObject({a, b});
  std::string sequence;
  // Holds the length in frames of each stretch with the same picture. A change must open a new run
  // before the letter is added to `sequence`, because adding it makes the two equal again.
  std::vector<int> runs{0};
  for (int f = 0; f < 60; ++f) {
    runFrames(1);
    ASSERT_EQ(shown(first), shown(later)) << "frame " << f;
    if (!sequence.empty() && sequence.back() != shown(first)[0]) runs.push_back(0);
    if (sequence.empty() || sequence.back() != shown(first)[0]) sequence += shown(first);
    ++runs.back();
  }
  // Watching begins partway through the loop, so either letter may come first. For the same reason
  // the first run may be cut short, as may the last, and neither is measured below.
  EXPECT_EQ(sequence.substr(0, 8), sequence[0] == 'a' ? "abababab" : "babababa");
  // Every whole run lasts 0.1 s: six frames of 1/60 s.
  for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 6) << "run " << i;
}

TEST_F(AnimationTest, NoFramesOrNoTargetLeavesThePictureAlone) {
  rd::Entity* e = loopingObject({a});
  // Cleared only after building, because loopingObject() needs a first picture. The 30 frames that
  // follow are half a second, time for five changes at ten a second.
  e->get<animateobject>()->frames.clear();
  runFrames(30);
  EXPECT_EQ(shown(e), "a");
}

}  // namespace
