#pragma once
// Path search over a grid of cells for the playing bot: eight ways, no corner
// cut past a blocked cell, so a path it finds is one a round body can walk.
#include <functional>
#include <utility>
#include <vector>

namespace bot {

using Cell = std::pair<int, int>;  // (row, column) of the grid

struct Grid {
  int rows = 0, columns = 0;
  std::function<bool(Cell)> passable;
  bool inside(Cell c) const { return c.first >= 0 && c.second >= 0 && c.first < rows && c.second < columns; }
};

// The cells from the one after `from` up to `to`, or empty when `to` cannot be
// reached within `budget` expanded cells (or is `from`). The goal itself may be
// blocked (a chest, a door): the path then ends on it.
std::vector<Cell> findPath(const Grid& grid, Cell from, Cell to, int budget = 20000);

// True when the straight line from a to b crosses only passable cells.
bool clearLine(const Grid& grid, Cell a, Cell b);

}  // namespace bot
