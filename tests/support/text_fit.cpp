/*
 * Computes where a canvas' widgets land in the window and how large their texts come out.
 * placeWidgets scales the canvas to the backend's size and lets placeUnder walk the entity tree,
 * each child being laid out within its parent's rectangle. The resulting list feeds the checks
 * below, which work on plain rectangles and need no engine.
 */
#include "support/text_fit.h"

#include <SDL.h>

#include <memory>

#include "platform/canvas_layout.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_text.h"

namespace {

// One text drawer for the whole test run: fonts and renderings are cached.
rd::SdlText& textFitDrawer(const std::string& fontPath) {
  struct Holder {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<rd::SdlText> text;
    std::string font;
  };
  static Holder h;
  if (!h.renderer) {
    h.surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    h.renderer = h.surface ? SDL_CreateSoftwareRenderer(h.surface) : nullptr;
  }
  // Another font path replaces the drawer but keeps the renderer; a reference returned earlier is
  // then no longer valid.
  if (!h.text || h.font != fontPath) {
    h.text = std::make_unique<rd::SdlText>(h.renderer, fontPath);
    h.font = fontPath;
  }
  return *h.text;
}

void placeUnder(rd::Entity& e, const std::string& path, const rd::CanvasFrame& f, int height,
                const glm::vec4& parentRect, rd::SdlText& text, std::vector<PlacedWidget>& out) {
  // Returning here drops the whole subtree, so children of an inactive entity are not listed
  // either.
  if (!e.activeSelf() || e.isRemoved()) return;
  glm::vec4 rect = parentRect;
  // An entity without a RectTransform hands its parent's rectangle on to its children unchanged.
  if (auto* rt = e.get<rd::RectTransform>()) rect = rd::rectWithin(*rt, parentRect, f.layoutSize);
  PlacedWidget w;
  w.entity = &e;
  w.path = path;
  const float s = f.scale;
  // Layout runs upwards from the bottom, window pixels downwards from the top. At scale 1 and
  // height 480, a box at y = 10 with height 20 gets its top at 480 - 30 = 450.
  w.box = {rect.x * s, height - (rect.y + rect.w) * s, rect.z * s, rect.w * s};
  if (auto* t = e.get<rd::Text>(); t && t->enabled && !t->text.empty()) {
    w.text = t->text;
    const SDL_FRect drawn = text.extent(*t, SDL_FRect{w.box.x, w.box.y, w.box.z, w.box.w}, s);
    w.drawn = {drawn.x, drawn.y, drawn.w, drawn.h};
  }
  out.push_back(w);
  for (rd::Entity* c : e.children()) placeUnder(*c, path + "/" + c->name, f, height, rect, text, out);
}

}  // namespace

std::vector<PlacedWidget> placeWidgets(rd::Engine& engine, rd::Entity& root) {
  std::vector<PlacedWidget> out;
  auto* canvas = root.get<rd::Canvas>();
  if (!canvas) return out;
  rd::Backend* b = engine.backend();
  const int w = b ? b->width() : 800, h = b ? b->height() : 480;
  const rd::CanvasFrame f = rd::canvasFrame(*canvas, w, h);
  placeUnder(root, root.name, f, h, {0, 0, f.layoutSize.x, f.layoutSize.y}, textFitDrawer(engine.assets.fontPath()),
             out);
  return out;
}

std::vector<std::string> textsOffTheirBoxes(const std::vector<PlacedWidget>& widgets) {
  std::vector<std::string> off;
  for (const PlacedWidget& w : widgets) {
    if (w.text.empty()) continue;
    // The outline adds a pixel on each side.
    const float slack = 2.5f;
    // Only sizes are compared, not positions: in a box 100 wide, a text drawn 102 wide passes and
    // one drawn 103 wide is reported.
    if (w.drawn.z <= w.box.z + slack && w.drawn.w <= w.box.w + slack) continue;
    off.push_back(w.path + " '" + w.text + "' drawn " + std::to_string(int(w.drawn.z)) + " x " +
                  std::to_string(int(w.drawn.w)) + " in a box of " + std::to_string(int(w.box.z)) + " x " +
                  std::to_string(int(w.box.w)));
  }
  return off;
}

bool onScreen(const glm::vec4& box, int w, int h) {
  return box.x >= -0.5f && box.y >= -0.5f && box.x + box.z <= w + 0.5f && box.y + box.w <= h + 0.5f;
}

bool overlapping(const glm::vec4& a, const glm::vec4& b) {
  // Boxes that touch or share one pixel don't count: with a spanning 0 to 10, b starting at 9
  // gives 10 < 10, false, while b starting at 8 overlaps on that axis. Both axes must overlap.
  return a.x + 1 < b.x + b.z && b.x + 1 < a.x + a.z && a.y + 1 < b.y + b.w && b.y + 1 < a.y + a.w;
}
