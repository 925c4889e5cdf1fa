/*
 * Tests each frame whether the hero's entity or its "Pbody" child overlaps a circle on the x-z
 * plane, and turns the changes into enter, stay and exit events. tell() hands them to the
 * zone_listener components of the parent entity, so this component has to sit on a child of the
 * monster. inside_ holds the last result for each part.
 */
#include "enemies/monsterzone.h"

#include <algorithm>
#include <cmath>

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

namespace {

enum { kEnter, kStay, kExit };

// Treats a collider as a circle: a box of 1 by 2 at scale 1 reaches 1, half its longer side.
// Without either collider the part counts as a point.
float reach(const rd::Entity& e) {
  rd::Vec3 s = e.transform.lossyScale();
  float k = std::max(std::fabs(s.x), std::fabs(s.z));
  if (auto* c = e.get<rd::CircleCollider>()) return c->radius * k;
  if (auto* b = e.get<rd::BoxCollider>()) return 0.5f * std::max(std::fabs(b->size.x), std::fabs(b->size.z)) * k;
  return 0;
}

}  // namespace

void monsterzone::tell(rd::Entity& other, int event) {
  rd::Entity* monster = entity().parent();
  if (!monster) return;
  // Indexed, with the size read anew each turn, because a listener may change the component list
  // and a held iterator would then be invalid.
  for (size_t i = 0; i < monster->components().size(); ++i) {
    auto* l = dynamic_cast<zone_listener*>(monster->components()[i].get());
    if (!l) continue;
    if (event == kEnter) l->onZoneEnter(other);
    if (event == kStay) l->onZoneStay(other);
    if (event == kExit) l->onZoneExit(other);
    if (entity().isRemoved()) return;
  }
}

void monsterzone::update() {
  rd::Engine& eng = engine();
  rd::Entity* hero = hero_.get();
  if (!hero && eng.time.time >= nextLookup_) {
    // Looked up again now and then only: a scene without a hero must cost nothing.
    nextLookup_ = eng.time.time + 0.5;
    hero = eng.findWithTag("Player");
    hero_ = hero;
    parts_[0] = hero;
    parts_[1] = nullptr;
    if (hero)
      for (rd::Entity* c : hero->children())
        if (c->tag == "Pbody") parts_[1] = c;
  }
  rd::Vec3 me = transform().position();
  rd::Vec3 s = transform().lossyScale();
  float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
  for (int i = 0; i < 2; ++i) {
    rd::Entity* part = parts_[i].get();
    bool now = false;
    if (part && part->activeInHierarchy()) {
      rd::Vec3 p = part->transform.position();
      float dx = p.x - me.x, dz = p.z - me.z, d = r + reach(*part);
      // Compares squares to spare the root: radius 7 and a reach of 0.5 count as inside below 7.5
      // units.
      now = dx * dx + dz * dz < d * d;
    }
    bool was = inside_[i];
    // Stored before the listeners run, so heroInside() already gives them the new answer.
    inside_[i] = now;
    if (!part) continue;
    if (now && !was) tell(*part, kEnter);
    if (now) tell(*part, kStay);
    if (!now && was) tell(*part, kExit);
    if (entity().isRemoved()) return;
  }
}

void monsterzone::onDisable() {
  for (int i = 0; i < 2; ++i) {
    // A disabled zone no longer updates, so the exit is sent here; otherwise listeners would stay
    // awake.
    if (!inside_[i]) continue;
    inside_[i] = false;
    if (rd::Entity* part = parts_[i].get()) tell(*part, kExit);
  }
}

RD_COMPONENT(monsterzone, "monsterzone") { d.field("radius", &monsterzone::radius); }
