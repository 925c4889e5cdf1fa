/*
 * Puts the frame chosen by the game clock on a linked image widget; without a widget or frames it
 * does nothing, and a null frame keeps the last picture.
 */
#include "presentation/animateuielement.h"

#include "platform/component_registry.h"
#include "presentation/animation_clock.h"

void animateuielement::update() {
  if (!item || frames.empty()) return;
  const auto& frame = frames[animationFrameNow(framesPerSecond, frames.size())];
  if (frame) item->texture = frame;
}

RD_COMPONENT(animateuielement, "animateuielement") {
  d.field("item", &animateuielement::item)
      .field("frames", &animateuielement::frames)
      .field("framesPerSecond", &animateuielement::framesPerSecond);
}
