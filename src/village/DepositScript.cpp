/*
 * Runs the window that moves items from the backpack to the chest. start draws the backpack and
 * selects cell 0; update hands the keys to followKeys, which gets highlightitem and depositItem as
 * its callbacks. Both work on selectedItem, which is static and so outlives one window. A deposit
 * changes the two inventory arrays first, then redraws, saves and marks the equipped items again.
 */
#include "village/DepositScript.h"

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/itemstats.h"
#include "village/village_functions.h"

namespace {
// A bad index, an empty cell and an item without itemstats all give the same blank text. That text
// is static because the function returns a reference, which must stay valid after the call.
const std::string& descriptionIn(const std::array<rd::EntityRef, 21>& slots, int k) {
  static const std::string none;
  rd::Entity* e = k >= 0 && k < 21 ? slots[static_cast<size_t>(k)].get() : nullptr;
  itemstats* s = e ? e->get<itemstats>() : nullptr;
  return s ? s->description : none;
}
}  // namespace

void DepositScript::start() {
  selectindex = 0;
  fillTab();
  redraw();
  // Must follow redraw, which blanks the description. It also resets the static selection left by
  // an earlier window.
  highlightitem(0);
  MarkEquippedItems();
  // highlightitem returns early when the grid has no cells; this line sets the text in that case
  // too.
  if (itemdescriptor) itemdescriptor->text = descriptionIn(inventory::backpack, 0);
}

void DepositScript::update() {
  followKeys(
      selectedItem, [this](int k) { highlightitem(k); }, [this] { depositItem(); });
}

void DepositScript::onDestroy() {
  general_functions::autoSave();
  general_functions::SaveDepotSet();
}

void DepositScript::redraw() {
  slot_grid::showSlots(tabofitems, inventory::backpack, empty_item);
  if (itemdescriptor) itemdescriptor->text.clear();
}

void DepositScript::highlightitem(int itemindex) {
  // A bad index changes nothing: selector, text and selection stay as they were.
  if (itemindex < 0 || itemindex >= static_cast<int>(tabofitems.size())) return;
  slot_grid::placeSelector(selector, tabofitems, itemindex);
  if (itemdescriptor) itemdescriptor->text = descriptionIn(inventory::backpack, itemindex);
  selectedItem = itemindex;
}

void DepositScript::MarkEquippedItems() { slot_grid::markEquipped(equipmentMarks, tabofitems, markOffset); }

void DepositScript::depositItem() {
  if (selectedItem < 0 || selectedItem >= 21) return;
  // A reference to the cell, not a copy, so the reset further down empties the backpack itself.
  rd::EntityRef& from = inventory::backpack[static_cast<size_t>(selectedItem)];
  rd::Entity* item = from.get();
  // An empty cell moves nothing, so it says nothing of a move either.
  if (!item) {
    general_functions::showDealNotice("Choose an item first", false);
    return;
  }
  // The lowest free chest cell: with 0 and 1 taken and 2 empty, this gives 2. With all 21 taken it
  // gives -1.
  const int to = [] {
    for (int j = 0; j < 21; ++j)
      if (!inventory::depo[static_cast<size_t>(j)]) return j;
    return -1;
  }();
  if (to < 0) {
    general_functions::ShowMessage("Your chest is full.");
  } else {
    // The chest cell is filled before the backpack cell is emptied, so one of them holds the item
    // throughout.
    inventory::depo[static_cast<size_t>(to)] = item;
    general_functions::ShowMessage("You have put an item in the chest.");
    inventory::unequip(item);
    from.reset();
  }
  // These steps also run when the chest was full; only the empty-cell return above skips them. The
  // description stays blank after redraw, since nothing here highlights the cell again.
  redraw();
  general_functions::SaveDepotSet();
  MarkEquippedItems();
}

void DepositScript::saveDepo() { general_functions::SaveDepotSet(); }

void DepositScript::displayHelp() {
  general_functions::ShowMessage(
      "Deposit allows you to store items.\n\nTo leave an item in deposit, just select it, and press 'OK' button. "
      "\n\nThe item will stay safe in deposit chest until you take it out.");
}

RD_COMPONENT(DepositScript, "DepositScript") {
  slotWindowFields(d);
  d.field("equipmentMarks", &DepositScript::equipmentMarks)
      .op("redraw", &DepositScript::redraw)
      .op("highlightitem", &DepositScript::highlightitem)
      .op("MarkEquippedItems", &DepositScript::MarkEquippedItems)
      .op("depositItem", &DepositScript::depositItem)
      .op("saveDepo", &DepositScript::saveDepo)
      .op("displayHelp", &DepositScript::displayHelp);
}
