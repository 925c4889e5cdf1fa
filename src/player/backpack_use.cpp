/*
 * Applies one backpack item according to its kind string. Equipment is put into the worn slots of
 * inventory::inv, with the weapon flags, the projectile and the shown weapon or shield changed to
 * match; consumables take effect and are then destroyed through useUp. Every kind, even an unknown
 * one, ends by reapplying the items and refreshing the equipment display. Only a bad slot number,
 * an empty slot or an item without itemstats returns before that.
 */
#include "player/backpack_use.h"

#include <string>

#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "player/player_damage.h"
#include "player/shooting.h"
#include "presentation/notices.h"
#include "presentation/text_colors.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

void notice(const std::string& text) { general_functions::showOSmessage(text, 1.2f, kYellow, true); }

void setProjectile(const char* name) {
  if (shooting* s = shooting::hero()) s->currentArrow = rd::TemplateRef{name};
}

// An empty worn slot, or an item without itemstats, matches no kind.
bool wornKind(int slot, const char* kind) {
  rd::Entity* e = inventory::inv[slot].get();
  auto* s = e ? e->get<itemstats>() : nullptr;
  return s && s->typeOfItem == kind;
}

void useUp(int slot) {
  rd::Entity* item = inventory::backpack[slot].get();
  inventory::backpack[slot].reset();
  // Out of the backpack it would only wait for the clean-up.
  if (item) rd::engine().destroy(item);
}

void eat(itemstats& food) {
  std::string name;
  if (auto* r = food.entity().get<rd::SpriteRenderer>(); r && r->mainTexture()) name = r->mainTexture()->name;
  // Built before the refill, because it shows what was missing: 70 of 100 health reads as 30HP.
  // The subtraction is done in long long so that it cannot overflow an int.
  notice(name + ": " + std::to_string(static_cast<long long>(data::totalhp) - data::currenthp) + "HP + " +
         std::to_string(static_cast<long long>(data::totalmp) - data::currentmp) + " mana");
  data::currenthp = data::totalhp;
  data::currentmp = data::totalmp;
  rd::engine().audio().play("potion");
  // Food also cures poison, and the tint goes back to white with it.
  if (player_damage* dmg = player_damage::hero(); dmg && dmg->ispoisoned) {
    dmg->ispoisoned = false;
    dmg->tint(player_damage::white());
  }
  general_functions::updateSTATS();
}

}  // namespace

namespace general_functions {

BackpackUse UseBackpackItem(int slot) {
  if (slot < 0 || slot >= static_cast<int>(inventory::backpack.size())) return BackpackUse::nothing;
  rd::Entity* item = inventory::backpack[slot].get();
  itemstats* s = item ? item->get<itemstats>() : nullptr;
  if (!s) return BackpackUse::nothing;
  const std::string kind = s->typeOfItem;
  BackpackUse result = BackpackUse::equipped;
  // The backpack slot is not cleared here for equipment, so it and the worn slot refer to the same
  // entity.
  if (itemstats::isEquipmentKind(kind)) {
    notice("The " + s->itemName + " equipped");
    rd::engine().audio().play("equip");
  }

  if (kind == "armor") {
    inventory::inv[0] = item;
  } else if (kind == "helmet") {
    inventory::inv[1] = item;
  } else if (kind == "weapon") {
    inventory::inv[2] = item;
    inventory::weaponequipped = true;
    inventory::weapon_wandequipped = inventory::weapon_bowequipped = false;
    ChangeWeapon(true);
  } else if (kind == "shield") {
    inventory::inv[3] = item;
    // A shield pushes out a worn bow, which is replaced by the default item of slot 2; a sword or
    // a wand stays in hand.
    if (wornKind(2, "weapon_bow")) {
      inventory::inv[2] = inventory::makeDefaultItem(2);
      inventory::weaponequipped = inventory::weapon_bowequipped = false;
    }
    inventory::shieldequipped = true;
    ChangeShield(true);
  } else if (kind == "weapon_bow") {
    inventory::inv[2] = item;
    // The bow takes the shield's place as well, so slot 3 falls back to its default item and
    // shieldequipped is cleared below.
    inventory::inv[3] = inventory::makeDefaultItem(3);
    ShowWeaponOnBow();
    inventory::weapon_bowequipped = true;
    inventory::weapon_wandequipped = inventory::weaponequipped = inventory::shieldequipped = false;
    setProjectile("arrow-attackp");
    ChangeShield(false);
    ChangeWeapon(false);
  } else if (kind == "weapon_wand") {
    inventory::inv[2] = item;
    ShowWeaponOnBow();
    inventory::weapon_wandequipped = true;
    inventory::weaponequipped = inventory::weapon_bowequipped = false;
    setProjectile("fireball-attackp");
    // The worn shield stays and shows; the stand-in after a bow is not held up.
    ChangeShield(inventory::shieldequipped);
    ChangeWeapon(false);
  } else if (kind == "food") {
    eat(*s);
    useUp(slot);
    result = BackpackUse::usedUp;
  } else if (kind == "townscroll") {
    // An unset level name counts as being away from the village, so the scroll works.
    if (data::levelName.value_or("") == "village") {
      notice("You are in the village!");
      result = BackpackUse::kept;
    } else {
      useUp(slot);
      CleanUP();
      goBackToTown();
      result = BackpackUse::usedUp;
    }
  } else if (kind == "skillpotion") {
    // Added in 64 bits, so the sum cannot overflow before saturatingInt brings it back into int
    // range.
    data::remainingsp = rd::saturatingInt(std::int64_t{data::remainingsp} + 20);
    ShowMessage(
        "What a taste! You feel this extremely tasty fluid empowering your body like... like leveling? \n\nYou gained "
        "20 skill points.");
    useUp(slot);
    result = BackpackUse::usedUp;
  } else if (kind == "totem") {
    // The totem needs level 100 or more; below that it stays in the backpack.
    if (data::level > 99) {
      useUp(slot);
      rd::engine().loadScene("uberBossRoom");
      result = BackpackUse::usedUp;
    } else {
      ShowMessage(
          "The black skull starts to glow, and above it you notice a strange dark square floating in air, with some "
          "letters appearing on it one by one. The letters form phrase 'You are too weak'");
      result = BackpackUse::kept;
    }
  }
  inventory::applyitem();
  updateEQ();
  return result;
}

}  // namespace general_functions
