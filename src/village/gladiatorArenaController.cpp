/*
 * Builds a random arena and runs endless waves in it by timers. start lays out the floor, collects
 * the spawn points and schedules WaveController, which sets up a wave and repeats SpawnEnemy. When
 * the wave's count is used up, SpawnEnemy hands over to a repeating EndWave, which waits for the
 * last enemy and schedules WaveController again. The steps share waveNo, enemiesLeftInWave and
 * enemyPowerMultiplier.
 */
#include "village/gladiatorArenaController.h"

#include <climits>
#include <string>

#include "dungeon/arena_builder.h"
#include "dungeon/arena_layouts.h"
#include "dungeon/dungeon_functions.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/fades.h"
#include "presentation/notices.h"
#include "state/data.h"

namespace {
constexpr int kWaveSize = 15;
}

// Doubles in a wider type and clamps, since int overflow is undefined. Starting from 1, wave 30
// has 1073741824 and wave 31 stops at INT_MAX.
int gladiatorArenaController::doubled(int factor) {
  const long long d = 2LL * factor;
  return d > INT_MAX ? INT_MAX : d < INT_MIN ? INT_MIN : static_cast<int>(d);
}

void gladiatorArenaController::start() {
  rd::Engine& eng = engine();
  general_functions::ChangeDungeonTheme(0);
  data::levelName = "gladiatorArena";
  data::clearedArenaWaves = 0;
  enemyPowerMultiplier = 1;
  waveNo = 1;
  // GenerateArena only appends, so points from an earlier list must go first.
  spawnPoints.clear();
  arenaLayouts = arena_layouts::gladiatorLayouts();
  // The index is 0 to 2, so the layout list needs at least three entries.
  const dungeonGrid& layout = arenaLayouts[static_cast<size_t>(eng.random.range(0, 2))];
  data::currentmap = layout;
  GenerateArena(layout);
  arena_builder{wall, ground}.useForBrokenWalls();
  if (rd::Entity* hero = eng.findWithTag("Player")) hero->transform.setPosition(rd::Vec3(9, 3, 9));
  general_functions::showOSmessage("Your ride's over mutie. Time to die.", 26, rd::Color{0, 1, 0, 1});
  // Timers name their method by a string that matches an op registered at the end; rename both
  // together.
  invoke("WaveController", 2);
  general_functions::FadeScreenIn();
}

void gladiatorArenaController::GenerateArena(const dungeonGrid& layout) {
  arena_builder build{wall, ground};
  for (int r = 0; r < static_cast<int>(layout.size()); ++r)
    for (int c = 0; c < static_cast<int>(layout[r].size()); ++c) {
      const int code = layout[r][c];
      // A spawn cell gets a floor piece like any floor cell and is then also recorded. Codes other
      // than floor, spawn and wall build nothing.
      if (code == dungeon_layout::floorCode || code == arena_layouts::spawnCode) {
        rd::Entity* piece = build.placeFloor(r, c, true);
        if (piece && code == arena_layouts::spawnCode) {
          rd::Vec3 p = piece->transform.position();
          // Takes the place from the built piece but fixes the height at 2. A cell whose piece was
          // not created gives no spawn point.
          spawnPoints.push_back(rd::Vec3(p.x, 2, p.z));
        }
      } else if (code == dungeon_layout::wallCode) {
        build.placeWall(r, c);
      }
    }
}

void gladiatorArenaController::WaveController() {
  general_functions::showOSmessage("Wave " + std::to_string(waveNo) + "!");
  engine().audio().play("wave");
  enemiesLeftInWave = kWaveSize;
  // Doubled before the first spawn, so wave 1 already fights with factor 2, wave 2 with 4 and wave
  // 3 with 8.
  enemyPowerMultiplier = doubled(enemyPowerMultiplier);
  invokeRepeating("SpawnEnemy", 1, 1);
}

void gladiatorArenaController::SpawnEnemy() {
  rd::Engine& eng = engine();
  // Fifteen calls use up the count; the sixteenth lands here and changes over to waiting.
  if (enemiesLeftInWave == 0) {
    // Names no method, so it must come before the new timer is set, or it could stop that one too.
    cancelInvoke();
    invokeRepeating("EndWave", 1, 1);
    return;
  }
  // Counted down before the checks below, so a wave still ends when there are no spawn points or
  // no gladiators.
  --enemiesLeftInWave;
  if (spawnPoints.empty() || gladiators.empty()) return;
  const rd::Vec3 at = spawnPoints[static_cast<size_t>(eng.random.range(0, static_cast<int>(spawnPoints.size()) - 1))];
  const rd::TemplateRef& kind =
      gladiators[static_cast<size_t>(eng.random.range(0, static_cast<int>(gladiators.size()) - 1))];
  if (rd::Entity* m = eng.instantiate(kind.name, at, dungeon_pieces::turnedAround())) {
    if (auto* npc = m->get<npc_data>()) {
      // The wave's factors act on the depth-scaled statistics.
      npc->scale();
      // Set after scale(), so that the zero stands whatever scale() works out.
      npc->exp = 0;
      // Multiplied as long long and clamped to the int range: endurance 50 in wave 3 becomes 400.
      const long long tough = static_cast<long long>(npc->endurance) * enemyPowerMultiplier;
      npc->endurance = tough > INT_MAX ? INT_MAX : tough < INT_MIN ? INT_MIN : static_cast<int>(tough);
      npc->agility = 3;
    }
  }
  if (!spawnEffect.empty()) eng.instantiate(spawnEffect.name, at, rd::Quat(1, 0, 0, 0));
}

void gladiatorArenaController::EndWave() {
  // Called again and again until no entity tagged "enemy" is found.
  if (enemiesLeftInWave != 0 || engine().findWithTag("enemy")) return;
  general_functions::showOSmessage("wave " + std::to_string(waveNo) + " complete.");
  engine().audio().play("wave_cleared");
  // Ends the polling, and stands before the invoke below so that the next wave's timer is not
  // cancelled with it.
  cancelInvoke();
  // Records the wave just finished, so it must precede the increment.
  data::clearedArenaWaves = waveNo;
  if (waveNo < INT_MAX) ++waveNo;
  invoke("WaveController", 3);
}

RD_COMPONENT(gladiatorArenaController, "gladiatorArenaController") {
  d.field("waveNo", &gladiatorArenaController::waveNo)
      .field("enemiesLeftInWave", &gladiatorArenaController::enemiesLeftInWave)
      .field("enemyPowerMultiplier", &gladiatorArenaController::enemyPowerMultiplier)
      .field("wall", &gladiatorArenaController::wall)
      .field("ground", &gladiatorArenaController::ground)
      .field("gladiators", &gladiatorArenaController::gladiators)
      .field("spawnEffect", &gladiatorArenaController::spawnEffect)
      .field("arenaLayouts", &gladiatorArenaController::arenaLayouts)
      .field("spawnPoints", &gladiatorArenaController::spawnPoints)
      .op("WaveController", &gladiatorArenaController::WaveController)
      .op("SpawnEnemy", &gladiatorArenaController::SpawnEnemy)
      .op("EndWave", &gladiatorArenaController::EndWave);
}
