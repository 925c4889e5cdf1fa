#pragma once
// Floor pieces by cell, so "is there ground under this point" costs a lookup
// however large the floor. Floor pieces never enter the Box2D world.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/footprint.h"

namespace rd {

class GroundGrid {
 public:
  explicit GroundGrid(float cellSize = 2) : cell_(cellSize) {}

  // `key` names the piece (unique); `owner` is handed back by find().
  void add(uint32_t key, void* owner, const Footprint& f);
  void remove(uint32_t key);
  // The piece whose footprint holds the point, the first added winning; null if none.
  void* find(float x, float y) const;
  size_t size() const { return pieces_.size(); }

 private:
  struct Piece {
    void* owner;
    Footprint f;
    int x0, y0, x1, y1;  // cells covered
    bool big;
    // Where the piece sits in each of its first cells (x major), so that taking
    // it out of a crowded cell (a pool stacked in one place) costs no search.
    uint32_t slot[4];
  };
  static constexpr int kSlots = 4;
  int cellOf(float v) const;
  static int64_t keyOf(int cx, int cy) { return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cy); }

  float cell_;
  std::unordered_map<uint32_t, Piece> pieces_;
  std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
  std::vector<uint32_t> big_;  // pieces too large to file by cell
};

}  // namespace rd
