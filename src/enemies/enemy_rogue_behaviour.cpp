/*
 * Idle until the hero enters the zone, then draws every fireRate seconds whether to vanish; on
 * success it sends four puffs out along the x and z axes and destroys itself.
 */
#include "enemies/enemy_rogue_behaviour.h"

#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"

void enemy_rogue_behaviour::onZoneEnter(rd::Entity& other) {
  if (other.tag == "Player") active = true;  // for good
}

void enemy_rogue_behaviour::update() {
  if (!active) return;
  rd::Engine& eng = engine();
  if (eng.time.time <= nextFire) return;
  // Moved on before the draw, so a failed one, two in three, waits a full fireRate again: at time
  // 12 with fireRate 5, the next comes after 17.
  nextFire = static_cast<float>(eng.time.time) + fireRate;
  if (eng.random.range(1, 3) != 3) return;
  const rd::Vec3 kicks[4] = {{0.18f, 0, 0}, {-0.18f, 0, 0}, {0, 0, 0.18f}, {0, 0, -0.18f}};
  rd::Vec3 here = transform().position();
  for (const rd::Vec3& kick : kicks) {
    rd::Entity* puff = eng.instantiate("smoke-fog");
    if (!puff) continue;
    puff->transform.setPosition(here);
    if (auto* rb = puff->get<rd::Rigidbody>()) rb->addImpulse(kick);
  }
  // Gone without experience or loot.
  eng.destroy(&entity());
}

RD_COMPONENT(enemy_rogue_behaviour, "enemy_rogue_behaviour") {
  d.field("fireRate", &enemy_rogue_behaviour::fireRate)
      .field("nextFire", &enemy_rogue_behaviour::nextFire)
      .field("active", &enemy_rogue_behaviour::active)
      .field("rot", &enemy_rogue_behaviour::rot);
}
