#pragma once
// A picture cut from a texture, as a sprite renderer shows it: animations keep
// lists of these and swap them without cutting anything per frame.
#include <memory>

#include "platform/math.h"
#include "platform/texture.h"

namespace rd {
class SpriteRenderer;
}

struct Sprite {
  std::shared_ptr<rd::Texture> texture;
  glm::ivec4 rect{0, 0, 0, 0};  // x, y from the bottom-left, width, height
  rd::Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 0;  // 0 keeps the renderer's own

  bool empty() const { return !texture; }
  bool operator==(const Sprite&) const = default;
};

// The square of side `side` at the bottom-left of a picture (clipped to it),
// pivot at the centre.
Sprite squareSprite(std::shared_ptr<rd::Texture> texture, int side);
// The largest square at the bottom-left of a picture: a whole square frame.
Sprite wholeSquareSprite(std::shared_ptr<rd::Texture> texture);

// Makes a renderer show a sprite (nothing for an empty one).
void showSprite(rd::SpriteRenderer& renderer, const Sprite& sprite);
// Whether a renderer shows exactly this sprite now.
bool showsSprite(const rd::SpriteRenderer& renderer, const Sprite& sprite);
