/*
 * Sells epic equipment and quest parts for gold and diamonds together. Being short of both
 * currencies ends the visit, being short of one does nothing, and a paid deal closes the window
 * through leave. destroyShopkeeper removes the tagged trader when its own entity is destroyed.
 */
#include "village/epicitemsshop.h"

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "village/village_functions.h"

// Destroys the root, so the whole window goes and not just the entity holding this component.
void epicitemsshop::leave() { engine().destroy(entity().root()); }

void epicitemsshop::buyWeapon() {
  // Of 100 equally likely rolls, 0 to 9 give a bow, 10 to 15 a wand and the other 84 a plain
  // "weapon" request.
  const int roll = engine().random.range(0, 99);
  buyItem(roll < 10 ? "weapon_bow" : roll <= 15 ? "weapon_wand" : "weapon");
}
void epicitemsshop::buyArmor() { buyItem("armor"); }
void epicitemsshop::buyShield() { buyItem("shield"); }
void epicitemsshop::buyHelmet() { buyItem("helmet"); }

void epicitemsshop::buyItem(const std::string& type) {
  const bool goldShort = data::gold < itemGold;
  const bool diamondsShort = data::diamonds < itemDiamonds;
  if (goldShort && diamondsShort) {
    general_functions::ShowMessage("Well, bye!");
    engine().audio().play("refuse");
    leave();
    return;
  }
  // Short of one of them only: he waits.
  if (goldShort || diamondsShort) return;
  // With no room the window stays open and nothing is paid, so the player can come back to the
  // deal.
  if (!general_functions::backpackHasRoom()) return;
  data::gold -= itemGold;
  data::diamonds -= itemDiamonds;
  engine().audio().play("buy");
  general_functions::storeBoughtItem("itemEpic", type);
  general_functions::ShowMessage("So expensive..\n\nYou can find it in inventory.");
  leave();
}

// No backpack room is needed, as a quest part is just a counter. Short of only one currency,
// neither branch runs and the window stays.
void epicitemsshop::buyQuestItem() {
  const bool goldShort = data::gold < questItemGold;
  const bool diamondsShort = data::diamonds < questItemDiamonds;
  if (!goldShort && !diamondsShort) {
    // Paid before the quest is looked at, so the price is also taken when there is none.
    data::gold -= questItemGold;
    data::diamonds -= questItemDiamonds;
    engine().audio().play("buy");
    if (data::hasActiveQuest) {
      ++data::questItemAmount;
      general_functions::ShowMessage("You're making progress!");
    } else {
      general_functions::ShowMessage("If you only had an active quest... I'll take the payment anyway. Enjoy nothing!");
    }
    leave();
  } else if (goldShort && diamondsShort) {
    general_functions::ShowMessage("Well, bye!");
    engine().audio().play("refuse");
    leave();
  }
}

void destroyShopkeeper::onDestroy() {
  // The lookup may find no trader, in which case there is nothing to remove.
  if (rd::Entity* trader = engine().findWithTag("shopkeeperEpic")) engine().destroy(trader);
}

RD_COMPONENT(epicitemsshop, "epicitemsshop") {
  d.op("buyWeapon", &epicitemsshop::buyWeapon)
      .op("buyArmor", &epicitemsshop::buyArmor)
      .op("buyShield", &epicitemsshop::buyShield)
      .op("buyHelmet", &epicitemsshop::buyHelmet)
      .op("buyItem", &epicitemsshop::buyItem)
      .op("buyQuestItem", &epicitemsshop::buyQuestItem);
}
RD_COMPONENT(destroyShopkeeper, "destroyShopkeeper") {}
