/*
 * Moves an overlay's alpha by a fixed step on each update and writes it to the image; the shared
 * base takes the starting colour, sizes the overlay and removes it at the end. The steps are
 * counted in frames, not seconds, so the frame rate sets how long a fade lasts.
 */
#include "presentation/fades.h"

#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"

namespace {
// Float steps of 0.025 from 1 land a hair above 0 on the 40th frame.
constexpr float kClear = 1e-4f;
}  // namespace

void screenfadebase::start() {
  // The image's own colour replaces icolor, whose set value counts only when there is no image.
  if (auto* img = entity().get<rd::Image>()) icolor = img->color;
  auto* rect = entity().get<rd::RectTransform>();
  rd::Entity* parent = entity().parent();
  auto* parentRect = parent ? parent->get<rd::RectTransform>() : nullptr;
  if (rect && parentRect) {
    rd::Vec2 size = parentRect->size({rd::Canvas::referenceWidth, rd::Canvas::referenceHeight});
    // The extra 100 is a margin: a parent of 800 x 600 gives 900 x 700.
    rect->sizeDelta = size + rd::Vec2(100, 100);
  }
}

void screenfadebase::applyColor() {
  if (auto* img = entity().get<rd::Image>()) img->color = icolor;
}

void screenfadebase::removeOverlay() {
  // The parent goes too when there is one, along with whatever else it holds.
  rd::Entity* target = entity().parent() ? entity().parent() : &entity();
  engine().destroy(target);
}

void screenfadein::update() {
  icolor.a -= 0.025f;
  applyColor();
  if (icolor.a <= kClear) removeOverlay();
}

void screenfader::update() {
  icolor.a -= 0.025f;
  applyColor();
  if (icolor.a <= kClear) removeOverlay();
}

void screenfadeout::update() {
  // From alpha 0 the screen is opaque after about 40 frames; the count then runs on past 1.
  icolor.a += 0.025f;
  applyColor();
  // Alpha is counted in 0..1, so this end is reached only after 10200 frames.
  if (icolor.a >= 255.0f) removeOverlay();
}

RD_COMPONENT(screenfadein, "screenfadein") { d.field("icolor", &screenfadein::icolor); }
RD_COMPONENT(screenfadeout, "screenfadeout") { d.field("icolor", &screenfadeout::icolor); }
RD_COMPONENT(screenfader, "screenfader") { d.field("icolor", &screenfader::icolor); }

namespace general_functions {

void FadeScreenOut() { rd::engine().instantiate("UI/fadeout", rd::Vec3(0, 0, 0)); }

void FadeScreenIn() { rd::engine().instantiate("UI/fadein", rd::Vec3(0, 0, 0)); }

}  // namespace general_functions
