/*
 * Keeps what the hero wears and carries, and turns it into the totals held in data. applyitem() is
 * the centre: it adds the worn items' bonuses to the base attributes, sets walking speed and
 * attack buttons, caps agility and luck and refreshes the display. It has to run after a change of
 * slots or weapon flags, as it does in unequip(). The functions after the class's own handle the
 * sprites in the hero's hands, loose items and the way back to the village.
 */
#include "inventory/inventory.h"

#include "platform/components/character_movement.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/fades.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

itemstats* statsOf(const rd::EntityRef& slot) {
  rd::Entity* e = slot.get();
  return e ? e->get<itemstats>() : nullptr;
}

void showButton(rd::Entity* controls, const char* path, bool on) {
  if (!controls) return;
  if (rd::Entity* b = controls->find(path)) b->setActive(on);
}

}  // namespace

// Each total is rebuilt from its base value, so repeated calls do not add up.
void inventory::applyitem() {
  // In 64 bits: four items of extreme bonuses must not wrap the totals.
  std::int64_t str = 0, end = 0, agi = 0, lck = 0;
  for (auto& slot : inv)
    if (itemstats* s = statsOf(slot)) {
      str += s->itemstrength;
      end += s->itemendurance;
      agi += s->itemagility;
      lck += s->itemluck;
    }
  data::totalstrength = rd::saturatingInt(data::strength + str);
  // While the rage lasts, so that a recomputation keeps it instead of the rage's end halving it.
  if (data::rageActive) data::totalstrength = rd::saturatingInt(2 * std::int64_t{data::totalstrength});
  data::totalendurance = rd::saturatingInt(end);
  data::totalagility = rd::saturatingInt(data::agility + agi);
  data::totalluck = rd::saturatingInt(data::luck + lck);
  // With hp 100, item endurance 20 and base endurance 5 this is 100 + 20 + 25 = 145.
  data::totalhp = rd::saturatingInt(std::int64_t{data::hp} + data::totalendurance + 5 * std::int64_t{data::endurance});
  std::int64_t mana = data::mp;
  // Only helmet and weapon add mana; bonusMana on armor or a shield has no effect here.
  if (itemstats* h = statsOf(inv[1])) mana += h->bonusMana;
  if (itemstats* w = statsOf(inv[2])) mana += w->bonusMana;
  data::totalmp = rd::saturatingInt(mana);

  if (rd::Engine::exists()) {
    rd::Engine& eng = rd::Engine::current();
    // A total agility of 70 gives a walking speed of 6.
    if (rd::Entity* hero = eng.findWithTag("Player"))
      if (auto* move = hero->getInChildren<rd::CharacterMovement>(true))
        move->walkSpeed = static_cast<float>(data::totalagility) / 70.0f + 5.0f;
  }

  if (rd::Engine::exists()) {
    rd::Entity* controls = rd::Engine::current().find("MobileSingleStickControl");
    // All four go off first, then on by flag, so a button from the previous weapon does not
    // linger.
    showButton(controls, "buttons/rageattack", false);
    showButton(controls, "buttons/divineprotect", false);
    showButton(controls, "buttons/arrowslow", false);
    showButton(controls, "buttons/ultimateexplosion", false);
    if (weaponequipped) showButton(controls, "buttons/rageattack", true);
    if (shieldequipped) showButton(controls, "buttons/divineprotect", true);
    if (weapon_bowequipped) showButton(controls, "buttons/arrowslow", true);
    if (weapon_wandequipped) showButton(controls, "buttons/ultimateexplosion", true);
  }

  // The cap also bounds the next line: at 350 fireRate is 0.5 - 0.35 = 0.15, while an uncapped 500
  // would bring it to 0.
  if (data::totalagility > 350) data::totalagility = 350;
  data::fireRate = 0.5f - static_cast<float>(data::totalagility) / 1000.0f;
  if (data::totalluck > 100) data::totalluck = 100;
  // Shown once capped: the display must not promise more than the totals hold.
  general_functions::updateSTATS();
}

rd::Entity* inventory::makeDefaultItem(int slot) {
  // Null without an engine or for a slot outside 0..3; a slot assigned from it then stays empty.
  if (!rd::Engine::exists() || slot < 0 || slot > 3) return nullptr;
  rd::Entity* e = rd::Engine::current().instantiate(defaultTemplates[slot], rd::Vec3(0, 100, 0));
  // Worn defaults must outlive scene changes like the items they stand in for.
  if (e) e->setPersistent(true);
  return e;
}

void inventory::unequip(rd::Entity* item) {
  if (!item) return;
  bool changed = false;
  // No early exit: the same item may sit in more than one slot.
  for (int i = 0; i < 4; ++i) {
    if (inv[i].get() != item) continue;
    changed = true;
    inv[i].reset();
    inv[i] = makeDefaultItem(i);
    if (i == 2) {
      // Cleared before applyitem() below, which shows the attack buttons by these flags.
      weaponequipped = weapon_bowequipped = weapon_wandequipped = false;
      general_functions::ChangeWeapon(false);
    }
    if (i == 3) {
      shieldequipped = false;
      general_functions::ChangeShield(false);
    }
  }
  if (changed) {
    applyitem();
    general_functions::updateEQ();
  }
}

itemstats* inventory::worn(int slot) {
  rd::Entity* e = inv[slot].get();
  return e ? e->get<itemstats>() : nullptr;
}

int inventory::firstFreeBackpackSlot() {
  for (int i = 0; i < 21; ++i)
    if (!backpack[i]) return i;
  return -1;
}

bool inventory::isInBackpackOrDepot(const rd::Entity* e) {
  for (int j = 0; j < 21; ++j)
    if (backpack[j].get() == e || depo[j].get() == e) return true;
  return false;
}

void inventory::resetToDefaults() {
  weaponequipped = weapon_bowequipped = weapon_wandequipped = shieldequipped = false;
  loadInventory = false;
  equipmentToWear.clear();
  // Left empty, without the defaults; displayvalues::start() gives empty slots their items.
  inv = {};
  backpack = {};
  depo = {};
  potions = 0;
  arrows = 0;
}

namespace general_functions {

namespace {
// When switching on, the item must already be in its slot, since the texture is copied from there;
// with an empty slot the texture is cleared.
void showHeldSprite(const char* path, int slot, bool on) {
  if (!rd::Engine::exists()) return;
  rd::Entity* e = rd::Engine::current().find(path);
  if (!e) return;
  auto* r = e->get<rd::SpriteRenderer>();
  if (!r) return;
  if (!on) {
    r->enabled = false;
    return;
  }
  r->enabled = true;
  rd::Entity* item = inventory::inv[slot].get();
  auto* ir = item ? item->get<rd::SpriteRenderer>() : nullptr;
  r->setMainTexture(ir ? ir->mainTexture() : nullptr);
  r->pivot = {0.5f, 0.5f};
}
}  // namespace

// The equipment slots are not asked: a tagged item in neither backpack nor depot goes even if it
// is worn.
void CleanUP() {
  if (!rd::Engine::exists()) return;
  rd::Engine& e = rd::Engine::current();
  for (const char* tag : {"Item", "itemEpic"})
    for (rd::Entity* item : e.findAllWithTag(tag))
      if (!inventory::isInBackpackOrDepot(item)) e.destroy(item);
}

void goBackToTown() {
  // The screen comes back with the fade-in at the end of village::start().
  FadeScreenOut();
  rd::engine().loadScene("village");
}

void ChangeWeapon(bool equipordrop) { showHeldSprite("player/weaponsprite", 2, equipordrop); }
void ChangeShield(bool equipordrop) { showHeldSprite("player/shieldsprite", 3, equipordrop); }

void ShowWeaponOnBow() {
  rd::Entity* bow = rd::engine().findWithTag("bow");
  rd::Entity* weapon = inventory::inv[2].get();
  // Without a ranged-weapon sprite or an item in slot 2 the old picture stays.
  if (!bow || !weapon) return;
  auto* r = bow->get<rd::SpriteRenderer>();
  auto* wr = weapon->get<rd::SpriteRenderer>();
  if (r && wr) r->setMainTexture(wr->mainTexture());
}

}  // namespace general_functions
