/*
 * Ticks on a repeating call and, while active, places a copy of the bullet template at the shooter
 * and marks it with the shooter's flags. shoot() applies the zone and chance conditions; fire()
 * skips both, so a direct call always attempts a shot.
 */
#include "enemies/randomshooting.h"

#include "enemies/enemy_functions.h"
#include "enemies/enemyarrow.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void randomshooting::start() {
  // A period of 0 would fire every frame; content that asks for it gets no fire at all.
  if (shootTime > 0) invokeRepeating("shoot", shootTime, shootTime);
}

void randomshooting::onZoneEnter(rd::Entity& other) {
  if (other.tag == "Player") active = true;
}

void randomshooting::onZoneExit(rd::Entity& other) {
  if (other.tag == "Player") active = false;
}

void randomshooting::shoot() {
  // The ticks run on while the hero is away, so on his entry the first chance comes with the next
  // tick, not at once.
  if (!active) return;
  if (!shootConstantly && engine().random.range(1, 5) != 2) return;
  fire();
}

rd::Entity* randomshooting::fire() {
  if (bullet.empty()) return nullptr;
  // The fixed turn matters for other kinds of shot; an enemyarrow turns to its target in its own
  // start().
  rd::Entity* shot = engine().instantiate(bullet.name, transform().position(), rd::eulerDegrees(rd::Vec3(0, 135, 0)));
  if (!shot) return nullptr;
  monsters::shotHeard();
  if (auto* arrow = shot->get<enemyarrow>()) {
    // Flags are only switched on, so one already set in the template survives a shooter that lacks
    // it.
    if (poison) arrow->isPoisoning = true;
    if (burn) arrow->isBurning = true;
    if (paralyze) arrow->isParalyzing = true;
    if (homingAtPlayer) arrow->homingAtPlayer = true;
  }
  if (nerfExp)
    if (auto* npc = shot->get<npc_data>()) npc->exp = 0;
  return shot;
}

RD_COMPONENT(randomshooting, "randomshooting") {
  d.field("bullet", &randomshooting::bullet)
      .field("active", &randomshooting::active)
      .field("shootConstantly", &randomshooting::shootConstantly)
      .field("nerfExp", &randomshooting::nerfExp)
      .field("homingAtPlayer", &randomshooting::homingAtPlayer)
      .field("poison", &randomshooting::poison)
      .field("burn", &randomshooting::burn)
      .field("paralyze", &randomshooting::paralyze)
      .field("shootTime", &randomshooting::shootTime)
      .op("shoot", &randomshooting::shoot);
}
