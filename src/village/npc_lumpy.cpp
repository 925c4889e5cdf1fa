#include "village/npc_lumpy.h"

#include <algorithm>

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "player/shooting.h"
#include "presentation/notices.h"
#include "state/data.h"
#include "state/itemstats.h"
#include "village/village_functions.h"

void npc_lumpy::onTriggerEnter(rd::Entity& other) {
  if (other.tag == "Player") general_functions::showPrompt(*this, true);
}

void npc_lumpy::onTriggerExit(rd::Entity& other) {
  if (other.tag == "Player") general_functions::showPrompt(*this, false);
}

void npc_lumpy::onTriggerStay(rd::Entity& other) {
  if (other.tag != "Pbody" || !usePressedFor(*this)) return;
  // A press that meets his words on the screen is the press that reads them.
  if (general_functions::windowOrBoxOpen()) return;
  talk();
}

bool npc_lumpy::isWine(const std::string& description) {
  // "It's an ordinary wine...": the food's name starts at character 17; a
  // shorter description never matches.
  return description.size() >= 21 && description.substr(16, 5).find("wine") != std::string::npos;
}

void npc_lumpy::talk() {
  rd::Engine& eng = engine();
  for (rd::EntityRef& cell : inventory::backpack) {
    rd::Entity* item = cell.get();
    itemstats* s = item ? item->get<itemstats>() : nullptr;
    if (!s || !isWine(s->description)) continue;
    inventory::unequip(item);
    cell.reset();
    eng.destroy(item);
    if (eng.random.range(0, 119) <= data::totalluck) {
      general_functions::ShowMessage(
          "Maybe show us that wine you got there?\n\nOr maybe trade for this junk we got here?");
      if (rd::Entity* epic = eng.instantiate("itemEpic", rd::Vec3(0, 25, 0))) {
        epic->setPersistent(true);
        cell = epic;
      }
    } else {
      general_functions::ShowMessage("Would you help us by donating that wine you got over there?");
    }
    break;
  }
  // He takes what the hero holds, never more: a purse at 0 gives nothing.
  const int asked = eng.random.range(3, 10);
  const int given = std::clamp(data::gold, 0, asked);
  data::gold -= given;
  if (given > 0)
    general_functions::showOSmessage("Oh, a donation? How kind of you!", 12, general_functions::kDealYellow);
  else
    general_functions::showOSmessage("Nothing to give? Maybe next time.", 12, general_functions::kDealYellow);
}

RD_COMPONENT(npc_lumpy, "npc_lumpy") {}
