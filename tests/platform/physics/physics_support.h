/*
 * Runs an engine without a window, on frame lengths taken from a list rather than the clock, so
 * contact tests repeat exactly. Tests build entities with the fixture's helpers and step the
 * engine; recorders attached to those entities append what they hear to one shared log, which
 * tests then search as text. A test may call TearDown and SetUp itself to give each case a fresh
 * engine, after which entity pointers from the previous one are dead.
 */
#pragma once
// A bare engine with physics, and small builders for scenery and bodies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"

namespace physics_test {

// Frame deltas from a list, repeating its last entry.
class DeltaBackend : public rd::Backend {
 public:
  std::vector<float> deltas{1.0f / 60};
  size_t next = 0;
  bool headless() const override { return true; }
  void pollInput(rd::Engine&) override {}
  void draw(rd::Engine&) override {}
  float frameDelta(rd::Engine&) override {
    // With deltas {0.1, 0.02} the frames last 0.1, 0.02, 0.02 and so on. The list must hold at
    // least one entry, since size() - 1 wraps around on an empty one.
    float d = deltas[std::min(next, deltas.size() - 1)];
    ++next;
    return d;
  }
  bool quitRequested() const override { return false; }
  int width() const override { return 800; }
  int height() const override { return 480; }
};

// Writes every contact it hears as "receiver event other".
class Recorder : public rd::Component {
 public:
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(rd::Entity& o) override { put("enter", o); }
  void onTriggerStay(rd::Entity& o) override { put("stay", o); }
  void onTriggerExit(rd::Entity& o) override { put("exit", o); }
  void onCollisionEnter(rd::Entity& o) override { put("hit", o); }

 private:
  void put(const char* what, rd::Entity& o) {
    // The receiver appears by name only, the other side with its tag, as in "zone enter
    // mover/Pbody".
    if (log) log->push_back(entity().name + " " + what + " " + o.name + "/" + o.tag);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id separates test processes running side by side; the counter separates repeated
    // SetUp calls within one.
    dir_ = std::filesystem::temp_directory_path() /
           ("runedeep-physics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    rd::EngineConfig cfg;
    cfg.dataDir = dir_.string();
    cfg.seed = 7;
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&backend);
    rd::installPhysics(*engine);
  }
  void TearDown() override {
    // The engine goes first, while the backend and log it can reach still exist; clearing the log
    // afterwards drops anything recorded during destruction.
    engine.reset();
    log.clear();
    // Only the position rewinds: a list of deltas set by a test stays in place for its next SetUp.
    backend.next = 0;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  rd::PhysicsSystem& physics() { return *rd::PhysicsSystem::of(*engine); }

  // A box laid flat like the scenery pieces (turned 90 degrees about x).
  rd::Entity* box(const std::string& name, rd::Vec3 pos, rd::Vec3 size, bool trigger = false, bool ground = false) {
    rd::Entity* e = engine->createEntity(name);
    e->transform.setPosition(pos);
    e->transform.setEulerAngles({90, 0, 0});
    auto* c = e->add<rd::BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    c->isGround = ground;
    return e;
  }
  rd::Entity* ball(const std::string& name, rd::Vec3 pos, float radius, bool trigger = false) {
    rd::Entity* e = engine->createEntity(name);
    e->transform.setPosition(pos);
    auto* c = e->add<rd::CircleCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    return e;
  }
  rd::Rigidbody* body(rd::Entity* e, float mass = 1) {
    auto* rb = e->add<rd::Rigidbody>();
    rb->mass = mass;
    return rb;
  }
  Recorder* record(rd::Entity* e) {
    auto* r = e->add<Recorder>();
    r->log = &log;
    return r;
  }
  // A floor of ground pieces, 2 x 2 each, over cells [0, n) x [0, n) at height 1;
  // `hole` (row, column) is left out.
  void floor(int n, int holeR = -1, int holeC = -1) {
    // Rows run along x and columns along z, so n = 3 puts centres at 0, 2 and 4. The default hole
    // of -1 matches no cell.
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        if (r != holeR || c != holeC) box("ground", {2.0f * r, 1, 2.0f * c}, {2, 1, 2}, false, true);
  }
  size_t count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }

  DeltaBackend backend;
  std::unique_ptr<rd::Engine> engine;
  std::vector<std::string> log;

 private:
  std::filesystem::path dir_;
};

}  // namespace physics_test
