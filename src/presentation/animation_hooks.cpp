// The hero's frames until the walking animation takes them over: the body
// sprite shows the first frame.
#include "presentation/animation_hooks.h"

#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

namespace {
std::shared_ptr<rd::Texture>& frame(int i) {
  static std::shared_ptr<rd::Texture> frames[2];
  return frames[i];
}
}  // namespace

void rebuildHeroWalkingSprites() {
  auto [a, b] = heroWalkingFrames();
  if (rd::Entity* sprite = rd::engine().find("player/Sprite"))
    if (auto* r = sprite->get<rd::SpriteRenderer>(); r && a) {
      r->setMainTexture(a);
      r->rect = {0, 0, 16, 16};
      r->pivot = {0.5f, 0.5f};
    }
}

std::pair<std::shared_ptr<rd::Texture>, std::shared_ptr<rd::Texture>> heroWalkingFrames() {
  auto& assets = rd::engine().assets;
  auto a = frame(0) ? frame(0) : assets.texture("qelmSprites/Characters/player1");
  auto b = frame(1) ? frame(1) : assets.texture("qelmSprites/Characters/player2");
  return {a, b};
}

void setHeroWalkingFrames(std::shared_ptr<rd::Texture> first, std::shared_ptr<rd::Texture> second) {
  frame(0) = std::move(first);
  frame(1) = std::move(second);
  rebuildHeroWalkingSprites();
}
