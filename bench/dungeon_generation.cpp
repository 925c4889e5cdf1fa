// Dungeon floors: each layout generated on its own grid, and whole floors laid
// out on the dungeon scene (layout, building from the pools, placing, theme).
// Every case runs 1,000 seeds and reports the median and the worst floor in
// milliseconds; the cave also reports how many walks its floors took. Wall time
// counts whatever else the machine runs; the cpu_ counters take this thread's own
// time, which a busy machine leaves alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numeric>
#include <vector>

#include "app/game_setup.h"
#include "dungeon/dungeon_functions.h"
#include "dungeon/dungeon_layout.h"
#include "dungeon/initiateDungeon2.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "platform/random.h"
#include "state/data.h"

namespace {

// RUNEDEEP_BENCH_SEEDS overrides the count for a quick look.
const int kSeeds = [] {
  const char* s = std::getenv("RUNEDEEP_BENCH_SEEDS");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 1000;
}();

using clock_type = std::chrono::steady_clock;

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One floor's wall and CPU time, from its construction to record().
struct Timer {
  clock_type::time_point wall = clock_type::now();
  double cpu = threadCpuMs();
};
std::vector<double> cpuMs;  // filled beside each case's wall times, cleared by report()

double msSince(const Timer& t0) {
  cpuMs.push_back(threadCpuMs() - t0.cpu);
  return std::chrono::duration<double, std::milli>(clock_type::now() - t0.wall).count();
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void report(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["worst_ms"] = *std::max_element(ms.begin(), ms.end());
  state.counters["over_frame"] =
      static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double x) { return x > 1000.0 / 60; }));
  if (!cpuMs.empty()) {
    state.counters["cpu_median_ms"] = percentile(cpuMs, 0.5);
    state.counters["cpu_p99_ms"] = percentile(cpuMs, 0.99);
    state.counters["cpu_worst_ms"] = *std::max_element(cpuMs.begin(), cpuMs.end());
  }
  cpuMs.clear();
}

void reportAttempts(benchmark::State& state, const std::vector<double>& attempts) {
  state.counters["walks_median"] = percentile(attempts, 0.5);
  state.counters["walks_p90"] = percentile(attempts, 0.9);
  state.counters["walks_p99"] = percentile(attempts, 0.99);
  state.counters["walks_max"] = *std::max_element(attempts.begin(), attempts.end());
  state.counters["walks_mean"] = std::accumulate(attempts.begin(), attempts.end(), 0.0) / attempts.size();
}

// ------------------------------------------------------------ layouts alone

void Labyrinth(benchmark::State& state) {
  dungeonGrid grid;
  std::vector<double> ms;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      rd::Random random(seed);
      const Timer t0;
      dungeon_layout::carveLabirynth(grid, random);
      ms.push_back(msSince(t0));
    }
  }
  report(state, ms);
}
BENCHMARK(Labyrinth)->Iterations(1)->Unit(benchmark::kMillisecond);

void Cave(benchmark::State& state) {
  dungeonGrid grid;
  std::vector<double> ms, attempts;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      rd::Random random(seed);
      int walks = 0;
      const Timer t0;
      dungeon_layout::walkCave(grid, 50, 50, random, &walks);
      ms.push_back(msSince(t0));
      attempts.push_back(walks);
    }
  }
  report(state, ms);
  reportAttempts(state, attempts);
}
BENCHMARK(Cave)->Iterations(1)->Unit(benchmark::kMillisecond);

void Rooms(benchmark::State& state) {
  dungeonGrid grid;
  std::vector<double> ms;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      rd::Random random(seed);
      const Timer t0;
      dungeon_layout::carveRooms(grid, 50, 50, random);
      ms.push_back(msSince(t0));
    }
  }
  report(state, ms);
}
BENCHMARK(Rooms)->Iterations(1)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ whole floors

struct World {
  rd::HeadlessBackend backend;
  std::unique_ptr<rd::Engine> engine;
  World() {
    data::resetToDefaults();
    rd::EngineConfig cfg;
    cfg.seed = 1;
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&backend);
    installGameSystems(*engine);
    engine->instantiate("player", rd::Vec3(0, 3, 0));
    general_functions::ChangeDungeonTheme(0);
  }
};

// The layout draw picks the kind: below 20 a labyrinth, below 60 a cave, else rooms.
void Floor(benchmark::State& state, int layoutDraw) {
  World world;
  rd::Engine& engine = *world.engine;
  std::vector<double> ms, attempts;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      state.PauseTiming();
      engine.loadSceneNow("dungeon2");
      auto* floor = engine.find("dungeon")->get<initiateDungeon2>();
      engine.random.setSeed(seed);
      engine.random.script({99, static_cast<double>(layoutDraw)});  // keep the theme, pick the layout
      state.ResumeTiming();
      const Timer t0;
      floor->initiate();
      ms.push_back(msSince(t0));
      attempts.push_back(floor->caveAttempts);
    }
  }
  report(state, ms);
  if (layoutDraw >= 20 && layoutDraw < 60) reportAttempts(state, attempts);
  state.counters["walls_used"] = engine.find("dungeon")->get<initiateDungeon2>()->wallPointer;
}
BENCHMARK_CAPTURE(Floor, labirynth, 10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, irregular, 40)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, rooms, 80)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
