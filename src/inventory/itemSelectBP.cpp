#include "inventory/itemSelectBP.h"

#include <array>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

// The receivers are reached through their operation tables, so this side needs
// none of their headers: the depot's and the trader's windows plug in by name.
constexpr std::array<itemSelectBP::Receiver, 4> kReceivers = {{
    {"bpui(Clone)", "displayitemsinbp"},
    {"depo_deposit(Clone)", "DepositScript"},
    {"depo_withdraw(Clone)", "WithdrawScript"},
    {"greedShop(Clone)", "greedShop"},
}};

}  // namespace

int itemSelectBP::slotOf(const std::string& name) {
  static const std::string prefix = "item";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0)
    return -1;
  int k = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    k = k * 10 + (name[i] - '0');
  }
  // "item07" is no slot name.
  if (name.size() == prefix.size() + 2 && name[prefix.size()] == '0') return -1;
  return k <= 20 ? k : -1;
}

const itemSelectBP::Receiver* itemSelectBP::receiverFor(const std::string& parentName) {
  for (const Receiver& r : kReceivers)
    if (parentName == r.window) return &r;
  return nullptr;
}

void itemSelectBP::select() {
  const int k = slotOf(entity().name);
  if (k >= 0) highlight(k);
}

void itemSelectBP::highlight(int selectindex) {
  rd::Entity* parent = entity().parent();
  if (!parent) return;
  // The slot pictures may sit in a grid under the window: the first ancestor
  // that is a known window receives.
  for (rd::Entity* w = parent; w; w = w->parent())
    if (const Receiver* r = receiverFor(w->name)) {
      general_functions::highlightIn(*w, r->component, selectindex);
      return;
    }
}

void ClickableObject::onPointerClick() {
  const int k = itemSelectBP::slotOf(entity().name);
  if (k < 0) return;
  if (rd::Entity* window = engine().find("bpui(Clone)")) general_functions::highlightIn(*window, "displayitemsinbp", k);
}

namespace general_functions {

bool highlightIn(rd::Entity& window, const char* component, int k) {
  rd::Component* c = window.getByTypeName(component);
  const rd::OperationInfo* op = c ? c->type().operation("highlightitem") : nullptr;
  if (!op) {
    rd::logDebug(window.name + ": no " + component + " to take the selection");
    return false;
  }
  op->call(*c, rd::OpArg(k));
  return true;
}

}  // namespace general_functions

RD_COMPONENT(itemSelectBP, "itemSelectBP") {
  d.op("select", &itemSelectBP::select).op("highlight", &itemSelectBP::highlight);
}
RD_COMPONENT(ClickableObject, "ClickableObject") {}
