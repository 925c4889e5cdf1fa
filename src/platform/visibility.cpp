#include "platform/visibility.h"

#include <algorithm>
#include <cmath>

#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

namespace rd {

Camera* mainCamera(const Engine& engine) {
  for (Entity* e : engine.findAllWithTag("MainCamera"))
    if (Camera* c = e->get<Camera>(); c && c->enabled) return c;
  return nullptr;
}

bool currentView(const Engine& engine, WorldView& out, int width, int height) {
  Camera* cam = mainCamera(engine);
  if (!cam) return false;
  if (width <= 0 || height <= 0) {
    Backend* b = engine.backend();
    width = b ? b->width() : 800;
    height = b ? b->height() : 480;
  }
  out.cameraPosition = cam->transform().position();
  out.orthographicSize = cam->orthographicSize > 0.001f ? cam->orthographicSize : 0.001f;
  out.width = width;
  out.height = height;
  return true;
}

bool spriteBounds(const SpriteRenderer& r, glm::vec4& out) {
  if (!r.texture) return false;
  glm::ivec4 rect = r.effectiveRect();
  if (rect.z <= 0 || rect.w <= 0 || r.pixelsPerUnit <= 0) return false;
  const Transform& t = r.transform();
  Vec3 scale = t.lossyScale();
  float w = rect.z / r.pixelsPerUnit * std::fabs(scale.x);
  float h = rect.w / r.pixelsPerUnit * std::fabs(scale.y);
  Vec3 p = t.position();
  // The picture's corners about its pivot, turned as it is drawn.
  float a = screenAngleDegrees(t.rotation()) * 3.14159265358979323846f / 180.0f;
  float ca = std::cos(a), sa = std::sin(a);
  float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
  for (float u : {-r.pivot.x * w, (1 - r.pivot.x) * w})
    for (float v : {-r.pivot.y * h, (1 - r.pivot.y) * h}) {
      float x = u * ca + v * sa, z = -u * sa + v * ca;
      x0 = std::fmin(x0, x), x1 = std::fmax(x1, x), z0 = std::fmin(z0, z), z1 = std::fmax(z1, z);
    }
  out = {p.x + x0, p.z + z0, x1 - x0, z1 - z0};
  return true;
}

void VisibilitySystem::visibility() {
  if (!engine_) return;
  Engine& engine = *engine_;
  WorldView view;
  bool haveView = currentView(engine, view);
  const ComponentType* rendererType = ComponentRegistry::instance().byType(typeid(SpriteRenderer));
  scratch_.clear();
  std::unordered_set<uint64_t> now;
  if (haveView && rendererType) {
    for (const auto& up : engine.allEntities()) {
      Entity* e = up.get();
      if (e->isRemoved()) continue;
      bool seen = false;
      bool hasRenderer = false;
      for (const auto& c : e->components()) {
        if (&c->type() != rendererType) continue;
        hasRenderer = true;
        auto* r = static_cast<SpriteRenderer*>(c.get());
        glm::vec4 b;
        if (r->enabled && view.inFront(r->transform().position().y) && spriteBounds(*r, b) &&
            view.overlaps(b.x, b.y, b.z, b.w)) {
          seen = true;
          break;
        }
      }
      if (!hasRenderer || !seen || !e->activeInHierarchy()) continue;
      now.insert(e->id());
      // An entity without a picture of its own is seen when one of its parts is.
      for (Entity* p = e->parent(); p && !p->get<SpriteRenderer>(); p = p->parent())
        if (!now.insert(p->id()).second) break;
    }
  }
  std::vector<uint64_t> became, left;
  for (uint64_t id : now)
    if (!visible_.count(id)) became.push_back(id);
  for (uint64_t id : visible_)
    if (!now.count(id)) left.push_back(id);
  visible_ = std::move(now);
  std::sort(became.begin(), became.end());
  std::sort(left.begin(), left.end());
  // Hooks may create or remove entities; look each one up again.
  auto notify = [&](uint64_t id, bool visible) {
    Entity* e = engine.byId(id);
    if (!e || e->isRemoved()) return;
    for (size_t i = 0; i < e->components().size(); ++i) {
      Component* c = e->components()[i].get();
      if (visible)
        c->onBecameVisible();
      else
        c->onBecameInvisible();
    }
  };
  for (uint64_t id : left) notify(id, false);
  for (uint64_t id : became) notify(id, true);
}

void VisibilitySystem::entityRemoved(Entity& e) { visible_.erase(e.id()); }

bool VisibilitySystem::isVisible(const Entity& e) const { return visible_.count(e.id()) != 0; }

void installVisibility(Engine& engine) {
  if (engine.system<VisibilitySystem>()) return;
  auto s = std::make_unique<VisibilitySystem>();
  s->engine_ = &engine;
  engine.addSystem(std::move(s));
}

}  // namespace rd
