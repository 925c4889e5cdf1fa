#include "presentation/boss_fight.h"

#include "platform/component_registry.h"
#include "platform/engine.h"

namespace {

// Another boss of the fight still alive, or null (one dead in the same frame is
// gone only at the frame's end).
bossFight* otherFight(rd::Engine& eng, const rd::Entity& boss) {
  for (rd::Entity* e : eng.findAllWithTag(boss.tag))
    if (e != &boss)
      if (auto* f = e->get<bossFight>(); f && !f->fallen()) return f;
  return nullptr;
}

}  // namespace

void bossFight::enter(rd::Entity* boss) {
  if (!boss) return;
  rd::Engine& eng = boss->engine();
  rd::Audio& audio = eng.audio();
  audio.play("boss_appears");
  auto* fight = boss->getOrAdd<bossFight>();
  // A second boss joins the fight already playing: the tune before both comes back.
  const bossFight* other = audio.music() == kTune ? otherFight(eng, *boss) : nullptr;
  fight->after = other ? other->after : audio.music();
  audio.playMusic(kTune);
}

void bossFight::fell() {
  if (fallen_) return;
  fallen_ = true;
  rd::Engine& eng = engine();
  if (otherFight(eng, entity())) return;
  if (eng.audio().music() != kTune) return;  // the scene's own tune took over
  if (after.empty())
    eng.audio().stopMusic();
  else
    eng.audio().playMusic(after);
}

RD_COMPONENT(bossFight, "bossFight") { d.field("after", &bossFight::after); }
