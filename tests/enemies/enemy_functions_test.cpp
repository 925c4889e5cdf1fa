#include "enemies/enemy_functions.h"

#include "enemies/monster_fixture.h"
#include "platform/components/physics_components.h"

namespace {

// Walks its entity toward a target from its per-frame step, as behaviours do.
struct Walker : rd::Component {
  rd::Entity* target = nullptr;
  float speed = 0;
  int frames = 0;
  void update() override {
    if (frames > 0) {
      --frames;
      general_functions::Follow(speed, &entity(), target);
    }
  }
};

class FollowTest : public MonsterTest {};

TEST_F(FollowTest, StepsTowardOrAwayAndLandsOnTheTarget) {
  struct Case {
    float speed;
    rd::Vec3 from, to;
    rd::Vec3 want;
  };
  const Case cases[] = {
      {0.5f, {0, 2, 0}, {3, 3, 4}, {0.3f, 2, 0.4f}},        // a step along the line; the height stays
      {0.5f, {0, 2, 0}, {0.3f, 3, 0.4f}, {0.3f, 2, 0.4f}},  // closer than a step: on the target
      {-0.5f, {0, 2, 0}, {3, 3, 4}, {-0.3f, 2, -0.4f}},     // away
      {-0.5f, {1, 2, 1}, {1, 3, 1}, {1, 2, 1}},             // away from its own spot: nowhere
      {0, {0, 2, 0}, {3, 3, 4}, {0, 2, 0}},
  };
  rd::Entity* target = engine->createEntity("target");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    rd::Entity* f = engine->createEntity("follower");  // no body: put there directly
    f->transform.setPosition(c.from);
    target->transform.setPosition(c.to);
    general_functions::Follow(c.speed, f, target);
    rd::Vec3 p = f->transform.position();
    EXPECT_NEAR(p.x, c.want.x, 1e-5f);
    EXPECT_NEAR(p.y, c.want.y, 1e-5f);
    EXPECT_NEAR(p.z, c.want.z, 1e-5f);
  }
}

TEST_F(FollowTest, AMonsterWalksWithThePhysicsAndStopsWhenNotWalked) {
  rd::Entity* m = spawn("enemy_orc", 10, 0);
  rd::Entity* target = engine->createEntity("target");
  target->transform.setPosition(rd::Vec3(0, 2, 0));
  auto* w = m->add<Walker>();
  w->target = target;
  w->speed = 0.05f;
  w->frames = 10;
  runFrames(11);  // the first step is taken in the next frame's physics
  EXPECT_NEAR(pos(m).x, 10 - 10 * 0.05f, 1e-3f);
  runFrames(5);
  EXPECT_NEAR(pos(m).x, 10 - 10 * 0.05f, 1e-3f) << "no drift once nobody walks it";
}

TEST_F(FollowTest, WallsAndTheHeroStopAFollower) {
  heroAt(0, 0);
  rd::Entity* m = spawn("enemy_orc", 8, 0);
  wall(4, 0, 2, 2);
  for (int i = 0; i < 200; ++i) {
    general_functions::Follow(0.08f, m, hero);
    runFrames(1);
  }
  EXPECT_GT(pos(m).x, 5.4f) << "the wall stands between";
  // Off to the side the way is open: it slides along the wall and reaches the hero, not into him.
  m->transform.setPosition(rd::Vec3(8, 2, 1.9f));
  for (int i = 0; i < 300; ++i) {
    general_functions::Follow(0.08f, m, hero);
    runFrames(1);
  }
  rd::Vec3 d = pos(m) - pos(hero);
  float dist = std::sqrt(d.x * d.x + d.z * d.z);
  EXPECT_LT(dist, 1.4f);
  EXPECT_GT(dist, 1.1f) << "bodies touch, they do not overlap";
}

}  // namespace
