#pragma once
// The hero's walking animation: two frames, cut from his skin pictures (the
// built-in ones or those painted in the skin editor), played while the hero
// moves, and mirrored to face where he goes. The frames are drawn facing
// right; the hero starts facing left.
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/texture.h"
#include "presentation/sprite.h"

namespace rd {
class SpriteRenderer;
}

class animatewalking : public rd::Component {
 public:
  std::vector<std::shared_ptr<rd::Texture>> frames1;
  int framesPerSecond = 10;
  // Where the hero faces; start() turns him left.
  bool faceright = true;
  bool faceleft = false;

  void start() override;
  void update() override;

  // Rebuilds the sprites from frames1 (until then the old ones keep showing);
  // a hero standing still shows his current frame in the new pictures.
  void CreateSprites();

  // The first walking animation among the children of the entity tagged "Player".
  static animatewalking* hero();

  const std::vector<Sprite>& sprites() const { return sprites_; }
  bool facingRight() const { return faceright; }

 private:
  rd::SpriteRenderer* renderer() const;
  void show(rd::SpriteRenderer& r, size_t index);

  std::vector<Sprite> sprites_;
  size_t shown_ = 0;
  bool showing_ = false;
  // The renderer's scale for a 16-pixel frame; smaller painted frames are
  // shown at the same size.
  float fullSizePixelsPerUnit_ = 0;
};
