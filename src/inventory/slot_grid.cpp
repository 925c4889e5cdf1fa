/*
 * Keeps the pictures, selector and worn-item marks of a slot window in line with the items behind
 * them, and turns keys into moves over its grid. Picture k stands for slot k, so both lists must
 * keep the same order. Nothing is remembered between calls: the caller holds the chosen slot,
 * takes the offsets from readKeys through step and hands the result to placeSelector.
 */
#include "inventory/slot_grid.h"

#include <algorithm>

#include "inventory/inventory.h"
#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"

namespace slot_grid {

namespace {
rd::RectTransform* rectOf(const rd::Image* image) { return image ? image->entity().get<rd::RectTransform>() : nullptr; }
rd::RectTransform* rectOf(const rd::Entity* e) { return e ? e->get<rd::RectTransform>() : nullptr; }
}  // namespace

void showSlots(const std::vector<rd::Image*>& pictures, const std::array<rd::EntityRef, 21>& slots,
               const std::shared_ptr<rd::Texture>& empty) {
  // The shorter list ends the loop. An item without a sprite renderer shows as an empty slot.
  for (size_t k = 0; k < pictures.size() && k < slots.size(); ++k) {
    if (!pictures[k]) continue;
    rd::Entity* item = slots[k].get();
    auto* r = item ? item->get<rd::SpriteRenderer>() : nullptr;
    pictures[k]->texture = r ? r->mainTexture() : empty;
  }
}

void placeSelector(rd::Image* selector, const std::vector<rd::Image*>& pictures, int k) {
  if (k < 0 || k >= static_cast<int>(pictures.size())) return;
  rd::RectTransform* to = rectOf(selector);
  rd::RectTransform* at = rectOf(pictures[static_cast<size_t>(k)]);
  if (to && at) to->anchoredPosition = at->anchoredPosition;
}

void markEquipped(const std::vector<rd::Entity*>& marks, const std::vector<rd::Image*>& pictures, rd::Vec2 offset) {
  for (size_t i = 0; i < marks.size() && i < inventory::inv.size(); ++i) {
    rd::RectTransform* mark = rectOf(marks[i]);
    if (!mark) continue;
    // Parked off screen first, so the mark stays hidden when equipment slot i is empty or its item
    // is not in the backpack.
    mark->anchoredPosition = rd::Vec2(2000, 2000);
    rd::Entity* worn = inventory::inv[i].get();
    if (!worn) continue;
    for (size_t j = 0; j < inventory::backpack.size() && j < pictures.size(); ++j) {
      if (inventory::backpack[j].get() != worn) continue;
      if (rd::RectTransform* at = rectOf(pictures[j])) mark->anchoredPosition = at->anchoredPosition + offset;
      break;
    }
  }
}

int step(int k, int dx, int dy) {
  // Column and row are clamped apart, so a move never wraps into the next row: slot 6 with dx 1
  // stays 6, and slot 8 with dy -1 gives column 1, row 0, slot 1.
  const int c = std::clamp(k, 0, columns * rows - 1);
  const int column = std::clamp(c % columns + dx, 0, columns - 1);
  const int row = std::clamp(c / columns + dy, 0, rows - 1);
  return row * columns + column;
}

Keys readKeys() {
  Keys k;
  rd::Engine& eng = rd::engine();
  if (eng.findWithTag("messagebox")) return k;
  const rd::Input& in = eng.input;
  if (in.keyPressed("left") || in.keyPressed("a")) k.dx = -1;
  // Tested after left, so right wins when both are pressed; down wins over up in the same way.
  if (in.keyPressed("right") || in.keyPressed("d")) k.dx = 1;
  if (in.keyPressed("up") || in.keyPressed("w")) k.dy = -1;
  if (in.keyPressed("down") || in.keyPressed("s")) k.dy = 1;
  k.act = in.keyReleased("e") || in.keyReleased("return") || in.keyReleased("space");
  k.close = in.keyReleased("escape");
  return k;
}

}  // namespace slot_grid
