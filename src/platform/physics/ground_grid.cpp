/*
 * Finds the footprint under a point without testing them all. add() lists a piece's key in the
 * cells its bounding box touches, or in one separate list if there are too many; find() tests the
 * exact shapes of the keys in the point's cell and in that list. Both lists must stay in step with
 * pieces_, where find() looks keys up with at().
 */
#include "platform/physics/ground_grid.h"

#include <algorithm>
#include <cmath>

namespace rd {

namespace {
// A piece spanning more cells than this is checked on every query instead.
constexpr int64_t kMaxCells = 1024;
constexpr float kLimit = 1e6f;
}  // namespace

// Clamping keeps far coordinates within reach of the cast; pieces and queries beyond the limit
// meet in the same edge cells.
int GroundGrid::cellOf(float v) const {
  float c = std::floor(std::clamp(v, -kLimit, kLimit) / cell_);
  return static_cast<int>(c);
}

void GroundGrid::add(uint32_t key, void* owner, const Footprint& f) {
  // Adding a known key replaces its piece; otherwise its old cells would keep stale entries.
  remove(key);
  float x0, y0, x1, y1;
  f.bounds(x0, y0, x1, y1);
  Piece p{owner, f, cellOf(x0), cellOf(y0), cellOf(x1), cellOf(y1), false, {}};
  int64_t cells = (static_cast<int64_t>(p.x1) - p.x0 + 1) * (static_cast<int64_t>(p.y1) - p.y0 + 1);
  p.big = cells > kMaxCells;
  if (p.big) {
    big_.push_back(key);
  } else {
    int n = 0;
    for (int cx = p.x0; cx <= p.x1; ++cx)
      for (int cy = p.y0; cy <= p.y1; ++cy, ++n) {
        auto& cell = cells_[keyOf(cx, cy)];
        if (n < kSlots) p.slot[n] = static_cast<uint32_t>(cell.size());
        cell.push_back(key);
      }
  }
  pieces_.emplace(key, p);
}

void GroundGrid::remove(uint32_t key) {
  auto it = pieces_.find(key);
  if (it == pieces_.end()) return;
  const Piece& p = it->second;
  if (p.big) {
    std::erase(big_, key);
  } else {
    int n = 0;
    for (int cx = p.x0; cx <= p.x1; ++cx)
      for (int cy = p.y0; cy <= p.y1; ++cy, ++n) {
        auto c = cells_.find(keyOf(cx, cy));
        if (c == cells_.end()) continue;
        auto& cell = c->second;
        // The order within a cell does not matter: find() takes the first added by key.
        size_t at =
            n < kSlots ? p.slot[n] : static_cast<size_t>(std::find(cell.begin(), cell.end(), key) - cell.begin());
        if (at >= cell.size() || cell[at] != key) continue;
        uint32_t moved = cell.back();
        cell[at] = moved;
        cell.pop_back();
        // The cell's last key has filled the gap, so its piece must learn the new position. Slots
        // run column by column: with x0 = 2, y0 = 5, y1 = 7, cell (3, 6) is slot 1 * 3 + 1 = 4.
        if (moved != key) {
          Piece& m = pieces_.at(moved);
          int64_t ord = (static_cast<int64_t>(cx) - m.x0) * (m.y1 - m.y0 + 1) + (cy - m.y0);
          if (ord < kSlots) m.slot[ord] = static_cast<uint32_t>(at);
        }
        if (cell.empty()) cells_.erase(c);
      }
  }
  pieces_.erase(it);
}

void* GroundGrid::find(float x, float y) const {
  // NaN would pass through the clamp, and casting it to int is undefined.
  if (!std::isfinite(x) || !std::isfinite(y)) return nullptr;
  void* best = nullptr;
  uint32_t bestKey = 0;
  // Where pieces with non-null owners overlap, the smallest key wins, whatever order the cell
  // holds them in.
  auto consider = [&](uint32_t key) {
    const Piece& p = pieces_.at(key);
    if ((!best || key < bestKey) && p.f.contains(x, y)) {
      best = p.owner;
      bestKey = key;
    }
  };
  auto c = cells_.find(keyOf(cellOf(x), cellOf(y)));
  if (c != cells_.end())
    for (uint32_t key : c->second) consider(key);
  for (uint32_t key : big_) consider(key);
  return best;
}

}  // namespace rd
