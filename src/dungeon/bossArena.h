#pragma once
// The boss room: builds its fixed 15 x 15 plan in the second theme, scatters the
// scene's debris over it, puts the hero in a corner and, a second later, brings
// in the boss.
#include <memory>
#include <vector>

#include "dungeon/dungeon_layout.h"
#include "platform/component.h"
#include "platform/field_codec.h"
#include "platform/math.h"
#include "platform/texture.h"

class bossArena : public rd::Component {
 public:
  std::vector<std::shared_ptr<rd::Texture>> debrisGFX;
  rd::TemplateRef wall;
  rd::TemplateRef ground;
  rd::TemplateRef spawnEffect;  // declared; no rule uses it
  rd::TemplateRef boss;
  std::vector<dungeonGrid> arenaLayouts;
  std::vector<rd::Vec3> spawnPoints;
  std::vector<rd::Entity*> allGrounds;  // declared; no rule uses it
  std::vector<rd::Entity*> allWalls;    // declared; no rule uses it
  std::vector<rd::Entity*> allDebris;

  void start() override;
  void GenerateRoom();
  void GenerateArena(const dungeonGrid& layout);
  void SpawnBoss();
};
