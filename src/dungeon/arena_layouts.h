#pragma once
// The fixed plans of the gladiator arena (three layouts of 19 x 19) and of the
// boss room (one of 15 x 15), with the cell codes they add to the floors' own.
#include <vector>

#include "dungeon/dungeon_layout.h"

namespace arena_layouts {

// Arena and boss room codes: 0 floor and 1 wall as on a floor, and
constexpr int spawnCode = 3;    // floor that is also a spawn point
constexpr int nothingCode = 5;  // nothing is built: outside the arena, a hole in the boss room

// The three arena layouts, in order 0, 1, 2.
const std::vector<dungeonGrid>& gladiatorLayouts();
// The boss room's one layout.
const dungeonGrid& bossRoomLayout();

}  // namespace arena_layouts
