#pragma once
// Lays the pieces of a fixed plan (the arena, the boss room): ground and wall
// pieces at their cells, dressed in the loaded theme.
#include "platform/field_codec.h"

namespace rd {
class Entity;
}

struct arena_builder {
  rd::TemplateRef wall;
  rd::TemplateRef ground;

  // A ground piece at cell (r, c), at height 1, static; with `themed` its picture
  // comes from the theme, else it keeps its template's.
  rd::Entity* placeFloor(int r, int c, bool themed) const;
  // A wall piece at cell (r, c), at height 2, knowing its cell, with the theme's picture.
  rd::Entity* placeWall(int r, int c) const;
  // Walls broken later are mended with these pieces.
  void useForBrokenWalls() const;
};
