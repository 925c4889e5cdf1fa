#pragma once
// The gladiator arena: builds one of its three layouts, puts the hero in the middle
// and sends waves of 15 monsters, one a second from the four corners, each wave
// twice as tough as the one before, until the hero dies.
#include <vector>

#include "dungeon/dungeon_layout.h"
#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/math.h"

class gladiatorArenaController : public rd::Component {
 public:
  int waveNo = 1;
  int enemiesLeftInWave = 0;     // not yet spawned
  int enemyPowerMultiplier = 1;  // endurance factor, doubled each wave, held at the int range
  rd::TemplateRef wall;
  rd::TemplateRef ground;
  std::vector<rd::TemplateRef> gladiators;
  rd::TemplateRef spawnEffect;
  std::vector<dungeonGrid> arenaLayouts;
  std::vector<rd::Vec3> spawnPoints;

  void start() override;
  void GenerateArena(const dungeonGrid& layout);
  void WaveController();
  void SpawnEnemy();
  void EndWave();

  // factor x 2, held at the largest int: the multiplier of wave 31 and after.
  static int doubled(int factor);
};
