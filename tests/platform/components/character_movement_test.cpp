// The hero's walking: axes, walk speed, the on/off switch, walls.
#include <cmath>

#include "platform/physics/physics_support.h"

using namespace physics_test;

namespace {

class CharacterTest : public PhysicsTest {
 protected:
  // Built like the hero: a walking body with a circle, a trigger body part as a child.
  rd::Entity* hero(rd::Vec3 at) {
    rd::Entity* h = ball("player", at, 0.55f);
    h->tag = "Player";
    move = h->add<rd::CharacterMovement>();
    move->walkSpeed = 5.07f;
    body(h)->freezeRotation = true;
    rd::Entity* part = ball("body", at, 0.5f, true);
    part->tag = "Pbody";
    part->setParent(h, true);
    return h;
  }
  // Wall pieces along x at z = 0, 2 x 2 each, as the floor generator lays them.
  void wallRow(int n) {
    for (int i = 0; i < n; ++i) box("wall", {2.0f * i, 2, 0}, {2, 1, 2});
  }
  void axes(float h, float v) {
    engine->input.setAxis("Horizontal", h);
    engine->input.setAxis("Vertical", v);
  }
  rd::CharacterMovement* move = nullptr;
};

TEST_F(CharacterTest, WalksFromTheAxesAtTheWalkSpeed) {
  rd::Entity* h = hero({0, 3, 10});
  axes(1, 0);
  engine->runFrames(60);
  EXPECT_NEAR(h->transform.position().x, 5.07f, 1e-3f);
  // A full diagonal is no faster than a straight line.
  axes(1, 1);
  engine->runFrames(60);
  EXPECT_NEAR(h->transform.position().x, 5.07f + 5.07f / std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(h->transform.position().z, 10 + 5.07f / std::sqrt(2.0f), 1e-3f);
  EXPECT_FLOAT_EQ(h->transform.position().y, 3);
  // A new walk speed takes effect at once.
  move->walkSpeed = 2;
  axes(-1, 0);
  float x = h->transform.position().x;
  engine->runFrames(30);
  EXPECT_NEAR(h->transform.position().x, x - 1, 1e-3f);
  // Switched off, the hero stands still whatever the stick says.
  move->enabled = false;
  x = h->transform.position().x;
  engine->runFrames(30);
  EXPECT_NEAR(h->transform.position().x, x, 1e-4f);
  move->enabled = true;
  engine->runFrames(30);
  EXPECT_NEAR(h->transform.position().x, x - 1, 1e-3f);
}

// Pushing diagonally into a row of wall pieces, the hero slides along it at
// the stick's share of the speed, never caught at a seam between two pieces.
TEST_F(CharacterTest, SlidesAlongAWallWithoutCatchingOnSeams) {
  wallRow(12);
  rd::Entity* h = hero({1, 3, 1.6f});
  axes(1, -1);
  float along = 5.07f / std::sqrt(2.0f) / 60;
  float lastX = h->transform.position().x;
  float slowest = 1e9f;
  for (int i = 0; i < 150; ++i) {
    engine->step();
    float x = h->transform.position().x;
    if (i > 5) slowest = std::min(slowest, x - lastX);
    lastX = x;
    EXPECT_GT(h->transform.position().z, 1.5f);
  }
  EXPECT_GT(slowest, 0.9f * along);
  EXPECT_GT(lastX - 1, 0.97f * along * 150);
  EXPECT_LT(h->transform.position().z, 1.6f);
  // Straight at the wall it stops.
  axes(0, -1);
  engine->runFrames(60);
  EXPECT_NEAR(h->transform.position().z, 1.55f, 0.03f);
  EXPECT_NEAR(h->transform.position().x, lastX, 1e-3f);
}

// Bumping into a loose body does not send the hero drifting afterwards, and a
// knock-back impulse adds to the walking until it is spent against a wall.
TEST_F(CharacterTest, PushesAndKnockBacks) {
  wallRow(4);
  rd::Entity* h = hero({3, 3, 4});
  rd::Rigidbody* rb = h->get<rd::Rigidbody>();
  rd::Entity* crate = box("crate", {3, 2, 6}, {1, 1, 1});
  body(crate);
  axes(0, 1);
  engine->runFrames(30);
  axes(0, 0);
  float z = h->transform.position().z;
  engine->runFrames(30);
  EXPECT_NEAR(h->transform.position().z, z, 1e-4f);
  EXPECT_GT(crate->transform.position().z, 6.5f);
  // Knocked towards the wall with drag on: stops at the wall and stays.
  rb->drag = 2;
  rb->addImpulse({0, 0, -20});
  engine->runFrames(60);
  EXPECT_NEAR(h->transform.position().z, 1.55f, 0.03f);
  EXPECT_NEAR(rb->velocity.z, 0, 1e-3f);
  axes(0, 1);
  engine->runFrames(30);
  EXPECT_GT(h->transform.position().z, 3.5f);
}

// A walking hero over a hole falls when his movement asks for gravity.
TEST_F(CharacterTest, FallsOffTheFloor) {
  floor(3);
  rd::Entity* h = hero({2, 3, 2});
  move->useGravity = true;
  axes(1, 0);
  engine->runFrames(120);
  EXPECT_LT(h->transform.position().y, -4);
}

}  // namespace
