#include "player/CameraController.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

void CameraController::lateUpdate() {
  rd::Entity* hero = engine().findWithTag("Player");
  if (!hero) return;
  transform().setPosition(hero->transform.position() + offset);
}

RD_COMPONENT(CameraController, "CameraController") { d.field("offset", &CameraController::offset); }
