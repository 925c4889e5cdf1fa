/*
 * While the monster is on screen, a call each second either hides the picture or draws for its
 * return, with a puff at each change. The two flags differ: isVisible follows the screen, visible
 * remembers whether the picture is currently shown.
 */
#include "enemies/enemy_invincibility.h"

#include "enemies/enemy_functions.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

void enemy_invincibility::start() { invokeRepeating("Reappear", 1, 1); }

void enemy_invincibility::Reappear() {
  if (!isVisible) return;
  rd::Engine& eng = engine();
  rd::SpriteRenderer* r = monsters::sprite(entity());
  auto puff = [&] {
    if (!tpEffect.empty())
      eng.instantiate(tpEffect.name, transform().position() + rd::Vec3(0, 1, 0), rd::Quat(1, 0, 0, 0));
  };
  if (visible) {
    // Hidden by transparency, not by switching the renderer off: the monster
    // must stay "on screen" to come back.
    if (r) r->color.a = 0;
    puff();
    visible = false;
    return;
  }
  // Draws 0 and 1 of six bring it back, one chance in three per call, so it stays hidden for three
  // calls on average.
  if (eng.random.range(0, 5) > 1) return;
  if (r) r->color.a = 1;
  puff();
  visible = true;
}

RD_COMPONENT(enemy_invincibility, "enemy_invincibility") {
  d.field("visible", &enemy_invincibility::visible)
      .field("tpEffect", &enemy_invincibility::tpEffect)
      .field("isVisible", &enemy_invincibility::isVisible)
      .op("Reappear", &enemy_invincibility::Reappear);
}
