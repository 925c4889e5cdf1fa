/*
 * A repeating call, first after 1.25 seconds and then every second, flips isMoving and copies it
 * to the enabled flags of the melee behaviour and the animation. Off screen the flip is skipped,
 * so the monster keeps its last state.
 */
#include "enemies/enemy_weakspider_behaviour.h"

#include "enemies/enemy_functions.h"
#include "enemies/enemy_skeleton_behaviour.h"
#include "platform/component_registry.h"
#include "platform/entity.h"
#include "presentation/animatespriteobject.h"

void enemy_weakspider_behaviour::start() { invokeRepeating("ToggleMovement", 1.25f, 1); }

void enemy_weakspider_behaviour::ToggleMovement() {
  if (!isVisible) return;
  isMoving = !isMoving;
  if (auto* melee = entity().get<enemy_skeleton_behaviour>()) melee->enabled = isMoving;
  if (auto* anim = monsters::animation(entity())) anim->enabled = isMoving;
}

RD_COMPONENT(enemy_weakspider_behaviour, "enemy_weakspider_behaviour") {
  d.field("isMoving", &enemy_weakspider_behaviour::isMoving)
      .field("isVisible", &enemy_weakspider_behaviour::isVisible)
      .op("ToggleMovement", &enemy_weakspider_behaviour::ToggleMovement);
}
