/*
 * Creates a fire aura at start, moves it onto the boss on each update while auraActive holds, and
 * destroys it along with the boss. ChangeTactics runs every two seconds and swaps between the
 * entity's enemy_skeleton_behaviour and randomshooting components; either may be absent.
 */
#include "enemies/enemy_boss_skullshaman_behaviour.h"

#include "enemies/enemy_skeleton_behaviour.h"
#include "enemies/randomshooting.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void enemy_boss_skullshaman_behaviour::start() {
  aura = engine().instantiate("FireAuraa", transform().position(), rd::Quat(1, 0, 0, 0));
  invokeRepeating("ChangeTactics", 1, 2);
}

void enemy_boss_skullshaman_behaviour::update() {
  if (!auraActive) return;
  if (rd::Entity* a = aura.get()) a->transform.setPosition(transform().position());
}

void enemy_boss_skullshaman_behaviour::onDestroy() {
  if (rd::Entity* a = aura.get()) a->engine().destroy(a);
}

void enemy_boss_skullshaman_behaviour::ChangeTactics() {
  if (!isVisible) return;
  // Three equal draws: 2 stands and shoots, 1 chases, and 0 leaves the present stance alone, so
  // one stance can last over several calls.
  const int r = engine().random.range(0, 2);
  auto* melee = entity().get<enemy_skeleton_behaviour>();
  auto* shooter = entity().get<randomshooting>();
  if (r == 2) {
    // It stands and shoots.
    if (melee) melee->enabled = false;
    if (shooter) shooter->active = true;
  } else if (r == 1) {
    if (melee) melee->enabled = true;
    if (shooter) shooter->active = false;
  }
}

RD_COMPONENT(enemy_boss_skullshaman_behaviour, "enemy_boss_skullshaman_behaviour") {
  d.field("auraActive", &enemy_boss_skullshaman_behaviour::auraActive)
      .field("isVisible", &enemy_boss_skullshaman_behaviour::isVisible)
      .op("ChangeTactics", &enemy_boss_skullshaman_behaviour::ChangeTactics);
}
