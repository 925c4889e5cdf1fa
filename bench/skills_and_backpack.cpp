// What the heaviest skill and the backpack screen cost: the whole ultimate
// explosion on the first floor (eight waves of 58 fires, the closing fires and
// the blast, 1.5 s of frames), and the backpack window opening over a full
// backpack (placing the window, its first frame and its closing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_setup.h"
#include "app/test_aids.h"
#include "inventory/inventory.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "player/shooting.h"
#include "state/data.h"

namespace {

struct Floor {
  rd::HeadlessBackend backend;
  std::unique_ptr<rd::Engine> engine;
  shooting* controller = nullptr;

  Floor() {
    data::resetToDefaults();
    inventory::resetToDefaults();
    rd::EngineConfig cfg;
    cfg.dataDir = (std::filesystem::temp_directory_path() / "runedeep-bench-skills").string();
    cfg.seed = 57;
    std::filesystem::create_directories(cfg.dataDir);
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&backend);
    installGameSystems(*engine);
    engine->instantiate("UI/hud", rd::Vec3(0, 0, 0))->name = "Canvas";
    engine->instantiate("UI/MobileSingleStickControl", rd::Vec3(0, 0, 0))->name = "MobileSingleStickControl";
    rd::Entity* hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
    hero->name = "player";
    engine->loadSceneNow("dungeon2");
    engine->runFrames(2);
    controller = engine->findWithTag("Player")->get<shooting>();
    std::string why;
    for (int k = 0; k < 21; ++k) giveItem(*engine, k % 3 ? "armor" : "weapon_wand", 10, k % 2, {}, why);
    equipBackpackSlot(0, why);
    data::totalhp = data::currenthp = 1000000;  // the blast burns him: he must live through it
  }
};

void BM_UltimateExplosion(benchmark::State& state) {
  Floor f;
  for (auto _ : state) {
    f.controller->ueskillready = true;
    data::currentmp = data::totalmp = 100;
    f.controller->SkillUE();
    f.engine->runSeconds(1.5);
  }
  state.counters["entities_after"] = static_cast<double>(f.engine->allEntities().size());
}
BENCHMARK(BM_UltimateExplosion)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BackpackOpenAndClose(benchmark::State& state) {
  Floor f;
  for (auto _ : state) {
    f.controller->OpenBackpack();
    f.engine->step();
    f.engine->destroy(f.engine->findWithTag("backpackwindow"));
    f.engine->step();
  }
}
BENCHMARK(BM_BackpackOpenAndClose)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
