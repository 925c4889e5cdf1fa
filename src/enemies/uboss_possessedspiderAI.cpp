/*
 * Runs a boss on a two-second tick. start() records the full endurance and collects the shooters;
 * ChangeTactics() then measures the present endurance against it and enables components by
 * threshold. Nothing here disables them again, so a phase once reached stays even if health rises.
 * Each tick also rolls for TrapPlayer().
 */
#include "enemies/uboss_possessedspiderAI.h"

#include <climits>

#include "enemies/bulletHellShooter.h"
#include "enemies/enemy_functions.h"
#include "enemies/enemy_teleporting.h"
#include "enemies/npc_data.h"
#include "enemies/randomshooting.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"

namespace {

// The twelve blocks of the trap: a square ring one unit apart.
constexpr int kTrap[4][4] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}};

void enable(rd::Component* c) {
  if (c) c->enabled = true;
}

}  // namespace

int uboss_possessedspiderAI::healthPercent(int endurance, int fullHP) {
  if (fullHP == 0) return 0;
  // Division drops the fraction: 189 of 200 is 94.5 % and gives 94, so a limit of 94 is met as
  // soon as health is below 95 %.
  long long p = 100LL * endurance / fullHP;
  return p > INT_MAX ? INT_MAX : p < INT_MIN ? INT_MIN : static_cast<int>(p);
}

void uboss_possessedspiderAI::start() {
  // Read after the depth scaling: the spider starts at 100 %.
  if (auto* npc = entity().get<npc_data>()) {
    // npc_data's own start() may not have run yet. Scaling happens only once, so calling it here
    // does no harm, while an unscaled fullHP would put later percentages above 100.
    npc->scale();
    fullHP = npc->endurance;
  }
  shooters = entity().getAll<randomshooting>();
  bhells = entity().getAll<bulletHellShooter>();
  invokeRepeating("ChangeTactics", 2, 2);
}

void uboss_possessedspiderAI::ChangeTactics() {
  auto* npc = entity().get<npc_data>();
  const int p = healthPercent(npc ? npc->endurance : 0, fullHP);
  // Cumulative: each phase only once the one before it holds.
  if (p <= 94) {
    if (!shooters.empty()) enable(shooters[0]);
    if (p <= 89) {
      if (shooters.size() > 1) enable(shooters[1]);
      if (p <= 84) {
        // Component order on the entity decides the phases: the second of these shooters joins at
        // 84 %, the first only at 69 %.
        if (bhells.size() > 1) enable(bhells[1]);
        if (p <= 79) {
          // Written again on every tick of this phase, so a slowing hit, which sets agility to 0,
          // holds only until the next one.
          if (npc) npc->agility = 1;
          enable(entity().get<enemy_teleporting>());
          if (p <= 69 && !bhells.empty()) enable(bhells[0]);
        }
      }
    }
  }
  // One chance in seven per tick, so about every 14 seconds on average.
  if (engine().random.range(0, 6) == 0) TrapPlayer();
}

void uboss_possessedspiderAI::TrapPlayer() {
  rd::Entity* hero = monsters::hero();
  if (!hero) return;
  const rd::Vec3 p = hero->transform.position();
  general_functions::showOSmessage("Trapped!", 12, rd::Color{1, 1, 1, 1});
  if (trapItem.empty()) return;
  rd::Engine& eng = engine();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      if (!kTrap[i][j]) continue;
      // Centres the ring on the hero: at p.x = 10 the blocks stand at 8.5, 9.5, 10.5 and 11.5, and
      // the empty middle leaves him room.
      rd::Vec3 at(p.x - 1.5f + static_cast<float>(i), p.y, p.z - 1.5f + static_cast<float>(j));
      rd::Entity* block = eng.instantiate(trapItem.name, at, rd::Quat(1, 0, 0, 0));
      if (!block) continue;
      if (auto* npc = block->get<npc_data>()) npc->endurance = monsters::mul(npc->endurance, 3);
      eng.destroy(block, 5);
    }
}

RD_COMPONENT(uboss_possessedspiderAI, "uboss_possessedspiderAI") {
  d.field("fullHP", &uboss_possessedspiderAI::fullHP)
      .field("trapItem", &uboss_possessedspiderAI::trapItem)
      .op("ChangeTactics", &uboss_possessedspiderAI::ChangeTactics)
      .op("TrapPlayer", &uboss_possessedspiderAI::TrapPlayer);
}
