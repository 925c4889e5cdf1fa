/*
 * Copies requested grids out of a table and creates single shots aimed at a grid offset.
 */
#include "enemies/enemy_patterns.h"

#include "enemies/enemyarrow.h"
#include "platform/engine.h"

namespace enemy_patterns {

std::vector<grid> pick(const std::vector<grid>& table, const std::vector<int>& indexes) {
  std::vector<grid> out;
  out.reserve(indexes.size());
  // For a table of three, indexes 0, 5, 2, 2 give grids 0, 2, 2: repeats are kept.
  for (int k : indexes)
    if (k >= 0 && k < static_cast<int>(table.size())) out.push_back(table[static_cast<size_t>(k)]);
  return out;
}

rd::Entity* fireAlong(const rd::TemplateRef& bullet, rd::Vec3 from, int dx, int dz) {
  if (bullet.empty()) return nullptr;
  rd::Entity* shot = rd::engine().instantiate(bullet.name, from, rd::Quat(1, 0, 0, 0));
  if (!shot) return nullptr;
  // A template without enemyarrow is still placed and returned, but gets no aim.
  if (auto* arrow = shot->get<enemyarrow>()) {
    arrow->shootAtPlayer = false;
    arrow->playerposition = from + rd::Vec3(static_cast<float>(dx), 0, static_cast<float>(dz));
  }
  return shot;
}

}  // namespace enemy_patterns
