/*
 * Swaps the spawner for one monster when a "Pbody" entity enters its trigger; spawned_ lets only
 * the first such contact through.
 */
#include "dungeon/mobSpawner.h"

#include "dungeon/dungeon_functions.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void mobSpawner::onTriggerEnter(rd::Entity& other) {
  if (spawned_ || other.tag != "Pbody") return;
  spawned_ = true;
  engine().instantiate(general_functions::SpawnMonster(), transform().position(), dungeon_pieces::turnedAround());
  engine().destroy(&entity());
}

RD_COMPONENT(mobSpawner, "mobSpawner") {}
