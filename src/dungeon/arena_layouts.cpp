/*
 * Keeps the fixed plans as digit strings and turns them into integer grids, indexed by row and
 * then column. The arena plans spell out only their inside, which arena() frames before parsing,
 * while the boss room's plan is written in full. The grids are built on the first call and then
 * shared as const references, so a caller that wants to change cells needs its own copy.
 */
#include "dungeon/arena_layouts.h"

#include <string>

namespace arena_layouts {

namespace {

// One character a cell.
dungeonGrid parse(const std::vector<std::string>& rows) {
  dungeonGrid g;
  for (const std::string& row : rows) {
    std::vector<int> cells;
    // Rows must consist of digits: '5' - '0' gives code 5.
    for (char ch : row) cells.push_back(ch - '0');
    g.push_back(std::move(cells));
  }
  return g;
}

// Rows 0, 1, 17, 18 and columns 0, 1, 17, 18 are outside; rows and columns 2 and 16
// are the wall; `inner` holds rows 3 to 15, columns 3 to 15.
dungeonGrid arena(const std::vector<std::string>& inner) {
  // `inner` must be 13 rows of 13 characters: 2 outside, 1 wall, 13 inside, 1 wall and 2 outside
  // make 19 both ways.
  std::vector<std::string> rows;
  const std::string outside(19, '5');
  const std::string wall = "55" + std::string(15, '1') + "55";
  rows.push_back(outside);
  rows.push_back(outside);
  rows.push_back(wall);
  // Inner column 0 lands on column 3, so a 3 in the first corner of `inner` becomes the spawn cell
  // (3, 3).
  for (const std::string& r : inner) rows.push_back("551" + r + "155");
  rows.push_back(wall);
  rows.push_back(outside);
  rows.push_back(outside);
  return parse(rows);
}

}  // namespace

const std::vector<dungeonGrid>& gladiatorLayouts() {
  // clang-format off
  static const std::vector<dungeonGrid> layouts = {
      arena({"3000000000103",
             "0000001000000",
             "0000001000000",
             "0110000000000",
             "0110000000100",
             "0110001000000",
             "0000000000100",
             "1000000000000",
             "1000000001000",
             "0000001000000",
             "1000100000000",
             "1000000000010",
             "3001000000113"}),
      arena({"3000000000103",
             "0000000000000",
             "0000000000000",
             "0000000000000",
             "0000000000000",
             "0000000000000",
             "0000000000000",
             "0000000000000",
             "0000000001000",
             "0000000000000",
             "0000100000000",
             "0000000000000",
             "3001000000003"}),
      arena({"3000000000003",
             "0000000000000",
             "0000000000000",
             "0000000000000",
             "0000111110000",
             "0000151510000",
             "0000111110000",
             "0000151510000",
             "0000111110000",
             "0000000000000",
             "0000000000000",
             "0000000000000",
             "3000000000003"}),
  };
  // clang-format on
  return layouts;
}

const dungeonGrid& bossRoomLayout() {
  // The ring of walls lies on the grid's edge, where destroyableRock1616 does not give way. No
  // cell has spawnCode, so building this plan collects no spawn points.
  static const dungeonGrid layout = parse({
      "111111111111111",
      "100000000005001",
      "100000000000001",
      "100000000000001",
      "101100000000001",
      "101100000001001",
      "105500000000001",
      "100000000000001",
      "110000000000001",
      "110000000050001",
      "100000000000001",
      "110005000000001",
      "110000000000101",
      "110010000001101",
      "111111111111111",
  });
  return layout;
}

}  // namespace arena_layouts
