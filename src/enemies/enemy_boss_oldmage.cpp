#include "enemies/enemy_boss_oldmage.h"

#include "enemies/enemy_functions.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"

void enemy_boss_oldmage::start() {
  // Read after the depth scaling, so the heal grows with the floor.
  if (auto* npc = entity().get<npc_data>()) {
    npc->scale();
    hit = npc->endurance / 3;
  }
  invokeRepeating("shoot", 1, 1);
  invokeRepeating("strenghten", 4, 4);
}

void enemy_boss_oldmage::shoot() {
  rd::Engine& eng = engine();
  for (size_t i = 0; i < minions.size(); ++i) {
    if (!bred_.isFree(i, minions.size())) continue;
    // A free slot that loses its draw is passed over.
    if (eng.random.range(1, 2) != 2) continue;
    if (minion.empty()) return;
    rd::Entity* m = eng.instantiate(minion.name, transform().position(), rd::Quat(1, 0, 0, 0));
    if (!m) return;
    if (auto* npc = m->get<npc_data>()) npc->exp = 0;
    bred_.fill(i, m);
    return;
  }
}

void enemy_boss_oldmage::strenghten() {
  if (!isVisible) return;
  for (rd::Entity* e : engine().findAllWithTag("enemy")) {
    // Spawners and other tagged scenery carry no statistics to heal.
    auto* npc = e->get<npc_data>();
    if (!npc) continue;
    npc->endurance = monsters::add(npc->endurance, hit);
    general_functions::showHealBox(hit, e->transform.position());
  }
}

RD_COMPONENT(enemy_boss_oldmage, "enemy_boss_oldmage") {
  d.field("minion", &enemy_boss_oldmage::minion)
      .field("minions", &enemy_boss_oldmage::minions)
      .field("hit", &enemy_boss_oldmage::hit)
      .field("isVisible", &enemy_boss_oldmage::isVisible)
      .op("shoot", &enemy_boss_oldmage::shoot)
      .op("strenghten", &enemy_boss_oldmage::strenghten);
}
