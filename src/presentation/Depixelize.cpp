/*
 * Clones the sprite's texture at start and lists its pixels that are not fully transparent; a
 * repeating timer then clears one random listed pixel per tick. Ticks do nothing until the sprite
 * has become visible, and an empty list stops the timer and destroys the entity.
 */
#include "presentation/Depixelize.h"

#include "platform/component_registry.h"
#include "platform/components/particles.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void Depixelize::start() {
  activate = false;
  pixels.clear();
  rd::SpriteRenderer* r = entity().getInChildren<rd::SpriteRenderer>(true);
  if (r && r->texture) {
    auto copy = r->texture->clone();
    copy->pointFilter = true;
    copy->clampEdges = true;
    // The part of the picture the renderer shows: a whole 16 x 16 picture, or
    // one frame of a larger sheet.
    glm::ivec4 rect = r->effectiveRect();
    detorioratedtexture = Sprite{copy, rect, {0.5f, 0.5f}};
    // The rect is x, y, width, height: x 16 with width 16 covers columns 16 to 31.
    for (int x = rect.x; x < rect.x + rect.z; ++x)
      for (int y = rect.y; y < rect.y + rect.w; ++y)
        if (copy->inside(x, y) && copy->getPixel(x, y).a8() != 0) pixels.emplace_back(x, y);
  }
  // A fully opaque 16 x 16 picture has 256 entries, so it takes about 25.6 s to crumble.
  invokeRepeating("DropPixel", 1.0f, 0.1f);
}

void Depixelize::DropPixel() {
  if (!activate) return;
  if (pixels.empty()) {
    cancelInvoke("DropPixel");
    engine().destroy(&entity());
    return;
  }
  // The upper bound is the last index; the empty list has already returned above.
  size_t i = static_cast<size_t>(engine().random.range(0, static_cast<int>(pixels.size()) - 1));
  auto [x, y] = pixels[i];
  rd::Texture& picture = *detorioratedtexture.texture;
  // Read before the pixel is cleared, as the particles take this colour.
  rd::Color lost = picture.getPixel(x, y);
  picture.setPixel(x, y, {0, 0, 0, 0});
  pixels.erase(pixels.begin() + static_cast<std::ptrdiff_t>(i));
  picture.apply();
  if (auto* r = entity().getInChildren<rd::SpriteRenderer>(true)) showSprite(*r, detorioratedtexture);
  if (auto* p = entity().getInChildren<rd::ParticleEmitter>(true)) {
    // The bits that fall off are the colour of the pixel that went.
    p->startColor = {lost.r, lost.g, lost.b, p->startColor.a};
    p->endColor = {lost.r, lost.g, lost.b, p->endColor.a};
    p->play();
  }
}

RD_COMPONENT(Depixelize, "Depixelize") { d.op("DropPixel", &Depixelize::DropPixel); }
