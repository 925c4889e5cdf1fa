// One frame of the gladiator arena at wave 10 with every monster of the wave awake
// and crowding the hero, while pattern volleys keep well over a hundred shots in the air:
// physics with its contacts (shots are trigger bodies), behaviours, shooters, shots,
// the hero's controller, visibility. Target: 1 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/game_setup.h"
#include "enemies/bulletHellShooter.h"
#include "enemies/enemy_mimic_behaviour.h"
#include "enemies/enemy_skeleton_behaviour.h"
#include "enemies/npc_data.h"
#include "platform/engine.h"
#include "platform/headless_backend.h"
#include "presentation/animatespriteobject.h"
#include "state/data.h"
#include "village/gladiatorArenaController.h"

namespace {

// The wave would kill the hero, and a death ends the arena: his health is made whole every frame.
struct Unbeaten : rd::Component {
  void update() override { data::currenthp = data::totalhp; }
};

struct Arena {
  rd::HeadlessBackend backend;
  std::unique_ptr<rd::Engine> engine;

  Arena() {
    data::resetToDefaults();
    data::dungeondifficulty = 25;
    data::hp = 1'000'000;
    rd::EngineConfig cfg;
    cfg.seed = 7;
    engine = std::make_unique<rd::Engine>(cfg);
    engine->setBackend(&backend);
    installGameSystems(*engine);
    rd::Entity* hero = engine->instantiate("player", rd::Vec3(0, 3, 0));
    hero->setPersistent(true);
    hero->add<Unbeaten>();
    engine->random.script({0});  // layout 0, the one with most walls
    engine->loadSceneNow("gladiatorArena");
    engine->step();
    auto* arena = engine->find("arena")->get<gladiatorArenaController>();
    // Wave 10 at once: its fifteen monsters, 1024 times as tough, in a ring round the hero.
    arena->cancelInvoke();
    arena->waveNo = 10;
    arena->enemyPowerMultiplier = 1024;
    arena->enemiesLeftInWave = 15;
    for (int i = 0; i < 15; ++i) arena->SpawnEnemy();
    arena->invokeRepeating("EndWave", 1, 1);
    int i = 0;
    for (rd::Entity* m : engine->findAllWithTag("enemy")) {
      if (!m->get<npc_data>()) continue;
      const float a = 6.2831853f * static_cast<float>(i++) / 15;
      m->transform.setPosition(rd::Vec3(9 + 5 * std::cos(a), 2, 9 + 5 * std::sin(a)));
      if (auto* melee = m->get<enemy_skeleton_behaviour>()) {
        melee->enabled = true;
        melee->active = true;
      }
    }
    // More shooting than a wave brings: three volleys of 32 shots every second.
    for (rd::Vec3 at : {rd::Vec3(18, 2, 18), rd::Vec3(12, 2, 24), rd::Vec3(24, 2, 12)}) {
      rd::Entity* turret = engine->createEntity("turret");
      turret->transform.setPosition(at);
      auto* volley = turret->add<bulletHellShooter>();
      volley->bullet = {"enemy_bullet"};
      volley->patternsBase = {5};
      volley->shootTime = 1;
    }
    engine->runSeconds(6.5);
  }

  int count(const char* tag) const { return static_cast<int>(engine->findAllWithTag(tag).size()); }
};

void ArenaWave10(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) arena.engine->step();
  if (arena.engine->sceneName() != "gladiatorArena") state.SkipWithError("the arena ended");
  int monsters = 0;
  for (rd::Entity* m : arena.engine->findAllWithTag("enemy")) monsters += m->get<npc_data>() != nullptr;
  state.counters["monsters"] = monsters;
  state.counters["shots"] = arena.count("Enemybullet");
  state.counters["entities"] = static_cast<double>(arena.engine->allEntities().size());
}
BENCHMARK(ArenaWave10)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
