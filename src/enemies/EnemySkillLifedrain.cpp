/*
 * Moves hit points from the hero to the monster on a repeating timer. start picks the timing and
 * finds the hero; each Drain rolls an amount, takes it from data::currenthp and adds it to the
 * monster's npc_data, if it has one.
 */
#include "enemies/EnemySkillLifedrain.h"

#include "enemies/enemy_functions.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/refresh.h"

void EnemySkillLifedrain::start() {
  rd::Random& random = engine().random;
  // Delay and period are drawn separately, so monsters made together drift apart: a
  // drainRepeatTime of 4 gives 2 to 4 seconds for each.
  const float first = random.rangeF(0.5f * drainRepeatTime, drainRepeatTime);
  const float period = random.rangeF(0.5f * drainRepeatTime, drainRepeatTime);
  // A period of 0 would drain every frame: such content drains nothing.
  if (period > 0) invokeRepeating("Drain", first, period);
  target = monsters::hero();
}

void EnemySkillLifedrain::Drain() {
  // The timer runs on off screen; those ticks just do nothing.
  if (!active) return;
  const int a = monsters::mul(drainDamage, data::dungeondifficulty);
  // A base of 3 rolls 3 to 5. Below 1 the bounds would be reversed, as with 0 to -1, so the base
  // is used as it is.
  const int hit = a < 1 ? a : engine().random.range(a, monsters::add(monsters::mul(a, 2), -1));
  data::currenthp = monsters::add(data::currenthp, -static_cast<long long>(hit));
  rd::Entity* hero = target.get();
  const rd::Vec3 at = hero ? hero->transform.position() : transform().position();
  general_functions::showHitBox(hit, at, rd::Color{0.6f, 0.6f, 0.6f, 1});
  monsters::playParticles(hero);
  general_functions::updateSTATS();
  if (auto* npc = entity().get<npc_data>()) npc->endurance = monsters::add(npc->endurance, hit);
  general_functions::showHealBox(hit, transform().position());
}

RD_COMPONENT(EnemySkillLifedrain, "EnemySkillLifedrain") {
  d.field("drainRepeatTime", &EnemySkillLifedrain::drainRepeatTime)
      .field("drainDamage", &EnemySkillLifedrain::drainDamage)
      .field("active", &EnemySkillLifedrain::active)
      .op("Drain", &EnemySkillLifedrain::Drain);
}
