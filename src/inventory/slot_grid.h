#pragma once
// The 21 slot pictures of a slot window (the backpack screen, the depot's two
// windows, the buy-back trader): filled from their item pictures, one moved
// selector, and a mark on each slot that holds a worn item.
#include <array>
#include <memory>
#include <vector>

#include "platform/entity_ref.h"
#include "platform/math.h"

namespace rd {
class Entity;
class Image;
class Texture;
}  // namespace rd

namespace slot_grid {

constexpr int columns = 7;
constexpr int rows = 3;

// Each slot picture shows the picture of the item in its slot, or `empty`.
void showSlots(const std::vector<rd::Image*>& pictures, const std::array<rd::EntityRef, 21>& slots,
               const std::shared_ptr<rd::Texture>& empty);
// The selector moves onto picture k.
void placeSelector(rd::Image* selector, const std::vector<rd::Image*>& pictures, int k);
// Each mark goes off screen, then onto the first backpack slot picture whose
// item is worn in that equipment slot, moved by `offset`.
void markEquipped(const std::vector<rd::Entity*>& marks, const std::vector<rd::Image*>& pictures, rd::Vec2 offset);
// The slot an arrow key leads to from slot k, staying inside the grid.
int step(int k, int dx, int dy);

// The keys of a slot window: arrows or WASD move, E, Enter or Space act,
// Escape closes. Nothing while a dialogue box lies over the window.
struct Keys {
  int dx = 0, dy = 0;
  bool act = false, close = false;
};
Keys readKeys();

}  // namespace slot_grid
