#pragma once
// Which cell of a laid-out floor each piece takes: the hero's start, the stairs,
// chests, debris, monsters, the epic trader and the potion monster. Grid and
// random source only, so floors can be planned and checked without entities.
// The floor generator calls the steps in the order of its rules, placing each
// piece as it goes, so every draw happens where the rules make it.
#include <optional>
#include <vector>

#include "dungeon/dungeon_layout.h"

namespace rd {
class Random;
}

class floorPlanner {
 public:
  // Builds the candidate lists of the layout. The grid stays the caller's; start
  // and stairs are written into it.
  floorPlanner(dungeonGrid& grid, layoutKind kind, rd::Random& random);

  // A labyrinth's corners, 1 to 4, drawn until they differ: the hero's and the door's.
  struct corners {
    int hero = 0, door = 0;
  };
  corners drawCorners();
  // World (x, z) of a labyrinth corner.
  static std::pair<float, float> cornerPosition(int corner);

  // A chest or debris cell; it stays on offer, so two may share one.
  std::optional<dungeonCell> looseCell();
  // A chest's cell: a loose cell, but never one whose chest would cut the walkable
  // cells apart, for a padlocked chest without a key never opens and walls give way
  // to a pickaxe at best. One draw, as for a loose cell.
  std::optional<dungeonCell> chestCell();
  // A monster's cell, its own; none when the floor has no free cell left.
  std::optional<dungeonCell> monsterCell();
  // Cave and rooms: the start cell (written as the start code), preferring dead
  // ends or corridors that no piece stands beside.
  std::optional<dungeonCell> startCell();
  // Cave and rooms: one stairs cell (written as the exit code).
  std::optional<dungeonCell> exitCell();

  // True on the start cell and its four neighbours, where no piece may stand.
  bool nearStart(dungeonCell cell) const;
  // A new cell, away from the start, for a piece that stood there (take: a
  // monster's own cell). The old cell is given back.
  std::optional<dungeonCell> moveAwayFromStart(dungeonCell from, bool take);
  // The same for a chest, onto a cell where it parts nothing; none leaves it where it is.
  std::optional<dungeonCell> moveChestAwayFromStart(dungeonCell from);

  // When no stairs can be reached from the start over floor, moves them onto
  // dead ends or corridors of the start's area (else its free cells), farthest
  // first. Returns each move (from, to); no draws are made.
  std::vector<std::pair<dungeonCell, dungeonCell>> mendStairs();

  // The epic trader's cell: any cell off the grid's first row and column (walls
  // and rock too); on the floor, never one whose trader would cut it apart.
  dungeonCell traderCell();
  // The potion monster's cell; it stays on offer.
  std::optional<dungeonCell> potionCell();

  const std::optional<dungeonCell>& start() const { return start_; }
  const dungeonCellList& exits() const { return exits_; }

 private:
  dungeonCell draw(dungeonCellList& list, bool take);
  // Floor cells that no list offers any more, for floors too tight for their pieces.
  dungeonCellList spareCells(bool awayFromStart) const;
  bool areaIsFree(dungeonCell cell) const;
  // By row and column: 1 where a chest would part the walkable cells left free
  // of chests.
  std::vector<char> partingCells() const;
  // The cells a chest may take now, and the taking of one of them (one draw).
  dungeonCellList chestOffer() const;
  std::optional<dungeonCell> placeChest(const dungeonCellList& offer);
  std::optional<dungeonCell> fixedCell(bool forStart);
  void setStart(dungeonCell cell);

  dungeonGrid& grid_;
  layoutKind kind_;
  rd::Random& random_;
  int rows_ = 0, columns_ = 0;
  dungeonCellList open_, special_;
  std::vector<std::vector<bool>> taken_;    // a monster, the start or stairs
  std::vector<std::vector<int>> occupied_;  // pieces standing on the cell
  std::vector<std::vector<int>> chests_;    // chests standing on the cell
  std::optional<dungeonCell> start_;
  dungeonCellList exits_;
};
