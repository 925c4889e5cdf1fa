/*
 * Chimneys and ponds share one pattern: a repeating timer, an even chance on each tick, then a
 * spawned template pushed through its rigid body. Smoke puffs instead work frame by frame, and
 * their first update both requests the removal and records the alphas that the fade starts from.
 */
#include "presentation/ambient_effects.h"

#include <algorithm>

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

namespace {
// A failed spawn or an entity without a rigid body is passed over.
void push(rd::Entity* e, const rd::Vec3& impulse) {
  if (!e) return;
  if (auto* body = e->get<rd::Rigidbody>()) body->addImpulse(impulse);
}
}  // namespace

void chimney::start() { invokeRepeating("chimneystart", 1.0f, 2.0f); }

void chimney::chimneystart() {
  rd::Random& random = engine().random;
  if (random.range(0, 1) != 1) return;
  // Zero is possible, so a tick that passed the chance may still give no smoke.
  int puffs = random.range(0, 3);
  for (int i = 0; i < puffs; ++i) {
    int a = random.range(0, 6);
    int b = random.range(0, 6);
    // Float division keeps the fractions: a of 3 pushes by 0.6, and 6 by 1.2.
    push(engine().instantiate("smoke-fog", transform().position()), {a / 5.0f, 0.1f, b / 5.0f});
  }
}

void smokescript::update() {
  rd::Transform& t = transform();
  float turn = 50.0f * engine().time.deltaTime;
  t.setRotation(glm::angleAxis(glm::radians(turn), rd::Vec3(0, 1, 0)) * t.rotation());
  rd::Vec3 p = t.position();
  if (p.y != 2.0f) t.setPosition({p.x, 2, p.z});
  // Asking once is enough: the first request, 3 s after the first frame, wins.
  if (!removalAsked_) {
    removalAsked_ = true;
    engine().destroy(&entity(), 3.0f);
    removedAt_ = engine().time.time + 3.0;
    // Walks the entity and all its descendants, so child pictures fade too.
    std::vector<rd::Entity*> todo{&entity()};
    while (!todo.empty()) {
      rd::Entity* e = todo.back();
      todo.pop_back();
      if (auto* r = e->get<rd::SpriteRenderer>()) alphas_.emplace_back(rd::EntityRef(e), r->color.a);
      for (rd::Entity* c : e->children()) todo.push_back(c);
    }
  }
  float left = static_cast<float>(removedAt_ - engine().time.time);
  // Scales the recorded alpha, not the current one, so the fade does not compound: 0.8 with 0.25 s
  // left gives 0.2.
  if (left < 1.0f)
    for (auto& [ref, a] : alphas_)
      if (rd::Entity* e = ref.get())
        if (auto* r = e->get<rd::SpriteRenderer>()) r->color.a = a * std::max(0.0f, left);
}

void water_waves::start() { invokeRepeating("wavestart", 1.0f, 2.0f); }

void water_waves::wavestart() {
  rd::Random& random = engine().random;
  if (random.range(0, 1) != 1) return;
  int a = random.range(4, 6);
  int b = random.range(0, 29);
  // b from 0 to 29 gives offsets from -1.5 to 1.4.
  rd::Vec3 at = transform().position() + rd::Vec3((b - 15) / 10.0f, 0, 0);
  push(engine().instantiate("wave", at), {0, 0, a / -5.0f});
}

RD_COMPONENT(chimney, "chimney") { d.op("chimneystart", &chimney::chimneystart); }
RD_COMPONENT(smokescript, "smokescript") {}
RD_COMPONENT(water_waves, "water_waves") { d.op("wavestart", &water_waves::wavestart); }
