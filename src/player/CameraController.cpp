/*
 * Takes the stored zoom at start, then keeps the camera at the target's position plus offset.
 */
#include "player/CameraController.h"

#include "hud/characterscreen.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void CameraController::start() {
  if (auto* cam = entity().get<rd::Camera>()) cam->orthographicSize = static_cast<float>(characterscreen::storedZoom());
}

void CameraController::lateUpdate() {
  // The search repeats each frame until it finds a hero; meanwhile the camera stays put.
  if (!target) target = engine().findWithTag("Player");
  rd::Entity* followed = target.get();
  if (!followed) return;
  transform().setPosition(followed->transform.position() + offset);
}

RD_COMPONENT(CameraController, "CameraController") { d.field("offset", &CameraController::offset); }
