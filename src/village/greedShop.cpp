/*
 * Prices and buys the backpack items shown in the trader's window. Moving the selection runs
 * highlightitem, which works out the offer and remembers the cell and whether its item counts as
 * unique; sellItem then pays by that memory. A backpack cell and its slot picture share one index,
 * so the selected number serves for both. A sale changes the gold and the backpack at once, while
 * the save waits until the window is destroyed.
 */
#include "village/greedShop.h"

#include <string_view>

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/village_functions.h"

namespace {

// The text names its price by hand, so a change of `price` needs the same change in `text`.
struct Offer {
  std::string_view kind;
  int price;
  const char* text;
};
// By kind, for items that are not epic; other kinds bring nothing.
constexpr Offer kOffers[] = {
    {"armor", 50, "\n\nI will pay 50g for this armor."},
    {"helmet", 40, "\n\nI will pay 40g for this helmet."},
    {"shield", 60, "\n\nI will pay 60g for this shield."},
    {"weapon", 70, "\n\nI will pay 70g for this weapon."},
    {"food", 5, "\n\nIs this a joke? 5g is all I pay for this."},
    {"bomb", 100, "\n\nWell, 100g. Deal?"},
    {"weapon_bow", 50, "\n\nI will pay 50g for this bow."},
    {"weapon_wand", 120, "\n\nThis fancy thing'll be 120g."},
    {"townscroll", 20, "\n\nAhh, these are always useful! 20g?"},
    {"skillpotion", 350, "\n I certainly need this more than you! 350!"},
};
constexpr int kUniquePrice = 3000;
constexpr int kEpicPrice = 1000;

// Kinds match whole: "weapon_bow" finds its own 50g entry, not the 70g one of "weapon". An
// unlisted kind gives null, which the callers turn into price 0 and no offer text.
const Offer* offerOfKind(const std::string& kind) {
  for (const Offer& o : kOffers)
    if (kind == o.kind) return &o;
  return nullptr;
}

// Null for an index outside the backpack, an empty cell or an entity without itemstats, so one
// test at the caller covers all three.
itemstats* statsIn(int cell) {
  if (cell < 0 || cell >= static_cast<int>(inventory::backpack.size())) return nullptr;
  rd::Entity* e = inventory::backpack[static_cast<size_t>(cell)].get();
  return e ? e->get<itemstats>() : nullptr;
}

}  // namespace

bool greedShop::isUnique(const itemstats& item) {
  static constexpr std::string_view tail = "Unique item";
  const std::string& d = item.description;
  // The size test comes first: with a shorter description the unsigned subtraction would wrap
  // around and compare would throw.
  return item.isEpic && d.size() >= tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
}

int greedShop::priceOf(const itemstats& item, bool unique) {
  if (item.isEpic) return unique ? kUniquePrice : kEpicPrice;
  const Offer* o = offerOfKind(item.typeOfItem);
  return o ? o->price : 0;
}

std::string greedShop::offerFor(const itemstats& item, bool unique) {
  if (item.isEpic)
    return unique ? "\n\nFor this one I'll give you 3000g. Masterpiece."
                  : "\n\nEpic item? I'll pay 1000g for this one.";
  const Offer* o = offerOfKind(item.typeOfItem);
  return o ? o->text : "";
}

void greedShop::start() {
  selectindex = 0;
  fillTab();
  redraw();
  highlightitem(selectindex);
  MarkEquippedItems();
  general_functions::ShowMessage(
      "Good day to you partner! I'm Gh.. Gh.. Greed! and I can already tell that I'll be your best friend in this "
      "forsaken village! I will buy Your useless crap - You'll make fortune on things You don't need anymore!");
  redraw();
  MarkEquippedItems();
}

void greedShop::update() {
  // followKeys moves the selection before it acts, so a sale in the same frame takes the newly
  // selected cell.
  followKeys(
      selectedItem, [this](int k) { highlightitem(k); }, [this] { sellItem(); });
}

void greedShop::onDestroy() { general_functions::autoSave(); }

void greedShop::redraw() {
  slot_grid::showSlots(tabofitems, inventory::backpack, empty_item);
  if (itemdescriptor) itemdescriptor->text = neutralText;
}

void greedShop::highlightitem(int itemindex) {
  if (itemindex < 0 || itemindex >= static_cast<int>(tabofitems.size())) return;
  slot_grid::placeSelector(selector, tabofitems, itemindex);
  itemstats* s = statsIn(itemindex);
  std::string text = s ? s->description : neutralText;
  if (s) {
    uniqueItem = isUnique(*s);
    text += offerFor(*s, uniqueItem);
  }
  if (itemdescriptor) itemdescriptor->text = text;
  selectedItem = itemindex;
}

void greedShop::sellItem() {
  itemstats* s = statsIn(selectedItem);
  if (!s) return;
  rd::Entity* item = &s->entity();
  inventory::unequip(item);
  // Epic prices follow the last look at the item, as the trader named them.
  const int price = priceOf(*s, s->isEpic && uniqueItem);
  // Added in 64 bits, so the sum cannot overflow int before it is brought back to one.
  data::gold = rd::saturatingInt(std::int64_t{data::gold} + price);
  general_functions::showDealNotice("+" + std::to_string(price) + "g", true);
  // The selection stays on the emptied cell, so a second press finds no stats there and sells
  // nothing.
  inventory::backpack[static_cast<size_t>(selectedItem)].reset();
  engine().destroy(item);
  redraw();
  MarkEquippedItems();
}

void greedShop::MarkEquippedItems() { slot_grid::markEquipped(equipmentMarks, tabofitems, markOffset); }

RD_COMPONENT(greedShop, "greedShop") {
  slotWindowFields(d);
  d.field("equipmentMarks", &greedShop::equipmentMarks)
      .op("redraw", &greedShop::redraw)
      .op("highlightitem", &greedShop::highlightitem)
      .op("sellItem", &greedShop::sellItem)
      .op("MarkEquippedItems", &greedShop::MarkEquippedItems);
}
