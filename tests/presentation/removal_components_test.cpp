// Removal after whole seconds, on the first collision, and by a close control.
#include "presentation/removal_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/components/physics_components.h"
#include "platform/entity_ref.h"
#include "presentation/effect_fixture.h"

namespace {

TEST_F(EffectsTest, DeactivateAfterTimeSwitchesOffAndRemovesAtItsWholeSeconds) {
  rd::Entity* e = engine->createEntity("minion");
  e->add<deactivateAfterTime>()->timeToDestroy = 2;
  rd::EntityRef ref(e);
  // This stops two frames short of the 2 seconds, while the entity is still active; it must then
  // go within three more frames.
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
  // The shot's edge starts at x = 0.25 and the wall's face is at 2.5, so at 6 units a second they
  // meet after about 0.375 s: not yet at 0.2 s, but well before 0.8 s.
  body->velocity = {6, 0, 0};
  rd::EntityRef ref(shot), wallRef(wall);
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
  // The operation is reached by its name here and called directly below. It removes the parent,
  // and the child goes with it.
  ASSERT_TRUE(close->get<DestroyParent>()->callOperation("dp"));
  runFrames(1);
  EXPECT_EQ(w.get(), nullptr);
  EXPECT_EQ(c.get(), nullptr);
  rd::Entity* lone = engine->createEntity("lone");
  // With no parent to remove, the entity itself goes.
  lone->add<DestroyParent>()->dp();
  rd::EntityRef l(lone);
  runFrames(1);
  EXPECT_EQ(l.get(), nullptr);
}

}  // namespace
