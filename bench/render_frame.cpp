// One frame drawn by the desktop front end with SDL's software renderer into
// an offscreen surface: the village as the game shows it, and a full 50 x 50
// floor of pieces, batched as static and drawn one by one.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_setup.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/ui_input.h"

namespace {

// Times SdlBackend::draw on a scene that no longer changes. Frame owns an offscreen backend and an
// engine joined to it; each benchmark fills the engine with a scene, runs a few whole frames, and
// then only draws in the timed loop. The renderer's own statistics are reported afterwards, so a
// time can be read against the number of sprites and batches behind it.
struct Frame {
  Frame(int w, int h) {
    rd::SdlBackendOptions o;
    o.width = w;
    o.height = h;
    o.offscreen = true;
    o.fixedDelta = 1.0f / 60;
    backend = std::make_unique<rd::SdlBackend>(o);
    engine = std::make_unique<rd::Engine>();
    engine->setBackend(backend.get());
  }
  void report(benchmark::State& state) {
    const auto& s = backend->renderer()->stats();
    state.counters["sprites"] = s.sprites;
    state.counters["batches"] = s.batches;
    state.counters["batched"] = s.staticSprites;
    state.counters["widgets"] = s.widgets;
  }
  // The backend must stay declared before the engine: members are destroyed in reverse order, and
  // the engine holds a plain pointer to the backend.
  std::unique_ptr<rd::SdlBackend> backend;
  std::unique_ptr<rd::Engine> engine;
};

void villageFrame(benchmark::State& state) {
  Frame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  installGameSystems(*f.engine);
  // A missing scene is reported as an error, so that an empty picture is not timed as if it were
  // the village.
  if (!f.engine->loadSceneNow("village")) {
    state.SkipWithError("no village scene");
    return;
  }
  // No engine step follows these, so the timed draws all show the same moment of the village.
  f.engine->runFrames(3);
  for (auto _ : state) f.backend->draw(*f.engine);
  f.report(state);
}
BENCHMARK(villageFrame)->Args({800, 480})->Args({1280, 720})->Unit(benchmark::kMillisecond);

// state.range(2): static pieces; state.range(3): camera zoom (orthographic size).
void floorFrame(benchmark::State& state) {
  Frame f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  rd::installFrontEndSystems(*f.engine);
  auto tiles = f.engine->assets.textureFolder("village");
  std::shared_ptr<rd::Texture> pick[3] = {f.engine->assets.texture("village/grass1"),
                                          f.engine->assets.texture("village/dirt"),
                                          f.engine->assets.texture("village/cobblestone")};
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 50; ++c) {
      rd::Entity* e = f.engine->createEntity("ground1616");
      e->transform.setLocalPosition({2.0f * r, 1, 2.0f * c});
      e->transform.setLocalEulerAngles({90, 0, 0});
      auto* s = e->add<rd::SpriteRenderer>();
      // 7 and 13 both leave 1 when divided by 3, so the index equals (r + c) % 3: cells (0,0),
      // (0,1) and (0,2) take 0, 1 and 2. The textures run in diagonals and no two side-by-side
      // pieces share one.
      s->texture = pick[(r * 7 + c * 13) % 3];
      s->isStatic = state.range(2) != 0;
    }
  rd::Entity* cam = f.engine->createEntity("Main Camera");
  cam->tag = "MainCamera";
  // Over the middle of the floor, whose pieces stand from 0 to 98 on both axes.
  cam->transform.setLocalPosition({50, 20, 50});
  cam->add<rd::Camera>()->orthographicSize = static_cast<float>(state.range(3));
  f.engine->runFrames(2);
  for (auto _ : state) f.backend->draw(*f.engine);
  f.report(state);
}
// The rows come in pairs that differ only in the static flag, so each pair shows what batching
// changes at one window size and zoom. Zoom 25 brings far more pieces into view than 5.
BENCHMARK(floorFrame)
    ->ArgNames({"w", "h", "static", "zoom"})
    ->Args({800, 480, 1, 5})
    ->Args({800, 480, 0, 5})
    ->Args({1280, 720, 1, 5})
    ->Args({1280, 720, 0, 5})
    ->Args({1280, 720, 1, 25})
    ->Args({1280, 720, 0, 25})
    ->Unit(benchmark::kMillisecond);

}  // namespace
