// The engine contract that game rules rely on: timing, routines, removal,
// start order, scene changes, finding.
#include "platform/engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/backend.h"
#include "platform/component_registry.h"
#include "platform/entity_ref.h"
#include "platform/support/temp_content.h"
#include "platform/system.h"

namespace {

// Records what the engine calls and when. The -1 in firedAt and startValue means the call has not
// happened yet, which 0 could not show, as 0 is a valid time and a valid field value.
struct Probe : rd::Component {
  int fired = 0;
  double firedAt = -1;
  int repeats = 0;
  int startValue = -1;
  int value = 0;
  int updates = 0;
  std::vector<double> wakes;
  void ping() {
    ++fired;
    firedAt = engine().time.time;
  }
  void tick() { ++repeats; }
  void start() override { startValue = value; }
  void update() override { ++updates; }
  // Waits three times in a row and notes the game time after each wait, so the number of entries
  // in wakes tells how far the routine got before something stopped it.
  rd::Routine threeWaits() {
    for (int i = 0; i < 3; ++i) {
      co_await rd::seconds(0.1f);
      wakes.push_back(engine().time.time);
    }
  }
};

// A window over the pause: its type runs while paused.
struct PauseWindowProbe : rd::Component {
  int updates = 0, lateUpdates = 0;
  void update() override { ++updates; }
  void lateUpdate() override { ++lateUpdates; }
};

}  // namespace

// Running during a pause is a property of the registered type, not of one instance. Probe,
// registered without it, stands still.
RD_COMPONENT(PauseWindowProbe, "test_PauseWindowProbe") { d.runsWhilePaused(); }
RD_COMPONENT(Probe, "test_Probe") { d.field("value", &Probe::value).op("ping", &Probe::ping).op("tick", &Probe::tick); }

namespace {

// Each test gets its own content folder and an engine that has loaded no scene yet, so the only
// entities are those the test creates.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write("scenes/a.json", R"({"entities": [{"name": "keep", "components": [{"type": "test_Probe"}]},
                                          {"name": "drop", "tag": "loose"}]})");
    write("scenes/b.json", R"({"entities": [{"name": "fresh"}]})");
    // The child starts inactive, which the tests for finding and copying rely on.
    write("templates/probe.json",
          R"({"name": "probe", "tag": "probe", "components": [{"type": "test_Probe", "value": 3}],
                                    "children": [{"name": "child", "active": false}]})");
    engine = content_.engine();
  }
  void TearDown() override { engine.reset(); }
  void write(const std::string& rel, const std::string& text) { content_.write(rel, text); }

  rd::test::TempContent content_{"rd-engine"};
  std::unique_ptr<rd::Engine> engine;
};

// The first frame runs at time 0, so 30 frames end at 29/60 s, just short of the due time, and the
// 31st runs at exactly 0.5 s.
TEST_F(EngineTest, TimedCallFiresOnFirstFrameAtOrAfterItsTime) {
  rd::Entity* e = engine->createEntity("e");
  auto* p = e->add<Probe>();
  p->invoke("ping", 0.5f);
  engine->runFrames(30);  // frames at 0 .. 29/60
  EXPECT_EQ(p->fired, 0);
  engine->step();  // the frame at 30/60 = 0.5 s
  EXPECT_EQ(p->fired, 1);
  EXPECT_NEAR(p->firedAt, 0.5, 1e-6);
  engine->runFrames(60);
  EXPECT_EQ(p->fired, 1);
}

TEST_F(EngineTest, RepeatingCallsRunUntilCancelledAndSurviveDeactivation) {
  rd::Entity* e = engine->createEntity("e");
  auto* p = e->add<Probe>();
  p->invokeRepeating("tick", 0.1f, 0.1f);
  p->invoke("ping", 5.0f);
  // 0.55 s are 33 frames, the last at 32/60 = 0.533 s, which covers five due times. The next 0.2 s
  // reach 44/60 = 0.733 s and add those at 0.6 and 0.7.
  engine->runSeconds(0.55);  // due at 0.1 .. 0.5
  EXPECT_EQ(p->repeats, 5);
  e->setActive(false);
  engine->runSeconds(0.2);
  EXPECT_EQ(p->repeats, 7) << "timed calls keep running while the entity is inactive";
  p->cancelInvoke();
  // Runs past the 5 s at which the one-off call was due, so that a call left standing would show.
  engine->runSeconds(6);
  EXPECT_EQ(p->repeats, 7);
  EXPECT_EQ(p->fired, 0) << "cancelling all also cancels one-off calls";
}

// Each wait may end no earlier than its time and less than one frame late. Unlike timed calls,
// which outlive deactivation, a routine ends for good when its entity is switched off.
TEST_F(EngineTest, RoutineWaitsThreeTimesAndEndsWithItsEntity) {
  rd::Entity* e = engine->createEntity("e");
  auto* p = e->add<Probe>();
  engine->step();
  double t0 = engine->time.time;
  p->startRoutine(p->threeWaits());
  engine->runSeconds(1);
  ASSERT_EQ(p->wakes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_GE(p->wakes[i], t0 + 0.1 * (i + 1) - 1e-6);
    EXPECT_LT(p->wakes[i], t0 + 0.1 * (i + 1) + 1.0 / 60);
  }

  p->wakes.clear();
  p->startRoutine(p->threeWaits());
  // 0.15 s leave room for the first wait of 0.1 s but not for the second, so the routine is
  // switched off in the middle of a wait.
  engine->runSeconds(0.15);
  e->setActive(false);
  engine->runSeconds(1);
  EXPECT_EQ(p->wakes.size(), 1u) << "deactivation ends the routine";
}

TEST_F(EngineTest, RemovalAfterDelayAndRefsReadEmptyAfterwards) {
  rd::Entity* e = engine->createEntity("e");
  // After the removal the plain pointer must not be used; the reference can still be asked and
  // then reads as empty.
  rd::EntityRef ref(e);
  engine->destroy(e, 0.5f);
  // The two runs stop on either side of the 0.5 s delay: 27 frames end at 26/60 = 0.433 s, and 6
  // more end at 32/60 = 0.533 s.
  engine->runSeconds(0.45);
  EXPECT_TRUE(ref);
  engine->runSeconds(0.1);
  EXPECT_FALSE(ref);
}

// start() waits for the next frame instead of running inside instantiate(), so code that spawns an
// entity can still set fields. Here its 42 replaces the template's 3 before start() reads it.
TEST_F(EngineTest, StartSeesFieldsSetBySpawningCode) {
  rd::Entity* e = engine->instantiate("probe", rd::Vec3(1, 2, 3));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "probe(Clone)");
  auto* p = e->get<Probe>();
  EXPECT_EQ(p->value, 3) << "the template's field";
  p->value = 42;
  engine->step();
  EXPECT_EQ(p->startValue, 42);
}

// A search through the engine skips inactive entities, even by full path, while a search from an
// entity also finds its inactive children.
TEST_F(EngineTest, FindSeesActiveEntitiesButParentsReachInactiveChildren) {
  rd::Entity* e = engine->instantiate("probe", rd::Vec3(0, 0, 0));
  EXPECT_EQ(engine->findWithTag("probe"), e);
  EXPECT_EQ(engine->find("probe(Clone)/child"), nullptr);
  EXPECT_NE(e->find("child"), nullptr);
  e->setActive(false);
  EXPECT_EQ(engine->findWithTag("probe"), nullptr);
}

TEST_F(EngineTest, SceneChangeKeepsPersistentEntitiesOnly) {
  ASSERT_TRUE(engine->loadSceneNow("a"));
  rd::Entity* keep = engine->find("keep");
  ASSERT_NE(keep, nullptr);
  keep->setPersistent(true);
  // This scene change is followed by a step before anything is checked, whereas loadSceneNow()
  // above has its entities ready on return.
  engine->loadScene("b");
  engine->step();
  EXPECT_EQ(engine->sceneName(), "b");
  // Compares pointers: the persistent entity is the same object after the change, not one built
  // again.
  EXPECT_EQ(engine->find("keep"), keep);
  EXPECT_EQ(engine->find("drop"), nullptr);
  EXPECT_NE(engine->find("fresh"), nullptr);
}

// Copies the entity as it is now, so the value is 9 and not the template's 3. The copy gets its
// own child, inactive ones included, and one more "(Clone)" after its name.
TEST_F(EngineTest, CopyingAnEntityCopiesItsHierarchy) {
  rd::Entity* e = engine->instantiate("probe", rd::Vec3(0, 0, 0));
  e->get<Probe>()->value = 9;
  rd::Entity* copy = engine->instantiate(*e, rd::Vec3(5, 0, 5), rd::Quat(1, 0, 0, 0));
  EXPECT_EQ(copy->name, "probe(Clone)(Clone)");
  EXPECT_EQ(copy->get<Probe>()->value, 9);
  ASSERT_NE(copy->find("child"), nullptr);
  EXPECT_NE(copy->find("child"), e->find("child"));
  EXPECT_FLOAT_EQ(copy->transform.position().x, 5);
}

// No scene uses this template, so templates are checked in their own right, and the check goes on
// after the first problem to report the second.
TEST_F(EngineTest, ContentErrorsNameTheFileAndField) {
  write("templates/bad.json",
        R"({"name": "bad", "components": [{"type": "test_Probe", "valu": 1}, {"type": "nope"}]})");
  rd::Engine fresh(content_.config());
  auto problems = fresh.validateContent();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("bad.json"), std::string::npos);
  EXPECT_NE(problems[0].find("\"valu\""), std::string::npos);
  EXPECT_NE(problems[1].find("\"nope\""), std::string::npos);
}

// Records its hooks in one shared log, under its label.
struct HookLog : rd::Component {
  // One list shared by all instances and kept between tests, so a test has to clear it before
  // reading its own entries.
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  std::string label;
  bool switchOffInUpdate = false;
  void start() override { log().push_back(label + ".start"); }
  // Logs before switching the entity off, so the update that did it still appears.
  void update() override {
    log().push_back(label + ".update");
    if (switchOffInUpdate) entity().setActive(false);
  }
  void lateUpdate() override { log().push_back(label + ".late"); }
  void onDestroy() override { log().push_back(label + ".destroy"); }
};

// The label is set after the component is attached, which is early enough because start() only
// runs in the next frame.
HookLog* hookLog(rd::Entity* e, const std::string& label) {
  auto* h = e->add<HookLog>();
  h->label = label;
  return h;
}

// Within a frame, all pending starts come first, then all updates, then all late updates. Each
// pass goes by the entities' creation order and, within an entity, by attachment order, not by
// when a component was added overall.
TEST_F(EngineTest, FrameHooksRunByEntityThenByAttachmentWhereverAComponentIsAdded) {
  HookLog::log().clear();
  rd::Entity* a = engine->createEntity("a");
  rd::Entity* b = engine->createEntity("b");
  hookLog(b, "b1");
  engine->step();
  // Added later to the older entity: still before b's.
  hookLog(a, "a1");
  hookLog(b, "b2");
  engine->step();
  // Skips the three entries of the first frame, when b1 alone logged its start, update and late
  // update.
  const std::vector<std::string> second(HookLog::log().begin() + 3, HookLog::log().end());
  EXPECT_EQ(second, (std::vector<std::string>{"a1.start", "b2.start", "a1.update", "b1.update", "b2.update", "a1.late",
                                              "b1.late", "b2.late"}));
  // A component that switches its entity off ends that entity's pass.
  HookLog::log().clear();
  // a1 now switches its entity off during the update pass. a2 has had its start by then but gets
  // no update, and neither of them gets a late update in that frame.
  a->get<HookLog>()->switchOffInUpdate = true;
  hookLog(a, "a2");
  engine->step();
  EXPECT_EQ(HookLog::log(),
            (std::vector<std::string>{"a2.start", "a1.update", "b1.update", "b2.update", "b1.late", "b2.late"}));
}

// An inactive entity's components get no start, and the pending one is kept. Switching on, off and
// on again before the next frame must not queue it twice.
TEST_F(EngineTest, AComponentSwitchedOffBeforeItsFirstFrameStartsOnceWhenSwitchedOn) {
  HookLog::log().clear();
  rd::Entity* e = engine->createEntity("e");
  hookLog(e, "h");
  e->setActive(false);
  engine->runFrames(3);
  EXPECT_TRUE(HookLog::log().empty());
  e->setActive(true);
  e->setActive(false);
  e->setActive(true);
  engine->runFrames(2);
  EXPECT_EQ(HookLog::log(), (std::vector<std::string>{"h.start", "h.update", "h.late", "h.update", "h.late"}));
}

// Removing a parent takes its child along, so the child is asked for twice here. Each onDestroy
// must still run once, the parent's first, whichever call came first.
TEST_F(EngineTest, ParentAndChildRemovedInOneFrameGoOnceEachInEitherOrder) {
  for (bool parentFirst : {true, false}) {
    HookLog::log().clear();
    rd::Entity* parent = engine->createEntity("parent");
    rd::Entity* child = engine->createEntity("child", parent);
    hookLog(parent, "p");
    hookLog(child, "c");
    engine->step();
    // Drops the entries of the first frame, leaving those of the removal.
    HookLog::log().clear();
    if (parentFirst) {
      engine->destroy(parent);
      engine->destroy(child);
    } else {
      engine->destroy(child);
      engine->destroy(parent);
    }
    engine->step();
    std::vector<std::string> ends;
    for (auto& l : HookLog::log())
      if (l.ends_with(".destroy")) ends.push_back(l);
    EXPECT_EQ(ends, (std::vector<std::string>{"p.destroy", "c.destroy"})) << parentFirst;
    EXPECT_EQ(engine->find("parent"), nullptr);
    // Nothing is left over, so the second round starts as empty as the first.
    EXPECT_EQ(engine->allEntities().size(), 0u);
  }
}

// A window that can be sent to the background.
struct ToggledBackend : rd::Backend {
  bool away = false;
  int waits = 0, draws = 0;
  bool headless() const override { return true; }
  void pollInput(rd::Engine&) override {}
  void draw(rd::Engine&) override { ++draws; }
  float frameDelta(rd::Engine&) override { return 1.0f / 60; }
  bool quitRequested() const override { return false; }
  int width() const override { return 800; }
  int height() const override { return 480; }
  bool suspended() const override { return away; }
  void waitWhileSuspended(rd::Engine&) override { ++waits; }
};

struct StepCounter : rd::System {
  int steps = 0;
  void physicsStep(float) override { ++steps; }
};

TEST_F(EngineTest, InTheBackgroundTheGameClockStandsStillAndTheSettingsAreSaved) {
  ToggledBackend backend;
  engine->setBackend(&backend);
  // The engine takes ownership of the system; the pointer kept here is only for reading its count.
  auto* physics = engine->addSystem(std::make_unique<StepCounter>());
  auto* p = engine->createEntity("e")->add<Probe>();
  p->invoke("ping", 0.25f);
  p->startRoutine(p->threeWaits());
  // Six frames end at 5/60 = 0.083 s, before the routine's first wake at 0.1 s and the call at
  // 0.25 s, so both are still pending when the window goes away.
  engine->runFrames(6);
  engine->storage.setInt("cameraZoom", 7);
  const std::filesystem::path settings = content_.root / "data/settings.json";
  // Removed so that finding the file later proves it was written on suspension and not before.
  std::filesystem::remove(settings);

  backend.away = true;
  const double time = engine->time.time;
  const int updates = p->updates, steps = physics->steps, draws = backend.draws;
  // A suspended step goes to the backend's wait and runs no update, physics or drawing, so 60
  // steps make 60 waits while the other counts stand still.
  for (int i = 0; i < 60; ++i) engine->step();
  EXPECT_TRUE(engine->suspended());
  EXPECT_EQ(backend.waits, 60);
  EXPECT_EQ(engine->time.time, time);
  EXPECT_EQ(p->updates, updates);
  EXPECT_EQ(physics->steps, steps);
  EXPECT_EQ(backend.draws, draws);
  EXPECT_EQ(p->fired, 0) << "a timed call waits for game time, not wall time";
  EXPECT_TRUE(p->wakes.empty());
  EXPECT_TRUE(std::filesystem::exists(settings)) << "written again on the way into the background";

  backend.away = false;
  engine->runSeconds(0.5);
  EXPECT_FALSE(engine->suspended());
  EXPECT_EQ(p->fired, 1);
  // The time away is left out altogether: the call and the first wake happen at the game times
  // they were set for.
  EXPECT_NEAR(p->firedAt, 0.25, 1e-6);
  ASSERT_EQ(p->wakes.size(), 3u);
  EXPECT_NEAR(p->wakes[0], 0.1, 1e-6);
}

// Two clocks are at work: the game clock drives timed calls, routines and physics and stops in a
// pause, while the run's clock goes on and runSeconds() counts by it.
TEST_F(EngineTest, WhilePausedTheGameClockStandsAndOnlyTheWindowsOverItRun) {
  auto* physics = engine->addSystem(std::make_unique<StepCounter>());
  auto* p = engine->createEntity("e")->add<Probe>();
  auto* window = engine->createEntity("pause")->add<PauseWindowProbe>();
  p->invoke("ping", 0.25f);  // due in the middle of the pause
  p->startRoutine(p->threeWaits());
  engine->runFrames(7);  // the routine's first wait ends in the frame at 0.1 s
  ASSERT_EQ(p->wakes.size(), 1u);

  engine->setPaused(true);
  const double time = engine->time.time, runTime = engine->time.runTime;
  const int updates = p->updates, steps = physics->steps, windowUpdates = window->updates;
  // Drawing random numbers during a pause would make the game's later course depend on how long
  // the pause lasted.
  const uint64_t draws = engine->random.drawCount();
  engine->runSeconds(1.0);  // by the run's clock, which goes on
  EXPECT_EQ(engine->time.time, time);
  EXPECT_EQ(engine->time.deltaTime, 0.0f);
  EXPECT_NEAR(engine->time.runTime, runTime + 1.0, 1e-6);
  EXPECT_EQ(p->updates, updates);
  EXPECT_EQ(physics->steps, steps);
  EXPECT_EQ(p->fired, 0) << "a timed call due during the pause waits for it to end";
  EXPECT_EQ(p->wakes.size(), 1u) << "so does a routine";
  // One second on the run's clock is 60 frames, and the window type gets both its update and its
  // late update in each.
  EXPECT_EQ(window->updates, windowUpdates + 60);
  EXPECT_EQ(window->lateUpdates, window->updates);
  EXPECT_EQ(engine->random.drawCount(), draws);
  // A window opened during the pause starts and runs at once.
  auto* late = engine->createEntity("settings")->add<PauseWindowProbe>();
  // A single frame is enough for start and the first update, although the game clock stands still.
  engine->step();
  EXPECT_EQ(late->updates, 1);

  engine->setPaused(false);
  // The game goes on from where it stopped, so this frame is at 7/60 s. The next nine reach 16/60
  // s and pass the due time of 15/60 = 0.25 s.
  engine->step();
  EXPECT_EQ(p->fired, 0) << "0.15 s of game time were left";
  engine->runSeconds(0.15);
  EXPECT_EQ(p->fired, 1);
  EXPECT_NEAR(p->firedAt, 0.25, 1e-6) << "on the game clock, which stood still";
  // One frame after the pause and nine in the 0.15 s make ten physics steps, with none made up for
  // the pause.
  EXPECT_EQ(physics->steps, steps + 10);
  engine->runSeconds(0.2);
  ASSERT_EQ(p->wakes.size(), 3u);
  EXPECT_NEAR(p->wakes[1], 0.2, 1e-6);
}

}  // namespace
