// One press of the use button acts exactly once on each interactable whose
// zone the hero is in, whatever the frame rate.
#include "platform/physics/physics_support.h"

using namespace physics_test;

namespace {

// A door: acts while "Player" stays in its zone and the use pulse is handed to it.
class TestDoor : public rd::Component {
 public:
  int opened = 0;
  int sawOn = 0;
  void onTriggerStay(rd::Entity& other) override {
    if (other.tag != "Player") return;
    if (rd::usePulse().on()) ++sawOn;
    if (rd::usePulse().take(*this)) ++opened;
  }
};

// The use button, pressed from the hero's per-frame step.
class TestUseButton : public rd::Component {
 public:
  void update() override {
    if (engine().input.keyReleased("u")) rd::usePulse().press();
  }
};

class UsePulseTest : public PhysicsTest {
 protected:
  void build() {
    rd::Entity* zone = box("door", {0, 2, 0}, {2, 1, 2}, true);
    door = zone->add<TestDoor>();
    rd::Entity* zone2 = box("chest", {1.5f, 2, 0}, {2, 1, 2}, true);
    chest = zone2->add<TestDoor>();
    hero = ball("player", {0.8f, 3, 0}, 0.55f);
    hero->tag = "Player";
    body(hero)->isKinematic = true;
    hero->add<TestUseButton>();
    rd::Entity* part = ball("body", {0.8f, 3, 0}, 0.5f, true);
    part->tag = "Pbody";
    part->setParent(hero, true);
  }
  void pressUse() {
    engine->input.pressKey("u");
    engine->input.releaseKey("u");
  }
  TestDoor* door = nullptr;
  TestDoor* chest = nullptr;
  rd::Entity* hero = nullptr;
};

TEST_F(UsePulseTest, OnePressActsOnceOnEveryZoneTheHeroIsIn) {
  struct Case {
    const char* name;
    std::vector<float> deltas;
  };
  const Case cases[] = {
      {"fixed 60 per second", {1.0f / 60}},
      {"fast frames, several inside 0.01 s", {1.0f / 240}},
      {"slow frames, several sub-steps each", {0.1f}},
      {"uneven frames", {0.004f, 0.1f, 0.02f, 0.003f, 0.05f, 0.004f, 0.004f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    backend.deltas = c.deltas;
    build();
    engine->runFrames(5);
    ASSERT_EQ(door->opened, 0);
    pressUse();
    engine->runFrames(40);
    EXPECT_EQ(door->opened, 1);
    EXPECT_EQ(chest->opened, 1);
    EXPECT_EQ(door->sawOn, 1);
    // A second press is a second action.
    pressUse();
    engine->runFrames(40);
    EXPECT_EQ(door->opened, 2);
    EXPECT_EQ(chest->opened, 2);
  }
}

// A press made away from the door does not wait for the hero to arrive; one
// from a frame-start hook (scripted input) counts like one from the controller.
TEST_F(UsePulseTest, APressActsOnlyWhereTheHeroIsWhenItIsMade) {
  build();
  hero->transform.setPosition({20, 3, 0});
  engine->runFrames(3);
  pressUse();
  engine->runFrames(2);
  hero->transform.setPosition({0.8f, 3, 0});
  engine->runFrames(20);
  EXPECT_EQ(door->opened, 0);

  bool pressNow = true;
  engine->frameStartHooks.push_back([&](rd::Engine&) {
    if (pressNow) rd::usePulse().press();
    pressNow = false;
  });
  engine->runFrames(10);
  EXPECT_EQ(door->opened, 1);
  EXPECT_EQ(rd::usePulse().count(), 2u);
}

}  // namespace
