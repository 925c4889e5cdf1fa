// One frame of play on a full floor with every monster awake and after the hero:
// physics with its contacts, every behaviour, the hero's controller, visibility.
// Target: 0.5 ms a frame (3 % of a 60 Hz frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "awake_floor.h"
#include "dungeon/dungeon_functions.h"
#include "dungeon/initiateDungeon2.h"
#include "enemies/enemy_skeleton_behaviour.h"
#include "enemies/enemy_slime_behaviour.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "platform/visibility.h"
#include "state/data.h"

namespace {

// Kinds that walk at the hero, so that all of them close in and crowd him.
const char* const kKinds[] = {"enemy_weakBat",     "enemy_skeleton", "enemy_armedSkeleton", "enemy_orc",
                              "enemy_orcNaked",    "enemy_cyclops",  "enemy_hipman",        "enemy_karateman",
                              "enemy_littleDevil", "enemy_mummy",    "enemy_viper",         "enemy_twohead",
                              "enemy_slime"};

// The crowd would kill the hero within a second at this depth, and a death ends the floor:
// his health is made whole again every frame.
struct Unbeaten : rd::Component {
  void update() override { data::currenthp = data::totalhp; }
};

struct Floor {
  rd::HeadlessBackend backend;
  std::unique_ptr<rd::Engine> engine;
  int monsters = 0;

  ~Floor() {
    std::string dir = engine->storage.dataPath();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  explicit Floor(int layoutDraw, bool wake = true) {
    data::resetToDefaults();
    data::dungeondifficulty = 25;
    data::hp = 1'000'000;
    rd::EngineConfig cfg;
    cfg.seed = 7;
    cfg.dataDir = bench::scratchDataDir("monsters");
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&backend);
    installGameSystems(*engine);
    rd::Entity* hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
    hero->setPersistent(true);
    hero->add<Unbeaten>();
    general_functions::ChangeDungeonTheme(0);
    engine->random.script({99, static_cast<double>(layoutDraw)});  // keep the theme, pick the layout
    engine->loadSceneNow("dungeon2");
    engine->step();
    // Every spawner becomes a monster at once, awake.
    if (wake) monsters = bench::wakeSpawners(*engine, kKinds);
    engine->runFrames(2);
  }
};

// The mean distance from the monsters to the hero: it must fall while they follow.
double meanDistance(rd::Engine& engine) {
  rd::Entity* hero = engine.findWithTag("Player");
  double sum = 0;
  int n = 0;
  for (rd::Entity* m : engine.findAllWithTag("enemy")) {
    if (!m->get<enemy_skeleton_behaviour>() && !m->get<enemy_slime_behaviour>()) continue;
    rd::Vec3 d = m->transform.position() - hero->transform.position();
    sum += std::sqrt(d.x * d.x + d.z * d.z);
    ++n;
  }
  return n ? sum / n : 0;
}

void Frame(benchmark::State& state, int layoutDraw) {
  Floor floor(layoutDraw);
  double before = meanDistance(*floor.engine);
  for (auto _ : state) floor.engine->step();
  state.counters["distance_before"] = before;
  state.counters["distance_after"] = meanDistance(*floor.engine);
  state.counters["monsters"] = floor.monsters;
  if (floor.engine->sceneName() != "dungeon2") state.SkipWithError("the floor ended");
  state.counters["entities"] = static_cast<double>(floor.engine->allEntities().size());
}
BENCHMARK_CAPTURE(Frame, rooms, 80)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK_CAPTURE(Frame, irregular, 40)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK_CAPTURE(Frame, labirynth, 10)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The floor as the hero finds it (monsters asleep in their spawners) while he walks
// about: nearly every piece stands still, so a frame should cost what moves.
// afterDrawing: a window's frame draws between two simulations and leaves the caches
// full of its own picture (1280 x 800 pixels, 4 MB); so it is written over, untimed.
void Walking(benchmark::State& state, int layoutDraw, bool afterDrawing) {
  Floor floor(layoutDraw, /*wake=*/false);
  std::vector<uint32_t> picture(afterDrawing ? 1280 * 800 : 0);
  rd::Input& in = floor.engine->input;
  rd::Entity* hero = floor.engine->findWithTag("Player");
  rd::Vec3 start = hero->transform.position();
  // Round a square, a second a side, so he stays among the same few rooms.
  const float dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  uint64_t frame = 0;
  for (auto _ : state) {
    const float* d = dirs[(frame++ / 60) % 4];
    in.setAxis("Horizontal", d[0]);
    in.setAxis("Vertical", d[1]);
    if (afterDrawing) {
      state.PauseTiming();
      for (size_t i = 0; i < picture.size(); ++i) picture[i] += static_cast<uint32_t>(i + frame);
      benchmark::DoNotOptimize(picture.data());
      state.ResumeTiming();
    }
    floor.engine->step();
  }
  rd::Vec3 moved = hero->transform.position() - start;
  state.counters["hero_moved"] = std::sqrt(moved.x * moved.x + moved.z * moved.z);
  if (auto* vis = floor.engine->system<rd::VisibilitySystem>()) {
    state.counters["sprites"] = static_cast<double>(vis->sprites().size());
    state.counters["moving_sprites"] = static_cast<double>(vis->sprites().movingCount());
  }
  if (floor.engine->sceneName() != "dungeon2") state.SkipWithError("the floor ended");
  state.counters["entities"] = static_cast<double>(floor.engine->allEntities().size());
}
BENCHMARK_CAPTURE(Walking, irregular, 40, false)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK_CAPTURE(Walking, rooms, 80, false)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK_CAPTURE(Walking, irregular_after_drawing, 40, true)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
