// Crumbling sprites: pixel by pixel once seen, on their own copy of the picture.
#include "presentation/Depixelize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/components/particles.h"
#include "presentation/effect_fixture.h"

namespace {

class CrumbleTest : public EffectsTest {
 protected:
  // A crumbling sprite showing `picture`, in the camera's view or far outside it.
  rd::Entity* crumbling(std::shared_ptr<rd::Texture> picture, bool inView = true) {
    rd::Entity* e = engine->createEntity("corpse");
    e->transform.setPosition(inView ? rd::Vec3(0, 2, 0) : rd::Vec3(500, 2, 500));
    e->transform.setEulerAngles({0, 180, 0});
    e->add<rd::SpriteRenderer>()->texture = std::move(picture);
    // The alpha of 0.9 belongs to the emitter and differs from that of the opaque pixels, so a
    // test can tell which of the two the bits end up with.
    e->add<rd::ParticleEmitter>()->startColor = {1, 1, 1, 0.9f};
    e->add<Depixelize>();
    return e;
  }
  // Counts every pixel whose alpha byte is not 0, so a half-transparent one counts as much as a
  // solid one.
  static int opaque(const rd::Texture& t) {
    int n = 0;
    for (int x = 0; x < t.width(); ++x)
      for (int y = 0; y < t.height(); ++y) n += t.getPixel(x, y).a8() != 0;
    return n;
  }
};

TEST_F(CrumbleTest, CrumblesACopyAndLeavesTheSharedPictureWhole) {
  auto shared = engine->assets.texture("enemies/enemy_slime");
  ASSERT_NE(shared, nullptr);
  // A copy of the bytes, not a reference: later comparisons would prove nothing if this changed
  // along with the picture.
  const std::vector<uint8_t> before = shared->bytes();
  const int visible = opaque(*shared);
  rd::Entity* other = engine->createEntity("slime");
  other->add<rd::SpriteRenderer>()->texture = shared;
  rd::Entity* corpse = crumbling(shared);
  rd::EntityRef ref(corpse);
  // Pixels drop from 1 s on at ten a second, so about twenty are gone by now and the corpse still
  // has to be standing for the reads below.
  runSeconds(3);
  auto* d = corpse->get<Depixelize>();
  ASSERT_TRUE(d->activated());
  ASSERT_LT(d->pixelsLeft(), static_cast<size_t>(visible));
  // The component's own count and the picture on show must agree: each pixel taken off the list is
  // also cleared in the copy.
  EXPECT_EQ(opaque(*d->sprite().texture), static_cast<int>(d->pixelsLeft()));
  EXPECT_NE(d->sprite().texture, shared);
  EXPECT_EQ(corpse->get<rd::SpriteRenderer>()->texture, d->sprite().texture);
  EXPECT_EQ(shared->bytes(), before) << "the template's picture stays whole";
  EXPECT_EQ(other->get<rd::SpriteRenderer>()->texture, shared);
  // A later copy crumbles a whole picture of its own.
  rd::Entity* second = crumbling(engine->assets.texture("enemies/enemy_slime"));
  runFrames(1);
  EXPECT_EQ(second->get<Depixelize>()->pixelsLeft(), static_cast<size_t>(visible));
  // The first corpse crumbles to its end while the second is at work, and the shared bytes are
  // compared once more after that.
  framesUntilGone(ref);
  EXPECT_EQ(shared->bytes(), before);
}

TEST_F(CrumbleTest, OnePixelATenthOfASecondFromOneSecondThenTheEntityGoes) {
  auto picture = rd::Texture::create(16, 16, "dots");
  const int visible = 12;
  // A diagonal from (0, 15) to (11, 4): twelve visible pixels in an otherwise clear picture, all
  // of one colour, so the colour of the last burst is known whichever pixel goes last.
  for (int i = 0; i < visible; ++i) picture->setPixel(i, 15 - i, {0.5f, 0.2f, 0.1f, 1});
  rd::Entity* e = crumbling(picture);
  rd::EntityRef ref(e);
  auto* d = e->get<Depixelize>();
  auto* particles = e->get<rd::ParticleEmitter>();
  std::vector<double> drops;
  size_t left = visible;
  // The emitter goes with the entity: read it while the entity still stands.
  int plays = 0;
  rd::Color bits;
  // The limit of 10 s ends the loop even if the entity never goes; the checks on the times then
  // fail instead of the test hanging.
  while (ref.get() && engine->time.time < 10) {
    plays = particles->plays();
    bits = particles->startColor;
    runFrames(1);
    if (!ref.get()) break;
    plays = particles->plays();
    if (d->pixelsLeft() != left) {
      ASSERT_EQ(d->pixelsLeft(), left - 1) << "one pixel at a time";
      left = d->pixelsLeft();
      drops.push_back(engine->time.time - kFrame);  // the frame that dropped it
    }
  }
  // With twelve pixels the drops fall at about 1.0, 1.1 and so on up to 2.1 s, and the entity goes
  // at about 2.2 s. Each time may be off by one frame, since a call waits for the first frame that
  // reaches it.
  ASSERT_EQ(drops.size(), static_cast<size_t>(visible));
  EXPECT_NEAR(drops.front(), 1.0, kFrame + 1e-6);
  for (size_t i = 1; i < drops.size(); ++i) EXPECT_NEAR(drops[i] - drops[i - 1], 0.1, kFrame + 1e-6);
  // Gone at the call after the last pixel.
  EXPECT_NEAR(engine->time.time - kFrame, drops.back() + 0.1, kFrame + 1e-6);
  EXPECT_EQ(plays, visible) << "one burst per pixel";
  // Red, green and blue come from the pixel: 0.5, 0.2 and 0.1 are 128, 51 and 26 in bytes. The
  // alpha of 230 is the emitter's own 0.9, not the pixel's 255.
  EXPECT_EQ(rd::Color::fromBytes(bits.r8(), bits.g8(), bits.b8(), bits.a8()), rd::Color::fromBytes(128, 51, 26, 230))
      << "the bits are the pixel's colour";
  EXPECT_EQ(picture->getPixel(0, 15).a8(), 255) << "the original is untouched";
}

TEST_F(CrumbleTest, PixelsArePickedByTheDrawFromThoseStillStanding) {
  auto picture = rd::Texture::create(16, 16, "three");
  picture->setPixel(2, 3, {1, 0, 0, 1});
  picture->setPixel(7, 7, {0, 1, 0, 1});
  picture->setPixel(15, 0, {0, 0, 1, 0.5f});
  rd::Entity* e = crumbling(picture);
  auto* d = e->get<Depixelize>();
  runFrames(1);
  const rd::Texture& copy = *d->sprite().texture;
  // Pixels are listed by column, then row: (2,3), (7,7), (15,0).
  engine->random.script({2, 0, 0});
  // The first draw, 2, takes the third pixel, (15,0). Two are left, and 0 takes (2,3), then 0
  // again takes (7,7). The waits end between calls, and the last one ends before the call that
  // removes the entity, so `copy` and `d` can still be read.
  runSeconds(1.05);
  EXPECT_EQ(copy.getPixel(15, 0).a8(), 0);
  EXPECT_EQ(copy.getPixel(2, 3).a8(), 255);
  runSeconds(0.1);
  EXPECT_EQ(copy.getPixel(2, 3).a8(), 0);
  EXPECT_EQ(copy.getPixel(7, 7).a8(), 255);
  runSeconds(0.1);
  EXPECT_EQ(copy.getPixel(7, 7).a8(), 0);
  EXPECT_EQ(d->pixelsLeft(), 0u);
}

TEST_F(CrumbleTest, NeverSeenNeverLosesAPixelAndStartsOnceSeen) {
  auto picture = rd::Texture::create(16, 16, "block");
  picture->fill({0.3f, 0.3f, 0.3f, 1});
  rd::Entity* e = crumbling(picture, false);
  auto* d = e->get<Depixelize>();
  // Far longer than the 16 x 16 = 256 pixels' first second of delay: time spent out of view
  // neither drops pixels nor activates the crumbling.
  runSeconds(20);
  EXPECT_FALSE(d->activated());
  EXPECT_EQ(d->pixelsLeft(), 256u);
  e->transform.setPosition({1, 2, 1});
  // The first second of delay is not served again once the sprite is seen. At a tenth of a second
  // each, 0.55 s has room for five or six calls, so 250 or 251 pixels should be left.
  runSeconds(0.55);
  EXPECT_TRUE(d->activated());
  EXPECT_GE(d->pixelsLeft(), 250u);
  EXPECT_LT(d->pixelsLeft(), 256u);
}

TEST_F(CrumbleTest, AnEmptyPictureGoesOnceSeen) {
  rd::Entity* e = crumbling(rd::Texture::create(16, 16, "clear"));
  rd::EntityRef ref(e);
  // With nothing to drop, the first call at 1 s already removes the entity.
  int frames = framesUntilGone(ref, 200);
  EXPECT_NEAR(frames * kFrame, 1.0, 2 * kFrame);
}

}  // namespace
