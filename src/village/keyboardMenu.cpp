/*
 * Moves a focus frame over a list of controls by key and works the framed one. Each frame update
 * decides whether this menu may listen, then hands the keys to focusOn, nudge and press, which
 * share the index focus_. A menu listens only while it is shown, past the frame in which it
 * appeared, and with no newer shown menu or message box.
 */
#include "village/keyboardMenu.h"

#include <algorithm>

#include "platform/component_registry.h"
#include "platform/engine.h"

namespace {
// Searches from the entity itself upwards, so the nearest canvas decides.
rd::Canvas* canvasOver(const rd::Entity& e) {
  for (const rd::Entity* p = &e; p; p = p->parent())
    if (auto* c = p->get<rd::Canvas>()) return c;
  return nullptr;
}
}  // namespace

void keyboardMenu::start() { focusOn(0); }

bool keyboardMenu::shown() const {
  const rd::Canvas* c = canvasOver(entity());
  // A menu with no canvas above it counts as shown while it is active.
  return entity().activeInHierarchy() && (!c || c->enabled);
}

bool keyboardMenu::inFront() const {
  rd::Engine& eng = engine();
  if (!shown() || eng.findWithTag("messagebox")) return false;
  for (rd::Component* other : eng.componentsOf<keyboardMenu>()) {
    auto* k = static_cast<keyboardMenu*>(other);
    if (k == this || k->entity().isRemoved() || !k->shown()) continue;
    // The newest window lies in front.
    if (k->attachOrder() > attachOrder()) return false;
  }
  return true;
}

void keyboardMenu::focusOn(int index) {
  if (items.empty()) return;
  // Clamped, not wrapped: with 7 items in rows of 3, down from 5 asks for 8 and lands on 6.
  focus_ = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
  rd::Entity* item = items[static_cast<size_t>(focus_)];
  auto* frame = focusFrame ? focusFrame->get<rd::RectTransform>() : nullptr;
  auto* at = item ? item->get<rd::RectTransform>() : nullptr;
  if (!frame || !at) return;
  frame->anchoredPosition = at->anchoredPosition;
  frame->sizeDelta = at->sizeDelta + rd::Vec2(margin, margin);
}

void keyboardMenu::press() {
  rd::Entity* item = items.empty() ? nullptr : items[static_cast<size_t>(focus_)];
  if (auto* b = item ? item->get<rd::Button>() : nullptr; b && b->interactable) b->click();
}

void keyboardMenu::nudge(int direction) {
  rd::Entity* item = items.empty() ? nullptr : items[static_cast<size_t>(focus_)];
  if (auto* s = item ? item->get<rd::Slider>() : nullptr) {
    // A tenth of the range a press: a slider from 0 to 5 moves by 0.5.
    const float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10.0f;
    s->setValue(s->value() + step * static_cast<float>(direction));
  } else if (columns > 1) {
    // Stepping past a row's end enters the next row: with 3 columns, right from 2 goes to 3.
    focusOn(focus_ + direction);
  }
}

void keyboardMenu::update() {
  const bool now = shown();
  // The press that showed the menu is not a press in it.
  if (now && !wasShown_) shownFrame_ = engine().time.frameCount;
  // Updated before the returns below, so a menu hidden and shown again gets a new shownFrame_.
  wasShown_ = now;
  if (!now || shownFrame_ == engine().time.frameCount || !inFront()) return;
  const rd::Input& in = engine().input;
  const int rowStep = std::max(columns, 1);
  if (in.keyPressed("up") || in.keyPressed("w")) focusOn(focus_ - rowStep);
  if (in.keyPressed("down") || in.keyPressed("s")) focusOn(focus_ + rowStep);
  if (in.keyPressed("left") || in.keyPressed("a")) nudge(-1);
  if (in.keyPressed("right") || in.keyPressed("d")) nudge(1);
  if (in.keyReleased("e") || in.keyReleased("return") || in.keyReleased("space")) press();
  if (in.keyReleased("escape")) {
    if (onClose.empty())
      engine().destroy(entity().root());
    else
      for (const rd::UiBinding& b : onClose) b.invoke();
  }
}

RD_COMPONENT(keyboardMenu, "keyboardMenu") {
  d.field("items", &keyboardMenu::items)
      .field("columns", &keyboardMenu::columns)
      .field("focusFrame", &keyboardMenu::focusFrame)
      .field("margin", &keyboardMenu::margin)
      .field("onClose", &keyboardMenu::onClose);
}
