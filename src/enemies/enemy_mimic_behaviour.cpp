/*
 * Retreats from the hero on each update, on screen or off, and spends a stock of 3 to 7 shots
 * drawn at start. A call made off screen costs no shot.
 */
#include "enemies/enemy_mimic_behaviour.h"

#include "enemies/enemy_functions.h"
#include "enemies/npc_data.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void enemy_mimic_behaviour::start() {
  shootsLeft = engine().random.range(3, 7);
  invokeRepeating("shoot", 1, 2);
}

void enemy_mimic_behaviour::update() {
  // The negative divisor gives Follow a negative speed: agility 5 becomes -0.05, a step of 0.05
  // units away.
  if (auto* npc = entity().get<npc_data>()) general_functions::Follow(npc->agility / -100, &entity(), monsters::hero());
  monsters::faceCamera(entity());
}

void enemy_mimic_behaviour::shoot() {
  if (!isVisible || shootsLeft <= 0) return;
  engine().instantiate("mimics_bullet", transform().position(), rd::Quat(1, 0, 0, 0));
  monsters::shotHeard();
  --shootsLeft;
}

RD_COMPONENT(enemy_mimic_behaviour, "enemy_mimic_behaviour") {
  d.field("shootsLeft", &enemy_mimic_behaviour::shootsLeft)
      .field("isVisible", &enemy_mimic_behaviour::isVisible)
      .op("shoot", &enemy_mimic_behaviour::shoot);
}
