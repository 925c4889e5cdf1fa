// Rigid bodies on the plane and the heights the engine keeps for them.
#include <cmath>
#include <functional>
#include <optional>

#include "platform/physics/physics_support.h"

using namespace physics_test;

namespace {

// An impulse (a, 0, b) changes the velocity by (a, 0, b) / mass and the body
// then moves in a straight line; drag slows it; the height stays.
TEST_F(PhysicsTest, ImpulseMovesABodyAsExpected) {
  struct Case {
    float a, b, mass, drag;
  };
  const Case cases[] = {{10, 0, 1, 0}, {-1.7f, 1.3f, 1, 0}, {3, -4, 0.5f, 0}, {0.2f, 0.2f, 2, 0}, {5, 0, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << " mass " << c.mass << " drag " << c.drag);
    rd::Entity* e = ball("b", {0, 2, 0}, 0.2f);
    rd::Rigidbody* rb = body(e, c.mass);
    rb->drag = c.drag;
    rb->addForce({c.a, 0, c.b}, rd::ForceMode::Impulse);
    engine->runFrames(60);
    rd::Vec3 v0(c.a / c.mass, 0, c.b / c.mass);
    rd::Vec3 p = e->transform.position();
    if (c.drag == 0) {
      EXPECT_NEAR(p.x, v0.x, 1e-3f);
      EXPECT_NEAR(p.z, v0.z, 1e-3f);
      EXPECT_NEAR(rb->velocity.x, v0.x, 1e-4f);
      EXPECT_NEAR(rb->velocity.z, v0.z, 1e-4f);
    } else {
      // Each step keeps 1 / (1 + h drag) of the speed.
      float keep = 1 / (1 + c.drag / 60), v = v0.x, x = 0;
      for (int i = 0; i < 60; ++i) {
        v *= keep;
        x += v / 60;
      }
      EXPECT_NEAR(p.x, x, 1e-3f);
      EXPECT_NEAR(rb->velocity.x, v, 1e-3f);
    }
    EXPECT_FLOAT_EQ(p.y, 2);
    engine->destroy(e);
    engine->step();
  }
}

// A force given every frame accelerates the body by force / mass per second;
// its y part lifts it.
TEST_F(PhysicsTest, ContinuousForcesAccelerate) {
  rd::Entity* e = ball("b", {0, 2, 0}, 0.2f);
  rd::Rigidbody* rb = body(e, 2);
  for (int i = 0; i < 60; ++i) {
    rb->addForce({4, 1, 0});
    engine->step();
  }
  EXPECT_NEAR(rb->velocity.x, 2, 1e-3f);
  EXPECT_NEAR(rb->velocity.y, 0.5f, 1e-3f);
  // The speed grew by 2/60 each frame: the distance is the sum of the speeds over the frames.
  EXPECT_NEAR(e->transform.position().x, 2.0f / 60 * 61 * 60 / 2 / 60, 1e-3f);
  EXPECT_GT(e->transform.position().y, 2.2f);
}

// A body hit off its centre turns about y unless its template freezes rotation;
// the turn is written to its transform and keeps its tilt.
TEST_F(PhysicsTest, RotationTurnsOnlyWhereNotFrozen) {
  for (bool frozen : {true, false}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    TearDown();
    SetUp();
    rd::Entity* plank = box("plank", {0, 2, 0}, {4, 1, 0.4f});
    body(plank)->freezeRotation = frozen;
    rd::Entity* hammer = ball("hammer", {1.8f, 2, -3}, 0.3f);
    body(hammer, 5)->velocity = {0, 0, 8};
    engine->runFrames(60);
    rd::Vec3 tilt = plank->transform.eulerAngles();
    EXPECT_NEAR(tilt.x, 90, 0.1f);
    float yaw = tilt.y > 180 ? tilt.y - 360 : tilt.y;
    if (frozen)
      EXPECT_NEAR(yaw, 0, 1e-3f);
    else
      EXPECT_GT(std::fabs(yaw), 5);
  }
}

// Throwing the kinematic switch stops the body where it is; throwing it back
// lets an impulse move it again.
TEST_F(PhysicsTest, KinematicSwitchStopsMotion) {
  rd::Entity* e = ball("b", {0, 2, 0}, 0.2f);
  rd::Rigidbody* rb = body(e);
  rb->addImpulse({4, 0, 0});
  engine->runFrames(30);
  rb->isKinematic = true;
  engine->step();
  float stoppedAt = e->transform.position().x;
  EXPECT_GT(stoppedAt, 1.9f);
  engine->runFrames(30);
  EXPECT_FLOAT_EQ(e->transform.position().x, stoppedAt);
  EXPECT_EQ(rb->velocity, rd::Vec3(0));
  // Impulses given while kinematic do nothing.
  rb->addImpulse({0, 0, 5});
  engine->runFrames(10);
  EXPECT_FLOAT_EQ(e->transform.position().z, 0);
  // Back to dynamic, the way a knock-back does it in one frame.
  rb->isKinematic = false;
  rb->addImpulse({0, 0, -3});
  engine->runFrames(60);
  EXPECT_NEAR(e->transform.position().z, -3, 1e-3f);
  EXPECT_FLOAT_EQ(e->transform.position().x, stoppedAt);
}

// Game code moving a dynamic body puts it there and keeps its velocity; a
// kinematic body follows its transform and pushes dynamic bodies away.
TEST_F(PhysicsTest, TransformsSetByGameCodeAreTaken) {
  rd::Entity* e = ball("b", {0, 2, 0}, 0.2f);
  rd::Rigidbody* rb = body(e);
  rb->velocity = {1, 0, 0};
  engine->runFrames(10);
  e->transform.setPosition({10, 2, 10});
  engine->runFrames(60);
  EXPECT_NEAR(e->transform.position().x, 11, 1e-3f);
  EXPECT_NEAR(e->transform.position().z, 10, 1e-3f);

  rd::Entity* pusher = box("pusher", {0, 2, 20}, {1, 1, 1});
  body(pusher)->isKinematic = true;
  rd::Entity* crate = box("crate", {1.5f, 2, 20}, {1, 1, 1});
  body(crate);
  for (int i = 0; i < 60; ++i) {
    pusher->transform.translate({0.05f, 0, 0});
    engine->step();
  }
  EXPECT_NEAR(pusher->transform.position().x, 3, 1e-4f);
  EXPECT_GT(crate->transform.position().x, 3.9f);
}

// Scenery is looked at again only when something about it changed, so every way
// of changing a piece must be seen at the next step: a ground piece (2 x 2 at the
// origin, under an empty holder where the row says so) is changed, and the
// ground is asked for where it must now be and where it must no longer be.
TEST_F(PhysicsTest, SceneryChangedAnyWayIsSeenAtTheNextStep) {
  struct Piece {
    rd::Entity* e;
    rd::BoxCollider* col;
    rd::Entity* holder;  // parent of the piece when `held`
    rd::Entity* grand;   // parent of the holder
    rd::Engine* engine;
  };
  struct Case {
    const char* what;
    bool held;
    std::function<void(Piece&)> change;
    rd::Vec2 there;                  // ground now
    std::optional<rd::Vec2> gone{};  // no ground now
  };
  const rd::Quat turn = rd::eulerDegrees({0, 90, 0});
  const Case cases[] = {
      {"placed anew",
       false,
       [](Piece& p) {
         p.e->transform.setLocalPosition({10, 1, 0});
       },
       {10, 0},
       rd::Vec2{0, 0}},
      {"moved in the world",
       false,
       [](Piece& p) {
         p.e->transform.setPosition({10, 1, 0});
       },
       {10, 0},
       rd::Vec2{0, 0}},
      {"moved by a step",
       false,
       [](Piece& p) {
         p.e->transform.translate({10, 0, 0});
       },
       {10, 0},
       rd::Vec2{0, 0}},
      {"its parent moved",
       true,
       [](Piece& p) {
         p.holder->transform.setLocalPosition({10, 0, 0});
       },
       {10, 0},
       rd::Vec2{0, 0}},
      {"its parent's parent moved",
       true,
       [](Piece& p) {
         p.grand->transform.setPosition({0, 0, 10});
       },
       {0, 10},
       rd::Vec2{0, 0}},
      {"its parent grown",
       true,
       [](Piece& p) {
         p.holder->transform.setLocalScale({3, 3, 3});
       },
       {2.5f, 0},
       rd::Vec2{3.5f, 0}},
      {"taken under a parent elsewhere",
       false,
       [](Piece& p) {
         p.holder->transform.setPosition({0, 0, 10});
         p.engine->step();
         p.e->setParent(p.holder, false);
       },
       {0, 10},
       rd::Vec2{0, 0}},
      {"let go of its parent",
       true,
       [](Piece& p) {
         p.holder->transform.setPosition({0, 0, 10});
         p.engine->step();
         EXPECT_EQ(p.engine->system<rd::PhysicsSystem>()->groundUnder(0, 10), p.e);
         p.e->setParent(nullptr, false);
       },
       {0, 0},
       rd::Vec2{0, 10}},
      {"turned",
       false,
       [&](Piece& p) {
         p.col->size = {6, 1, 1};
         p.engine->step();
         p.e->transform.setRotation(turn * p.e->transform.rotation());
       },
       {0, 2.5f},
       rd::Vec2{2.5f, 0}},
      {"grown",
       false,
       [](Piece& p) {
         p.e->transform.setLocalScale({5, 5, 5});
       },
       {4, 0}},
      {"its centre moved",
       false,
       [](Piece& p) {
         p.col->center = {10, 0, 0};
       },
       {10, 0},
       rd::Vec2{0, 0}},
      {"its box grown",
       false,
       [](Piece& p) {
         p.col->size = {10, 1, 10};
       },
       {4, 0}},
      {"switched off and on",
       false,
       [](Piece& p) {
         p.col->enabled = false;
         p.engine->step();
         EXPECT_EQ(p.engine->system<rd::PhysicsSystem>()->groundUnder(0, 0), nullptr);
         p.col->enabled = true;
       },
       {0, 0}},
      {"switched off", false, [](Piece& p) { p.col->enabled = false; }, {20, 20}, rd::Vec2{0, 0}},
      {"no longer ground", false, [](Piece& p) { p.col->isGround = false; }, {20, 20}, rd::Vec2{0, 0}},
      {"its entity switched off", false, [](Piece& p) { p.e->setActive(false); }, {20, 20}, rd::Vec2{0, 0}},
      {"its parent switched off and on",
       true,
       [](Piece& p) {
         p.holder->setActive(false);
         p.engine->step();
         EXPECT_EQ(p.engine->system<rd::PhysicsSystem>()->groundUnder(0, 0), nullptr);
         p.holder->transform.setLocalPosition({10, 0, 0});
         p.engine->step();
         p.holder->setActive(true);
       },
       {10, 0},
       rd::Vec2{0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Piece p{box("piece", {0, 1, 0}, {2, 1, 2}, false, true), nullptr, engine->createEntity("holder"),
            engine->createEntity("grand"), engine.get()};
    p.col = p.e->get<rd::BoxCollider>();
    p.holder->setParent(p.grand);
    if (c.held) p.e->setParent(p.holder);
    box("far", {20, 1, 20}, {2, 1, 2}, false, true);  // ground that stays: a probe that finds it works
    engine->runFrames(2);
    ASSERT_EQ(physics().groundUnder(0, 0), p.e);
    c.change(p);
    engine->step();
    rd::Entity* now = physics().groundUnder(c.there.x, c.there.y);
    EXPECT_EQ(now ? now->name : "none", c.there == rd::Vec2(20, 20) ? "far" : "piece");
    if (c.gone) {
      EXPECT_EQ(physics().groundUnder(c.gone->x, c.gone->y), nullptr);
    }
  }
}

// Fast projectiles at and above the arrow's speed stop at a wall piece and
// at a thin moving target marked continuous, never beyond them.
TEST_F(PhysicsTest, FastProjectilesNeverPassThrough) {
  struct Case {
    const char* name;
    float impulse, mass;
    bool thinTarget;
  };
  const Case cases[] = {
      {"arrow, full deflection", 10, 1, false},
      {"arrow, corner of the stick", 14.142f, 1, false},
      {"light arrow", 10, 0.1f, false},
      {"as fast as a step allows", 119, 1, false},
      {"arrow at a thin monster", 10, 0.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    rd::Entity* target;
    if (c.thinTarget) {
      target = box("monster", {6, 2, 0}, {0.3f, 1, 2});
      body(target)->isKinematic = true;
    } else {
      target = box("wall", {6, 2, 0}, {2, 1, 2});
    }
    record(target);
    rd::Entity* arrow = box("arrow", {0, 2, 0}, {0.5f, 1, 0.1f});
    arrow->tag = "Bullet";
    rd::Rigidbody* rb = body(arrow, c.mass);
    rb->continuous = true;
    rb->addImpulse({c.impulse, 0, 0});
    float farSide = c.thinTarget ? 6.15f : 7;
    float maxX = 0;
    for (int i = 0; i < 120; ++i) {
      engine->step();
      maxX = std::max(maxX, arrow->transform.position().x);
    }
    EXPECT_LT(maxX, farSide - 0.25f);
    std::string hit = std::string(target->name) + " hit arrow/Bullet";
    EXPECT_EQ(count(hit), 1u);
  }
}

// Gravity: a body over ground keeps its height, one pushed over a hole falls
// through it, one pushed off the edge of the floor falls too.
TEST_F(PhysicsTest, BodiesFallWhereNoGroundLiesUnderThem) {
  floor(5, 2, 2);  // cells (0..4, 0..4), hole at (2, 2), world (4, 4)
  engine->step();
  ASSERT_EQ(physics().groundCount(), 24u);
  EXPECT_EQ(physics().groundUnder(4, 4), nullptr);
  EXPECT_NE(physics().groundUnder(4, 2.5f), nullptr);
  rd::Entity* stays = ball("stays", {0, 2, 0}, 0.3f);
  body(stays)->useGravity = true;
  rd::Entity* intoHole = ball("intoHole", {4, 2, 1}, 0.3f);
  rd::Rigidbody* rb = body(intoHole);
  rb->useGravity = true;
  rb->velocity = {0, 0, 3};
  rd::Entity* offEdge = ball("offEdge", {8, 2, 0}, 0.3f);
  rd::Rigidbody* rb2 = body(offEdge);
  rb2->useGravity = true;
  rb2->velocity = {3, 0, 0};
  bool fellInTime = false;
  for (int i = 0; i < 150 && !fellInTime; ++i) {
    engine->step();
    if (intoHole->transform.position().z > 3 && intoHole->transform.position().z < 5)
      rb->velocity = {0, rb->velocity.y, 0};
    fellInTime = intoHole->transform.position().y < -4 && offEdge->transform.position().y < -4;
  }
  EXPECT_TRUE(fellInTime);
  EXPECT_FLOAT_EQ(stays->transform.position().y, 2);
  // What has fallen below the floor does not land on it again.
  intoHole->transform.setPosition({4, intoHole->transform.position().y, 0});
  engine->runFrames(10);
  EXPECT_LT(intoHole->transform.position().y, -5);
}

// An upward impulse arcs and lands at the height the body stood at, with a
// collision against the ground piece; over no ground it keeps falling.
TEST_F(PhysicsTest, UpwardImpulseArcsAndLands) {
  floor(5);
  rd::Entity* coin = ball("coin", {4, 2, 4}, 0.2f);
  rd::Rigidbody* rb = body(coin);
  rb->useGravity = true;
  record(coin);
  rb->addImpulse({0, 3, 0});
  float top = 2;
  int landedAt = -1;
  for (int i = 0; i < 120; ++i) {
    engine->step();
    top = std::max(top, coin->transform.position().y);
    if (landedAt < 0 && coin->transform.position().y == 2.0f && i > 2) landedAt = i + 1;
  }
  // Peak v^2 / 2g above the start, back after 2v / g (about 37 frames).
  EXPECT_NEAR(top - 2, 9.0f / (2 * 9.81f), 0.03f);
  EXPECT_NEAR(landedAt, 2 * 3 / 9.81f * 60, 2);
  EXPECT_FLOAT_EQ(coin->transform.position().y, 2);
  EXPECT_EQ(rb->velocity.y, 0);
  EXPECT_EQ(count("coin hit ground/Untagged"), 1u);

  rd::Entity* lost = ball("lost", {30, 2, 30}, 0.2f);
  rd::Rigidbody* rl = body(lost);
  rl->useGravity = true;
  rl->addImpulse({0, 3, 0});
  engine->runFrames(120);
  EXPECT_LT(lost->transform.position().y, -4);
}

// The same seed and the same inputs give the same run.
TEST_F(PhysicsTest, RunsAreDeterministic) {
  auto run = [&]() {
    TearDown();
    SetUp();
    for (int i = 0; i < 8; ++i) box("wall", {2.0f * i, 2, 6}, {2, 1, 2});
    std::vector<rd::Entity*> bodies;
    for (int i = 0; i < 12; ++i) {
      rd::Entity* e = ball("b", {engine->random.rangeF(0, 14), 2, engine->random.rangeF(0, 4)}, 0.3f);
      body(e)->addImpulse({engine->random.rangeF(-5, 5), 0, engine->random.rangeF(0, 8)});
      bodies.push_back(e);
    }
    engine->runFrames(180);
    std::vector<float> out;
    for (rd::Entity* e : bodies) {
      out.push_back(e->transform.position().x);
      out.push_back(e->transform.position().z);
    }
    return out;
  };
  std::vector<float> a = run();
  std::vector<float> b = run();
  EXPECT_EQ(a, b);
}

// Nonsense from content or game code does not break the world.
TEST_F(PhysicsTest, BadNumbersAreHarmless) {
  rd::Entity* flat = box("flat", {0, 2, 0}, {0, 1, -3});
  rd::Entity* nan = ball("nan", {2, 2, 0}, std::nanf(""));
  rd::Rigidbody* rb = body(nan, -1);
  rb->drag = std::nanf("");
  rb->addImpulse({std::nanf(""), 0, 1});
  rb->addImpulse({1, 0, 0});
  engine->runFrames(60);
  EXPECT_TRUE(std::isfinite(nan->transform.position().x));
  EXPECT_NEAR(nan->transform.position().x, 3, 1e-3f);
  EXPECT_TRUE(flat->get<rd::BoxCollider>() != nullptr);
}

}  // namespace

// Scenery enters Box2D only when a body comes near (a floor's pool waits far
// away until it is laid out), and still stops, and is felt by, whatever arrives.
TEST_F(PhysicsTest, SceneryFarFromBodiesWaitsAndStillMeetsWhatArrives) {
  std::vector<rd::Entity*> pool;
  for (int i = 0; i < 200; ++i) pool.push_back(box("wall", {-1000, 2, -1000}, {2, 1, 2}));
  rd::Entity* zone = box("zone", {-400, 2, 0}, {3, 1, 3}, true);
  record(zone);
  rd::Entity* arrow = box("arrow", {0, 2, 0}, {0.5f, 1, 0.1f});
  arrow->tag = "Bullet";
  rd::Rigidbody* rb = body(arrow);
  rb->continuous = true;
  engine->step();
  EXPECT_EQ(physics().waitingCount(), 201u);
  EXPECT_EQ(physics().fixtureCount(), 1u) << "only the arrow";
  // Laid out as a row across the arrow's path, far ahead of it.
  for (int i = 0; i < 200; ++i) pool[i]->transform.setPosition({60, 2, 2.0f * i - 200});
  record(pool[100]);
  rb->addImpulse({119, 0, 0});
  for (int i = 0; i < 120; ++i) engine->step();
  EXPECT_LT(arrow->transform.position().x, 59);
  EXPECT_EQ(count("wall hit arrow/Bullet"), 1u);
  EXPECT_GT(physics().waitingCount(), 150u) << "walls no body came near still wait";
  // Put straight into a far zone: felt in that step.
  arrow->transform.setPosition({-400, 2, 0});
  engine->step();
  EXPECT_EQ(count("zone enter arrow/Bullet"), 1u);
}
