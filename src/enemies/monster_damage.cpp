/*
 * Turns contacts into damage on the monster's npc_data and, once endurance is used up, into its
 * death. Projectiles roll a hit from the hero's strength and luck and may heal him; explosions
 * deal ten times his strength without a roll. A lethal projectile calls loot() and then death(),
 * while an explosion calls death() alone. Both refuse to run once dead_ is set, so loot() has to
 * come first.
 */
#include "enemies/monster_damage.h"

#include "enemies/enemy_functions.h"
#include "enemies/npc_data.h"
#include "inventory/inventory.h"
#include "items/special_items.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/boss_fight.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

const rd::Color kPureBlue{0, 0, 1, 1};

// Loot keeps the picture's own resting orientation unless a rule turns it.
rd::Entity* placeKeepingTurn(const std::string& name, rd::Vec3 at) {
  rd::Entity* e = rd::engine().instantiate(name);
  if (e) e->transform.setPosition(at);
  return e;
}

}  // namespace

void monster_damage::onCollisionEnter(rd::Entity& other) {
  if (other.tag == "Bullet")
    projectileHit(false);
  else if (other.tag == "BulletSlow")
    projectileHit(true);
}

void monster_damage::onTriggerEnter(rd::Entity& other) {
  if (other.tag == "explosion") explosionHit();
}

void monster_damage::projectileHit(bool slowing) {
  if (dead_) return;
  auto* npc = entity().get<npc_data>();
  if (!npc) return;
  rd::Engine& eng = engine();
  if (slowing) {
    // Behaviours pass agility on as their walking speed, so zero stops the monster rather than
    // slowing it. Nothing in this class restores the speed or the colour.
    npc->agility = 0;
    if (auto* own = entity().get<rd::SpriteRenderer>()) own->color = kPureBlue;
    if (rd::Entity* first = entity().child(0))
      if (auto* r = first->getInChildren<rd::SpriteRenderer>(true)) r->color = kPureBlue;
  }
  const int strength = data::totalstrength;
  // Half to full strength: 20 gives a blow of 10 to 20.
  const int a = eng.random.range(strength / 2, strength);
  const int b = eng.random.range(0, 125);
  // The roll has 126 values and 0 counts, so luck 25 wins on 26 of them, about 21 %. Luck 0 still
  // leaves one chance in 126, and from 125 up every hit is critical.
  const bool critical = b <= data::totalluck;
  const int damage = critical ? monsters::mul(a, 2) : a;
  npc->endurance = monsters::add(npc->endurance, -static_cast<long long>(damage));
  rd::Vec3 here = transform().position();
  general_functions::showHitBox(damage, here, critical);
  eng.audio().playVaried(critical ? "critical" : "hit");

  if (rd::Entity* weapon = inventory::inv[2].get())
    if (auto* s = weapon->get<itemstats>(); s && s->isLifesteal) {
      // The base blow heals, never the doubled one.
      int h = monsters::mul(a, s->lifeStealValue);
      // lifeStealValue is a percentage of the base blow, in whole points: a blow of 20 at 10 gives
      // h = 200 and heals 2. Below 100 there is not one full point, so nothing is healed or
      // redrawn.
      if (h >= 100) {
        data::currenthp = monsters::add(data::currenthp, h / 100);
        if (rd::Entity* p = monsters::heroByName()) general_functions::showHealBox(h / 100, p->transform.position());
        general_functions::updateSTATS();
      }
    }
  monsters::playParticles(&entity());
  if (npc->endurance <= 0) {
    loot();
    death();
  }
}

void monster_damage::explosionHit() {
  if (dead_) return;
  auto* npc = entity().get<npc_data>();
  if (!npc) return;
  monsters::playParticles(&entity());
  npc->endurance = monsters::add(npc->endurance, -static_cast<long long>(monsters::mul(data::totalstrength, 10)));
  // The number shown is not the damage dealt.
  int shown = monsters::add(monsters::mul(data::totalstrength, 3), monsters::mul(data::totalluck, 10));
  general_functions::showHitBox(shown, transform().position(), false);
  engine().audio().playVaried("hit");
  // With totalluck at exactly 100, a blast kills a fragileToBombs monster however much endurance
  // it has left.
  if (npc->endurance <= 0 || (data::totalluck == 100 && fragileToBombs)) death();
}

void monster_damage::death() {
  if (dead_) return;
  // Set before any payout, so a repeated call counts no second kill and pays no second exp.
  dead_ = true;
  rd::Engine& eng = engine();
  ++data::monsterskilled;
  eng.audio().playVaried("monster_death");
  if (auto* fight = entity().get<bossFight>()) fight->fell();
  int exp = 0;
  if (auto* npc = entity().get<npc_data>()) exp = npc->exp;
  data::exp = monsters::add(data::exp, exp);
  if (exp != 0) general_functions::showExpBox(exp);
  general_functions::updateEXP();
  // deathScale is added to the effect's own scale, not multiplied: 0 leaves the size alone, and 2
  // turns a scale of 1 into 3.
  if (!deathEffect.empty())
    if (rd::Entity* fx = eng.instantiate(deathEffect.name, transform().position(), rd::Quat(1, 0, 0, 0)))
      fx->transform.setLocalScale(fx->transform.localScale() + rd::Vec3(static_cast<float>(deathScale)));
  eng.destroy(&entity());
}

void monster_damage::loot() {
  if (dead_) return;
  rd::Engine& eng = engine();
  rd::Vec3 here = transform().position();
  if (dropsgold) {
    // Luck adds one sure coin per five full points: luck 12 gives 2 to 6 coins.
    int n = eng.random.range(0, 4) + data::luck / 5;
    for (int i = 0; i < n; ++i) placeKeepingTurn("goldcoin", here);
  }
  // Instances carry their template's name plus "(Clone)", so the first line of the quest
  // description has to be the bare template name of the monster wanted.
  if (data::hasActiveQuest && !data::currQuestDescription.empty() &&
      data::currQuestDescription[0] + "(Clone)" == entity().name)
    eng.instantiate("questItem", here, rd::eulerDegrees(rd::Vec3(0, 180, 0)));
  for (size_t i = 0; i < customDrop.size(); ++i) {
    // Each entry rolls for itself, so one monster can drop several. The rate is a percentage: 25
    // passes for r from 0 to 24, and 100 passes always.
    int r = eng.random.range(0, 99);
    // A drop without a rate never drops.
    int rate = i < customDropRates.size() ? customDropRates[i] : 0;
    if (rate >= r + 1 && !customDrop[i].empty()) placeKeepingTurn(customDrop[i].name, here);
  }
  for (const std::string& code : specialDrop) {
    int r = eng.random.range(0, 99);
    // Passes for r from 0 to 3, a 4 % chance for each code.
    if (r + 1 <= 4) general_functions::DropSpecialItem(code, here.x, here.y, here.z);
  }
}

RD_COMPONENT(monster_damage, "monster_damage") {
  d.field("dropsgold", &monster_damage::dropsgold)
      .field("specialDrop", &monster_damage::specialDrop)
      .field("customDrop", &monster_damage::customDrop)
      .field("customDropRates", &monster_damage::customDropRates)
      .field("fragileToBombs", &monster_damage::fragileToBombs)
      .field("questLoot", &monster_damage::questLoot)
      .field("deathEffect", &monster_damage::deathEffect)
      .field("deathScale", &monster_damage::deathScale)
      .op("death", &monster_damage::death)
      .op("loot", &monster_damage::loot);
}
