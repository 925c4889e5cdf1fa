/*
 * Walks relative to the hero every frame, with the sign of the speed factor chosen by runAway.
 * Contact with a "Pbody" sets that flag, and the end of contact clears it after a delay.
 */
#include "enemies/keep_distance.h"

#include "enemies/enemy_functions.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void keep_distance::start() { monsters::faceCamera(entity()); }

void keep_distance::update() {
  auto* npc = entity().get<npc_data>();
  if (!npc) return;
  general_functions::Follow(npc->agility / (runAway ? -100 : 100), &entity(), monsters::hero());
}

void keep_distance::onTriggerStay(rd::Entity& other) {
  if (other.tag == "Pbody") runAway = true;
}

void keep_distance::onTriggerExit(rd::Entity& other) {
  // If the body returns within the half second, the pending call still clears the flag, and the
  // next onTriggerStay() sets it again.
  if (other.tag == "Pbody") invoke("changerunAway", 0.5f);
}

void keep_distance::changerunAway() { runAway = false; }

RD_COMPONENT(keep_distance, "keep_distance") {
  d.field("runAway", &keep_distance::runAway).op("changerunAway", &keep_distance::changerunAway);
}
