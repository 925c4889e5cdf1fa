/*
 * Chases the hero while he is in the zone: update walks toward him through Follow, and calls
 * strike when the contact flag is set and fireRate seconds have passed since the last blow. strike
 * rolls the damage, lowers it by the shield's percentage and then rolls evasion; only a hit
 * changes data::currenthp or brings effects. The skull shaman boss switches the whole component
 * through enabled, apart from the zone's active flag.
 */
#include "enemies/enemy_skeleton_behaviour.h"

#include "enemies/enemy_functions.h"
#include "enemies/is_contacting_player.h"
#include "enemies/npc_data.h"
#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "player/player_damage.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

void enemy_skeleton_behaviour::onZoneEnter(rd::Entity& other) {
  if (other.tag == "Player") active = true;
}

void enemy_skeleton_behaviour::onZoneExit(rd::Entity& other) {
  if (other.tag == "Player") active = false;
}

void enemy_skeleton_behaviour::update() {
  if (!active) return;
  rd::Engine& eng = engine();
  // Some monsters-to-be carry the tag without the flag; they never strike.
  auto* contact = entity().get<is_contacting_player>();
  if (contact && contact->iscontacting && eng.time.time > nextAttack) {
    nextAttack = static_cast<float>(eng.time.time) + fireRate;
    strike();
  }
  monsters::faceCamera(entity());
  if (auto* npc = entity().get<npc_data>()) general_functions::Follow(npc->agility / 100, &entity(), monsters::hero());
}

void enemy_skeleton_behaviour::strike() {
  rd::Engine& eng = engine();
  auto* npc = entity().get<npc_data>();
  const int strength = npc ? npc->strength : 0;
  // Strength 20 rolls 10 to 19. Strength 0 would give the range 0 to -1, so the upper end is
  // lifted to the lower one.
  int a = eng.random.range(strength / 2, strength - 1 < strength / 2 ? strength / 2 : strength - 1);
  itemstats* shield = nullptr;
  if (rd::Entity* s = inventory::inv[3].get()) shield = s->get<itemstats>();
  // The value is a percentage in whole numbers: 15 damage at 20 loses 300 / 100 = 3, while 4
  // damage loses 80 / 100 = 0.
  if (shield && shield->isDamageReducing) a -= monsters::mul(a, shield->damageReducingValue) / 100;
  a = monsters::mul(a, data::divProtState);
  const int b = eng.random.range(0, 100);
  const int evasion = shield ? shield->evasionValue : 0;
  rd::Entity* player = monsters::heroByName();
  // Without an entity named "player" the number appears over the monster instead.
  rd::Vec3 at = player ? player->transform.position() : transform().position();
  // b has 101 values, 0 to 100, and must exceed the evasion: at 30, 70 of them hit, and at 100
  // none do.
  if (b > evasion) {
    // Each effect has its own draw, 8, 7 and 5 in 10, so one blow can bring several.
    if (canPoison && eng.random.range(1, 10) <= 8) general_functions::ApplyEffectPoison();
    if (canBurn && eng.random.range(1, 10) <= 7) general_functions::ApplyEffectBurn();
    if (canParalyze && eng.random.range(1, 10) <= 5) general_functions::ApplyEffectParalyze();
    // Widened before the sign change, so negating cannot overflow; add clamps at the int range and
    // not at zero, so health can go negative here.
    data::currenthp = monsters::add(data::currenthp, -static_cast<long long>(a));
    general_functions::showHitBox(a, at, false);
    eng.audio().playVaried("hero_hurt");
    monsters::playParticles(player);
    general_functions::updateSTATS();
  } else {
    general_functions::showHitBox(0, at, true);
  }
}

RD_COMPONENT(enemy_skeleton_behaviour, "enemy_skeleton_behaviour") {
  d.field("fireRate", &enemy_skeleton_behaviour::fireRate)
      .field("nextAttack", &enemy_skeleton_behaviour::nextAttack)
      .field("canPoison", &enemy_skeleton_behaviour::canPoison)
      .field("canBurn", &enemy_skeleton_behaviour::canBurn)
      .field("canParalyze", &enemy_skeleton_behaviour::canParalyze)
      .field("attacking", &enemy_skeleton_behaviour::attacking)
      .field("active", &enemy_skeleton_behaviour::active);
}
