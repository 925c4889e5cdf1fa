// A real game frame on the largest floor of seeds 1-80 (seed 57, a rooms floor),
// reached as a new game reaches it: the prologue's hero, heads-up display and
// on-screen controls, then the dungeon scene; every spawner is woken, so the
// floor holds its monsters, which keep still (their behaviours off) but in the
// second case. Simulation and drawing are timed apart:
//
//   Simulate    one engine frame without drawing (a backend of the window's size)
//   SimulateMonstersAwake  the same with the monsters' behaviours on
//   DrawSoftware one frame drawn by SDL's software renderer into memory
//   DrawWindow  one frame drawn in a window by SDL's default (OpenGL) renderer;
//               needs a display (run under xvfb-run), skipped otherwise
//   FloorChange the floor change as the game makes it, over 1,000 seeds: the frame
//               that loads the scene and the first frame of the new floor
//
// Each reports the allocations per frame once warm (`news`: C++ operator new;
// `mallocs`: every malloc of the process, the libraries' included), the
// resident memory (`rss_mb`) and what of it the heap holds in use (`heap_mb`).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "dungeon/mobSpawner.h"
#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "state/data.h"

// ------------------------------------------------------------ counting allocator

namespace {
std::atomic<uint64_t> gNews{0};
std::atomic<uint64_t> gMallocs{0};
}  // namespace

void* operator new(std::size_t n) {
  gNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  gNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  gNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Every malloc of the process (SDL, the GL driver), counted on its way to glibc.
// Sanitizers bring their own allocator: there, only operator new is counted.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RD_NO_MALLOC_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RD_NO_MALLOC_COUNT 1
#endif
#ifndef RD_NO_MALLOC_COUNT
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}
#endif

namespace {

using clock_type = std::chrono::steady_clock;

// RUNEDEEP_BENCH_SEEDS overrides the count for a quick look.
const int kSeeds = [] {
  const char* s = std::getenv("RUNEDEEP_BENCH_SEEDS");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 1000;
}();

constexpr uint64_t kFloorSeed = 57;
constexpr int kWidth = 1280, kHeight = 768;

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double residentMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Simulation without drawing, against a view of the window's size.
class SizedHeadless : public rd::Backend {
 public:
  bool headless() const override { return true; }
  void pollInput(rd::Engine&) override {}
  void draw(rd::Engine&) override {}
  float frameDelta(rd::Engine&) override { return 1.0f / 60; }
  bool quitRequested() const override { return false; }
  int width() const override { return kWidth; }
  int height() const override { return kHeight; }
};

enum class Drawing { None, Software, Window, SoftwareWindow };

struct GameWorld {
  std::unique_ptr<rd::Backend> backend;
  rd::SdlBackend* sdl = nullptr;
  std::unique_ptr<rd::Engine> engine;
  std::filesystem::path dataDir;
  std::string error;

  // Monsters keep still unless asked: the floor's own cost, before any behaviour.
  explicit GameWorld(Drawing drawing, bool monstersAwake = false) {
    dataDir = std::filesystem::temp_directory_path() / ("runedeep-bench-frame-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    if (drawing == Drawing::None) {
      backend = std::make_unique<SizedHeadless>();
    } else {
      rd::SdlBackendOptions o;
      o.width = kWidth;
      o.height = kHeight;
      o.offscreen = drawing == Drawing::Software;
      o.software = drawing == Drawing::SoftwareWindow;
      o.fallBackToOffscreen = false;
      o.fixedDelta = 1.0f / 60;
      auto b = std::make_unique<rd::SdlBackend>(o);
      if (!b->ok()) {
        error = b->error();
        return;
      }
      sdl = b.get();
      backend = std::move(b);
    }
    data::resetToDefaults();
    inventory::resetToDefaults();
    data::startNewGame = true;
    // Hit points to last a long run: a death would end the floor.
    data::hp = 1'000'000;
    rd::EngineConfig cfg;
    cfg.dataDir = dataDir.string();
    cfg.seed = 7;
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(backend.get());
    installGameSystems(*engine);
    // The prologue makes the hero, the heads-up display and the controls, and hands out the starter items.
    engine->loadSceneNow("prologue");
    engine->runSeconds(1.5);
    enterFloor(kFloorSeed);
    wakeSpawners();
    engine->runFrames(2);
    if (!monstersAwake) stillMonsters();
    engine->runFrames(60);
  }
  ~GameWorld() {
    engine.reset();
    backend.reset();
    data::resetToDefaults();
    inventory::resetToDefaults();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // The floor change as the stairs make it: asked for in a frame, built at its end,
  // laid out by the floor's start in the next frame.
  void enterFloor(uint64_t seed) {
    engine->random.setSeed(seed);
    engine->loadScene("dungeon2");
    engine->step();
    engine->step();
  }

  // Every spawner but those within reach of the hero: a fight would not be a steady frame.
  void wakeSpawners() {
    rd::Entity* pbody = engine->findWithTag("Pbody");
    if (!pbody) return;
    rd::Vec3 hero = pbody->transform.position();
    std::vector<mobSpawner*> spawners;
    for (const auto& e : engine->allEntities()) {
      rd::Vec3 d = e->transform.position() - hero;
      if (auto* s = e->get<mobSpawner>(); s && e->activeInHierarchy() && d.x * d.x + d.z * d.z > 64)
        spawners.push_back(s);
    }
    for (mobSpawner* s : spawners) s->onTriggerEnter(*pbody);
  }

  // A monster's behaviours switched off, timed calls and routines too: its
  // pictures, colliders, body and statistics stay.
  void stillMonsters() {
    static const char* const keep[] = {"SpriteRenderer", "BoxCollider", "CircleCollider", "Rigidbody", "npc_data"};
    for (const auto& e : engine->allEntities()) {
      bool monster = false;
      for (rd::Entity* p = e.get(); p; p = p->parent()) monster = monster || p->tag == "enemy";
      if (!monster) continue;
      for (const auto& c : e->components())
        if (std::none_of(std::begin(keep), std::end(keep), [&](const char* k) { return c->typeName() == k; })) {
          // Timed calls and routines run on whatever the switch says.
          c->enabled = false;
          c->cancelInvoke();
          c->stopAllRoutines();
        }
    }
  }

  void report(benchmark::State& state) {
    int sprites = 0, monsters = 0;
    for (const auto& e : engine->allEntities()) {
      if (e->isRemoved() || !e->activeInHierarchy()) continue;
      if (e->tag == "enemy") ++monsters;
      for (const auto& c : e->components())
        if (dynamic_cast<rd::SpriteRenderer*>(c.get()) && c->enabled) ++sprites;
    }
    state.counters["entities"] = static_cast<double>(engine->allEntities().size());
    state.counters["sprites"] = sprites;
    state.counters["monsters"] = monsters;
    state.counters["rss_mb"] = residentMb();
    state.counters["heap_mb"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
    if (auto* physics = rd::PhysicsSystem::of(*engine)) {
      state.counters["bodies"] = static_cast<double>(physics->bodyCount());
      state.counters["fixtures"] = static_cast<double>(physics->fixtureCount());
      state.counters["ground"] = static_cast<double>(physics->groundCount());
      state.counters["waiting"] = static_cast<double>(physics->waitingCount());
    }
    state.SetLabel(engine->sceneName());
    if (sdl && sdl->renderer()) {
      const auto& s = sdl->renderer()->stats();
      state.counters["drawn"] = s.sprites;
      state.counters["batches"] = s.batches;
      state.counters["rebuilds"] = s.batchRebuilds;
      state.counters["widgets"] = s.widgets;
      state.counters["cached_canvases"] = s.cachedCanvases;
    }
  }
};

// Allocations per frame over `frames` warm frames of `frame`.
template <class F>
void countAllocations(benchmark::State& state, int frames, F frame) {
  uint64_t n0 = gNews.load(), m0 = gMallocs.load();
  for (int i = 0; i < frames; ++i) frame();
  state.counters["news"] = static_cast<double>(gNews.load() - n0) / frames;
  state.counters["mallocs"] = static_cast<double>(gMallocs.load() - m0) / frames;
}

void Simulate(benchmark::State& state) {
  GameWorld w(Drawing::None);
  for (auto _ : state) w.engine->step();
  countAllocations(state, 120, [&] { w.engine->step(); });
  w.report(state);
}
BENCHMARK(Simulate)->Unit(benchmark::kMicrosecond);

// The same floor with its monsters about their business (each kind's own
// benchmark is bench/monsters_frame.cpp).
void SimulateMonstersAwake(benchmark::State& state) {
  GameWorld w(Drawing::None, true);
  for (auto _ : state) w.engine->step();
  countAllocations(state, 120, [&] { w.engine->step(); });
  w.report(state);
}
BENCHMARK(SimulateMonstersAwake)->Unit(benchmark::kMicrosecond);

void draw(benchmark::State& state, Drawing drawing) {
  GameWorld w(drawing);
  if (!w.sdl) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  for (auto _ : state) w.sdl->draw(*w.engine);
  countAllocations(state, 120, [&] { w.sdl->draw(*w.engine); });
  w.report(state);
  // RUNEDEEP_BENCH_SCREENSHOT=FILE.png keeps the drawn frame, to see what was timed.
  if (const char* shot = std::getenv("RUNEDEEP_BENCH_SCREENSHOT")) w.sdl->screenshot(shot, nullptr);
}
void DrawSoftware(benchmark::State& state) { draw(state, Drawing::Software); }
void DrawWindow(benchmark::State& state) { draw(state, Drawing::Window); }
void DrawSoftwareWindow(benchmark::State& state) { draw(state, Drawing::SoftwareWindow); }
BENCHMARK(DrawSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawSoftwareWindow)->Unit(benchmark::kMillisecond);

// A whole frame, simulation and drawing, as the game runs it in a window.
void FrameWindow(benchmark::State& state) {
  GameWorld w(Drawing::Window);
  if (!w.sdl) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  for (auto _ : state) w.engine->step();
  countAllocations(state, 120, [&] { w.engine->step(); });
  w.report(state);
}
BENCHMARK(FrameWindow)->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void floorChange(benchmark::State& state, Drawing drawing) {
  GameWorld w(drawing);
  if (!w.engine) {
    state.SkipWithError(("no window: " + w.error).c_str());
    return;
  }
  // The thread's own processor time as well as the clock's: on a busy machine the
  // clock counts other programs' turns too.
  std::vector<double> ms, cpu;
  uint64_t worstSeed = 0;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      auto t0 = clock_type::now();
      double c0 = threadCpuMs();
      w.enterFloor(static_cast<uint64_t>(seed));
      double c = threadCpuMs() - c0;
      double t = std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
      if (cpu.empty() || c > *std::max_element(cpu.begin(), cpu.end())) worstSeed = static_cast<uint64_t>(seed);
      ms.push_back(t);
      cpu.push_back(c);
    }
  }
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
  state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
  state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
  state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
  state.counters["worst_seed"] = static_cast<double>(worstSeed);
  state.counters["over_frame"] =
      static_cast<double>(std::count_if(cpu.begin(), cpu.end(), [](double x) { return x > 1000.0 / 60; }));
  w.report(state);
}
void FloorChange(benchmark::State& state) { floorChange(state, Drawing::None); }
void FloorChangeSoftware(benchmark::State& state) { floorChange(state, Drawing::Software); }
BENCHMARK(FloorChange)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorChangeSoftware)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
