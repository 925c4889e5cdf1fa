/*
 * Draws the health, mana and experience bars from the shared values in data. Each update first
 * limits the stored value itself, not just the drawn one, then turns it into a percentage and
 * resizes the bar's rectangle.
 */
#include "hud/bars.h"

#include "platform/component_registry.h"
#include "platform/components/ui.h"
#include "platform/entity.h"
#include "state/data.h"

namespace {

// Percent of full; an empty range (totals not derived yet) reads as empty.
float percent(int value, int full) {
  if (full <= 0) return 0;
  return static_cast<float>(value) / static_cast<float>(full) * 100.0f;
}

// At p = 50 the bar is 100 wide at x -50; with a centred pivot its left edge stays at -100.
void place(rd::Component& bar, float p, float height, float y) {
  if (auto* r = bar.entity().get<rd::RectTransform>()) {
    r->sizeDelta = rd::Vec2(2 * p, height);
    r->anchoredPosition = rd::Vec2(p - 100, y);
  }
}

void clampVital(int& current, int total) {
  if (current < 0) current = 0;
  if (current > total) current = total;
}

}  // namespace

void hpbarscript::updatehp() {
  clampVital(data::currenthp, data::totalhp);
  place(*this, percent(data::currenthp, data::totalhp), 20, 237.4f);
}

void mpbarscript::updatemp() {
  clampVital(data::currentmp, data::totalmp);
  place(*this, percent(data::currentmp, data::totalmp), 20, 195.3f);
}

void expBarScript::updatexp() {
  // Experience above the gate is dropped here, so a level check that needs the surplus has to run
  // first.
  if (data::exp > data::expgate) data::exp = data::expgate;
  place(*this, percent(data::exp, data::expgate), 10, 165);
}

RD_COMPONENT(hpbarscript, "hpbarscript") { d.op("updatehp", &hpbarscript::updatehp); }
RD_COMPONENT(mpbarscript, "mpbarscript") { d.op("updatemp", &mpbarscript::updatemp); }
RD_COMPONENT(expBarScript, "expBarScript") { d.op("updatexp", &expBarScript::updatexp); }
