/*
 * Runs the frames through a routine begun in start, then destroys the parent entity, or its own
 * when it has none. With no frames the removal comes without any wait.
 */
#include "presentation/BloodEffectScript.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/sprite.h"

void BloodEffectScript::start() { startRoutine(play()); }

rd::Routine BloodEffectScript::play() {
  for (size_t i = 0; i < frames.size(); ++i) {
    if (auto* r = entity().get<rd::SpriteRenderer>(); r && frames[i]) {
      Sprite s;
      s.texture = frames[i];
      s.rect = {0, 0, frames[i]->width(), frames[i]->height()};
      showSprite(*r, s);
    }
    // Outside the check above, so a null frame still takes its time while the previous picture
    // stays.
    co_await rd::seconds(0.08f);
  }
  // A puff placed on its own has no parent to take with it: it goes itself.
  rd::Entity* whole = entity().parent() ? entity().parent() : &entity();
  engine().destroy(whole);
}

RD_COMPONENT(BloodEffectScript, "BloodEffectScript") {
  d.field("frames", &BloodEffectScript::frames).field("framesPerSecond", &BloodEffectScript::framesPerSecond);
}
