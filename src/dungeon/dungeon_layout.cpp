/*
 * Carves floors as grids of cell codes, then reads them back as lists of cells or as picture
 * indices. Each carver refills the grid it is given, so nothing of an earlier floor remains. The
 * cave and the rooms start as solid rock and finish with raiseWalls, while the labyrinth begins
 * with its walls and opens some of them. Candidate lists and picture indices depend on the codes
 * beside a cell, so they need a finished grid.
 */
#include "dungeon/dungeon_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/random.h"

namespace dungeon_layout {

const char* kindName(layoutKind kind) {
  switch (kind) {
    case layoutKind::labirynth:
      return "labirynth";
    case layoutKind::irregular:
      return "irregular";
    case layoutKind::rooms:
      return "rooms";
  }
  return "";
}

// The match is exact, and kind keeps its old value when no name fits.
bool kindFromName(const std::string& name, layoutKind& kind) {
  for (layoutKind k : {layoutKind::labirynth, layoutKind::irregular, layoutKind::rooms})
    if (name == kindName(k)) {
      kind = k;
      return true;
    }
  return false;
}

void fill(dungeonGrid& grid, int rows, int columns, int value) {
  grid.resize(rows);
  for (auto& row : grid) row.assign(columns, value);
}

// Joins one unvisited room at a time to a randomly chosen visited one. Each room after the first
// comes in through exactly one opened wall, so there is a single path between two rooms and no
// loop.
void carveLabirynth(dungeonGrid& grid, rd::Random& random) {
  constexpr int size = 25;
  fill(grid, size, size, floorCode);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c)
      if (r % 2 == 0 || c % 2 == 0) grid[r][c] = wallCode;

  int r = 0, c = 0;
  do {
    r = random.range(3, 19);
    c = random.range(3, 19);
  } while (grid[r][c] != floorCode);
  grid[r][c] = visitedCode;

  // The 25 x 25 grid has 12 x 12 = 144 rooms and the first is already visited, so this counts 143.
  int left = 0;
  for (auto& row : grid)
    for (int v : row) left += v == floorCode;

  while (left >= 1) {
    int tr = r, tc = c, wr = r, wc = c;
    switch (random.range(1, 4)) {
      case 1:
        tr = r - 2;
        wr = r - 1;
        break;
      case 2:
        tr = r + 2;
        wr = r + 1;
        break;
      case 3:
        tc = c + 2;
        wc = c + 1;
        break;
      default:
        tc = c - 2;
        wc = c - 1;
        break;
    }
    // Two steps from an odd-odd cell lead to another one or off the grid, as from row 23 to row
    // 25. The opened wall gets the floor code, not the visited one, so the redraw below can only
    // land on rooms.
    if (inside(grid, tr, tc) && grid[tr][tc] != visitedCode) {
      grid[tr][tc] = visitedCode;
      grid[wr][wc] = floorCode;
      --left;
    }
    do {
      r = random.range(1, 24);
      c = random.range(1, 24);
    } while (grid[r][c] != visitedCode);
  }

  for (auto& row : grid)
    for (int& v : row)
      if (v == visitedCode) v = floorCode;
}

// Height and width must be at least 15: below that the goal lies under row or column 5, where the
// walk cannot go, and no walk would be accepted.
int walkCave(dungeonGrid& grid, int height, int width, rd::Random& random, int* attempts) {
  int walks = 0;
  int floors = 0;
  const int goalR = height - 10, goalC = width - 10;
  // The walks run on a flat scratch grid; only the accepted one is written out.
  std::vector<uint16_t> cells(static_cast<size_t>(height) * width);  // not char: char stores alias the random state
  const size_t goal = static_cast<size_t>(goalR) * width + goalC;
  for (;;) {
    ++walks;
    // Most walks come out too big: refill the same grid instead of building a new one.
    std::fill(cells.begin(), cells.end(), 1);
    floors = 0;
    int r = 10, c = 10;
    // Branch-free steps: the directions are random, so branches would mispredict.
    static constexpr int dR[4] = {1, -1, 0, 0};
    static constexpr int dC[4] = {0, 0, 1, -1};
    // A walk past 300 cells would be thrown away: it stops there.
    do {
      uint16_t& cell = cells[static_cast<size_t>(r) * width + c];
      // A cell holds 1 until its first visit, so the sum counts new floor only and crossing old
      // floor costs nothing.
      floors += cell;
      cell = 0;
      int d = random.range(0, 3);
      r += dR[d];
      c += dC[d];
      // A coordinate that leaves its range returns to 10 while the other one stays: at width 50,
      // column 46 becomes 10. This keeps the unchecked index valid, but the walk can jump, so the
      // floor may consist of separate parts.
      c = (c < 5 || c > width - 5) ? 10 : c;
      r = (r < 5 || r > height - 5) ? 10 : r;
    } while (cells[goal] && floors <= 300);
    if (floors <= 300) break;
  }
  fill(grid, height, width, rockCode);
  for (int rr = 0; rr < height; ++rr)
    for (int cc = 0; cc < width; ++cc)
      if (!cells[static_cast<size_t>(rr) * width + cc]) grid[rr][cc] = floorCode;
  if (attempts) *attempts = walks;
  raiseWalls(grid);
  return floors;
}

void carveRooms(dungeonGrid& grid, int height, int width, rd::Random& random) {
  fill(grid, height, width, rockCode);
  dungeonCellList centres;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      if (r % 10 == 0 && c % 10 == 0 && r >= 2 && c >= 2) {
        grid[r][c] = floorCode;
        centres.push_back({r, c});
      }

  for (auto [r, c] : centres) {
    // A direction whose neighbour already reaches this centre is not needed again.
    std::array<char, 4> dirs{};
    int n = 0;
    // At this point the cell two away is floor only if the neighbour's corridor came this way.
    // Rooms are carved afterwards for that reason, since a large one would cover this cell and
    // rule the direction out.
    if (r > 10 && at(grid, r - 2, c, rockCode) != floorCode) dirs[n++] = 'n';
    if (r < height - 10 && at(grid, r + 2, c, rockCode) != floorCode) dirs[n++] = 's';
    if (c > 10 && at(grid, r, c - 2, rockCode) != floorCode) dirs[n++] = 'w';
    if (c < width - 10 && at(grid, r, c + 2, rockCode) != floorCode) dirs[n++] = 'e';
    if (n == 0) continue;
    char d = dirs[random.range(0, n - 1)];
    // Ten cells, counting the centre, stop just short of the next centre: going south from row 10
    // cuts rows 10 to 19, and row 20 is floor already.
    for (int i = 0; i < 10; ++i) {
      int cr = r, cc = c;
      if (d == 'n') cr = r - i;
      if (d == 's') cr = r + i;
      if (d == 'w') cc = c - i;
      if (d == 'e') cc = c + i;
      if (inside(grid, cr, cc)) grid[cr][cc] = floorCode;
    }
  }

  for (auto [r, c] : centres) {
    int h = random.range(2, 9);
    int w = random.range(2, 9);
    // At centre row 20, a height of 9 covers rows 16 to 24 and a height of 2 covers rows 19 and
    // 20. Rooms of neighbouring centres therefore stay at least one row or column apart, and only
    // corridors join them.
    for (int i = r - h / 2; i < r - h / 2 + h; ++i)
      for (int j = c - w / 2; j < c - w / 2 + w; ++j)
        if (inside(grid, i, j)) grid[i][j] = floorCode;
  }

  raiseWalls(grid);
}

void raiseWalls(dungeonGrid& grid) {
  static constexpr int order[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  const int rows = static_cast<int>(grid.size());
  for (int r = 0; r < rows; ++r) {
    const int columns = static_cast<int>(grid[r].size());
    for (int c = 0; c < columns; ++c) {
      if (grid[r][c] != rockCode) continue;
      for (auto& d : order) {
        int nr = r + d[0], nc = c + d[1];
        // The order of the looks matters at the edge. A rock cell in row 0 sees row 1 first and
        // becomes wall if that is floor; otherwise the missing row -1 ends its look before the
        // diagonals.
        if (!inside(grid, nr, nc)) break;
        if (grid[nr][nc] == floorCode) {
          grid[r][c] = wallCode;
          break;
        }
      }
    }
  }
}

candidates collectCandidates(const dungeonGrid& grid, bool rooms) {
  candidates out;
  for (int r = 5; r <= 45; ++r)
    for (int c = 5; c <= 45; ++c) {
      if (at(grid, r, c, rockCode) != floorCode) continue;
      int n = (at(grid, r - 1, c, 0) == wallCode) + (at(grid, r + 1, c, 0) == wallCode) +
              (at(grid, r, c - 1, 0) == wallCode) + (at(grid, r, c + 1, 0) == wallCode);
      // Some cells land in neither list: those with two walls in a cave, and those with three or
      // four on a rooms floor.
      bool special = rooms ? n == 2 : n >= 3;
      if (special)
        out.special.push_back({r, c});
      else if (n <= 1)
        out.open.push_back({r, c});
    }
  return out;
}

dungeonCellList labirynthOpenCells(const dungeonGrid& grid) {
  dungeonCellList out;
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 24; ++c)
      if (at(grid, r, c, rockCode) == floorCode) out.push_back({r, c});
  return out;
}

neighbours readNeighbours(const dungeonGrid& grid, int r, int c) {
  const dungeonCell order[4] = {{r, c + 1}, {r, c - 1}, {r - 1, c}, {r + 1, c}};
  int v[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    // In the last column the very first read is outside, so all four values stay 0. Since 0 is
    // also the floor code, such missing neighbours count as floor in floorTextureIndex but not as
    // wall in wallTextureIndex.
    if (!inside(grid, order[i].first, order[i].second)) break;
    v[i] = grid[order[i].first][order[i].second];
  }
  return {v[0], v[1], v[2], v[3]};
}

int wallTextureIndex(const dungeonGrid& grid, int r, int c) {
  // Keyed by (row - 1, row + 1, column - 1, column + 1) being wall, in that bit order.
  static constexpr int table[16] = {4, 4, 3, 3, 1, 5, 0, 8, 1, 6, 2, 9, 1, 1, 7, 7};
  neighbours n = readNeighbours(grid, r, c);
  // Walls below and to the right give 4 + 1 = 5, which picks picture 5; walls below and to the
  // left give 4 + 2 = 6, which picks picture 0.
  int key = (n.up == wallCode) * 8 + (n.down == wallCode) * 4 + (n.left == wallCode) * 2 + (n.right == wallCode);
  return table[key];
}

int floorTextureIndex(const dungeonGrid& grid, int r, int c) {
  static constexpr int table[16] = {25, 24, 22, 23, 19, 16, 10, 13, 21, 18, 12, 15, 20, 17, 11, 14};
  neighbours n = readNeighbours(grid, r, c);
  // Floor on all four sides gives key 15 and picture 14, and a cell with no floor beside it gives
  // picture 25. The table starts at 10 because the wall pictures come first.
  int key = (n.up == floorCode) * 8 + (n.down == floorCode) * 4 + (n.left == floorCode) * 2 + (n.right == floorCode);
  return table[key];
}

}  // namespace dungeon_layout
