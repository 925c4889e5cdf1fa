#pragma once
// What the pattern shooters share: choosing their grids from the tables of `data`
// and placing one shot along a cell's offset.
#include <vector>

#include "platform/field_codec.h"
#include "platform/math.h"

namespace rd {
class Entity;
}

namespace enemy_patterns {
using grid = std::vector<std::vector<int>>;

// The tables' grids named by `indexes`, in order; an index outside the table names none.
std::vector<grid> pick(const std::vector<grid>& table, const std::vector<int>& indexes);

// A shot of `bullet` placed at `from` with no rotation, aimed at from + (dx, 0, dz)
// instead of at the hero. Null without a template.
rd::Entity* fireAlong(const rd::TemplateRef& bullet, rd::Vec3 from, int dx, int dz);
}  // namespace enemy_patterns
