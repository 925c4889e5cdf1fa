#include "village/bombShop.h"

#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "state/data.h"
#include "village/village_functions.h"

void bombShop::onDestroy() { general_functions::autoSave(); }

void bombShop::buyBomb() {
  if (data::gold < price) {
    general_functions::showDealNotice("You have no money", false);
    return;
  }
  // As the other sellers: with no free cell the bomb would be paid for and lost.
  if (!general_functions::backpackHasRoom()) return;
  data::gold -= price;
  general_functions::storeBoughtItem("item", "bomb");
  general_functions::showDealNotice("Enjoy your bomb", true);
}

RD_COMPONENT(bombShop, "bombShop") { d.op("buyBomb", &bombShop::buyBomb); }
