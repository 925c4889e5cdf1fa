// Drawing one frame of a full dungeon floor with SDL's software renderer while
// everything animates: every monster awake with its loop, and around the hero a
// steady stream of effects as a busy fight leaves them (blood puffs, bodies
// crumbling pixel by pixel, flying pixels, spinning coins, teleport sparks,
// ripples and smoke). Only the drawing is timed; the frame's rules run untimed
// between two drawings, so pictures change as they do in play.
// Target: 4 ms a frame at the default zoom.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "awake_floor.h"
#include "dungeon/dungeon_functions.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "state/data.h"

namespace {

const char* const kKinds[] = {"enemy_weakBat",     "enemy_skeleton", "enemy_armedSkeleton", "enemy_orc",
                              "enemy_orcNaked",    "enemy_cyclops",  "enemy_hipman",        "enemy_karateman",
                              "enemy_littleDevil", "enemy_mummy",    "enemy_viper",         "enemy_twohead",
                              "enemy_slime",       "enemy_bigeye",   "enemy_snail",         "enemy_weakspider"};

// One effect placed every `every` frames somewhere within `spread` of the hero,
// removed after `life` seconds unless it ends itself first.
struct Stream {
  const char* name;
  int every;
  float spread;
  float life;  // 0: it ends by itself
};
// A hard fight: a kill every second, each leaving its body (crumbling for
// 10 to 15 s, under its blood puff) and two coins; monsters blinking about;
// struck chests shedding pixels; a bomb every 2 s with its smoke (six clouds)
// and fires; ripples.
const Stream kStreams[] = {
    {"corpse", 60, 6, 0},    {"goldcoin", 30, 5, 4},  {"enemies/teleport_puff", 30, 6, 0},
    {"bloodpixel", 8, 4, 6}, {"smoke-fog", 20, 5, 0}, {"debris/fire", 24, 5, 0},
    {"wave", 30, 6, 0},
};

struct AnimatedFloor {
  rd::HeadlessBackend rules;
  std::unique_ptr<rd::SdlBackend> screen;
  std::unique_ptr<rd::Engine> engine;
  rd::Entity* hero = nullptr;
  int monsters = 0;
  std::vector<const Stream*> streams;  // those whose templates this content has

  ~AnimatedFloor() {
    std::string dir = engine->storage.dataPath();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  AnimatedFloor(int layoutDraw, float zoom, bool effects) {
    rd::SdlBackendOptions o;
    o.offscreen = true;
    o.fixedDelta = 1.0f / 60;
    screen = std::make_unique<rd::SdlBackend>(o);
    data::resetToDefaults();
    data::dungeondifficulty = 25;
    rd::EngineConfig cfg;
    cfg.seed = 7;
    // The floor autosaves: into a folder of its own, never the player's.
    cfg.dataDir = bench::scratchDataDir("animated");
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&rules);
    installGameSystems(*engine);
    hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
    hero->setPersistent(true);
    general_functions::ChangeDungeonTheme(0);
    engine->random.script({99, static_cast<double>(layoutDraw)});  // keep the theme, pick the layout
    engine->loadSceneNow("dungeon2");
    engine->step();
    if (rd::Entity* cam = engine->findWithTag("MainCamera"))
      if (auto* c = cam->get<rd::Camera>()) c->orthographicSize = zoom;
    monsters = bench::wakeSpawners(*engine, kKinds);
    for (const Stream& s : kStreams)
      if (effects && (std::string(s.name) == "corpse" || engine->assets.templateDocument(s.name)))
        streams.push_back(&s);
    // Long enough for every stream to reach its steady number.
    for (int f = 0; f < 900; ++f) step();
  }

  void place(const Stream& s) {
    rd::Random& r = engine->random;
    rd::Vec3 at =
        hero->transform.position() + rd::Vec3(r.rangeF(-s.spread, s.spread), 0, r.rangeF(-s.spread, s.spread));
    at.y = 2;
    std::string name = s.name;
    if (name == "corpse") name = std::string("effects/corpses/") + kKinds[r.range(0, std::size(kKinds) - 1)];
    rd::Entity* e = engine->instantiate(name, at);
    if (e && s.life > 0) engine->destroy(e, s.life);
  }

  // The frame's rules, without drawing.
  void step() {
    // The crowd would kill the hero and send him home: he stays on the floor.
    data::totalhp = data::currenthp = 1000000;
    uint64_t f = engine->time.frameCount;
    for (const Stream* s : streams)
      if (f % s->every == 0) place(*s);
    engine->step();
  }
};

void AnimatedFloorDraw(benchmark::State& state, int layoutDraw) {
  float zoom = static_cast<float>(state.range(0));
  AnimatedFloor floor(layoutDraw, zoom, state.range(1) != 0);
  if (!floor.screen->ok()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  for (auto _ : state) {
    floor.step();
    auto t0 = std::chrono::steady_clock::now();
    floor.screen->draw(*floor.engine);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const auto& s = floor.screen->renderer()->stats();
  state.counters["monsters"] = floor.monsters;
  state.counters["entities"] = static_cast<double>(floor.engine->allEntities().size());
  state.counters["sprites"] = s.sprites;
  state.counters["batched"] = s.staticSprites;
  state.counters["particles"] = s.particles;
  state.counters["effects"] = static_cast<double>(floor.streams.size());
  if (floor.engine->sceneName() != "dungeon2") state.SkipWithError("the hero left the floor");
}
// Zoom 5 is the game's default, 12 the farthest the character screen allows;
// effects 0 draws the same floor with its monsters only, for comparison.
void cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"zoom", "effects"})->Args({5, 1})->Args({12, 1})->Args({5, 0});
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(AnimatedFloorDraw, rooms, 80)->Apply(cases);
BENCHMARK_CAPTURE(AnimatedFloorDraw, irregular, 40)->Apply(cases);
BENCHMARK_CAPTURE(AnimatedFloorDraw, labirynth, 10)->Apply(cases);

}  // namespace
