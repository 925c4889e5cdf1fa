/*
 * Two repeating calls drive this boss, shoot each second and strenghten every ten, and both do
 * nothing while isVisible is false. A shoot call draws first for a bullet and then separately for
 * a minion, so one call can bring both, either or neither. Living minions are tracked in bred_,
 * which limits how many exist at once. The hero's body entering the zone turns keep_distance on,
 * and nothing here turns it off again.
 */
#include "enemies/enemy_boss_evileye_behaviour.h"

#include "enemies/championGenerator.h"
#include "enemies/enemy_functions.h"
#include "enemies/keep_distance.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"

void enemy_boss_evileye_behaviour::start() {
  invokeRepeating("shoot", 1, 1);
  invokeRepeating("strenghten", 10, 10);
}

void enemy_boss_evileye_behaviour::onZoneEnter(rd::Entity& other) {
  if (other.tag != "Pbody") return;
  if (auto* keep = entity().get<keep_distance>()) keep->enabled = true;
}

void enemy_boss_evileye_behaviour::shoot() {
  if (!isVisible) return;
  rd::Engine& eng = engine();
  const rd::Vec3 here = transform().position();
  if (eng.random.range(1, 2) == 2 && !bullet.empty())
    if (eng.instantiate(bullet.name, here, rd::eulerDegrees(rd::Vec3(0, 135, 0)))) monsters::shotHeard();
  // One call in four goes on to breed.
  if (eng.random.range(1, 4) != 2) return;
  const int slot = bred_.firstFree(minions.size());
  if (slot < 0 || minion.empty()) return;
  rd::Entity* m = eng.instantiate(minion.name, here, rd::Quat(1, 0, 0, 0));
  if (!m) return;
  // Scaled to the depth first, as a champion born by its own roll is.
  if (auto* npc = m->get<npc_data>()) npc->scale();
  if (auto* champion = m->get<championGenerator>()) champion->changeToChampion();
  // Comes after changeToChampion, which triples exp, so the bred minion ends at zero.
  if (auto* npc = m->get<npc_data>()) npc->exp = 0;
  bred_.fill(static_cast<size_t>(slot), m);
}

void enemy_boss_evileye_behaviour::strenghten() {
  if (!isVisible) return;
  auto* npc = entity().get<npc_data>();
  if (!npc) return;
  // Integer division: endurance 80 gains 10 and becomes 90, and the box below then shows 90 / 8 =
  // 11. Below 8 nothing is gained.
  npc->endurance = monsters::add(npc->endurance, npc->endurance / 8);
  // One eighth of the raised endurance: a little more than was added.
  general_functions::showHealBox(npc->endurance / 8, transform().position());
}

RD_COMPONENT(enemy_boss_evileye_behaviour, "enemy_boss_evileye_behaviour") {
  d.field("bullet", &enemy_boss_evileye_behaviour::bullet)
      .field("minion", &enemy_boss_evileye_behaviour::minion)
      .field("minions", &enemy_boss_evileye_behaviour::minions)
      .field("isVisible", &enemy_boss_evileye_behaviour::isVisible)
      .op("shoot", &enemy_boss_evileye_behaviour::shoot)
      .op("strenghten", &enemy_boss_evileye_behaviour::strenghten);
}
