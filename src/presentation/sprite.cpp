/*
 * Cuts square sprites from the bottom-left of a texture and copies sprites into renderers or
 * compares them. An empty sprite stands for a missing texture.
 */
#include "presentation/sprite.h"

#include <algorithm>

#include "platform/components/sprite_renderer.h"

Sprite squareSprite(std::shared_ptr<rd::Texture> texture, int side) {
  Sprite s;
  if (!texture) return s;
  // Each axis is clipped alone: side 16 on a 10 x 20 picture gives 10 x 16, and a negative side
  // gives 0.
  int w = std::clamp(side, 0, texture->width());
  int h = std::clamp(side, 0, texture->height());
  s.rect = {0, 0, w, h};
  s.texture = std::move(texture);
  return s;
}

Sprite wholeSquareSprite(std::shared_ptr<rd::Texture> texture) {
  if (!texture) return {};
  int side = std::min(texture->width(), texture->height());
  return squareSprite(std::move(texture), side);
}

void showSprite(rd::SpriteRenderer& renderer, const Sprite& sprite) {
  if (sprite.empty()) return;
  renderer.texture = sprite.texture;
  renderer.rect = sprite.rect;
  renderer.pivot = sprite.pivot;
  if (sprite.pixelsPerUnit > 0) renderer.pixelsPerUnit = sprite.pixelsPerUnit;
}

bool showsSprite(const rd::SpriteRenderer& renderer, const Sprite& sprite) {
  // A sprite without its own scale matches at any scale, as showSprite leaves that untouched.
  return renderer.texture == sprite.texture && renderer.rect == sprite.rect && renderer.pivot == sprite.pivot &&
         (sprite.pixelsPerUnit <= 0 || renderer.pixelsPerUnit == sprite.pixelsPerUnit);
}
