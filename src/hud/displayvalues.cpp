/*
 * Fills the heads-up display from data and inventory. At start it runs the level check, writes the
 * counts, gives each empty equipment slot its default item and then draws texts and pictures.
 * Later each refresh method can be called alone, after the value it shows has changed;
 * UpdateEquipment() also rewrites the texts.
 */
#include "hud/displayvalues.h"

#include <string>

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "state/data.h"

namespace {
// A text that was not assigned is skipped, so a display with only some of its parts still works.
void setText(rd::Text* t, const std::string& s) {
  if (t) t->text = s;
}
}  // namespace

void displayvalues::start() {
  SetExpText();
  refreshpotionstatus();
  refresharrowstatus();
  // The display is made once per run; this is when the slots get their
  // default items. A slot that already holds an item (a loaded hero whose
  // equipment went on first) keeps it.
  for (int i = 0; i < 4; ++i)
    if (!inventory::inv[i]) inventory::inv[i] = inventory::makeDefaultItem(i);
  SetTexts();
  // Has to follow the filling of the slots, or the pictures would not show the default items.
  UpdateEquipment();
}

void displayvalues::SetExpText() {
  // Comes first because it may raise the level that the next line prints.
  data::checkforlvlup();
  setText(ExpText, "lv" + std::to_string(data::level));
}

void displayvalues::refreshpotionstatus() { setText(numberofpotions, "x" + std::to_string(inventory::potions)); }
void displayvalues::refresharrowstatus() { setText(numberofarrows, "x" + std::to_string(inventory::arrows)); }

void displayvalues::SetTexts() {
  setText(HealthText, "HP:" + std::to_string(data::currenthp));
  setText(ManaText, "MP:" + std::to_string(data::currentmp));
  setText(StrengthText, std::to_string(data::totalstrength));
  // Endurance appears as the health total it feeds: 5 per base point plus the items' bonus, on top
  // of data::hp.
  setText(EnduranceText, std::to_string(data::totalhp));
  setText(AgilityText, std::to_string(data::totalagility));
  setText(LuckText, std::to_string(data::totalluck));
}

void displayvalues::UpdateEquipment() {
  // Both arrays follow the slot order of inventory::inv: 0 armor, 1 helmet, 2 weapon, 3 shield.
  static const char* empty[4] = {"itemicons/null_armor", "itemicons/null_helmet", "itemicons/null_weapon",
                                 "itemicons/null_shield"};
  rd::Image* images[4] = {ItemImageArmor, ItemImageHelmet, ItemImageWeapon, ItemImageShield};
  for (int i = 0; i < 4; ++i) {
    if (!images[i]) continue;
    std::shared_ptr<rd::Texture> tex;
    if (rd::Entity* item = inventory::inv[i].get())
      if (auto* r = item->get<rd::SpriteRenderer>()) tex = r->mainTexture();
    // An empty slot, an item without a renderer and a renderer without a texture all end at the
    // placeholder.
    images[i]->texture = tex ? tex : engine().assets.texture(empty[i]);
  }
  SetTexts();
}

RD_COMPONENT(displayvalues, "displayvalues") {
  d.field("ExpText", &displayvalues::ExpText)
      .field("HealthText", &displayvalues::HealthText)
      .field("ManaText", &displayvalues::ManaText)
      .field("numberofpotions", &displayvalues::numberofpotions)
      .field("numberofarrows", &displayvalues::numberofarrows)
      .field("StrengthText", &displayvalues::StrengthText)
      .field("EnduranceText", &displayvalues::EnduranceText)
      .field("AgilityText", &displayvalues::AgilityText)
      .field("LuckText", &displayvalues::LuckText)
      .field("ItemImageArmor", &displayvalues::ItemImageArmor)
      .field("ItemImageHelmet", &displayvalues::ItemImageHelmet)
      .field("ItemImageWeapon", &displayvalues::ItemImageWeapon)
      .field("ItemImageShield", &displayvalues::ItemImageShield)
      .op("SetExpText", &displayvalues::SetExpText)
      .op("refreshpotionstatus", &displayvalues::refreshpotionstatus)
      .op("refresharrowstatus", &displayvalues::refresharrowstatus)
      .op("SetTexts", &displayvalues::SetTexts)
      .op("UpdateEquipment", &displayvalues::UpdateEquipment);
}
