#pragma once
// Floor layouts as plain grids: no entities, only the grid and the engine's
// random source, so layouts can be generated and checked in bulk.
//
// Cell codes: 0 floor, 1 wall, 9 solid rock, 10 player start, 99 exit,
// 5 visited (only while the labyrinth is carved).
#include <string>
#include <utility>
#include <vector>

namespace rd {
class Random;
}

using dungeonGrid = std::vector<std::vector<int>>;
using dungeonCell = std::pair<int, int>;  // (row, column)
using dungeonCellList = std::vector<dungeonCell>;

// The three layouts a floor can take.
enum class layoutKind { labirynth, irregular, rooms };

namespace dungeon_layout {

// The kind's own name ("labirynth", "irregular", "rooms"), and back (false for any other text).
const char* kindName(layoutKind kind);
bool kindFromName(const std::string& name, layoutKind& kind);

constexpr int floorCode = 0;
constexpr int wallCode = 1;
constexpr int visitedCode = 5;
constexpr int rockCode = 9;
constexpr int startCode = 10;
constexpr int exitCode = 99;

// The grid resized to rows x columns and every cell set to value, reusing its storage.
void fill(dungeonGrid& grid, int rows, int columns, int value);

// A perfect maze on 25 x 25: odd-odd cells are rooms, the rest walls.
void carveLabirynth(dungeonGrid& grid, rd::Random& random);

// Random walk from (10, 10) to (height - 10, width - 10), repeated on the same grid
// until at most 300 floor cells result; a walk is given up as soon as it passes 300.
// Returns the floor count; attempts gets the walks made.
int walkCave(dungeonGrid& grid, int height, int width, rd::Random& random, int* attempts = nullptr);

// 4 x 4 room centres at multiples of 10, one corridor per centre, then rooms.
void carveRooms(dungeonGrid& grid, int height, int width, rd::Random& random);

// Rock next to floor (any of the eight neighbours) becomes wall. Rock on the
// grid's edge stays rock: a neighbour outside the grid ends the look.
void raiseWalls(dungeonGrid& grid);

// True when (r, c) lies in the grid.
inline bool inside(const dungeonGrid& grid, int r, int c) {
  return r >= 0 && c >= 0 && r < static_cast<int>(grid.size()) && c < static_cast<int>(grid[r].size());
}
// The cell's code, or fallback outside the grid.
inline int at(const dungeonGrid& grid, int r, int c, int fallback) {
  return inside(grid, r, c) ? grid[r][c] : fallback;
}

struct candidates {
  dungeonCellList open;     // at most one wall among the four neighbours
  dungeonCellList special;  // dead ends (cave) or corridors and corners (rooms)
};
// The candidate cells of a cave (rooms = false) or rooms floor, rows and columns 5 to 45.
candidates collectCandidates(const dungeonGrid& grid, bool rooms);
// Every floor cell of rows and columns 1 to 24, in row order.
dungeonCellList labirynthOpenCells(const dungeonGrid& grid);

// The four neighbours in reading order (column + 1, column - 1, row - 1, row + 1);
// the first read outside the grid and every read after it give 0.
struct neighbours {
  int right, left, up, down;  // column + 1, column - 1, row - 1, row + 1
};
neighbours readNeighbours(const dungeonGrid& grid, int r, int c);

// Index into the loaded theme for a wall or a floor piece at (r, c).
int wallTextureIndex(const dungeonGrid& grid, int r, int c);
int floorTextureIndex(const dungeonGrid& grid, int r, int c);

}  // namespace dungeon_layout
