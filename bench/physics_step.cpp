// One physics frame (1/60 s) over a 50 x 50 floor of scenery pieces, 60 moving
// bodies and 30 trigger zones.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"

namespace {

// Times the physics step by itself on a scene made entirely in code. The World constructor lays
// the pieces, scatters zones and bodies, and runs a warm-up, so the timed loop begins with things
// already moving. Placement and later pushes draw from one engine random stream with a fixed seed,
// so adding, removing or reordering a draw changes the scene that is measured. The layout alone
// sets the three benchmarks apart.
enum class Layout {
  Floor,    // ground pieces with a wall round the edge
  Dungeon,  // one cell in four a wall piece, the rest ground
  Solid,    // every piece a solid post in the Box2D world
};

struct World {
  std::unique_ptr<rd::Engine> engine;
  rd::PhysicsSystem* physics = nullptr;
  std::vector<rd::Rigidbody*> bodies;
  rd::Entity* walker = nullptr;
  rd::Entity* pusher = nullptr;
  // Counts warm-up steps too; the pushes, the pusher's place and the walker's turns are all worked
  // out from it.
  int frame = 0;

  explicit World(Layout layout) {
    rd::EngineConfig cfg;
    cfg.dataDir = (std::filesystem::temp_directory_path() / "runedeep-bench-physics").string();
    std::filesystem::create_directories(cfg.dataDir);
    cfg.seed = 99;
    engine = std::make_unique<rd::Engine>(cfg);
    rd::installPhysics(*engine);
    physics = rd::PhysicsSystem::of(*engine);
    rd::Random& rnd = engine->random;
    const int n = 50;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        bool edge = r == 0 || c == 0 || r == n - 1 || c == n - 1;
        // The tests short-circuit, so only Dungeon draws here, once for each of its 48 x 48 inner
        // cells. Floor and Solid therefore scatter their zones and bodies alike, and Dungeon
        // scatters them differently.
        bool wall = edge || (layout == Layout::Dungeon && rnd.range(0, 3) == 0);
        rd::Entity* e = engine->createEntity(wall ? "wall" : "ground");
        e->transform.setPosition({2.0f * r, wall ? 2.0f : 1.0f, 2.0f * c});
        e->transform.setEulerAngles({90, 0, 0});
        auto* box = e->add<rd::BoxCollider>();
        // The edge keeps its full-size wall boxes in this layout as well; only inner pieces shrink
        // to posts, and their isGround stays at its default.
        if (layout == Layout::Solid && !edge) {
          box->size = {0.6f, 1, 0.6f};
        } else {
          box->size = {2, 1, 2};
          box->isGround = !wall;
        }
      }
    for (int i = 0; i < 30; ++i) {
      rd::Entity* e = engine->createEntity("zone");
      e->transform.setPosition({2.0f * rnd.range(2, n - 3), 2, 2.0f * rnd.range(2, n - 3)});
      auto* box = e->add<rd::BoxCollider>();
      box->size = {2.4f, 1, 2.4f};
      box->isTrigger = true;
    }
    // 58 loose bodies, a kinematic one moved by its transform, a walking hero.
    for (int i = 0; i < 58; ++i) {
      rd::Entity* e = engine->createEntity("body");
      // Pieces stand at even coordinates, so the + 1 starts a body midway between them, clear of
      // the posts in the Solid layout.
      e->transform.setPosition({2.0f * rnd.range(2, n - 3) + 1, 2, 2.0f * rnd.range(2, n - 3) + 1});
      e->add<rd::CircleCollider>()->radius = 0.3f;
      auto* rb = e->add<rd::Rigidbody>();
      rb->useGravity = i % 2 == 0;
      // Each multiple of four is also even, so the 15 continuous bodies all have gravity; 14 more
      // have gravity alone and 29 have neither.
      rb->continuous = i % 4 == 0;
      bodies.push_back(rb);
    }
    pusher = engine->createEntity("pusher");
    pusher->transform.setPosition({50, 2, 50});
    pusher->add<rd::BoxCollider>()->size = {1, 1, 1};
    pusher->add<rd::Rigidbody>()->isKinematic = true;
    walker = engine->createEntity("player");
    walker->transform.setPosition({51, 3, 51});
    walker->add<rd::CircleCollider>()->radius = 0.55f;
    walker->add<rd::Rigidbody>();
    walker->add<rd::CharacterMovement>();
    engine->input.setAxis("Horizontal", 1);
    engine->input.setAxis("Vertical", 0.5f);
    // Must come last, since step() uses the bodies, the pusher and the input set above. It leaves
    // frame at 120, so the first timed step both pushes the bodies and turns the walker.
    for (int i = 0; i < 120; ++i) step();
  }

  void step() {
    // Keep everything on the move: fresh pushes now and then, as fights do.
    if (frame % 30 == 0)
      for (rd::Rigidbody* rb : bodies) rb->addImpulse({engine->random.rangeF(-6, 6), 0, engine->random.rangeF(-6, 6)});
    float t = static_cast<float>(frame) / 60;
    // A circle of radius 10 round (50, 50): at t = 0 it stands at (50, 60), and a lap takes about
    // 377 frames.
    pusher->transform.setPosition({50 + 10 * std::sin(t), 2, 50 + 10 * std::cos(t)});
    if (frame % 120 == 0) engine->input.setAxis("Horizontal", -engine->input.axis("Horizontal"));
    ++frame;
    // Called directly instead of engine->step(), to keep the rest of an engine frame out of the
    // time.
    physics->physicsStep(1.0f / 60);
  }
};

void physicsStep(benchmark::State& state, Layout layout) {
  World w(layout);
  for (auto _ : state) w.step();
  state.counters["bodies"] = static_cast<double>(w.physics->bodyCount());
  state.counters["fixtures"] = static_cast<double>(w.physics->fixtureCount());
  state.counters["ground"] = static_cast<double>(w.physics->groundCount());
}

BENCHMARK_CAPTURE(physicsStep, floor, Layout::Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(physicsStep, dungeon, Layout::Dungeon)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(physicsStep, solid, Layout::Solid)->Unit(benchmark::kMicrosecond);

}  // namespace
