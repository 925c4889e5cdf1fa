/*
 * Turns the hero's pictures into sprites of equal size in the world and, while a key or pad axis
 * is off zero, shows the one the game clock picks. With no input the last frame stays up, and the
 * facing is kept in two flags that change together with the renderer's flipX. A rebuild redraws
 * the current frame by itself.
 */
#include "presentation/animatewalking.h"

#include <algorithm>

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/animation_clock.h"

namespace {
constexpr int kFrameSide = 16;
}

rd::SpriteRenderer* animatewalking::renderer() const { return entity().getInChildren<rd::SpriteRenderer>(true); }

void animatewalking::show(rd::SpriteRenderer& r, size_t index) {
  // A missing or empty sprite leaves the picture and shown_ untouched.
  if (index >= sprites_.size() || sprites_[index].empty()) return;
  showSprite(r, sprites_[index]);
  shown_ = index;
  showing_ = true;
}

void animatewalking::start() {
  sprites_.clear();
  // Keeps CreateSprites() from redrawing an earlier frame; start() shows frame 0 itself.
  showing_ = false;
  CreateSprites();
  if (rd::SpriteRenderer* r = renderer()) {
    show(*r, 0);
    r->flipX = true;
  }
  faceright = false;
  faceleft = true;
}

void animatewalking::CreateSprites() {
  // Read once and kept, so every rebuild scales from the same value.
  if (fullSizePixelsPerUnit_ <= 0) {
    rd::SpriteRenderer* r = renderer();
    fullSizePixelsPerUnit_ = r && r->pixelsPerUnit > 0 ? r->pixelsPerUnit : 8;
  }
  sprites_.clear();
  for (const auto& frame : frames1) {
    // A painted frame may be smaller than the built-in 16 x 16 (the 8 x 8
    // creator): its whole square is cut and shown at the hero's size.
    int side = frame ? std::min({kFrameSide, frame->width(), frame->height()}) : 0;
    Sprite s = squareSprite(frame, side);
    // With a full-size scale of 8, an 8-pixel square gets 8 * 8 / 16 = 4 pixels per unit: 2 units
    // wide, just like 16 pixels at 8.
    if (!s.empty()) s.pixelsPerUnit = fullSizePixelsPerUnit_ * static_cast<float>(s.rect.z) / kFrameSide;
    sprites_.push_back(std::move(s));
  }
  if (rd::SpriteRenderer* r = renderer(); r && showing_) show(*r, shown_);
}

void animatewalking::update() {
  rd::SpriteRenderer* r = renderer();
  if (!r) return;
  const rd::Input& in = engine().input;
  float h = in.axis("Horizontal"), v = in.axis("Vertical");
  float padH = in.axis("btjplsH"), padV = in.axis("btjplsV");
  if ((h < 0 || padH < 0) && !faceleft) {
    r->flipX = true;
    faceright = false;
    faceleft = true;
  }
  // Tested after left, so right wins when keys and pad point opposite ways.
  if ((h > 0 || padH > 0) && !faceright) {
    r->flipX = false;
    faceright = true;
    faceleft = false;
  }
  if (h != 0 || v != 0 || padH != 0 || padV != 0) {
    size_t i = animationFrameNow(framesPerSecond, frames1.size());
    // frames1 may have grown without a rebuild: the old sprites stay.
    show(*r, i);
  }
}

animatewalking* animatewalking::hero() {
  if (!rd::Engine::exists()) return nullptr;
  rd::Entity* player = rd::engine().findWithTag("Player");
  if (!player) return nullptr;
  for (rd::Entity* child : player->children())
    if (auto* w = child->getInChildren<animatewalking>(true)) return w;
  return nullptr;
}

RD_COMPONENT(animatewalking, "animatewalking") {
  // The facing is listed so that reports show it; start() sets it.
  d.field("frames1", &animatewalking::frames1)
      .field("framesPerSecond", &animatewalking::framesPerSecond)
      .field("faceright", &animatewalking::faceright)
      .field("faceleft", &animatewalking::faceleft);
}
