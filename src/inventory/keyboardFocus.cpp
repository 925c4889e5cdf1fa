#include "inventory/keyboardFocus.h"

#include "platform/component_registry.h"
#include "platform/components/stick_control.h"
#include "platform/engine.h"

namespace {

// What the controls held before the first window took the keys.
struct SetAside {
  const rd::Engine* owner = nullptr;  // a new engine (a test) starts with nothing set aside
  bool taken = false;
  std::vector<std::string> up, down, left, right;
  bool useKey = true;
};
SetAside& aside() {
  static SetAside s;
  if (s.owner != &rd::engine()) {
    s = SetAside{};
    s.owner = &rd::engine();
  }
  return s;
}

rd::VirtualStick* walkStick() {
  rd::Entity* e = rd::engine().find("MobileSingleStickControl/leftStick");
  return e ? e->get<rd::VirtualStick>() : nullptr;
}

rd::Hotkey* useKey() {
  rd::Entity* e = rd::engine().find("MobileSingleStickControl/buttons/use");
  return e ? e->get<rd::Hotkey>() : nullptr;
}

int holders(const keyboardFocus* except) {
  int n = 0;
  for (rd::Component* c : rd::engine().componentsOf<keyboardFocus>())
    if (c != except && c->entity().activeInHierarchy() && !c->entity().isRemoved()) ++n;
  return n;
}

}  // namespace

void keyboardFocus::start() {
  SetAside& s = aside();
  // Keys set aside with no window left holding them were kept for windows that
  // went without giving them back (an engine gone, and a new one in its place).
  bool othersHold = false;
  for (rd::Component* c : rd::engine().componentsOf<keyboardFocus>())
    othersHold = othersHold || (c != this && static_cast<keyboardFocus*>(c)->holding_ && !c->entity().isRemoved());
  if (s.taken && !othersHold) {
    s = SetAside{};
    s.owner = &rd::engine();
  }
  holding_ = true;
  if (s.taken) return;
  s.taken = true;
  if (rd::VirtualStick* stick = walkStick()) {
    s.up.swap(stick->upKeys);
    s.down.swap(stick->downKeys);
    s.left.swap(stick->leftKeys);
    s.right.swap(stick->rightKeys);
  }
  if (rd::Hotkey* key = useKey()) {
    s.useKey = key->enabled;
    key->enabled = false;
  }
}

void keyboardFocus::onDestroy() {
  if (!holding_) return;
  holding_ = false;
  SetAside& s = aside();
  if (!s.taken || holders(this) > 0) return;
  if (rd::VirtualStick* stick = walkStick()) {
    stick->upKeys = s.up;
    stick->downKeys = s.down;
    stick->leftKeys = s.left;
    stick->rightKeys = s.right;
  }
  if (rd::Hotkey* key = useKey()) key->enabled = s.useKey;
  s = SetAside{};
  s.owner = &rd::engine();
}

bool keyboardFocus::held() {
  if (!rd::Engine::exists()) return false;
  for (rd::Component* c : rd::engine().componentsOf<keyboardFocus>())
    if (c->entity().activeInHierarchy() && !c->entity().isRemoved()) return true;
  return false;
}

RD_COMPONENT(keyboardFocus, "keyboardFocus") {}
