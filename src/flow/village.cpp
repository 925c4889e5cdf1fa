/*
 * Sets the hero down and fades the screen in when the village or the safe house starts. The
 * village picks the arrival spot from data::levelName, which still names the level just left. A
 * return from the arena also reports the wave count and submits it as a score if the player is
 * signed in.
 */
#include "flow/village.h"

#include "flow/scene_functions.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "presentation/fades.h"
#include "presentation/notices.h"
#include "state/data.h"

void village::start() {
  if (data::levelName == "dungeon") {
    placeHero(rd::Vec3(3, heroHeight, -25));
  } else {
    if (data::levelName == "gladiatorArena") {
      general_functions::ShowMessage("You return from the arena.\n\nYou successfuly died after resisting " +
                                     std::to_string(data::clearedArenaWaves) +
                                     " waves of enemies. \n\nCould be better.\n\nYour score has been saved.");
      auto& s = engine().services;
      if (s && s->isSignedIn()) s->submitScore(data::arenaLeaderboard, data::clearedArenaWaves, [](bool) {});
    }
    placeHero(rd::Vec3(1, heroHeight, -12));
  }
  // Renamed only after the branches above have read the old name.
  data::levelName = "village";
  general_functions::autoSave();
  general_functions::FadeScreenIn();
}

void safehouseScript::start() {
  general_functions::FadeScreenIn();
  placeHero(rd::Vec3(3, heroHeight, -0.5f));
}

RD_COMPONENT(village, "village") {}
RD_COMPONENT(safehouseScript, "safehouseScript") {}
