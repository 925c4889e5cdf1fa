/*
 * Sets data::divProtState to 0 when the protection starts and back to 1 once no other active one
 * stands, showing the picture of the item in inventory slot 3 above the entity tagged Player. Two
 * timers set in start drive it: blinking from 3 s, removal at 5 s. Timed removal and onDestroy
 * both lead to end(), which acts once per instance.
 */
#include "player/skill_divine_protection.h"

#include "inventory/inventory.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "state/data.h"

void skill_divine_protection::start() {
  data::divProtState = 0;
  hero_ = engine().findWithTag("Player");
  std::shared_ptr<rd::Texture> shield;
  if (rd::Entity* worn = inventory::inv[3].get())
    if (auto* r = worn->get<rd::SpriteRenderer>()) shield = r->mainTexture();
  // Index 0 needs an element; an empty slot leaves the texture null.
  if (frames1.empty()) frames1.emplace_back();
  frames1[0] = shield;
  if (rd::SpriteRenderer* r = sprite()) {
    r->setMainTexture(shield);
    r->pivot = {0.5f, 0.5f};
  }
  invoke("destroythis", 5);
  invoke("blinkon", 3);
}

void skill_divine_protection::update() {
  if (rd::Entity* h = hero_.get()) transform().setPosition(h->transform.position() + rd::Vec3(0, 1, 0));
}

void skill_divine_protection::blinkon() { startRoutine(Blinking()); }

// Hidden at 3 s, then seven changes 0.25 s apart end with the picture shown at 4.75 s, just before
// removal.
rd::Routine skill_divine_protection::Blinking() {
  rd::SpriteRenderer* r = sprite();
  if (!r) co_return;
  r->enabled = false;
  for (bool shown : {true, false, true, false, true, false, true}) {
    co_await rd::seconds(0.25f);
    r->enabled = shown;
  }
}

void skill_divine_protection::destroythis() {
  entity().setActive(false);
  end();
  engine().destroy(&entity());
}

void skill_divine_protection::onDestroy() { end(); }

void skill_divine_protection::end() {
  if (ended_) return;
  // Set before the scan so that overlapping protections stop counting this one. The earlier to end
  // leaves the state at 0; the last sets 1.
  ended_ = true;
  for (rd::Component* c : engine().componentsOf<skill_divine_protection>()) {
    auto* other = static_cast<skill_divine_protection*>(c);
    if (other != this && !other->ended_ && other->entity().activeInHierarchy()) return;
  }
  data::divProtState = 1;
}

rd::SpriteRenderer* skill_divine_protection::sprite() const { return entity().get<rd::SpriteRenderer>(); }

RD_COMPONENT(skill_divine_protection, "skill_divine_protection") {
  d.field("frames1", &skill_divine_protection::frames1)
      .field("blink", &skill_divine_protection::blink)
      .op("blinkon", &skill_divine_protection::blinkon)
      .op("destroythis", &skill_divine_protection::destroythis);
}
