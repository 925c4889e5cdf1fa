/*
 * Drives a shot by force: start() settles the target point and turns to it, and each update()
 * pushes along the current heading. With homing, update() refreshes the target and turns before
 * pushing, so the push follows the new heading. With shootAtPlayer off, start() uses
 * playerposition as it was set.
 */
#include "enemies/enemyarrow.h"

#include <cmath>

#include "enemies/enemy_functions.h"
#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

void enemyarrow::start() {
  if (shootAtPlayer)
    if (rd::Entity* hero = monsters::hero()) playerposition = hero->transform.position();
  face();
}

void enemyarrow::update() {
  if (homingAtPlayer) {
    if (rd::Entity* hero = monsters::hero()) playerposition = hero->transform.position();
    face();
  }
  if (auto* rb = entity().get<rd::Rigidbody>()) rb->addForce(transform().forward() * 20.0f);
}

void enemyarrow::onTriggerEnter(rd::Entity& other) { monsters::endShotOnWall(entity(), other); }

void enemyarrow::face() {
  rd::Vec3 d = playerposition - transform().position();
  // At its own target point the shot keeps its heading.
  if (std::fabs(d.x) < 1e-6f && std::fabs(d.z) < 1e-6f) return;
  // Yaw is measured from +z towards +x: a target straight along +x gives 90 degrees. The height
  // difference is ignored, so the shot never tilts.
  float yaw = std::atan2(d.x, d.z) / rd::kDegToRad;
  transform().setRotation(rd::eulerDegrees(rd::Vec3(0, yaw, 0)));
}

RD_COMPONENT(enemyarrow, "enemyarrow") {
  d.field("playerposition", &enemyarrow::playerposition)
      .field("shootAtPlayer", &enemyarrow::shootAtPlayer)
      .field("homingAtPlayer", &enemyarrow::homingAtPlayer)
      .field("isPoisoning", &enemyarrow::isPoisoning)
      .field("isBurning", &enemyarrow::isBurning)
      .field("isParalyzing", &enemyarrow::isParalyzing);
}
