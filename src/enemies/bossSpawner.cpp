#include "enemies/bossSpawner.h"

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/boss_fight.h"
#include "state/data.h"

namespace general_functions {

std::string SpawnBoss() {
  const int n = static_cast<int>(data::bossess.size());
  return std::string("enemies/") + data::bossess[static_cast<size_t>(rd::engine().random.range(0, n - 1))];
}

}  // namespace general_functions

void bossSpawner::onTriggerEnter(rd::Entity& other) {
  // Both of the hero's circles may arrive in one round: one draw, one spawner.
  if (used_ || other.tag != "Pbody") return;
  used_ = true;
  rd::Engine& eng = engine();
  if (eng.random.range(0, 4) == 2)
    bossFight::enter(
        eng.instantiate(general_functions::SpawnBoss(), transform().position(), rd::eulerDegrees(rd::Vec3(0, 180, 0))));
  eng.destroy(&entity());
}

RD_COMPONENT(bossSpawner, "bossSpawner") {}
