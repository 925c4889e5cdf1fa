/*
 * Builds the boss room when the component starts and leaves the boss's entry to a delayed call.
 * The order in start() matters: the theme is changed before pieces take their pictures from it,
 * and the debris is gathered before GenerateRoom has it scattered. GenerateRoom publishes the plan
 * in data::currentmap, which breaking walls later read and rewrite.
 */
#include "dungeon/bossArena.h"

#include "dungeon/arena_builder.h"
#include "dungeon/arena_layouts.h"
#include "dungeon/dungeon_functions.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/boss_fight.h"
#include "presentation/fades.h"
#include "state/data.h"

void bossArena::start() {
  general_functions::ChangeDungeonTheme(1);
  allDebris = engine().findAllWithTag("debris");
  GenerateRoom();
  invoke("SpawnBoss", 1);
}

void bossArena::GenerateRoom() {
  rd::Engine& eng = engine();
  // The minimap treats the room as a labyrinth; a room laid by hand has no seed to show.
  data::levelName = "labirynth";
  data::floorSeed = 0;
  arenaLayouts = {arena_layouts::bossRoomLayout()};
  // Cleared so that a repeated call does not pile up old points.
  spawnPoints.clear();
  const dungeonGrid& layout = arenaLayouts[static_cast<size_t>(eng.random.range(0, 0))];
  // A copy, so walls broken during the fight change the map but not the shared layout.
  data::currentmap = layout;
  GenerateArena(layout);
  arena_builder{wall, ground}.useForBrokenWalls();
  // World (6, 6) is cell (3, 3), a floor cell of the plan.
  if (rd::Entity* hero = eng.findWithTag("Player")) hero->transform.setPosition(rd::Vec3(6, 3, 6));
  general_functions::FadeScreenIn();
}

void bossArena::GenerateArena(const dungeonGrid& layout) {
  rd::Engine& eng = engine();
  arena_builder build{wall, ground};
  for (int r = 0; r < static_cast<int>(layout.size()); ++r)
    for (int c = 0; c < static_cast<int>(layout[r].size()); ++c) {
      // Codes without a branch build nothing, which is how nothingCode leaves a hole.
      const int code = layout[r][c];
      if (code == dungeon_layout::floorCode) {
        build.placeFloor(r, c, true);
      } else if (code == arena_layouts::spawnCode) {
        if (rd::Entity* piece = build.placeFloor(r, c, false)) {
          rd::Vec3 p = piece->transform.position();
          // The ground piece sits at height 1, so the point is raised to 2.
          spawnPoints.push_back(rd::Vec3(p.x, 2, p.z));
        }
      } else if (code == dungeon_layout::wallCode) {
        build.placeWall(r, c);
      }
    }
  // Debris may land on a wall, in a hole or beyond the outer wall.
  for (rd::Entity* debris : allDebris) {
    // Cell 16 is world 32, while the outer wall ends at cell 14, world 28.
    const int a = eng.random.range(3, 16);
    const int b = eng.random.range(3, 16);
    debris->transform.setPosition(rd::Vec3(2.0f * a, 2, 2.0f * b));
    // Without pictures the debris is still moved but keeps its look, and the empty list is not
    // indexed.
    if (debrisGFX.empty()) continue;
    auto* sprite = debris->getOrAdd<rd::SpriteRenderer>();
    sprite->texture = debrisGFX[static_cast<size_t>(eng.random.range(0, static_cast<int>(debrisGFX.size()) - 1))];
    sprite->rect = {0, 0, 16, 16};
    sprite->pivot = {0.5f, 0.5f};
  }
}

void bossArena::SpawnBoss() {
  // Without a boss template the room stays empty. World (18, 18) is cell (9, 9), a floor cell.
  if (boss.empty()) return;
  bossFight::enter(engine().instantiate(boss.name, rd::Vec3(18, 2, 18), dungeon_pieces::turnedAround()));
}

RD_COMPONENT(bossArena, "bossArena") {
  d.field("debrisGFX", &bossArena::debrisGFX)
      .field("wall", &bossArena::wall)
      .field("ground", &bossArena::ground)
      .field("spawnEffect", &bossArena::spawnEffect)
      .field("boss", &bossArena::boss)
      .field("arenaLayouts", &bossArena::arenaLayouts)
      .field("spawnPoints", &bossArena::spawnPoints)
      .field("allGrounds", &bossArena::allGrounds)
      .field("allWalls", &bossArena::allWalls)
      .field("allDebris", &bossArena::allDebris)
      .op("GenerateRoom", &bossArena::GenerateRoom)
      .op("SpawnBoss", &bossArena::SpawnBoss);
}
