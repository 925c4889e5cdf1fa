/*
 * Picks a picture by the shared game clock on each update and hands it to the entity's renderer
 * only when it differs from the one already showing; a null frame leaves the old picture up.
 */
#include "presentation/animateobject.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/entity.h"
#include "presentation/animation_clock.h"

void animateobject::update() {
  if (frames.empty()) return;
  auto* renderer = entity().get<rd::SpriteRenderer>();
  if (!renderer) return;
  const auto& frame = frames[animationFrameNow(framesPerSecond, frames.size())];
  if (frame && renderer->texture != frame) renderer->setMainTexture(frame);
}

RD_COMPONENT(animateobject, "animateobject") {
  d.field("frames", &animateobject::frames).field("framesPerSecond", &animateobject::framesPerSecond);
}
