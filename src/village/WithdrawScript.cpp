/*
 * Runs the window that moves items from the chest to the backpack. start draws the chest and
 * selects cell 0; update hands the keys to followKeys together with highlightitem and
 * withdrawItem. The selection is static, shared by all windows of this class, and a withdrawal
 * acts on whatever cell was highlighted last. Arrays are changed first, then the grid is redrawn
 * and the depot saved.
 */
#include "village/WithdrawScript.h"

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/itemstats.h"
#include "village/village_functions.h"

void WithdrawScript::start() {
  selectindex = 0;
  fillTab();
  redraw();
  // Must follow redraw, which blanks the description that this call fills in.
  highlightitem(0);
}

void WithdrawScript::update() {
  followKeys(
      selectedItem, [this](int k) { highlightitem(k); }, [this] { withdrawItem(); });
}

// Closing the window saves through both calls, even if nothing was moved.
void WithdrawScript::onDestroy() {
  general_functions::autoSave();
  general_functions::SaveDepotSet();
}

void WithdrawScript::redraw() {
  slot_grid::showSlots(tabofitems, inventory::depo, empty_item);
  if (itemdescriptor) itemdescriptor->text.clear();
}

// An index outside the grid is ignored and the old selection kept. The same index is then used on
// the chest array, so the grid must not have more cells than the chest.
void WithdrawScript::highlightitem(int itemindex) {
  if (itemindex < 0 || itemindex >= static_cast<int>(tabofitems.size())) return;
  slot_grid::placeSelector(selector, tabofitems, itemindex);
  rd::Entity* e = inventory::depo[static_cast<size_t>(itemindex)].get();
  itemstats* s = e ? e->get<itemstats>() : nullptr;
  if (itemdescriptor) itemdescriptor->text = s ? s->description : "";
  selectedItem = itemindex;
}

void WithdrawScript::withdrawItem() {
  if (selectedItem < 0 || selectedItem >= 21) return;
  // A reference, so that resetting it later empties the chest cell itself.
  rd::EntityRef& from = inventory::depo[static_cast<size_t>(selectedItem)];
  rd::Entity* item = from.get();
  // An empty cell moves nothing, so it says nothing of a move either.
  if (!item) {
    general_functions::showDealNotice("Choose an item first", false);
    return;
  }
  // A negative result means there is no free cell; the item then stays in the chest.
  const int to = inventory::firstFreeBackpackSlot();
  if (to < 0) {
    general_functions::ShowMessage("Your backpack is full.");
  } else {
    // The backpack cell takes the item before the chest cell lets go of it.
    inventory::backpack[static_cast<size_t>(to)] = item;
    general_functions::ShowMessage("You have taken an item from the chest.");
    from.reset();
  }
  // Redrawing and saving happen for a full backpack too. The description stays blank until a cell
  // is highlighted again.
  redraw();
  general_functions::SaveDepotSet();
}

void WithdrawScript::saveDepo() { general_functions::SaveDepotSet(); }

void WithdrawScript::displayHelp() {
  general_functions::ShowMessage(
      "Deposit allows you to store items.\n\nThis screen shows items being stored in chest.\n\nTo withdraw an item "
      "from deposit, just select it, and press 'OK' button. \n\nThe item will appear in your inventory.");
}

RD_COMPONENT(WithdrawScript, "WithdrawScript") {
  slotWindowFields(d);
  d.op("redraw", &WithdrawScript::redraw)
      .op("highlightitem", &WithdrawScript::highlightitem)
      .op("withdrawItem", &WithdrawScript::withdrawItem)
      .op("saveDepo", &WithdrawScript::saveDepo)
      .op("displayHelp", &WithdrawScript::displayHelp);
}
