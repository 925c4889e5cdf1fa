/*
 * Sells a random piece of the asked type at one fixed price. The four named methods pass their
 * type to buyItem, which checks gold and room, takes the payment and then rolls for plain or epic.
 * Closing the window autosaves.
 */
#include "village/blacksmith.h"

#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "village/village_functions.h"

void blacksmith::onDestroy() { general_functions::autoSave(); }

void blacksmith::buyWeapon() { buyItem("weapon"); }
void blacksmith::buyArmor() { buyItem("armor"); }
void blacksmith::buyShield() { buyItem("shield"); }
void blacksmith::buyHelmet() { buyItem("helmet"); }

void blacksmith::buyItem(const std::string& type) {
  if (data::gold < price) {
    general_functions::ShowMessage("Don't waste my time!");
    engine().audio().play("refuse");
    return;
  }
  // Both checks come before the payment, so a refused deal leaves the gold untouched.
  if (!general_functions::backpackHasRoom()) return;
  data::gold -= price;
  engine().audio().play("buy");
  // The base luck, not the total: with luck 0 one piece in 70 is epic, with 100, 11 in 70.
  const int roll = engine().random.range(0, 69);
  // Integer division makes luck count in steps of ten: 0 to 9 all give 0, which only a roll of 0
  // meets. From luck 690 each roll is epic.
  if (data::luck / 10 >= roll)
    general_functions::storeBoughtItem("itemEpic", type, transform().position() + rd::Vec3(1, 100, 0));
  else
    general_functions::storeBoughtItem("item", type);
  general_functions::ShowMessage("Enjoy your new item! \n\nYou can find it in inventory.");
}

RD_COMPONENT(blacksmith, "blacksmith") {
  d.op("buyWeapon", &blacksmith::buyWeapon)
      .op("buyArmor", &blacksmith::buyArmor)
      .op("buyShield", &blacksmith::buyShield)
      .op("buyHelmet", &blacksmith::buyHelmet)
      .op("buyItem", &blacksmith::buyItem);
}
