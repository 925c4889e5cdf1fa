/*
 * Places single ground and wall pieces for a plan, with cell (r, c) at world x = 2r, z = 2c, and
 * returns null when a piece could not be placed.
 */
#include "dungeon/arena_builder.h"

#include "dungeon/destroyableRock1616.h"
#include "dungeon/dungeon_functions.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "state/data.h"

rd::Entity* arena_builder::placeFloor(int r, int c, bool themed) const {
  // Pieces keep their templates' resting orientation: flat on the ground.
  rd::Entity* piece = dungeon_pieces::placeUnturned(ground.name, rd::Vec3(2.0f * r, 1, 2.0f * c));
  if (!piece) return nullptr;
  if (themed)
    if (auto picture = general_functions::AssignFloorTexture(piece)) dungeon_pieces::setMainTexture(*piece, picture);
  rd::markStatic(*piece);
  return piece;
}

rd::Entity* arena_builder::placeWall(int r, int c) const {
  rd::Entity* piece = dungeon_pieces::placeUnturned(wall.name, rd::Vec3(2.0f * r, 2, 2.0f * c));
  if (!piece) return nullptr;
  // A breaking rock uses this cell to find its neighbours and update data::currentmap. Left at the
  // default (0, 0) it would count as an edge wall and hold.
  if (auto* rock = piece->get<destroyableRock1616>()) {
    rock->xPos = r;
    rock->yPos = c;
  }
  if (auto picture = general_functions::AssignWallTexture(r, c)) dungeon_pieces::setMainTexture(*piece, picture);
  return piece;
}

void arena_builder::useForBrokenWalls() const {
  data::currentWall = wall;
  data::currentFloor = ground;
}
