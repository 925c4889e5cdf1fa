/*
 * Gives a new entity its picture at start, either a fixed one or one drawn at random from a list,
 * and does nothing without a sprite renderer.
 */
#include "items/object_texture.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void object_texture::start() {
  if (auto* renderer = entity().get<rd::SpriteRenderer>()) renderer->setMainTexture(ObjTexture);
}

void pick1of::start() {
  // An empty list would leave no valid index to draw.
  if (frames.empty()) return;
  const int k = engine().random.range(0, static_cast<int>(frames.size()) - 1);
  if (auto* renderer = entity().getInChildren<rd::SpriteRenderer>(true)) renderer->setMainTexture(frames[k]);
}

RD_COMPONENT(object_texture, "object_texture") { d.field("ObjTexture", &object_texture::ObjTexture); }
RD_COMPONENT(pick1of, "pick1of") { d.field("frames", &pick1of::frames); }
