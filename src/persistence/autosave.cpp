/*
 * Saves statistics and backpack in one call at start, then dips an icon once a second until the
 * entity is destroyed.
 */
#include "persistence/autosave.h"

#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/engine.h"

void autosave::start() {
  // Down at 0.5 s, 1.5 s and so on, up half a second later, so each dip of 10 is undone.
  invokeRepeating("moveDDown", 0.5f, 1.0f);
  invokeRepeating("moveDUp", 1.0f, 1.0f);
  // SaveData and SaveBpData, as one set.
  general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack);
  engine().destroy(&entity(), 3.0f);
}

namespace {
void moveIcon(rd::Image* icon, float dy) {
  if (!icon) return;
  if (auto* r = icon->entity().get<rd::RectTransform>()) r->anchoredPosition.y += dy;
}
}  // namespace

void autosave::moveDDown() { moveIcon(disquette, -10); }
void autosave::moveDUp() { moveIcon(disquette, 10); }

RD_COMPONENT(autosave, "autosave") {
  // start() schedules the moves by these names.
  d.field("disquette", &autosave::disquette).op("moveDDown", &autosave::moveDDown).op("moveDUp", &autosave::moveDUp);
}
