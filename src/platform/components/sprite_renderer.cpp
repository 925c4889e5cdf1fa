#include "platform/components/sprite_renderer.h"

#include "platform/component_registry.h"

RD_COMPONENT_ID(rd::SpriteRenderer, "SpriteRenderer", SpriteRenderer) {
  d.field("texture", &rd::SpriteRenderer::texture)
      .field("pivot", &rd::SpriteRenderer::pivot)
      .field("color", &rd::SpriteRenderer::color)
      .field("flipX", &rd::SpriteRenderer::flipX)
      .field("flipY", &rd::SpriteRenderer::flipY)
      .field("pixelsPerUnit", &rd::SpriteRenderer::pixelsPerUnit)
      .field("sortingOrder", &rd::SpriteRenderer::sortingOrder);
}

RD_COMPONENT_ID(rd::Camera, "Camera", Camera) {
  d.field("orthographicSize", &rd::Camera::orthographicSize).field("backgroundColor", &rd::Camera::backgroundColor);
}
