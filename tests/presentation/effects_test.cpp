// Effects by frames of 1/60 s: blood puffs, crumbling sprites, flying pixels,
// shrinking, timed removal, rotations and the village's ambient effects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/components/particles.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/entity_ref.h"
#include "presentation/BloodEffectScript.h"
#include "presentation/Depixelize.h"
#include "presentation/ambient_effects.h"
#include "presentation/destroyaftertime.h"
#include "presentation/gameObjectShrink.h"
#include "presentation/pixelscript.h"
#include "presentation/removal_components.h"
#include "presentation/rotation_components.h"
#include "support/game_fixture.h"

namespace {

// Runs effect components frame by frame and checks what they change and when their entity goes. A
// test builds its entity, scripts the random draws if the result depends on them, runs frames and
// compares times with about a frame of slack, since things happen on frames only. After a frame
// the clock already stands at the next one, so kFrame is subtracted to get the start of the frame
// that acted. Entities expected to go are mostly watched through rd::EntityRef, whose get() turns
// null on removal. CrumbleTest adds pictures that lose their pixels to the same fixture.
constexpr double kFrame = 1.0 / 60;

class EffectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Crumbling starts only once the sprite is seen, so those tests need a camera: a corpse at the
    // origin is in its view, one at x and z of 500 is not.
    rd::Entity* cam = engine->createEntity("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.setPosition({0, 20, 0});
    cam->add<rd::Camera>()->orthographicSize = 5;
  }

  // Runs frames until the entity is gone; the number of frames it took.
  int framesUntilGone(const rd::EntityRef& ref, int limit = 2000) {
    int n = 0;
    // The limit ends the wait for an entity that stays, and the caller's check then fails on the
    // count instead of hanging; 2000 frames are about 33 s.
    while (ref.get() && n < limit) {
      runFrames(1);
      ++n;
    }
    return n;
  }
  int placedCount(const std::string& name) {
    int n = 0;
    for (auto& e : engine->allEntities())
      if (e->name == name && !e->isRemoved()) ++n;
    return n;
  }
  // Skips entities that are marked as removed but still listed. The pointers are good for the
  // moment of the call; after running more frames, ask again, as the wave test does.
  std::vector<rd::Entity*> placed(const std::string& name) {
    std::vector<rd::Entity*> out;
    for (auto& e : engine->allEntities())
      if (e->name == name && !e->isRemoved()) out.push_back(e.get());
    return out;
  }
};

// ------------------------------------------------------------- blood puff

TEST_F(EffectsTest, BloodPuffShowsEachFrameOnceThenTakesItsParentAway) {
  rd::Entity* effect = engine->createEntity("bloodpuff");
  rd::Entity* puff = engine->createEntity("puff", effect);
  auto* r = puff->add<rd::SpriteRenderer>();
  auto* blood = puff->add<BloodEffectScript>();
  // One-digit names let the pictures shown be joined into a string and compared as one sequence.
  for (int i = 0; i < 4; ++i) blood->frames.push_back(rd::Texture::create(16, 16, std::to_string(i)));
  rd::EntityRef whole(effect);
  std::string shown;
  while (whole.get() && engine->time.time < 2) {
    runFrames(1);
    // The parent is checked first because the renderer goes with it, and r may not be read after
    // that.
    if (whole.get() && r->texture && (shown.empty() || shown.back() != r->texture->name[0])) shown += r->texture->name;
  }
  EXPECT_EQ(shown, "0123");
  // Started in the frame at 0 s; four waits of 0.08 s, each ending on the
  // first frame at or after it: removed in the frame that begins at 20/60 s.
  double removedIn = engine->time.time - kFrame;
  // 20 / 60 is 0.333 s, inside the window from 0.32 to about 0.337 s.
  EXPECT_GE(removedIn, 0.32);
  EXPECT_LT(removedIn, 0.32 + kFrame);
}

TEST_F(EffectsTest, BloodPuffWithoutAParentRemovesItself) {
  rd::Entity* puff = engine->createEntity("puff");
  puff->add<rd::SpriteRenderer>();
  puff->add<BloodEffectScript>()->frames = {rd::Texture::create(16, 16, "only")};
  rd::EntityRef ref(puff);
  // One picture means one wait: 0.08 s is 4.8 frames, so it ends five frames after the first, in
  // the sixth.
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

// ------------------------------------------------------------- crumbling

class CrumbleTest : public EffectsTest {
 protected:
  // A crumbling sprite showing `picture`, in the camera's view or far outside it.
  rd::Entity* crumbling(std::shared_ptr<rd::Texture> picture, bool inView = true) {
    rd::Entity* e = engine->createEntity("corpse");
    e->transform.setPosition(inView ? rd::Vec3(0, 2, 0) : rd::Vec3(500, 2, 500));
    e->transform.setEulerAngles({0, 180, 0});
    e->add<rd::SpriteRenderer>()->texture = std::move(picture);
    // The alpha differs from that of an opaque pixel, which shows that a burst takes red, green
    // and blue from the pixel but keeps the emitter's own alpha: 0.9 * 255 rounds to 230.
    e->add<rd::ParticleEmitter>()->startColor = {1, 1, 1, 0.9f};
    e->add<Depixelize>();
    return e;
  }
  // Counts every pixel that is not fully clear, so a half-clear one counts as standing too.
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
  // A copy of the bytes, so a later change to the shared texture would show in the comparison.
  const std::vector<uint8_t> before = shared->bytes();
  const int visible = opaque(*shared);
  rd::Entity* other = engine->createEntity("slime");
  other->add<rd::SpriteRenderer>()->texture = shared;
  rd::Entity* corpse = crumbling(shared);
  rd::EntityRef ref(corpse);
  // Pixels go from 1 s on at ten a second, so about twenty are gone by now and the corpse must
  // still have some left for the pointer to be used below.
  runSeconds(3);
  auto* d = corpse->get<Depixelize>();
  ASSERT_TRUE(d->activated());
  ASSERT_LT(d->pixelsLeft(), static_cast<size_t>(visible));
  EXPECT_EQ(opaque(*d->sprite().texture), static_cast<int>(d->pixelsLeft()));
  EXPECT_NE(d->sprite().texture, shared);
  // The renderer has to be switched to the copy, or the crumbling would go on unseen.
  EXPECT_EQ(corpse->get<rd::SpriteRenderer>()->texture, d->sprite().texture);
  EXPECT_EQ(shared->bytes(), before) << "the template's picture stays whole";
  EXPECT_EQ(other->get<rd::SpriteRenderer>()->texture, shared);
  // A later copy crumbles a whole picture of its own.
  rd::Entity* second = crumbling(engine->assets.texture("enemies/enemy_slime"));
  runFrames(1);
  EXPECT_EQ(second->get<Depixelize>()->pixelsLeft(), static_cast<size_t>(visible));
  framesUntilGone(ref);
  EXPECT_EQ(shared->bytes(), before);
}

TEST_F(CrumbleTest, OnePixelATenthOfASecondFromOneSecondThenTheEntityGoes) {
  auto picture = rd::Texture::create(16, 16, "dots");
  const int visible = 12;
  // Twelve pixels on a diagonal, from (0, 15) to (11, 4); the rest of the new texture is clear and
  // must not be counted.
  for (int i = 0; i < visible; ++i) picture->setPixel(i, 15 - i, {0.5f, 0.2f, 0.1f, 1});
  rd::Entity* e = crumbling(picture);
  rd::EntityRef ref(e);
  auto* d = e->get<Depixelize>();
  auto* particles = e->get<rd::ParticleEmitter>();
  std::vector<double> drops;
  size_t left = visible;
  while (ref.get() && engine->time.time < 10) {
    runFrames(1);
    // d belongs to the entity, so the loop ends before reading it once the entity has gone.
    if (!ref.get()) break;
    if (d->pixelsLeft() != left) {
      ASSERT_EQ(d->pixelsLeft(), left - 1) << "one pixel at a time";
      left = d->pixelsLeft();
      drops.push_back(engine->time.time - kFrame);  // the frame that dropped it
    }
  }
  ASSERT_EQ(drops.size(), static_cast<size_t>(visible));
  // The twelve pixels fall at about 1.0, 1.1 and so on to 2.1 s, and the entity goes at about 2.2
  // s. A call can act up to a frame late, hence the slack.
  EXPECT_NEAR(drops.front(), 1.0, kFrame + 1e-6);
  for (size_t i = 1; i < drops.size(); ++i) EXPECT_NEAR(drops[i] - drops[i - 1], 0.1, kFrame + 1e-6);
  // Gone at the call after the last pixel.
  EXPECT_NEAR(engine->time.time - kFrame, drops.back() + 0.1, kFrame + 1e-6);
  EXPECT_EQ(particles->plays(), visible) << "one burst per pixel";
  rd::Color bits = particles->startColor;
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
  // The copy is fetched after a frame has run, and the draws are scripted after that too, so they
  // serve the pixel picks.
  runFrames(1);
  const rd::Texture& copy = *d->sprite().texture;
  // Pixels are listed by column, then row: (2,3), (7,7), (15,0).
  engine->random.script({2, 0, 0});
  // With the frame above this stops at about 1.07 s, between the first pick at 1.0 s and the
  // second at 1.1 s; the two later runs stop between picks in the same way. Draw 2 takes (15,0)
  // and leaves two in the list, then draw 0 takes (2,3) and the last 0 takes (7,7).
  runSeconds(1.05);
  EXPECT_EQ(copy.getPixel(15, 0).a8(), 0);
  EXPECT_EQ(copy.getPixel(2, 3).a8(), 255);
  runSeconds(0.1);
  EXPECT_EQ(copy.getPixel(2, 3).a8(), 0);
  EXPECT_EQ(copy.getPixel(7, 7).a8(), 255);
  runSeconds(0.1);
  EXPECT_EQ(copy.getPixel(7, 7).a8(), 0);
  // The list is empty but the entity still stands: it goes at the next call, at about 1.3 s, so d
  // can still be read here.
  EXPECT_EQ(d->pixelsLeft(), 0u);
}

TEST_F(CrumbleTest, NeverSeenNeverLosesAPixelAndStartsOnceSeen) {
  auto picture = rd::Texture::create(16, 16, "block");
  picture->fill({0.3f, 0.3f, 0.3f, 1});
  rd::Entity* e = crumbling(picture, false);
  auto* d = e->get<Depixelize>();
  runSeconds(20);
  EXPECT_FALSE(d->activated());
  // 16 * 16, the whole filled picture.
  EXPECT_EQ(d->pixelsLeft(), 256u);
  e->transform.setPosition({1, 2, 1});
  // Shorter than the first delay of one second, so that delay is not begun again when the sprite
  // comes into view. Calls 0.1 s apart fit five or six times into 0.55 s, which gives the lower
  // bound of 250.
  runSeconds(0.55);
  EXPECT_TRUE(d->activated());
  EXPECT_GE(d->pixelsLeft(), 250u);
  EXPECT_LT(d->pixelsLeft(), 256u);
}

TEST_F(CrumbleTest, AnEmptyPictureGoesOnceSeen) {
  rd::Entity* e = crumbling(rd::Texture::create(16, 16, "clear"));
  rd::EntityRef ref(e);
  int frames = framesUntilGone(ref, 200);
  // There is no pixel to drop, so the first call, due at 1 s, already removes the entity.
  EXPECT_NEAR(frames * kFrame, 1.0, 2 * kFrame);
}

// ------------------------------------------------------------- flying pixels

TEST_F(EffectsTest, FlyingPixelImpulseUsesWholeNumberHalvesAndThirds) {
  // x is a / 2 + 0.3 and z is b / 3 + 0.3, both divided as whole numbers, which cuts toward zero.
  // So a = -5 gives -2 + 0.3 = -1.7 and b = 5 gives 1 + 0.3 = 1.3, while -1 and 1 both give 0.3.
  struct Case {
    int a, b;
    float x, z;
  };
  const Case cases[] = {
      {-5, -5, -1.7f, -0.7f}, {-3, -3, -0.7f, -0.7f}, {-2, 1, -0.7f, 0.3f}, {-1, -2, 0.3f, 0.3f}, {0, 0, 0.3f, 0.3f},
      {1, 2, 0.3f, 0.3f},     {3, 3, 1.3f, 1.3f},     {4, 5, 2.3f, 1.3f},   {5, -4, 2.3f, -0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
    rd::Entity* e = engine->createEntity("bloodpixel");
    auto* body = e->add<rd::Rigidbody>();
    e->add<pixelscript>();
    // Scripted before the first frame, where the component draws a and then b.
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
  // Gives the impulse 5 / 2 + 0.3 = 2.3 in x and 5 / 3 + 0.3 = 1.3 in z, so the pixel surely flies
  // to the right.
  engine->random.script({5, 5});
  auto* body = e->get<rd::Rigidbody>();
  auto* box = e->get<rd::BoxCollider>();
  ASSERT_TRUE(body && box);
  runSeconds(0.5);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_GT(e->transform.position().x, 0.2f) << "flew up and to the right";
  // 1.05 s in all, just past the landing at one second.
  runSeconds(0.55);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(box->enabled);
  rd::Vec3 landed = e->transform.position();
  runSeconds(2);
  // Compared exactly: once kinematic, the body is no longer moved by gravity or by its old speed.
  EXPECT_EQ(e->transform.position(), landed);
  EXPECT_FALSE(e->isRemoved()) << "the pixel stays where it landed";
}

// ------------------------------------------------------------- shrinking

TEST_F(EffectsTest, ShrinksNineTimesFromHalfASecondThenGoes) {
  rd::Entity* e = engine->createEntity("wave");
  e->add<gameObjectShrink>();
  rd::EntityRef ref(e);
  std::vector<float> scales;
  // Stays negative if the scale never changes, which then fails the check on the time of the first
  // step.
  double firstStep = -1;
  while (ref.get() && engine->time.time < 3) {
    runFrames(1);
    if (!ref.get()) break;
    float s = e->transform.localScale.x;
    // An entry is made only when the scale changes. The first is the full size of 1, so a list of
    // two means that the first reduction has just happened.
    if (scales.empty() || s != scales.back()) {
      scales.push_back(s);
      if (scales.size() == 2) firstStep = engine->time.time - kFrame;
    }
    EXPECT_EQ(e->transform.localScale.y, s);
    EXPECT_EQ(e->transform.localScale.z, s);
  }
  ASSERT_EQ(scales.size(), 10u) << "one and nine reductions";
  // 1 less nine steps of 0.1.
  EXPECT_NEAR(scales.back(), 0.1f, 1e-5);
  EXPECT_NEAR(firstStep, 0.5, kFrame + 1e-6);
  EXPECT_LT(engine->time.time, 1.1);
  // Tells an entity that went from a loop that merely ran into its limit of 3 s.
  EXPECT_EQ(ref.get(), nullptr);
}

// ------------------------------------------------------------- timed removal

TEST_F(EffectsTest, TimedRemovalUsesTheDelaySetRightAfterPlacing) {
  struct Case {
    float delay;  // < 0: the default
    // Used twice: seconds until the entity is switched off, and again from there until it is
    // removed. With 0.3 it is off at 0.3 s and gone at about 0.6 s.
    double goneInactive;
  };
  for (Case c : {Case{-1, 0.2}, Case{5, 5.0}, Case{0.3f, 0.3}}) {
    SCOPED_TRACE(c.delay);
    rd::Entity* e = engine->createEntity("fire");
    auto* d = e->add<destroyaftertime>();
    // Set before any frame runs, so the component counts with this value; a negative case leaves
    // the default, expected to be 0.2 s.
    if (c.delay >= 0) d->destroyTime = c.delay;
    rd::EntityRef ref(e);
    double start = engine->time.time;
    while (e->activeSelf()) runFrames(1);
    EXPECT_NEAR(engine->time.time - kFrame - start, c.goneInactive, kFrame + 1e-6);
    // The entity is inactive but still exists here, which is the second of the two stages.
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
  // Falls between switching off at 0.5 s and removal at 1.0 s, so it can be held back only if
  // switching off cancels it.
  d->invoke("late", 0.7f, [&] { lateCall = true; });
  runSeconds(0.55);
  // The spawn is found while the bomb still exists, as it is placed at switching off and not at
  // removal.
  auto left = placed("wave(Clone)");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->transform.position(), rd::Vec3(3, 2, -4));
  runSeconds(0.5);
  EXPECT_FALSE(lateCall);
}

TEST_F(EffectsTest, DeactivateAfterTimeSwitchesOffAndRemovesAtItsWholeSeconds) {
  rd::Entity* e = engine->createEntity("minion");
  e->add<deactivateAfterTime>()->timeToDestroy = 2;
  rd::EntityRef ref(e);
  // Stops two frames short of the 2 s. The entity must still be active here and gone within three
  // more frames, so there is no second delay as with destroyaftertime.
  runSeconds(2 - 2 * kFrame);
  EXPECT_TRUE(e->activeSelf());
  int frames = framesUntilGone(ref, 10);
  EXPECT_LE(frames, 3);
}

TEST_F(EffectsTest, DestroyOnCollisionGoesAtTheFirstTouchOnly) {
  rd::Entity* wall = engine->createEntity("wall");
  wall->transform.setPosition({3, 2, 0});
  wall->add<rd::BoxCollider>()->size = {1, 1, 1};
  rd::Entity* shot = engine->createEntity("shot");
  shot->transform.setPosition({0, 2, 0});
  auto* body = shot->add<rd::Rigidbody>();
  shot->add<rd::BoxCollider>()->size = {0.5f, 1, 0.5f};
  shot->add<destroy_on_collision>();
  body->velocity = {6, 0, 0};
  rd::EntityRef ref(shot), wallRef(wall);
  // The shot's front starts at 0.25 and the wall's face is at 2.5, so at 6 units a second they
  // touch after 2.25 / 6 = 0.375 s: not yet at 0.2 s, well past at 0.8 s.
  runSeconds(0.2);
  EXPECT_NE(ref.get(), nullptr);
  runSeconds(0.6);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_NE(wallRef.get(), nullptr);
}

TEST_F(EffectsTest, DestroyParentClosesTheWholeWindowOrItselfOnARoot) {
  rd::Entity* window = engine->createEntity("window");
  rd::Entity* close = engine->createEntity("close", window);
  close->add<DestroyParent>();
  rd::EntityRef w(window), c(close);
  // Calls dp by its name, which must be known to the component for this to return true; the
  // child's call then takes its parent along.
  ASSERT_TRUE(close->get<DestroyParent>()->callOperation("dp"));
  runFrames(1);
  EXPECT_EQ(w.get(), nullptr);
  EXPECT_EQ(c.get(), nullptr);
  rd::Entity* lone = engine->createEntity("lone");
  lone->add<DestroyParent>()->dp();
  rd::EntityRef l(lone);
  runFrames(1);
  EXPECT_EQ(l.get(), nullptr);
}

// ------------------------------------------------------------- rotations

TEST_F(EffectsTest, SpinStepsEveryFrameAndWrapsAfterPassingAFullTurn) {
  rd::Entity* e = engine->createEntity("coin");
  auto* s = e->add<spin>();
  // Degrees per frame, not per second: the angle after frame n is 7 * n.
  s->RotationSpeed = 7;
  s->spindir2 = true;
  std::vector<float> angles;
  for (int f = 0; f < 54; ++f) {
    runFrames(1);
    angles.push_back(s->currentAngle());
    if (f < 52) {
      rd::Quat expected = rd::eulerDegrees({0, 7.0f * (f + 1), 0});
      // A rotation and its negated quaternion are the same turn, and 364 degrees gives the
      // opposite sign to 4, so the absolute value of the dot product is compared with 1.
      EXPECT_NEAR(std::fabs(glm::dot(e->transform.rotation(), expected)), 1, 1e-5) << "frame " << f;
    }
  }
  // 51 * 7. The next step shows 364 and then sets the angle to 0, dropping the 4 degrees left
  // over, so the last of the 54 frames stands at 14 and not at 18.
  EXPECT_FLOAT_EQ(angles[50], 357);
  EXPECT_FLOAT_EQ(angles[51], 0) << "364 was shown, then the angle returns to 0";
  EXPECT_FLOAT_EQ(angles[52], 7);
  EXPECT_NEAR(std::fabs(glm::dot(e->transform.rotation(), rd::eulerDegrees({0, 14, 0}))), 1, 1e-5);
}

TEST_F(EffectsTest, SpinAxesAndNoAxis) {
  struct Case {
    bool d1, d2, d3;
    rd::Vec3 axis;
  };
  // With both spindir1 and spindir2 set, the first wins and the turn is about x. The zero axis
  // marks the case without a direction.
  for (Case c : {Case{true, true, false, {1, 0, 0}}, Case{false, false, true, {0, 0, 1}},
                 Case{false, false, false, {0, 0, 0}}}) {
    rd::Entity* e = engine->createEntity("spinner");
    auto* s = e->add<spin>();
    s->RotationSpeed = 30;
    s->spindir1 = c.d1;
    s->spindir2 = c.d2;
    s->spindir3 = c.d3;
    // Fourteen steps of 30 make 420, which is past a full turn, so the wrap shows in the cases
    // with an axis and its absence in the one without.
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
  // The draw is taken in the first frame, not when the component is added, so scripting it here is
  // early enough; debris must get it as its heading.
  engine->random.script({123});
  rd::Entity* held = engine->createEntity("held");
  held->add<block_rotation>();
  rd::Entity* block = engine->createEntity("block");
  block->transform.setPosition({1, 7, 1});
  auto* body = block->add<rd::Rigidbody>();
  // Cleared first, so that finding it set later proves the component did it.
  body->freezeRotation = false;
  block->add<blockrotation>();
  rd::Entity* level = engine->createEntity("level");
  auto* br = level->add<blockrotation>();
  // Leaves the rotation alone, while the block with its defaults is turned. heightLevel then
  // replaces the default height of 2.
  br->upsideDown = false;
  br->heightLevel = 3;
  runFrames(1);
  EXPECT_NEAR(debris->transform.eulerAngles().y, 123, 1e-3);
  EXPECT_NEAR(sign->transform.eulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(rd::screenAngleDegrees(block->transform.rotation()), 0, 1e-3) << "turned half round";
  EXPECT_TRUE(body->freezeRotation);
  EXPECT_FLOAT_EQ(block->transform.position().y, 2);
  EXPECT_EQ(level->transform.rotation(), rd::Quat(1, 0, 0, 0));
  // All three are moved out of place after their first frame to show that the components correct
  // them again on later frames, not just at the start.
  held->transform.setEulerAngles({10, 20, 30});
  block->transform.setPosition({4, 9, 5});
  level->transform.setPosition({0, -1, 0});
  runFrames(1);
  EXPECT_NEAR(rd::screenAngleDegrees(held->transform.rotation()), 0, 1e-3);
  // A half turn about the vertical is what the screen angle of 0 stands for, so the two checks
  // agree.
  EXPECT_NEAR(std::fabs(glm::dot(held->transform.rotation(), rd::eulerDegrees({0, 180, 0}))), 1, 1e-5);
  // Only the height is put back; x and z stay as they were set.
  EXPECT_EQ(block->transform.position(), rd::Vec3(4, 2, 5));
  EXPECT_EQ(level->transform.position(), rd::Vec3(0, 3, 0));
}

// ------------------------------------------------------------- ambient

TEST_F(EffectsTest, SmokeTurnsKeepsItsHeightAndGoesThreeSecondsAfterItsFirstFrame) {
  rd::Entity* e = engine->createEntity("smoke");
  e->transform.setPosition({1, 5, 1});
  e->add<smokescript>();
  rd::EntityRef ref(e);
  runSeconds(1);
  EXPECT_FLOAT_EQ(e->transform.position().y, 2);
  EXPECT_NEAR(e->transform.eulerAngles().y, 50, 0.01) << "50 degrees about the vertical in a second";
  e->transform.setPosition({2, 1, 2});
  int frames = framesUntilGone(ref);
  // The second already run is added to the count, so about 120 more frames make up the 3 s.
  EXPECT_NEAR(1 + frames * kFrame, 3, kFrame + 1e-6);
}

TEST_F(EffectsTest, WavesStartOneTimeInTwoAlongTheShoreAndDriftDown) {
  rd::Entity* pond = engine->createEntity("pond");
  pond->transform.setPosition({-20, 2, 13});
  pond->add<water_waves>();
  // First call at 1 s: no wave; at 3 s: a = 4, b = 0; at 5 s: a = 6, b = 29.
  engine->random.script({0, 1, 4, 0, 1, 6, 29});
  // Just past the first call at 1 s. The runs of 2 s that follow stop just past the calls at 3 s
  // and 5 s.
  runSeconds(1.02);
  EXPECT_EQ(placedCount("wave(Clone)"), 0);
  runSeconds(2);
  auto waves = placed("wave(Clone)");
  ASSERT_EQ(waves.size(), 1u);
  // Both waves fit x = pond x - 1.5 + b / 10: b = 0 gives -21.5 and b = 29 gives -18.6. The draw a
  // does not enter into x.
  EXPECT_NEAR(waves[0]->transform.position().x, -21.5f, 1e-5);
  EXPECT_NEAR(waves[0]->get<rd::Rigidbody>()->velocity.z, -0.8f, 0.05f);
  runSeconds(2);
  // Asked for again because the first wave may have gone by now, so no exact number is expected
  // and the last in the list is taken as the new one.
  waves = placed("wave(Clone)");
  ASSERT_FALSE(waves.empty());
  EXPECT_NEAR(waves.back()->transform.position().x, -18.6f, 1e-3);
  // One draw for the call without a wave and three for each wave make seven, so a call that places
  // nothing must not draw a position.
  EXPECT_EQ(engine->random.scriptedLeft(), 0u);
}

}  // namespace
