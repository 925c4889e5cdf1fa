/*
 * Passes changes of the hero's values on to the display. Each function looks up the bars and the
 * display by their scene path and quietly skips those it does not find, so a caller need not check
 * whether a display exists.
 */
#include "state/refresh.h"

#include "hud/bars.h"
#include "hud/displayvalues.h"
#include "platform/engine.h"

namespace {

// Looked up at each call: the display may not exist yet (main menu, tests).
template <class T>
T* at(const char* path) {
  if (!rd::Engine::exists()) return nullptr;
  rd::Entity* e = rd::engine().find(path);
  return e ? e->get<T>() : nullptr;
}

displayvalues* display() { return at<displayvalues>("Canvas"); }

}  // namespace

namespace general_functions {

// Bars first: they clamp data::currenthp and data::currentmp, which SetTexts() then prints.
void updateSTATS() {
  if (auto* hp = at<hpbarscript>("Canvas/background/hpbar")) hp->updatehp();
  if (auto* mp = at<mpbarscript>("Canvas/background/mpbar")) mp->updatemp();
  if (auto* d = display()) d->SetTexts();
}

// The level check in SetExpText() comes first, since updatexp() cuts experience down to the gate.
void updateEXP() {
  if (auto* d = display()) d->SetExpText();
  if (auto* xp = at<expBarScript>("Canvas/background/expbar")) xp->updatexp();
}

void updatePotions() {
  if (auto* d = display()) {
    d->SetTexts();
    d->refreshpotionstatus();
  }
}

void updateArrows() {
  if (auto* d = display()) {
    d->SetTexts();
    d->refresharrowstatus();
  }
}

void updateEQ() {
  if (auto* d = display()) d->UpdateEquipment();
}

}  // namespace general_functions
