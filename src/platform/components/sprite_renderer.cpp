/*
 * Works out how far a sprite is turned on the screen from its world rotation, and reports changed
 * sprites to the visibility system. markStatic() sets the flag through a whole entity tree and
 * reports each sprite it touches.
 */
#include "platform/components/sprite_renderer.h"

#include <cmath>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/visibility.h"

namespace rd {

float screenAngleDegrees(const Quat& q) {
  constexpr float kToDeg = 180.0f / 3.14159265358979323846f;
  Vec3 forward = q * Vec3(0, 0, 1);
  // A standing sprite's face is horizontal; its heading decides the turn, relative to 180.
  if (std::fabs(forward.y) < 0.7071f) {
    // Standing means the face is within 45 degrees of horizontal. A yaw of 180 gives 0 and 90
    // gives -90; a yaw of -90 gives -270, which wraps to 90. Results stay above -180 and reach at
    // most 180.
    float yaw = std::atan2(forward.x, forward.z) * kToDeg;
    float a = yaw - 180.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
  }
  // Laid flat: where the picture's top points on the ground.
  Vec3 up = q * Vec3(0, 1, 0);
  if (std::fabs(up.x) + std::fabs(up.z) < 1e-6f) return 0;
  // A sprite laid flat at (90, 0, 0) has its top pointing along +z, which gives 0.
  return std::atan2(up.x, up.z) * kToDeg;
}

void SpriteRenderer::markChanged() {
  // Sprites can be changed while no engine exists; there is nothing to notify then.
  if (!Engine::exists()) return;
  if (auto* v = engine().system<VisibilitySystem>()) v->sprites().touch(*this);
}

void markStatic(Entity& root, bool isStatic) {
  for (SpriteRenderer* r : root.getAll<SpriteRenderer>()) {
    r->isStatic = isStatic;
    r->markChanged();
  }
  for (Entity* c : root.children()) markStatic(*c, isStatic);
}

}  // namespace rd

// rect has no entry, so a sprite set up through this table shows its whole texture unless code
// sets rect.
RD_COMPONENT_ID(rd::SpriteRenderer, "SpriteRenderer", SpriteRenderer) {
  d.field("texture", &rd::SpriteRenderer::texture)
      .field("pivot", &rd::SpriteRenderer::pivot)
      .field("color", &rd::SpriteRenderer::color)
      .field("flipX", &rd::SpriteRenderer::flipX)
      .field("flipY", &rd::SpriteRenderer::flipY)
      .field("pixelsPerUnit", &rd::SpriteRenderer::pixelsPerUnit)
      .field("sortingOrder", &rd::SpriteRenderer::sortingOrder)
      .field("static", &rd::SpriteRenderer::isStatic);
}

RD_COMPONENT_ID(rd::Camera, "Camera", Camera) {
  d.field("orthographicSize", &rd::Camera::orthographicSize).field("backgroundColor", &rd::Camera::backgroundColor);
}
