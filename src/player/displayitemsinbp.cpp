/*
 * Mirrors the global inventory and hero data into one window and turns keys and buttons into
 * changes of that data. start() fills the labels and the picture list, then selects slot 0; from
 * then on the window is redrawn only when something changes it. highlightitem() stores the index
 * in selectedItem, and describe(), equipitem() and dropitem() work on that slot. Actions change
 * the inventory first and refresh the texts, worn pictures, marks and evaluation afterwards, since
 * each refresh reads the shared state afresh.
 */
#include "player/displayitemsinbp.h"

#include <algorithm>
#include <cstdint>

#include "inventory/inventory.h"
#include "inventory/slot_grid.h"
#include "items/itemgeneration.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "player/backpack_use.h"
#include "player/shooting.h"
#include "presentation/notices.h"
#include "presentation/text_colors.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"

namespace {

// Tints of the evaluation line: green for a better item, red for one that is not, plain for the
// item already worn.
const rd::Color kGreen{0.35f, 1, 0.35f, 1};
const rd::Color kRed{1, 0.35f, 0.3f, 1};
const rd::Color kPlain{0.85f, 0.85f, 0.85f, 1};

// Accepts a null label, so a window laid out without one of the texts still works.
void setText(rd::Text* t, const std::string& s) {
  if (t) t->text = s;
}

// Null both for an empty slot and for an entity that has no itemstats, so callers need a single
// check.
itemstats* statsIn(const rd::EntityRef& slot) {
  rd::Entity* e = slot.get();
  return e ? e->get<itemstats>() : nullptr;
}

// Null when the slot is empty, the entity has no sprite renderer, or the renderer has no texture;
// UpdateEquipment() then falls back to the placeholder.
std::shared_ptr<rd::Texture> pictureOf(const rd::EntityRef& slot) {
  rd::Entity* e = slot.get();
  auto* r = e ? e->get<rd::SpriteRenderer>() : nullptr;
  return r ? r->mainTexture() : nullptr;
}

// Only the plus is added by hand, as to_string writes the minus itself: 3 gives "+3", -2 gives
// "-2", 0 gives "0".
std::string signed_(long long v) { return (v > 0 ? "+" : "") + std::to_string(v); }

}  // namespace

void displayitemsinbp::start() {
  SetTexts();
  UpdateEquipment();
  if (questBox) questBox->setActive(data::hasActiveQuest);
  if (data::hasActiveQuest) {
    // The picture name is the second entry of the description, so a list with fewer than two
    // entries leaves the picture alone.
    if (questItemPicture && data::currQuestDescription.size() > 1)
      questItemPicture->texture = engine().assets.texture("itemicons/quest/" + data::currQuestDescription[1]);
    setText(goalCompletion, std::to_string(data::questItemAmount) + "/" + std::to_string(data::questItemReqAmount));
  }
  setText(GoldText, "x" + std::to_string(data::gold));
  setText(diamondText, "x" + std::to_string(data::diamonds));
  selectindex = 0;
  // Position in this list is the backpack index, so the order must stay item0 to item20. It has to
  // be filled before redraw(), which pairs it with inventory::backpack.
  tabofitems = {item0,  item1,  item2,  item3,  item4,  item5,  item6,  item7,  item8,  item9, item10,
                item11, item12, item13, item14, item15, item16, item17, item18, item19, item20};
  redraw();
  MarkEquippedItems();
  // selectedItem is static and outlives the window; this puts a selection left from an earlier
  // opening back on the first slot.
  highlightitem(0);
  const itemstats* first = statsIn(inventory::backpack[0]);
  setText(itemdescriptor, first ? first->description : "");
}

void displayitemsinbp::update() {
  const rd::Input& in = engine().input;
  // Checked before any key, so one press does not act on this window and on the one above it.
  if (covered()) return;
  // The selection moves when a key goes down, while the actions below wait for the release.
  if (in.keyPressed("left") || in.keyPressed("a")) moveSelection(-1, 0);
  if (in.keyPressed("right") || in.keyPressed("d")) moveSelection(1, 0);
  if (in.keyPressed("up") || in.keyPressed("w")) moveSelection(0, -1);
  if (in.keyPressed("down") || in.keyPressed("s")) moveSelection(0, 1);
  if (in.keyReleased("e")) equipitem();
  if (in.keyReleased("x")) dropitem();
  if (in.keyReleased("escape")) closeWindow();
}

// Looks for a message by tag and for the map by the name its instance gets when openMap() creates
// it.
bool displayitemsinbp::covered() const {
  rd::Engine& eng = engine();
  return eng.findWithTag("messagebox") || eng.find("map(Clone)");
}

// The grid step works out the new index; highlightitem() ignores a result outside the backpack.
void displayitemsinbp::moveSelection(int dx, int dy) { highlightitem(slot_grid::step(selectedItem, dx, dy)); }

void displayitemsinbp::SetTexts() {
  setText(numberofarrows, "x" + std::to_string(inventory::arrows));
  setText(numberofpotions, "x" + std::to_string(inventory::potions));
  setText(StrengthText, std::to_string(data::totalstrength));
  setText(EnduranceText, std::to_string(data::totalhp));
  setText(AgilityText, std::to_string(data::totalagility));
  setText(LuckText, std::to_string(data::totalluck));
}

// Shows the texture of each worn item, or the placeholder of that kind when the slot yields none.
void displayitemsinbp::UpdateEquipment() {
  static const char* const empty[4] = {"itemicons/null_armor", "itemicons/null_helmet", "itemicons/null_weapon",
                                       "itemicons/null_shield"};
  // Same order as inventory::inv and the placeholders above: 0 armour, 1 helmet, 2 weapon, 3
  // shield. Changing one list means changing all three.
  rd::Image* images[4] = {ItemImageArmor, ItemImageHelmet, ItemImageWeapon, ItemImageShield};
  for (int i = 0; i < 4; ++i) {
    if (!images[i]) continue;
    std::shared_ptr<rd::Texture> picture = pictureOf(inventory::inv[i]);
    images[i]->texture = picture ? picture : engine().assets.texture(empty[i]);
  }
}

// Repaints every slot from the backpack and blanks the description, which highlightitem() writes
// again at the next selection.
void displayitemsinbp::redraw() {
  slot_grid::showSlots(tabofitems, inventory::backpack, empty_item);
  setText(itemdescriptor, "");
  MarkEquippedItems();
}

void displayitemsinbp::MarkEquippedItems() { slot_grid::markEquipped(equipmentMarks, tabofitems, markOffset); }

// An index outside the backpack changes nothing: selector, text and selection all stay as they
// were.
void displayitemsinbp::highlightitem(int itemindex) {
  if (itemindex < 0 || itemindex >= static_cast<int>(inventory::backpack.size())) return;
  const size_t k = static_cast<size_t>(itemindex);
  slot_grid::placeSelector(selector, tabofitems, itemindex);
  itemstats* s = statsIn(inventory::backpack[k]);
  setText(itemdescriptor, s ? s->description : "");
  // Must be set before describe(), which reads the selection from here and not from an argument.
  selectedItem = itemindex;
  describe();
}

// Refreshes the evaluation and the use label for the current selection. The slot is looked up
// anew, so after a drop or a used-up item it is found empty and the evaluation is cleared.
void displayitemsinbp::describe() {
  itemstats* s = selectedItem >= 0 && selectedItem < static_cast<int>(inventory::backpack.size())
                     ? statsIn(inventory::backpack[static_cast<size_t>(selectedItem)])
                     : nullptr;
  if (evaluation) {
    evaluation->text = s ? evaluationText(*s) : "";
    // Other kinds have an empty evaluation text, so their colour does not matter and is left
    // alone.
    if (s && itemstats::isEquipmentKind(s->typeOfItem)) {
      const general_functions::Evaluation e = general_functions::EvaluateAgainstWorn(*s);
      // Compares the entities themselves, not their numbers: a second item with identical bonuses
      // is not taken for the worn one.
      const bool worn = inventory::inv[e.slot].get() == &s->entity();
      // The first match wins: worn, then special, then better, so a special item shows yellow
      // whether or not it is better.
      evaluation->color = worn ? kPlain : e.special ? kYellow : e.better ? kGreen : kRed;
    }
  }
  setText(useLabel, useVerb(s ? s->typeOfItem : ""));
}

// Builds two lines, a verdict and the changes. Strength 5 and endurance 3 against a worn 4 and 4,
// the rest equal, gives "As good as" (8 to 8), then "Strength +1  Endurance -1".
std::string displayitemsinbp::evaluationText(const itemstats& item) {
  if (!itemstats::isEquipmentKind(item.typeOfItem)) return "";
  const general_functions::Evaluation e = general_functions::EvaluateAgainstWorn(item);
  rd::Entity* wornEntity = inventory::inv[e.slot].get();
  if (wornEntity == &item.entity()) return "Worn now";
  const itemstats* worn = wornEntity ? wornEntity->get<itemstats>() : nullptr;
  // Only strength and endurance decide the wording; agility and luck show up in the changes alone.
  // The sums are widened before adding so that large values cannot overflow an int.
  const long long mine = static_cast<long long>(item.itemstrength) + item.itemendurance;
  const long long theirs = worn ? static_cast<long long>(worn->itemstrength) + worn->itemendurance : 0;
  // Stands in both for an empty slot and for a worn item without a name.
  const std::string against = worn && !worn->itemName.empty() ? worn->itemName : "what you wear";
  // The leading sign comes from the shared evaluation, the wording from the two sums above.
  std::string out = std::string(e.better ? "+ " : "- ") +
                    (mine > theirs    ? "Better than "
                     : mine == theirs ? "As good as "
                                      : "Weaker than ") +
                    against;
  // An empty worn slot counts as zero, so the item's full bonuses appear as the change.
  const long long deltas[4] = {
      static_cast<long long>(item.itemstrength) - (worn ? worn->itemstrength : 0),
      static_cast<long long>(item.itemendurance) - (worn ? worn->itemendurance : 0),
      static_cast<long long>(item.itemagility) - (worn ? worn->itemagility : 0),
      static_cast<long long>(item.itemluck) - (worn ? worn->itemluck : 0),
  };
  static const char* const names[4] = {"Strength", "Endurance", "Agility", "Luck"};
  std::string changes;
  for (int i = 0; i < 4; ++i) {
    // Unchanged values are left out; if all four are equal, the line reads "The same bonuses".
    if (deltas[i] == 0) continue;
    if (!changes.empty()) changes += "  ";
    changes += names[i] + std::string(" ") + signed_(deltas[i]);
  }
  out += "\n" + (changes.empty() ? std::string("The same bonuses") : changes);
  return out;
}

// Every kind not listed falls through to "Equip", including the empty string that describe()
// passes for an empty slot.
const char* displayitemsinbp::useVerb(const std::string& kind) {
  if (kind == "food") return "Eat";
  if (kind == "skillpotion") return "Drink";
  if (kind == "townscroll" || kind == "totem" || kind == "key" || kind == "bomb") return "Use";
  return "Equip";
}

// The work happens in UseBackpackItem(), whose result decides how much is refreshed: nothing for
// "nothing", the slot pictures too for "usedUp" and "kept", otherwise just totals, worn pictures,
// marks and evaluation.
void displayitemsinbp::equipitem() {
  const general_functions::BackpackUse use = general_functions::UseBackpackItem(selectedItem);
  if (use == general_functions::BackpackUse::nothing) return;
  if (use == general_functions::BackpackUse::usedUp || use == general_functions::BackpackUse::kept) redraw();
  SetTexts();
  UpdateEquipment();
  MarkEquippedItems();
  describe();
}

// Puts a copy at the hero's feet and removes the carried entity. The order matters: the copy is
// made from the original, unequip() needs its pointer, and only then is the slot emptied and the
// entity destroyed.
void displayitemsinbp::dropitem() {
  if (selectedItem < 0 || selectedItem >= static_cast<int>(inventory::backpack.size())) return;
  rd::EntityRef& slot = inventory::backpack[static_cast<size_t>(selectedItem)];
  rd::Entity* item = slot.get();
  if (!item) return;
  rd::Engine& eng = engine();
  shooting* hero = shooting::hero();
  // A sword that lends its pickaxe to the rage gets it back before it goes:
  // the copy on the floor is the one the player keeps.
  if (hero && hero->pickaxeHeldFrom() == item) hero->enablePickaxe();
  // Without a hero the copy is placed at the world origin.
  const rd::Vec3 at = hero ? hero->transform().position() : rd::Vec3(0, 0, 0);
  // The copy keeps the item's name: a dropped and taken item must not grow "(Clone)"s.
  if (rd::Entity* copy = eng.instantiate(*item, at, rd::Quat(1, 0, 0, 0))) copy->name = item->name;
  // Unworn before the totals are worked out and shown, so the texts below do not still count its
  // bonuses.
  inventory::unequip(item);
  inventory::applyitem();
  general_functions::updateEQ();
  SetTexts();
  UpdateEquipment();
  general_functions::showOSmessage("Item dropped", 1.2f, kYellow, true);
  // Emptied before redraw(), so that the grid no longer finds the item there.
  slot.reset();
  // Its copy lies on the floor; the carried one has nothing left to do.
  eng.destroy(item);
  redraw();
  MarkEquippedItems();
  describe();
}

void displayitemsinbp::openMap() {
  if (!data::mapAvailable) {
    general_functions::ShowMessage("You don't have a map!");
    return;
  }
  // The map opens on top and this window stays; covered() holds its keys back meanwhile.
  engine().instantiate("map", rd::Vec3(0, 0, 0));
}

// Replaces this window: the whole tree goes from its root, not just the entity that carries this
// component.
void displayitemsinbp::openCharScreen() {
  engine().destroy(entity().root());
  engine().instantiate("UI/character_screen", rd::Vec3(0, 0, 0));
}

void displayitemsinbp::closeWindow() { engine().destroy(entity().root()); }

// Fields and operations are found by these strings, so they must stay the same when a member is
// renamed. tabofitems is not listed because start() builds it from item0 to item20.
RD_COMPONENT(displayitemsinbp, "displayitemsinbp") {
  d.field("numberofpotions", &displayitemsinbp::numberofpotions)
      .field("numberofarrows", &displayitemsinbp::numberofarrows)
      .field("StrengthText", &displayitemsinbp::StrengthText)
      .field("EnduranceText", &displayitemsinbp::EnduranceText)
      .field("AgilityText", &displayitemsinbp::AgilityText)
      .field("LuckText", &displayitemsinbp::LuckText)
      .field("ItemImageArmor", &displayitemsinbp::ItemImageArmor)
      .field("ItemImageHelmet", &displayitemsinbp::ItemImageHelmet)
      .field("ItemImageWeapon", &displayitemsinbp::ItemImageWeapon)
      .field("ItemImageShield", &displayitemsinbp::ItemImageShield)
      .field("equipmentMarks", &displayitemsinbp::equipmentMarks)
      .field("empty_item", &displayitemsinbp::empty_item)
      .field("selector", &displayitemsinbp::selector)
      .field("item0", &displayitemsinbp::item0)
      .field("item1", &displayitemsinbp::item1)
      .field("item2", &displayitemsinbp::item2)
      .field("item3", &displayitemsinbp::item3)
      .field("item4", &displayitemsinbp::item4)
      .field("item5", &displayitemsinbp::item5)
      .field("item6", &displayitemsinbp::item6)
      .field("item7", &displayitemsinbp::item7)
      .field("item8", &displayitemsinbp::item8)
      .field("item9", &displayitemsinbp::item9)
      .field("item10", &displayitemsinbp::item10)
      .field("item11", &displayitemsinbp::item11)
      .field("item12", &displayitemsinbp::item12)
      .field("item13", &displayitemsinbp::item13)
      .field("item14", &displayitemsinbp::item14)
      .field("item15", &displayitemsinbp::item15)
      .field("item16", &displayitemsinbp::item16)
      .field("item17", &displayitemsinbp::item17)
      .field("item18", &displayitemsinbp::item18)
      .field("item19", &displayitemsinbp::item19)
      .field("item20", &displayitemsinbp::item20)
      .field("itemdescriptor", &displayitemsinbp::itemdescriptor)
      .field("GoldText", &displayitemsinbp::GoldText)
      .field("diamondText", &displayitemsinbp::diamondText)
      .field("questBox", &displayitemsinbp::questBox)
      .field("questItemPicture", &displayitemsinbp::questItemPicture)
      .field("goalCompletion", &displayitemsinbp::goalCompletion)
      .field("evaluation", &displayitemsinbp::evaluation)
      .field("useLabel", &displayitemsinbp::useLabel)
      .field("markOffset", &displayitemsinbp::markOffset)
      .op("SetTexts", &displayitemsinbp::SetTexts)
      .op("UpdateEquipment", &displayitemsinbp::UpdateEquipment)
      .op("redraw", &displayitemsinbp::redraw)
      .op("MarkEquippedItems", &displayitemsinbp::MarkEquippedItems)
      .op("highlightitem", &displayitemsinbp::highlightitem)
      .op("equipitem", &displayitemsinbp::equipitem)
      .op("dropitem", &displayitemsinbp::dropitem)
      .op("openMap", &displayitemsinbp::openMap)
      .op("openCharScreen", &displayitemsinbp::openCharScreen)
      .op("closeWindow", &displayitemsinbp::closeWindow);
}
