/*
 * Finds walkable routes over a grid with A*, and tests whether a straight line between two cells
 * is free. findPath holds the best known cost and the predecessor of each cell in flat arrays,
 * indexed row by row, and takes cells from a heap in order of cost plus octile estimate. When the
 * goal comes out of the heap, the predecessors are walked back and reversed. clearLine stands
 * apart from the search and steps along a Bresenham line.
 */
#include "app/bot_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <queue>

namespace bot {

namespace {
constexpr float kDiagonal = 1.41421356f;

// The exact walking distance on an empty grid, so it never overestimates: 3 rows and 5 columns
// apart is 3 diagonal and 2 straight steps, 5 + 0.414 * 3 = 6.24.
float octile(Cell a, Cell b) {
  const float dr = static_cast<float>(std::abs(a.first - b.first));
  const float dc = static_cast<float>(std::abs(a.second - b.second));
  return std::max(dr, dc) + (kDiagonal - 1) * std::min(dr, dc);
}
}  // namespace

std::vector<Cell> findPath(const Grid& grid, Cell from, Cell to, int budget) {
  if (!grid.inside(from) || !grid.inside(to) || from == to) return {};
  const size_t n = static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns);
  auto index = [&](Cell c) { return static_cast<size_t>(c.first) * grid.columns + c.second; };
  std::vector<float> cost(n, INFINITY);
  std::vector<int> cameFrom(n, -1);
  using Entry = std::pair<float, size_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  cost[index(from)] = 0;
  open.push({octile(from, to), index(from)});
  auto open_ = [&](Cell c) { return grid.inside(c) && (c == to || grid.passable(c)); };
  int expanded = 0;
  while (!open.empty() && expanded < budget) {
    const auto [f, i] = open.top();
    open.pop();
    const Cell c{static_cast<int>(i / grid.columns), static_cast<int>(i % grid.columns)};
    // An improved cell is pushed again and its old entry stays in the heap; the small margin keeps
    // float rounding from dropping a current entry.
    if (f > cost[i] + octile(c, to) + 1e-4f) continue;  // a stale entry
    if (c == to) {
      std::vector<Cell> path;
      for (size_t k = i; k != index(from); k = static_cast<size_t>(cameFrom[k]))
        path.push_back({static_cast<int>(k / grid.columns), static_cast<int>(k % grid.columns)});
      std::reverse(path.begin(), path.end());
      return path;
    }
    ++expanded;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        if (!dr && !dc) continue;
        const Cell next{c.first + dr, c.second + dc};
        if (!open_(next)) continue;
        // A diagonal step needs both sides free, or the body scrapes the corner.
        if (dr && dc && (!open_({c.first + dr, c.second}) || !open_({c.first, c.second + dc}))) continue;
        const float g = cost[i] + (dr && dc ? kDiagonal : 1.0f);
        const size_t j = index(next);
        if (g >= cost[j]) continue;
        cost[j] = g;
        cameFrom[j] = static_cast<int>(i);
        open.push({g + octile(next, to), j});
      }
  }
  return {};
}

// Both ends must lie inside the grid but may themselves be blocked; the cells between must be
// passable.
bool clearLine(const Grid& grid, Cell a, Cell b) {
  int r = a.first, c = a.second;
  const int dr = std::abs(b.first - r), dc = std::abs(b.second - c);
  const int sr = r < b.first ? 1 : -1, sc = c < b.second ? 1 : -1;
  int err = dr - dc;
  while (true) {
    if (!grid.inside({r, c})) return false;
    if (Cell{r, c} != a && Cell{r, c} != b && !grid.passable({r, c})) return false;
    if (r == b.first && c == b.second) return true;
    const int e2 = 2 * err;
    if (e2 > -dc) err -= dc, r += sr;
    if (e2 < dr) err += dr, c += sc;
  }
}

}  // namespace bot
