/*
 * Sells potions, keys and escape ropes for gold. The slider sets the amount through
 * OnValueChanged, and buy charges for that same amount, so the text and the bill use one number.
 * Each purchase checks the gold before taking it, and the save waits until the window is
 * destroyed.
 */
#include "village/potionShop.h"

#include <string>

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "state/refresh.h"
#include "village/village_functions.h"

void potionShop::onDestroy() { general_functions::autoSave(); }

// Without a slider at that path the value passed in is used. The cast drops fractions: 3.9 gives 3
// potions for 150g.
void potionShop::OnValueChanged(float newValue) {
  float v = newValue;
  // The amount is the slider's own value, read where the window keeps it.
  if (rd::Entity* s = engine().find("potionShop(Clone)/Slider"))
    if (auto* slider = s->get<rd::Slider>()) v = slider->value();
  amount = static_cast<int>(v);
  if (dealDescription)
    dealDescription->text = std::to_string(amount) + " potions = " + std::to_string(amount * potionPrice) + "g";
}

void potionShop::buy() {
  const int price = amount * potionPrice;
  // The exact sum is enough: 4 potions cost 200g, and a purse of 200 pays.
  if (data::gold < price) {
    general_functions::showDealNotice("Not enough gold", false);
    return;
  }
  data::gold -= price;
  inventory::potions += amount;
  general_functions::updatePotions();
  general_functions::showDealNotice("+" + std::to_string(amount) + " potions", true);
}

void potionShop::buyKey() {
  if (data::gold < keyPrice) {
    general_functions::showDealNotice("Not enough gold", false);
    return;
  }
  // Room is checked before the gold is taken, so a full backpack costs nothing.
  if (!general_functions::backpackHasRoom()) return;
  data::gold -= keyPrice;
  rd::Entity* key = general_functions::storeBoughtItem("item", "key");
  if (key) {
    if (auto* r = key->get<rd::SpriteRenderer>()) r->setMainTexture(engine().assets.texture("qelmSprites/Items/key"));
    if (auto* s = key->get<itemstats>()) {
      // A key is no generated item: its record is all set here.
      s->randomized = true;
      s->description = "A key. \nYou can use it to open locks.";
    }
  }
  general_functions::showDealNotice("+1 Key", true);
}

void potionShop::buyTownScroll() {
  if (data::gold < ropePrice) {
    general_functions::showDealNotice("Not enough gold", false);
    return;
  }
  if (!general_functions::backpackHasRoom()) return;
  data::gold -= ropePrice;
  // The stored kind is "townscroll", though the notice calls it an escape rope.
  general_functions::storeBoughtItem("item", "townscroll");
  general_functions::showDealNotice("+1 Escape Rope", true);
}

RD_COMPONENT(potionShop, "potionShop") {
  d.field("dealDescription", &potionShop::dealDescription)
      .op("OnValueChanged", &potionShop::OnValueChanged)
      .op("buy", &potionShop::buy)
      .op("buyKey", &potionShop::buyKey)
      .op("buyTownScroll", &potionShop::buyTownScroll);
}
