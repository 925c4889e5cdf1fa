#include "player/CameraController.h"

#include "hud/characterscreen.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void CameraController::start() {
  if (auto* cam = entity().get<rd::Camera>()) cam->orthographicSize = static_cast<float>(characterscreen::storedZoom());
}

void CameraController::lateUpdate() {
  if (!hero_) hero_ = engine().findWithTag("Player");
  rd::Entity* hero = hero_.get();
  if (!hero) return;
  transform().setPosition(hero->transform.position() + offset);
}

RD_COMPONENT(CameraController, "CameraController") { d.field("offset", &CameraController::offset); }
