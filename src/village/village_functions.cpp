/*
 * Shared helpers for buying, keeper prompts and trade windows. A purchase depends on
 * inventory::backpack: backpackHasRoom counts its filled cells, and storeBoughtItem fills the
 * lowest empty one with a new entity. Prompts and windows are looked up in the scene at each call,
 * so no pointer kept here can go stale.
 */
#include "village/village_functions.h"

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "presentation/notices.h"
#include "state/itemstats.h"

namespace general_functions {

void showDealNotice(const std::string& message, bool deal) {
  showOSmessage(message, 1.5f, deal ? kDealYellow : kRefusalRed, true);
  rd::engine().audio().play(deal ? "buy" : "refuse");
}

bool backpackHasRoom() {
  int taken = 0;
  for (const rd::EntityRef& cell : inventory::backpack)
    if (cell) ++taken;
  if (taken < static_cast<int>(inventory::backpack.size())) return true;
  ShowMessage("Your inventory is full.");
  rd::engine().audio().play("refuse");
  return false;
}

// The cell is chosen before the copy is made, so a full backpack leaves no stray entity in the
// scene.
rd::Entity* storeBoughtItem(const std::string& templateName, const std::string& kind, rd::Vec3 placedAt) {
  const int cell = inventory::firstFreeBackpackSlot();
  if (cell < 0) return nullptr;
  rd::Entity* item = rd::engine().instantiate(templateName, placedAt);
  if (!item) return nullptr;
  if (auto* s = item->get<itemstats>()) s->typeOfItem = kind;
  inventory::backpack[cell] = item;
  // Carried items outlive the scene they were bought in.
  item->setPersistent(true);
  item->transform.setPosition(rd::Vec3(0, 25, 0));
  return item;
}

void showPrompt(rd::Component& owner, bool on) {
  rd::Entity* prompt = owner.entity().child(0);
  if (!prompt) return;
  if (auto* canvas = prompt->get<rd::Canvas>()) canvas->enabled = on;
}

rd::Entity* openWindow(const std::string& windowTemplate) {
  if (windowTemplate.empty()) return nullptr;
  const size_t slash = windowTemplate.rfind('/');
  // Only the part after the last slash counts: "shops/blacksmith" is searched as
  // "blacksmith(Clone)".
  const std::string base = slash == std::string::npos ? windowTemplate : windowTemplate.substr(slash + 1);
  rd::Entity* w = rd::engine().find(base + "(Clone)");
  // A window already marked as removed counts as closed, even if the search still finds it.
  return w && !w->isRemoved() ? w : nullptr;
}

bool windowOrBoxOpen(const std::string& windowTemplate) {
  rd::Engine& eng = rd::engine();
  // Any message box counts, so the default empty template tests for boxes alone.
  if (eng.findWithTag("messagebox")) return true;
  return openWindow(windowTemplate) != nullptr;
}

bool SaveDepotSet() { return SaveTogether(kSaveDepot | kSaveStats | kSaveBackpack); }

}  // namespace general_functions
