/*
 * Works out which entities the main camera sees and tells their components when that changes.
 * Sprites enter the index through the component hooks; visibility() refreshes the index, queries
 * it with the view from currentView, and compares the sorted ids with those of the previous pass,
 * so components hear only of differences. Without a main camera the new set is empty, and whatever
 * was seen before is reported as gone.
 */
#include "platform/visibility.h"

#include <algorithm>
#include <cmath>

#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

namespace rd {

Camera* mainCamera(const Engine& engine) {
  // The first such entity in creation order, as finding by tag would give it;
  // a handful of cameras to look at, not every entity.
  Camera* best = nullptr;
  for (Component* c : engine.componentsOf<Camera>()) {
    Entity& e = c->entity();
    if (best && best->entity().id() < e.id()) continue;
    if (e.tag != "MainCamera" || e.isRemoved() || !e.activeInHierarchy()) continue;
    Camera* first = e.get<Camera>();
    // Only an entity's first camera counts: if that one is disabled, a second enabled one on the
    // same entity is not used.
    if (first != c || !first->enabled) continue;
    best = first;
  }
  return best;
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
  // WorldView::scale() divides by this size, so zero or a negative value is raised to 0.001.
  out.orthographicSize = cam->orthographicSize > 0.001f ? cam->orthographicSize : 0.001f;
  out.width = width;
  out.height = height;
  return true;
}

bool spriteBounds(const SpriteRenderer& r, glm::vec4& out) {
  SpriteSnapshot s = snapshotOf(r);
  return footprintOf(s, screenAngleDegrees(s.rotation), out);
}

void VisibilitySystem::componentAdded(Component& c) {
  if (!spriteType_) spriteType_ = &ensureComponentType<SpriteRenderer>();
  if (&c.type() == spriteType_) sprites_.add(static_cast<SpriteRenderer&>(c));
}

void VisibilitySystem::componentRemoved(Component& c) {
  if (&c.type() == spriteType_) sprites_.remove(static_cast<SpriteRenderer&>(c));
}

void VisibilitySystem::entityActivation(Entity& e, bool active) { sprites_.entityActivation(e, active); }

void VisibilitySystem::visibility() {
  Engine& engine = engine_;
  sprites_.refresh();
  now_.clear();
  WorldView view;
  if (currentView(engine, view)) {
    seen_.clear();
    sprites_.query(view, seen_);
    for (const SpriteEntry* s : seen_) {
      now_.push_back(s->entityId);
      // An entity without a picture of its own is seen when one of its parts is.
      for (Entity* p = s->entity->parent(); p && !p->get<SpriteRenderer>(); p = p->parent()) now_.push_back(p->id());
    }
    // Two sprites under one pictureless parent push its id twice. Sorting brings the copies
    // together for unique, and set_difference and the binary searches rely on the order too.
    std::sort(now_.begin(), now_.end());
    now_.erase(std::unique(now_.begin(), now_.end()), now_.end());
  }
  became_.clear();
  left_.clear();
  // With visible_ {3, 5} and now_ {5, 8}, became_ is {8} and left_ is {3}.
  std::set_difference(now_.begin(), now_.end(), visible_.begin(), visible_.end(), std::back_inserter(became_));
  std::set_difference(visible_.begin(), visible_.end(), now_.begin(), now_.end(), std::back_inserter(left_));
  // Swapped before the hooks run, so isVisible already gives the new answer inside them.
  visible_.swap(now_);
  if (became_.empty() && left_.empty()) return;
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
  for (uint64_t id : left_) notify(id, false);
  for (uint64_t id : became_) notify(id, true);
}

// Drops the id from the sorted list without calling onBecameInvisible on the entity.
void VisibilitySystem::entityRemoved(Entity& e) {
  auto it = std::lower_bound(visible_.begin(), visible_.end(), e.id());
  if (it != visible_.end() && *it == e.id()) visible_.erase(it);
}

bool VisibilitySystem::isVisible(const Entity& e) const {
  return std::binary_search(visible_.begin(), visible_.end(), e.id());
}

VisibilitySystem& installVisibility(Engine& engine) {
  if (auto* existing = engine.system<VisibilitySystem>()) return *existing;
  auto* s = engine.addSystem(std::make_unique<VisibilitySystem>(engine));
  // Sprites that joined before the system existed.
  for (Component* c : engine.componentsOf<SpriteRenderer>()) s->componentAdded(*c);
  return *s;
}

}  // namespace rd
