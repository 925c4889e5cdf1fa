/*
 * Copies data::gold and data::diamonds into their texts. Each start() writes the value at once,
 * then repeats the update under the same name that the registration below gives it, so the two
 * strings belong together.
 */
#include "hud/counters.h"

#include <string>

#include "platform/component_registry.h"
#include "state/data.h"

void moneyCounter::start() {
  updateCounter();
  invokeRepeating("updateCounter", 1, 1);
}
void moneyCounter::updateCounter() {
  if (count) count->text = std::to_string(data::gold);
}

void diamondCounter::start() {
  updateCounter();
  invokeRepeating("updateCounter", 1, 1);
}
void diamondCounter::updateCounter() {
  if (count) count->text = std::to_string(data::diamonds);
}

RD_COMPONENT(moneyCounter, "moneyCounter") {
  d.field("count", &moneyCounter::count).op("updateCounter", &moneyCounter::updateCounter);
}
RD_COMPONENT(diamondCounter, "diamondCounter") {
  d.field("count", &diamondCounter::count).op("updateCounter", &diamondCounter::updateCounter);
}
