// The hero controller's per-frame step in its steady states: idle, aiming a
// bow between shots, holding a wand with no mana, and turning round. The
// counter allocs_per_step must read 0; the benchmark fails otherwise.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "app/game_setup.h"
#include "inventory/inventory.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "player/shooting.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {
// Times the controller's update() alone and counts the heap allocations made during it, by
// replacing the program's global operator new. Hero builds a game with the player in one pose, and
// stepOf runs the timed loop over it, reading the counter on both sides of each update. The four
// BM_ functions only give each pose its own benchmark name.
std::atomic<uint64_t> allocations{0};
}  // namespace

// The standard array and nothrow forms forward here by default, so they are counted too; direct
// malloc calls are not. malloc(0) may return null, which would look like a failure, so zero bytes
// are asked for as one.
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The memory came from malloc, so both forms of delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

enum class Pose { Idle, AimingBow, WandWithoutMana, TurningRound };

struct Hero {
  // Declared before the engine so that it is destroyed after it: the engine is given a pointer to
  // it.
  rd::HeadlessBackend backend;
  std::unique_ptr<rd::Engine> engine;
  shooting* controller = nullptr;

  explicit Hero(Pose pose) {
    // This state is global and outlives a Hero; without the resets a bow equipped for one pose
    // would carry over into the next.
    data::resetToDefaults();
    inventory::resetToDefaults();
    rd::EngineConfig cfg;
    cfg.dataDir = (std::filesystem::temp_directory_path() / "runedeep-bench-controller").string();
    std::filesystem::create_directories(cfg.dataDir);
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&backend);
    installGameSystems(*engine);
    engine->instantiate("UI/hud", rd::Vec3(0, 0, 0))->name = "Canvas";
    rd::Entity* hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
    hero->name = "player";
    engine->step();
    controller = hero->get<shooting>();
    rd::Entity* weapon = engine->createEntity("weapon");
    weapon->add<itemstats>();
    inventory::inv[2] = weapon;
    rd::Input& in = engine->input;
    switch (pose) {
      case Pose::Idle:
        break;
      case Pose::AimingBow:
        inventory::weapon_bowequipped = true;
        inventory::arrows = 10;
        controller->JoystickActivation();
        controller->nextFire = 1e9f;  // aiming, never due to shoot
        in.setAxis("HorizontalAttack", 1);
        in.setAxis("btjprsV", -1);
        break;
      case Pose::WandWithoutMana:
        inventory::weapon_wandequipped = true;
        data::currentmp = 0;
        controller->JoystickActivation();
        in.setAxis("HorizontalAttack", -1);
        break;
      // Nothing to set here: stepOf flips the axis before each update.
      case Pose::TurningRound:
        break;
    }
    // Whatever the first frame in the new pose allocates falls before the counting starts.
    engine->step();
  }
};

void stepOf(benchmark::State& state, Pose pose) {
  uint64_t setUp = allocations.load(std::memory_order_relaxed);
  Hero h(pose);
  // Building a Hero is bound to allocate, so an unchanged count means this operator new is not the
  // one in use, and a reading of 0 would prove nothing.
  if (allocations.load(std::memory_order_relaxed) == setUp)
    state.SkipWithError("the allocation counter is not in place");
  rd::Input& in = h.engine->input;
  uint64_t steps = 0, allocs = 0;
  for (auto _ : state) {
    // Set before the counter is read, so an allocation inside setAxis is not blamed on the
    // controller. Even steps give -1 and odd steps 1.
    if (pose == Pose::TurningRound) in.setAxis("Horizontal", steps % 2 ? 1.0f : -1.0f);
    uint64_t before = allocations.load(std::memory_order_relaxed);
    h.controller->update();
    allocs += allocations.load(std::memory_order_relaxed) - before;
    ++steps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps ? steps : 1);
  // Tests the total, not the average: 3 allocations in 1,000,000 steps would show as nearly 0 but
  // still fail.
  if (allocs) state.SkipWithError("the controller's step allocated");
}

void BM_ControllerIdle(benchmark::State& s) { stepOf(s, Pose::Idle); }
void BM_ControllerAimingBow(benchmark::State& s) { stepOf(s, Pose::AimingBow); }
void BM_ControllerWandWithoutMana(benchmark::State& s) { stepOf(s, Pose::WandWithoutMana); }
void BM_ControllerTurningRound(benchmark::State& s) { stepOf(s, Pose::TurningRound); }

BENCHMARK(BM_ControllerIdle);
BENCHMARK(BM_ControllerAimingBow);
BENCHMARK(BM_ControllerWandWithoutMana);
BENCHMARK(BM_ControllerTurningRound);

}  // namespace
