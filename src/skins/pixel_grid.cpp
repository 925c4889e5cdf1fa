/*
 * Turns pointer positions into cells and hands them to the nearest enabled painter at or above the
 * grid's entity. A press stores a stop, and drags and releases draw from the stored stop to the
 * new one, so they do nothing without a press before them. A second component colours image
 * widgets from the shared palette lists.
 */
#include "skins/pixel_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "skins/palette.h"
#include "state/data.h"

namespace {

// Liang-Barsky: clips the segment to [0, size] on both axes (the far edge
// belongs to the last cell); false when nothing is left.
bool clip(rd::Vec2& a, rd::Vec2& b, float size) {
  // t0 and t1 bound the part of the segment still inside. With size 16, (-2, 4) to (6, 4) enters
  // at t0 = 2/8 = 0.25 and ends at t1 = 1, leaving (0, 4) to (6, 4).
  const float hi = size;
  float t0 = 0, t1 = 1;
  const rd::Vec2 d = b - a;
  auto edge = [&](float p, float q) {
    // Parallel to this edge: inside or outside as a whole. A press has zero length, so this test
    // alone decides it.
    if (p == 0) return q >= 0;
    float r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!edge(-d.x, a.x) || !edge(d.x, hi - a.x) || !edge(-d.y, a.y) || !edge(d.y, hi - a.y)) return false;
  // Both ends are measured from the old a, which the next line overwrites.
  const rd::Vec2 start = a;
  a = start + d * t0;
  b = start + d * t1;
  return true;
}

}  // namespace

std::vector<glm::ivec2> pixelGrid::cellsOnLine(rd::Vec2 a, rd::Vec2 b, int side) {
  std::vector<glm::ivec2> out;
  if (side <= 0 || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return out;
  if (!clip(a, b, static_cast<float>(side))) return out;
  // A point on the far edge, 16.0 of 16, would floor to cell 16; the clamp makes it 15.
  auto cell = [side](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, side - 1); };
  int x0 = cell(a.x), y0 = cell(a.y);
  const int x1 = cell(b.x), y1 = cell(b.y);
  // Bresenham: an unbroken line of cells, as a pixel artist draws it.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    out.push_back({x0, y0});
    if (x0 == x1 && y0 == y1) break;
    // Both tests must use this one value, as the first changes err. From (0, 0) to (3, 1) the
    // cells are (0, 0), (1, 0), (2, 1), (3, 1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return out;
}

bool pixelGrid::toCells(const rd::PointerEvent& e, rd::Vec2& out) const {
  const rd::Entity& box = area ? *area : entity();
  const auto* rt = box.get<rd::RectTransform>();
  rd::Canvas* root = rd::rootCanvas(box);
  if (!rt || !root || side <= 0) return false;
  rd::Backend* b = engine().backend();
  const rd::CanvasFrame frame = rd::canvasFrame(*root, b ? b->width() : 800, b ? b->height() : 480);
  const glm::vec4 r = rt->canvasRect(frame.layoutSize);
  if (r.z <= 0 || r.w <= 0) return false;
  out = {(e.layoutPosition.x - r.x) / r.z * static_cast<float>(side),
         (e.layoutPosition.y - r.y) / r.w * static_cast<float>(side)};
  return true;
}

PixelPainter* pixelGrid::painter() const {
  for (const rd::Entity* e = &entity(); e; e = e->parent())
    for (const auto& c : e->components())
      if (auto* p = dynamic_cast<PixelPainter*>(c.get()); p && c->enabled) return p;
  return nullptr;
}

void pixelGrid::paintLine(rd::Vec2 a, rd::Vec2 b) {
  PixelPainter* p = painter();
  if (!p) return;
  for (const glm::ivec2& c : cellsOnLine(a, b, side)) p->paintPixel(c.x, c.y);
}

void pixelGrid::onPointerDown(const rd::PointerEvent& e) {
  rd::Vec2 at;
  if (!toCells(e, at)) return;
  // A press outside the area is stored too, so a drag into the grid paints from the edge inwards.
  last_[e.pointerId] = at;
  paintLine(at, at);
}

void pixelGrid::onPointerDrag(const rd::PointerEvent& e) {
  rd::Vec2 at;
  auto it = last_.find(e.pointerId);
  if (it == last_.end() || !toCells(e, at)) return;
  const rd::Vec2 from = it->second;
  it->second = at;
  // The cell of the previous stop is painted again, so painters must accept repeats.
  paintLine(from, at);
}

void pixelGrid::onPointerUp(const rd::PointerEvent& e) {
  rd::Vec2 at;
  auto it = last_.find(e.pointerId);
  if (it == last_.end()) return;
  const rd::Vec2 from = it->second;
  // Forgotten before the conversion, so the stroke ends even if that fails.
  last_.erase(it);
  if (toCells(e, at)) paintLine(from, at);
}

void paletteCells::start() {
  loadPaletteIfEmpty();
  std::vector<rd::Color> colors;
  for (const auto* list : {&data::listOfAllColors, &data::listOfBorderColors})
    for (const rd::Color& c : *list)
      if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
  size_t next = 0;
  for (rd::Entity* cell : entity().children()) {
    if (cell->name == "eraser") continue;
    auto* image = cell->get<rd::Image>();
    if (!image) continue;
    // Once the colours run out, the remaining image cells are hidden but keep their old colour.
    const bool used = next < colors.size();
    if (used) image->color = colors[next++];
    cell->setActive(used);
  }
}

RD_COMPONENT(pixelGrid, "pixelGrid") { d.field("area", &pixelGrid::area).field("side", &pixelGrid::side); }
RD_COMPONENT(paletteCells, "paletteCells") {}
