/*
 * Sells arrows by the hundred and a random bow. OnValueChanged turns the slider position into
 * amount and a price text, and buy later charges for that stored amount without reading the slider
 * again. Each purchase checks the gold before anything is taken, and closing the window autosaves.
 */
#include "village/arrowshop.h"

#include <string>

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/refresh.h"
#include "village/village_functions.h"

void arrowshop::onDestroy() { general_functions::autoSave(); }

void arrowshop::OnValueChanged(float newValue) {
  float v = newValue;
  // The slider's own value wins over the argument, which is used only if the slider is not found.
  // The path holds the window's object name, so renaming the window breaks the lookup.
  if (rd::Entity* s = engine().find("arrowShop(Clone)/Slider"))
    if (auto* slider = s->get<rd::Slider>()) v = slider->value();
  // The cast comes before the multiplication, so amounts are whole hundreds: 2.7 becomes 2, then
  // 200 arrows for 100 gold.
  amount = static_cast<int>(v) * 100;
  if (dealDescription) dealDescription->text = std::to_string(amount) + " arrows = " + std::to_string(amount / 2) + "g";
}

void arrowshop::buy() {
  // The window opens at 1 (the slider untouched): that is the first hundred.
  if (amount == 1) amount = 100;
  // Worked out after the correction above: 100 arrows cost 50 gold, whereas 1 / 2 would come to 0.
  const int price = amount / 2;
  if (data::gold < price) {
    general_functions::ShowMessage("You don't have enough gold!");
    engine().audio().play("refuse");
    return;
  }
  data::gold -= price;
  engine().audio().play("buy");
  inventory::arrows += amount;
  general_functions::updateArrows();
  general_functions::ShowMessage("Here is your " + std::to_string(amount) +
                                 " arrows! Just try not to take any to the knee!");
}

void arrowshop::buyBow() {
  if (data::gold < bowPrice) {
    general_functions::ShowMessage("You don't have enough gold!");
    engine().audio().play("refuse");
    return;
  }
  // Asked before the gold is taken, so a full backpack costs nothing. Having exactly 200 gold is
  // enough.
  if (!general_functions::backpackHasRoom()) return;
  data::gold -= bowPrice;
  engine().audio().play("buy");
  general_functions::storeBoughtItem("item", "weapon_bow");
  general_functions::ShowMessage("Enjoy your new item! \nYou can find your new weapon in Your inventory.");
}

void arrowshop::showHelp() {
  general_functions::ShowMessage(
      "This is an arrow shop interface. Use the slider to select amount of arrows you wish to buy, and then click on "
      "'Buy arrows' button. To buy a random ranged weapon, use 'Buy bow' button.");
}

RD_COMPONENT(arrowshop, "arrowshop") {
  d.field("dealDescription", &arrowshop::dealDescription)
      .op("OnValueChanged", &arrowshop::OnValueChanged)
      .op("buy", &arrowshop::buy)
      .op("buyBow", &arrowshop::buyBow)
      .op("showHelp", &arrowshop::showHelp);
}
