/*
 * Raises a monster's statistics once by the dungeon difficulty, and late in each frame clears its
 * horizontal speed unless Follow marked that frame. Vertical speed is left alone, so a fall goes
 * on.
 */
#include "enemies/npc_data.h"

#include "enemies/enemy_functions.h"
#include "platform/component_registry.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "state/data.h"

void npc_data::scale() {
  if (scaled_) return;
  scaled_ = true;
  // At difficulty 2, strength 10, endurance 50 and exp 7 become 20, 100 and 14 up to level 29, but
  // 40, 400 and 7 from level 30.
  const int d = data::dungeondifficulty;
  if (data::level <= 29) {
    strength = monsters::mul(strength, d);
    endurance = monsters::mul(endurance, d);
    agility += static_cast<float>(d) / 65.0f;
    exp = monsters::mul(exp, d);
  } else {
    strength = monsters::mul(strength, 2LL * d);
    endurance = monsters::mul(endurance, 4LL * d);
    agility += static_cast<float>(d) / 50.0f;
    exp = monsters::mul(exp, d) / 2;
  }
  if (agility > 8) agility = 8;
}

void npc_data::lateUpdate() {
  if (followedFrame == engine().time.frameCount) return;
  auto* rb = entity().get<rd::Rigidbody>();
  if (!rb || rb->isKinematic) return;
  if (rb->velocity.x != 0 || rb->velocity.z != 0) {
    rb->velocity.x = 0;
    rb->velocity.z = 0;
  }
}

RD_COMPONENT(npc_data, "npc_data") {
  d.field("strength", &npc_data::strength)
      .field("endurance", &npc_data::endurance)
      .field("agility", &npc_data::agility)
      .field("luck", &npc_data::luck)
      .field("exp", &npc_data::exp);
}
