/*
 * Lets other code read, replace or rebuild the hero's two walking pictures, looking up his
 * animation afresh on each call instead of keeping a pointer.
 */
#include "presentation/animation_hooks.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "presentation/animatewalking.h"

void rebuildHeroWalkingSprites() {
  if (animatewalking* w = animatewalking::hero()) w->CreateSprites();
}

std::pair<std::shared_ptr<rd::Texture>, std::shared_ptr<rd::Texture>> heroWalkingFrames() {
  std::shared_ptr<rd::Texture> a, b;
  if (animatewalking* w = animatewalking::hero()) {
    if (w->frames1.size() > 0) a = w->frames1[0];
    if (w->frames1.size() > 1) b = w->frames1[1];
  }
  auto& assets = rd::engine().assets;
  // Each picture falls back on its own, so a hero with one frame still yields a pair.
  if (!a) a = assets.texture("qelmSprites/Characters/player1");
  if (!b) b = assets.texture("qelmSprites/Characters/player2");
  return {a, b};
}

void setHeroWalkingFrames(std::shared_ptr<rd::Texture> first, std::shared_ptr<rd::Texture> second) {
  animatewalking* w = animatewalking::hero();
  if (!w) {
    rd::logLine("setHeroWalkingFrames: there is no hero to wear the frames");
    return;
  }
  // Only grows the list; frames past the second are kept.
  if (w->frames1.size() < 2) w->frames1.resize(2);
  w->frames1[0] = std::move(first);
  w->frames1[1] = std::move(second);
  w->CreateSprites();
}
