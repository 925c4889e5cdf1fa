// Trigger enter, stay and exit, and collision enter, as game components hear them.
#include "platform/physics/physics_support.h"

using namespace physics_test;

namespace {

// A body crossing a zone: one enter, a stay on every frame it overlaps
// (the entering frame too), one exit; both sides hear it.
TEST_F(PhysicsTest, CrossingAZoneGivesEnterStaysExit) {
  rd::Entity* zone = box("zone", {0, 2, 0}, {2, 1, 2}, true);
  zone->tag = "door";
  record(zone);
  rd::Entity* mover = ball("mover", {-3, 2, 0}, 0.25f);
  mover->tag = "Pbody";
  body(mover)->velocity = {6, 0, 0};
  record(mover);

  int framesInside = 0;
  for (int i = 0; i < 90; ++i) {
    engine->step();
    float x = mover->transform.position().x;
    if (x > -1.25f && x < 1.25f) ++framesInside;
  }
  EXPECT_EQ(count("zone enter mover/Pbody"), 1u);
  EXPECT_EQ(count("zone exit mover/Pbody"), 1u);
  EXPECT_EQ(count("mover enter zone/door"), 1u);
  EXPECT_EQ(count("mover exit zone/door"), 1u);
  // Box2D's skin makes the overlap a frame wider at most.
  size_t stays = count("zone stay mover/Pbody");
  EXPECT_GE(stays, static_cast<size_t>(framesInside));
  EXPECT_LE(stays, static_cast<size_t>(framesInside + 1));
  // Order: enter, stays, exit.
  std::vector<std::string> zoneLog;
  for (auto& l : log)
    if (l.rfind("zone ", 0) == 0) zoneLog.push_back(l);
  ASSERT_FALSE(zoneLog.empty());
  EXPECT_EQ(zoneLog.front(), "zone enter mover/Pbody");
  EXPECT_EQ(zoneLog[1], "zone stay mover/Pbody");
  EXPECT_EQ(zoneLog.back(), "zone exit mover/Pbody");
}

// The other side leaving the zone without moving: each way ends the contact
// with exactly one exit, and no stay follows it.
TEST_F(PhysicsTest, ExitWhenTheOtherSideGoesAway) {
  struct Case {
    const char* name;
    void (*act)(rd::Engine&, rd::Entity* sitter);
  };
  const Case cases[] = {
      {"removed", [](rd::Engine& e, rd::Entity* s) { e.destroy(s); }},
      {"deactivated", [](rd::Engine&, rd::Entity* s) { s->setActive(false); }},
      {"collider off", [](rd::Engine&, rd::Entity* s) { s->get<rd::CircleCollider>()->enabled = false; }},
      {"collider removed", [](rd::Engine&, rd::Entity* s) { s->removeComponent(s->get<rd::CircleCollider>()); }},
      {"parent removed", [](rd::Engine& e, rd::Entity* s) { e.destroy(s->parent()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    rd::Entity* zone = box("zone", {0, 2, 0}, {2, 1, 2}, true);
    record(zone);
    rd::Entity* holder = engine->createEntity("holder");
    body(holder)->isKinematic = true;
    rd::Entity* sitter = ball("sitter", {0, 2, 0}, 0.3f);
    sitter->setParent(holder, true);
    engine->runFrames(3);
    ASSERT_EQ(count("zone enter sitter/Untagged"), 1u);
    c.act(*engine, sitter);
    engine->runFrames(3);
    EXPECT_EQ(count("zone exit sitter/Untagged"), 1u);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "zone exit sitter/Untagged");
  }
}

// Switching the zone itself off ends the contact as well; switching it on again starts a new one.
TEST_F(PhysicsTest, ZoneSwitchedOffAndOnAgain) {
  rd::Entity* zone = box("zone", {0, 2, 0}, {2, 1, 2}, true);
  record(zone);
  rd::Entity* sitter = ball("sitter", {0, 2, 0}, 0.3f);
  body(sitter)->isKinematic = true;
  engine->runFrames(2);
  zone->get<rd::BoxCollider>()->enabled = false;
  engine->runFrames(2);
  zone->get<rd::BoxCollider>()->enabled = true;
  engine->runFrames(2);
  EXPECT_EQ(count("zone enter sitter/Untagged"), 2u);
  EXPECT_EQ(count("zone exit sitter/Untagged"), 1u);
}

// A disabled component still hears its zone, so its state is current when it is switched on.
TEST_F(PhysicsTest, DisabledComponentsHearContacts) {
  rd::Entity* zone = box("zone", {0, 2, 0}, {2, 1, 2}, true);
  record(zone)->enabled = false;
  rd::Entity* mover = ball("mover", {-3, 2, 0}, 0.25f);
  body(mover)->velocity = {6, 0, 0};
  engine->runFrames(90);
  EXPECT_EQ(count("zone enter mover/Untagged"), 1u);
  EXPECT_GT(count("zone stay mover/Untagged"), 5u);
  EXPECT_EQ(count("zone exit mover/Untagged"), 1u);
}

// A body's child collider reports as itself to the zone, and the body's own
// entity hears the zone once, however many of its colliders overlap it.
TEST_F(PhysicsTest, ChildCollidersReportThemselvesAndTheirBodyHearsOnce) {
  rd::Entity* zone = box("zone", {0, 2, 0}, {3, 1, 3}, true);
  zone->tag = "Fire";
  record(zone);
  rd::Entity* hero = ball("hero", {0, 2, 0}, 0.55f);
  hero->tag = "Player";
  body(hero)->isKinematic = true;
  record(hero);
  rd::Entity* part = ball("body", {0, 2, 0}, 0.5f, true);
  part->tag = "Pbody";
  part->setParent(hero, true);
  engine->runFrames(2);
  EXPECT_EQ(count("zone enter hero/Player"), 1u);
  EXPECT_EQ(count("zone enter body/Pbody"), 1u);
  EXPECT_EQ(count("hero enter zone/Fire"), 1u);
  EXPECT_EQ(count("hero stay zone/Fire"), 2u);
}

// A projectile meeting a wall piece: both sides hear one collision naming the other and its tag.
TEST_F(PhysicsTest, CollisionReportsTheOtherEntityAndItsTag) {
  rd::Entity* wall = box("wall", {4, 2, 0}, {2, 1, 2});
  wall->tag = "wall";
  record(wall);
  rd::Entity* arrow = box("arrow", {0, 2, 0}, {0.4f, 1, 0.2f});
  arrow->tag = "Bullet";
  body(arrow)->addImpulse({10, 0, 0});
  record(arrow);
  engine->runFrames(60);
  EXPECT_EQ(count("wall hit arrow/Bullet"), 1u);
  EXPECT_EQ(count("arrow hit wall/wall"), 1u);
  // Two pieces of scenery, or a kinematic body and scenery, never collide.
  log.clear();
  rd::Entity* post = box("post", {4, 2, 0}, {1, 1, 1});
  body(post)->isKinematic = true;
  engine->runFrames(5);
  EXPECT_EQ(count("wall hit post/Untagged"), 0u);
}

// Handlers that remove what touched them and spawn new bodies in the zone,
// during the callbacks, leave the engine sound and the events consistent.
class Spawner : public rd::Component {
 public:
  int spawned = 0;
  void onTriggerEnter(rd::Entity& other) override {
    if (other.tag != "coin") return;
    engine().destroy(&other);
    if (spawned++ >= 20) return;
    rd::Entity* e = engine().createEntity("coin");
    e->tag = "coin";
    e->transform.setPosition(transform().position());
    e->add<rd::CircleCollider>()->radius = 0.2f;
    e->add<rd::Rigidbody>()->velocity = {1, 0, 0};
  }
  void onTriggerExit(rd::Entity& other) override { engine().destroy(&other); }
};

TEST_F(PhysicsTest, HandlersMayRemoveAndSpawnDuringCallbacks) {
  rd::Entity* zone = box("zone", {0, 2, 0}, {2, 1, 2}, true);
  auto* sp = zone->add<Spawner>();
  record(zone);
  rd::Entity* coin = ball("coin", {-2, 2, 0}, 0.2f);
  coin->tag = "coin";
  body(coin)->velocity = {5, 0, 0};
  engine->runFrames(120);
  EXPECT_EQ(sp->spawned, 21);
  // Every enter was matched by an exit when its coin went.
  EXPECT_EQ(count("zone enter coin/coin"), 21u);
  EXPECT_EQ(count("zone exit coin/coin"), 21u);
  EXPECT_EQ(engine->findAllWithTag("coin").size(), 0u);
}

}  // namespace
