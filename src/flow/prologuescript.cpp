/*
 * Prepares the hero when the prologue begins, led by two shared flags that start reads and then
 * clears. A new game abandons the old save and, half a second later, gives the tutorial and the
 * starter items; leaving sooner gives the items alone. A loaded game sorts the saved equipment
 * into the worn slots (0 armor, 1 helmet, 2 weapon of any sort, 3 shield) and then acts on the
 * saved level: the village stays here, a dungeon follows after three seconds.
 */
#include "flow/prologuescript.h"

#include "flow/scene_functions.h"
#include "hud/characterscreen.h"
#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "presentation/animation_hooks.h"
#include "presentation/fades.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

void setCameraZoom(float size) {
  if (rd::Entity* cam = rd::engine().findWithTag("MainCamera"))
    if (auto* c = cam->get<rd::Camera>()) c->orthographicSize = size;
}

rd::Entity* newDefault(int slot) { return inventory::makeDefaultItem(slot); }

// Copies the totals as they stand, so it has to run after the worn items are applied and the stats
// updated; loadItemsIntoSlots keeps that order.
void refillVitals() {
  data::currenthp = data::totalhp;
  data::currentmp = data::totalmp;
  general_functions::updateSTATS();
}

}  // namespace

void prologuescript::start() {
  general_functions::FadeScreenIn();
  if (data::startNewGame) {
    // The depot file goes, and every backup of the abandoned game with it:
    // a damaged save of the new game must never fall back to the old one.
    abandonSavedGame();
    invoke("grantNoobKnowledgeAndItems", 0.5f);
    granted_ = false;
    // Cleared at once, or the next prologue to start would abandon the new hero's own save.
    data::startNewGame = false;
  }
  if (data::startLoadedGame) {
    if (inventory::loadInventory) loadItemsIntoSlots();
    general_functions::LoadPlayerSkinData();
    rebuildHeroWalkingSprites();
    data::startLoadedGame = false;
    // Shown last, so that it stands in front of "Game loaded successfuly.".
    tellIfLoadedFromBackup();
  }
  setCameraZoom(static_cast<float>(characterscreen::storedZoom()));
}

void prologuescript::beforeLeaving() {
  // granted_ begins as true, so a loaded hero, or a new one who already has the items, gets
  // nothing here.
  if (granted_) return;
  // Keeps the pending call from giving the items a second time.
  cancelInvoke("grantNoobKnowledgeAndItems");
  // The tutorial would go with the scene: only the items are given.
  giveStarterItems();
}

void prologuescript::grantNoobKnowledgeAndItems() {
  engine().instantiate("UI/tutorial/walkingtutorial", rd::Vec3(0, 0, 0));
  giveStarterItems();
}

void prologuescript::giveStarterItems() {
  granted_ = true;
  const char* names[4] = {"item (1)", "item (2)", "item (3)", "item (4)"};
  for (int i = 0; i < 4; ++i) {
    rd::Entity* item = engine().find(names[i]);
    // A missing item leaves its backpack slot as it was; the others keep their places, "item (3)"
    // still going to slot 2.
    if (!item) continue;
    // Carried items outlive the prologue.
    item->setPersistent(true);
    inventory::backpack[i] = item;
    item->transform.setPosition(rd::Vec3(0, 100, 0));
  }
  // The first starter item is worn as the weapon and stays in backpack slot 0 as well, so both
  // slots refer to one entity.
  inventory::inv[2] = inventory::backpack[0];
  inventory::weaponequipped = true;
  inventory::weapon_bowequipped = false;
  general_functions::ChangeWeapon(true);
  inventory::applyitem();
  general_functions::updateEQ();
}

// Items are worn in list order, so of a bow and a shield the later one wins. Bow then shield ends
// with the shield and a default item in slot 2; shield then bow ends with the bow and a default
// item in slot 3. The common steps wait until the loop is over and every slot holds its final
// item.
void prologuescript::loadItemsIntoSlots() {
  for (const rd::EntityRef& ref : inventory::equipmentToWear) {
    rd::Entity* item = ref.get();
    itemstats* s = item ? item->get<itemstats>() : nullptr;
    if (!s) continue;
    const std::string& kind = s->typeOfItem;
    if (kind == "armor") {
      inventory::inv[0] = item;
    } else if (kind == "helmet") {
      inventory::inv[1] = item;
    } else if (kind == "weapon") {
      inventory::inv[2] = item;
      inventory::weaponequipped = true;
      inventory::weapon_bowequipped = false;
      general_functions::ChangeWeapon(true);
    } else if (kind == "shield") {
      inventory::inv[3] = item;
      rd::Entity* w = inventory::inv[2].get();
      itemstats* ws = w ? w->get<itemstats>() : nullptr;
      if (ws && ws->typeOfItem == "weapon_bow") {
        inventory::inv[2] = newDefault(2);
        inventory::weaponequipped = false;
        inventory::weapon_bowequipped = false;
      }
      inventory::shieldequipped = true;
      general_functions::ChangeShield(true);
    } else if (kind == "weapon_bow") {
      inventory::inv[2] = item;
      inventory::inv[3] = newDefault(3);
      general_functions::ShowWeaponOnBow();
      inventory::weapon_bowequipped = true;
      inventory::weaponequipped = false;
      // A bow and a shield are never worn together: the shield flag goes too,
      // as when the bow is put on from the backpack.
      inventory::shieldequipped = false;
      general_functions::ChangeShield(false);
      general_functions::ChangeWeapon(false);
    } else if (kind == "weapon_wand") {
      inventory::inv[2] = item;
      general_functions::ShowWeaponOnBow();
      inventory::weapon_wandequipped = true;
      inventory::weaponequipped = false;
      inventory::weapon_bowequipped = false;
      if (shooting* sh = shooting::hero()) sh->currentArrow = {"fireball-attackp"};
    }
  }
  inventory::applyitem();
  general_functions::updateEQ();
  inventory::loadInventory = false;
  general_functions::updateSTATS();
  if (inventory::weapon_bowequipped) general_functions::ShowWeaponOnBow();
  // Only these two level names refill the vitals and show a message; with another name the hero
  // just keeps the equipment set above.
  if (data::levelName == "village") {
    refillVitals();
    general_functions::ShowMessage("Game loaded successfuly.");
  } else if (data::levelName == "dungeon") {
    placeHero(rd::Vec3(100, 1000, 100));
    refillVitals();
    general_functions::ShowMessage(
        "Game loaded successfuly. You will return to a dungeon in a moment. \n\nGood luck with fighting!");
    // The delay leaves the message on view before the scene changes.
    invoke("loadDungeon", 3.0f);
  }
  if (inventory::weaponequipped) general_functions::ChangeWeapon(true);
  if (inventory::shieldequipped) general_functions::ChangeShield(true);
}

void prologuescript::loadDungeon() { engine().loadScene("dungeon2"); }
void prologuescript::loadVillage() { engine().loadScene("village"); }

// The delayed calls above use two of these names as strings, so a rename has to be made in both
// places.
RD_COMPONENT(prologuescript, "prologuescript") {
  d.op("grantNoobKnowledgeAndItems", &prologuescript::grantNoobKnowledgeAndItems)
      .op("loadItemsIntoSlots", &prologuescript::loadItemsIntoSlots)
      .op("loadDungeon", &prologuescript::loadDungeon)
      .op("loadVillage", &prologuescript::loadVillage);
}
