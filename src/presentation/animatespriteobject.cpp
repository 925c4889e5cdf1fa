/*
 * Cuts the frames into square sprites once, then on each update turns the monster toward the hero
 * and shows the sprite that the game clock selects. The sprites are built in start(), so awake()
 * cuts its own first one, and update() draws nothing while the list is empty.
 */
#include "presentation/animatespriteobject.h"

#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "presentation/animation_clock.h"

namespace {
// The held weapon's offsets are given for frames one sixth of a unit wide; ours are 2 units.
constexpr float kWeaponUnit = 12.5f;
}  // namespace

void animatespriteobject::awake() {
  auto* r = entity().get<rd::SpriteRenderer>();
  if (r && !r->texture && !frames.empty() && frames[0]) showSprite(*r, squareSprite(frames[0], frames[0]->width()));
}

void animatespriteobject::start() {
  if (inverting) playerpos_ = engine().find("player");
  CreateSprites();
}

void animatespriteobject::CreateSprites() {
  sprites_.clear();
  // The first frame's width sets the square for all frames; it is 0 when that frame is missing.
  rectSize_ = !frames.empty() && frames[0] ? frames[0]->width() : 0;
  for (const auto& f : frames) sprites_.push_back(squareSprite(f, rectSize_));
}

void animatespriteobject::update() {
  auto* r = entity().get<rd::SpriteRenderer>();
  if (!r) return;
  if (inverting)
    if (rd::Entity* hero = playerpos_.get()) {
      float hx = hero->transform.position().x, x = transform().position().x;
      // At exactly the hero's x the last facing stays.
      if (hx != x) {
        // Mirrored means facing right: a hero at x 5 and a monster at 3 give true.
        bool mirrored = hx > x;
        r->flipX = mirrored;
        if (wieldsWeapon)
          if (rd::Entity* weapon = entity().child(0)) {
            if (auto* w = weapon->get<rd::SpriteRenderer>()) {
              w->flipX = mirrored;
              w->flipY = mirrored;
            }
            float offset = mirrored ? -0.0025f : 0.072f;
            // Unmirrored this gives (0.9, 0.25, -0.0875); mirrored, x becomes -0.03125.
            weapon->transform.setLocalPosition(rd::Vec3(offset, 0.02f, -0.007f) * kWeaponUnit);
          }
      }
    }
  if (sprites_.empty()) return;
  // The index is counted over sprites_, not frames, so it stays in range when frames is replaced
  // without a rebuild.
  const Sprite& s = sprites_[animationFrameNow(framesPerSecond, sprites_.size())];
  if (!showsSprite(*r, s)) showSprite(*r, s);
}

RD_COMPONENT(animatespriteobject, "animatespriteobject") {
  d.field("frames", &animatespriteobject::frames)
      .field("inverting", &animatespriteobject::inverting)
      .field("wieldsWeapon", &animatespriteobject::wieldsWeapon)
      .field("framesPerSecond", &animatespriteobject::framesPerSecond)
      .op("CreateSprites", &animatespriteobject::CreateSprites);
}
