// Generating items with their pictures: whole items from the two random-item
// templates (placing the copy, generation, picture, marker), the generation
// step alone, and the two picture operations.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/game_setup.h"
#include "items/item_sprites.h"
#include "items/itemgeneration.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "skins/palette.h"
#include "state/data.h"
#include "state/itemstats.h"

namespace {

struct World {
  rd::HeadlessBackend backend;
  std::unique_ptr<rd::Engine> engine;
  World() {
    rd::EngineConfig cfg;
    cfg.seed = 7;
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&backend);
    installGameSystems(*engine);
    engine->createEntity("LoadColors")->add<LoadColors>();
    engine->step();
    data::level = 10;
  }
  void clear() {
    for (auto& e : engine->allEntities())
      if (!e->parent() && e->name != "LoadColors") engine->destroy(e.get());
    engine->step();
  }
};

World& world() {
  static World w;
  return w;
}

constexpr int kItems = 10000;
constexpr int kBatch = 250;  // items lying in the scene at once

// 10,000 items, one in four epic, as monsters and chests drop them.
void BM_GenerateItems(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (int done = 0; done < kItems; done += kBatch) {
      for (int i = 0; i < kBatch; ++i) w.engine->instantiate((done + i) % 4 ? "Item" : "itemEpic", rd::Vec3(0, 2, 0));
      w.engine->step();
      w.clear();
    }
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_GenerateItems)->Unit(benchmark::kMillisecond);

// Only the generation step of equipment items (kind preset), without placing copies.
void BM_GenerationStepOnly(benchmark::State& state) {
  World& w = world();
  static const char* kinds[] = {"armor", "helmet", "shield", "weapon", "weapon_bow", "weapon_wand"};
  std::vector<itemgeneration*> items;
  for (auto _ : state) {
    state.PauseTiming();
    items.clear();
    for (int i = 0; i < kBatch; ++i) {
      rd::Entity* e = w.engine->instantiate(i % 4 ? "Item" : "itemEpic", rd::Vec3(0, 2, 0));
      e->get<itemstats>()->typeOfItem = kinds[i % 6];
      items.push_back(e->get<itemgeneration>());
    }
    state.ResumeTiming();
    for (itemgeneration* g : items) g->generate();
    state.PauseTiming();
    w.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_GenerationStepOnly)->Unit(benchmark::kMicrosecond);

void BM_Recolour(benchmark::State& state) {
  World& w = world();
  auto base = w.engine->assets.textureFolder("qelmSprites/Items/armor").at(0);
  for (auto _ : state) benchmark::DoNotOptimize(general_functions::rerolltexture(*base, 16));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Recolour);

void BM_SpliceAndRecolour(benchmark::State& state) {
  World& w = world();
  auto base = w.engine->assets.textureFolder("qelmSprites/Items/weapon").at(0);
  for (auto _ : state) benchmark::DoNotOptimize(general_functions::rerolltextureWcombining(*base, 16, true, "weapon"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpliceAndRecolour);

}  // namespace
