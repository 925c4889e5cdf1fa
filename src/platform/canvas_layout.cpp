/*
 * Works out where canvases and widgets lie on the window: screen canvases by a single scale, world
 * canvases through the world view. canvasFrame builds the mapping for one root canvas, and
 * toWindow and fromWindow apply it in either direction. rootCanvases gives the trees to draw,
 * widgetsInDrawOrder walks one of them, and widgetWindowCenter joins the steps for a single
 * widget. A frame holds the window size it was built from, so it must be built again after a
 * resize.
 */
#include "platform/canvas_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/components/sprite_renderer.h"
#include "platform/components/ui.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/visibility.h"

namespace rd {

ScreenLayout screenLayout(int w, int h) {
  ScreenLayout l;
  // An empty window keeps the default scale of 1, so later divisions by the scale hold.
  if (w <= 0 || h <= 0) return l;
  // The tighter side decides: 1600 x 1200 gives min(2, 2.5) = 2 and a canvas of 800 x 600 units.
  l.scale = std::min(w / Canvas::referenceWidth, h / Canvas::referenceHeight);
  l.size = {w / l.scale, h / l.scale};
  return l;
}

Vec2 CanvasFrame::toWindow(Vec2 u, const WorldView* view) const {
  if (screenSpace || !view) return u * scale;
  float a = angleDegrees * kDegToRad;
  float ca = std::cos(a), sa = std::sin(a);
  Vec2 d = u * unitsPerLayout;
  // Layout y runs along world z. At 90 degrees the layout step (1, 0) becomes (0, -1), a clockwise
  // turn.
  Vec3 w = worldOrigin + Vec3(d.x * ca + d.y * sa, 0, -d.x * sa + d.y * ca);
  Vec2 s = view->worldToScreen(w);
  // The view counts y from the top, the pointer from the bottom.
  return {s.x, view->height - s.y};
}

Vec2 CanvasFrame::fromWindow(Vec2 p, const WorldView* view) const {
  if (screenSpace || !view) return scale > 0 ? p / scale : p;
  Vec3 w = view->screenToWorld({p.x, view->height - p.y});
  Vec2 d{w.x - worldOrigin.x, w.z - worldOrigin.z};
  float a = angleDegrees * kDegToRad;
  float ca = std::cos(a), sa = std::sin(a);
  // Inverse of the clockwise turn.
  Vec2 u{d.x * ca - d.y * sa, d.x * sa + d.y * ca};
  return unitsPerLayout > 0 ? u / unitsPerLayout : u;
}

float CanvasFrame::pixelScale(const WorldView* view) const {
  if (screenSpace || !view) return scale;
  return unitsPerLayout * view->scale();
}

Canvas* rootCanvas(const Entity& e) {
  Canvas* found = nullptr;
  for (const Entity* p = &e; p; p = p->parent())
    if (Canvas* c = p->get<Canvas>()) found = c;
  return found;
}

CanvasFrame canvasFrame(const Canvas& root, int w, int h) {
  CanvasFrame f;
  f.screenSpace = root.screenSpace;
  if (root.screenSpace) {
    ScreenLayout l = screenLayout(w, h);
    f.scale = l.scale;
    f.layoutSize = l.size;
    // At 1600 x 960 the scale is 2; a factor of 1.5 makes it 3 and shrinks the layout to about 533
    // x 320.
    if (root.scaleFactor > 0 && root.scaleFactor != 1 && w > 0 && h > 0) {
      f.scale = l.scale * root.scaleFactor;
      f.layoutSize = {w / f.scale, h / f.scale};
    }
    return f;
  }
  const Transform& t = root.transform();
  f.layoutSize = {0, 0};
  f.worldOrigin = t.position();
  // The absolute value keeps a mirrored entity from giving a negative scale.
  f.unitsPerLayout = root.worldScale * std::fabs(t.lossyScale().x);
  f.angleDegrees = screenAngleDegrees(t.rotation());
  return f;
}

void rootCanvases(const Engine& engine, bool screenSpace, std::vector<Canvas*>& out) {
  out.clear();
  // The engine's list of canvases, not every entity.
  for (Component* comp : engine.componentsOf<Canvas>()) {
    auto* c = static_cast<Canvas*>(comp);
    Entity& e = c->entity();
    if (e.isRemoved() || !c->enabled || c->screenSpace != screenSpace) continue;
    // The entity's first canvas stands for it, as finding it by type would give.
    if (e.get<Canvas>() != c) continue;
    bool nested = false;
    // A canvas above makes this one nested even when that canvas is disabled.
    for (Entity* p = e.parent(); p && !nested; p = p->parent()) nested = p->get<Canvas>() != nullptr;
    if (nested || !e.activeInHierarchy()) continue;
    out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->entity().id() < b->entity().id();
  });
}

std::vector<Canvas*> rootCanvases(const Engine& engine, bool screenSpace) {
  std::vector<Canvas*> out;
  rootCanvases(engine, screenSpace, out);
  return out;
}

void widgetsInDrawOrder(Entity& root, std::vector<Entity*>& out) {
  // An inactive or removed entity takes its whole subtree with it; entities above the root are not
  // checked.
  if (!root.activeSelf() || root.isRemoved()) return;
  out.push_back(&root);
  for (Entity* c : root.children()) widgetsInDrawOrder(*c, out);
}

glm::vec4 rectWithin(const RectTransform& rt, const glm::vec4& parentRect, Vec2 canvasSize) {
  // A nested screen canvas covers the full canvas, whatever its parent's rectangle.
  if (Canvas* own = rt.entity().get<Canvas>(); own && own->screenSpace) return {0, 0, canvasSize.x, canvasSize.y};
  return rt.within(parentRect);
}

bool widgetWindowCenter(const Engine& engine, const RectTransform& rt, Vec2& out) {
  Canvas* root = rootCanvas(rt.entity());
  if (!root) return false;
  Backend* b = engine.backend();
  int w = b ? b->width() : 800, h = b ? b->height() : 480;
  CanvasFrame f = canvasFrame(*root, w, h);
  WorldView view;
  bool haveView = currentView(engine, view, w, h);
  // Only a world canvas needs the view; a screen one goes on without it.
  if (!root->screenSpace && !haveView) return false;
  glm::vec4 r = rt.canvasRect(f.layoutSize);
  out = f.toWindow({r.x + r.z * 0.5f, r.y + r.w * 0.5f}, haveView ? &view : nullptr);
  return true;
}

}  // namespace rd
