#pragma once
// A dungeon floor as the frame benchmarks use it: the floor laid out by the game's own
// generator, every spawner turned at once into an awake monster of the given kinds.
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "enemies/enemy_skeleton_behaviour.h"
#include "enemies/enemy_slime_behaviour.h"
#include "platform/engine.h"
#include "presentation/animatespriteobject.h"

namespace bench {

// Floors autosave: benchmarks keep their files in a folder of their own, never the player's.
inline std::string scratchDataDir(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("runedeep-bench-" + name + "-" + std::to_string(::getpid())))
      .string();
}

// Replaces every spawner by a monster of the next kind, awake and after the hero.
// Returns how many were placed.
template <size_t N>
int wakeSpawners(rd::Engine& engine, const char* const (&kinds)[N]) {
  int placed = 0;
  size_t i = 0;
  for (rd::Entity* spawner : engine.findAllWithTag("enemy")) {
    if (spawner->name != "mobSpawner") continue;
    rd::Vec3 at = spawner->transform.position();
    engine.destroy(spawner);
    rd::Entity* m =
        engine.instantiate(std::string("enemies/") + kinds[i++ % N], at, rd::eulerDegrees(rd::Vec3(0, 180, 0)));
    if (!m) continue;
    ++placed;
    if (auto* melee = m->get<enemy_skeleton_behaviour>()) {
      melee->enabled = true;
      melee->active = true;
    }
    if (auto* anim = m->child(0)->get<animatespriteobject>()) anim->enabled = true;
    if (auto* slime = m->get<enemy_slime_behaviour>()) {
      slime->active = true;
      slime->isVisible = true;
    }
  }
  return placed;
}

}  // namespace bench
