/*
 * Every three seconds picks a random point around a stored position and moves the entity there if
 * the map cell under it is floor. The centre is read once in start(), so the area does not move
 * with the hero afterwards.
 */
#include "enemies/enemy_teleporting.h"

#include <cmath>

#include "enemies/enemy_functions.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "state/data.h"

namespace {

// A cell outside the grid (or a scene without one) is not floor.
bool isFloor(int r, int c) {
  const auto& map = data::currentmap;
  if (r < 0 || c < 0 || r >= static_cast<int>(map.size())) return false;
  const auto& row = map[static_cast<size_t>(r)];
  return c < static_cast<int>(row.size()) && row[static_cast<size_t>(c)] == 0;
}

// Converting a float beyond the range of int is undefined, so the value is first cut to a billion
// either way, which also leaves room for the offsets added later. NaN and infinity give 0.
int wholePart(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::fmax(-1e9f, std::fmin(1e9f, std::trunc(v))));
}

}  // namespace

void enemy_teleporting::start() {
  if (rd::Entity* hero = monsters::hero()) playerPos = hero->transform.position();
  invokeRepeating("Teleport", 3, 3);
}

void enemy_teleporting::Teleport() {
  rd::Engine& eng = engine();
  int X = wholePart(playerPos.x), Z = wholePart(playerPos.z);
  // With X = 20 this draws 15 to 24, which are cells 7 to 12 at two units a cell. A draw that
  // misses the floor is dropped until the next call, not repeated.
  int x = eng.random.range(X - 5, X + 4);
  int z = eng.random.range(Z - 5, Z + 4);
  // Division toward zero, as the rules count cells: -1 / 2 is cell 0.
  if (!isFloor(x / 2, z / 2)) return;
  transform().setPosition(rd::Vec3(static_cast<float>(x), 2, static_cast<float>(z)));
  eng.audio().play("teleport", 0.7f);
  if (!tpEffect.empty()) eng.instantiate(tpEffect.name, transform().position(), rd::Quat(1, 0, 0, 0));
}

RD_COMPONENT(enemy_teleporting, "enemy_teleporting") {
  d.field("playerPos", &enemy_teleporting::playerPos)
      .field("tpEffect", &enemy_teleporting::tpEffect)
      .op("Teleport", &enemy_teleporting::Teleport);
}
