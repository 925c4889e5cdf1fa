/*
 * Runs the window in which the player spends skill points, reads a summary, saves and sets the
 * camera zoom. The eight inc methods lead to spend(), which changes a base attribute in data, has
 * inventory::applyitem() derive the totals again and rewrites the summary. The zoom goes both to
 * the camera and to storage, from which storedZoom() reads it back.
 */
#include "hud/characterscreen.h"

#include <algorithm>
#include <limits>
#include <string>

#include "inventory/inventory.h"
#include "persistence/save_operations.h"
#include "platform/component_registry.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "presentation/notices.h"
#include "state/data.h"

namespace {
rd::Camera* mainCamera() {
  rd::Entity* cam = rd::engine().findWithTag("MainCamera");
  return cam ? cam->get<rd::Camera>() : nullptr;
}
}  // namespace

void characterscreen::start() {
  // The help shows at each opening while all four attributes stand at 5, so spending a first point
  // ends it.
  if (data::strength == 5 && data::endurance == 5 && data::agility == 5 && data::luck == 5)
    general_functions::ShowMessage(
        "Strength-Increases damage\n\nEndurance-Increases health points\n\nAgility-Increases speed\n\nLuck-Increases "
        "luck\n\nPlus icon adds 1 point to respective statistic, +10 button adds 10 skill points at once. Each level "
        "gives You 20SP.");
  rewrite_info();
  hideCappedButtons();
  rd::Entity* sliderEntity = entity().find("Slider");
  rd::Slider* slider = sliderEntity ? sliderEntity->get<rd::Slider>() : nullptr;
  // Set without notifying, so that opening the window does not count as a change of the zoom.
  if (rd::Camera* cam = mainCamera(); cam && slider)
    slider->setValueWithoutNotify(static_cast<float>(static_cast<int>(cam->orthographicSize)));
}

// The index is a position among the window's children, so the constants in the header must follow
// any reordering in the template.
void characterscreen::hide(size_t childIndex) {
  if (rd::Entity* b = entity().child(childIndex)) b->setActive(false);
}

// The +10 buttons go ten points before the +1 buttons: from agility 189 a last ten gives 199,
// which hides +10 and leaves +1 for the final point. Nothing here shows a hidden button again, and
// strength and endurance have no limit.
void characterscreen::hideCappedButtons() {
  if (data::agility >= 200) hide(agilityPlus1);
  if (data::luck >= 50) hide(luckPlus1);
  if (data::agility >= 190) hide(agilityPlus10);
  if (data::luck >= 40) hide(luckPlus10);
}

// The attribute is a reference into data, changed in place. It is all or nothing: with 7 points
// left, a +10 spends none of them. Totals and summary are refreshed either way.
void characterscreen::spend(int& attribute, int points) {
  if (data::remainingsp >= points && data::remainingsp > 0) {
    data::remainingsp -= points;
    attribute += points;
    hideCappedButtons();
  }
  inventory::applyitem();
  rewrite_info();
}

void characterscreen::incstrength() { spend(data::strength, 1); }
void characterscreen::incendurance() { spend(data::endurance, 1); }
void characterscreen::incagility() { spend(data::agility, 1); }
void characterscreen::incluck() { spend(data::luck, 1); }
void characterscreen::incstrengthx10() { spend(data::strength, 10); }
void characterscreen::incendurancex10() { spend(data::endurance, 10); }
void characterscreen::incagilityx10() { spend(data::agility, 10); }
void characterscreen::incluckx10() { spend(data::luck, 10); }

void characterscreen::saveGame() {
  // The text promises both files: a failed save says nothing of the kind
  // (its own notice tells the player).
  if (!general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack)) return;
  general_functions::ShowMessage(
      "Your progress has been saved: \n-Character statistics\n-Backpack.\n\nYou can load Your game from the "
      "startscreen upon next game launch.");
}

void characterscreen::open_char_custom() {
  rd::Engine& eng = engine();
  // Checked before anything is closed: without the template the player would lose this window and
  // get nothing in its place.
  if (!eng.assets.templateDocument("createcharui")) {
    rd::logDebug("character screen: the hero editor is not available");
    return;
  }
  eng.instantiate("createcharui", rd::Vec3(0, 0, 0));
  eng.destroy(&entity());
}

void characterscreen::OnValueChanged(float newValue) {
  float v = newValue;
  // The slider's own value wins over the argument, which serves only when no slider is found.
  if (rd::Entity* s = entity().find("Slider"))
    if (auto* slider = s->get<rd::Slider>()) v = slider->value();
  // Truncated to whole steps: 7.9 gives 7.
  int z = static_cast<int>(v);
  if (rd::Camera* cam = mainCamera()) cam->orthographicSize = static_cast<float>(z);
  engine().storage.setInt("cameraZoom", z);
}

int characterscreen::storedZoom() {
  // A stored 0 (or anything the slider cannot set) would leave no playable view.
  return std::clamp(rd::engine().storage.getInt("cameraZoom", zoomDefault), zoomMin, zoomMax);
}

void characterscreen::closeWindow() { engine().destroy(&entity()); }

// Experience used up by the levels already gained, where step i costs 5 * i * (i + 1). Level 3
// sums 0 + 10 + 30 = 40; level 1 gives 0.
int characterscreen::calculateTXP() {
  // The sum passes the int range near level 1100; it stops there.
  std::int64_t total = 0;
  for (std::int64_t i = 0; i < data::level && total < std::numeric_limits<int>::max(); ++i) total += 5 * i * (i + 1);
  return rd::saturatingInt(total);
}

void characterscreen::rewrite_info() {
  if (!information) return;
  // The sums are taken in 64 bits, since calculateTXP() may already return the largest int.
  information->text = "Level:" + std::to_string(data::level) + ", " +
                      std::to_string(std::int64_t{calculateTXP()} + data::exp) + "xp\n" +
                      std::to_string(std::int64_t{data::expgate} - data::exp) +
                      "xp to go\n\nS:" + std::to_string(data::strength) + "\n\nE:" + std::to_string(data::endurance) +
                      "\n\nA:" + std::to_string(data::agility) + "\n\nL:" + std::to_string(data::luck) +
                      "\n\nUnspent skillpoints:" + std::to_string(data::remainingsp) +
                      "\nMonsters level:" + std::to_string(data::dungeondifficulty) + "\n";
}

RD_COMPONENT(characterscreen, "characterscreen") {
  d.field("information", &characterscreen::information)
      .op("incstrength", &characterscreen::incstrength)
      .op("incendurance", &characterscreen::incendurance)
      .op("incagility", &characterscreen::incagility)
      .op("incluck", &characterscreen::incluck)
      .op("incstrengthx10", &characterscreen::incstrengthx10)
      .op("incendurancex10", &characterscreen::incendurancex10)
      .op("incagilityx10", &characterscreen::incagilityx10)
      .op("incluckx10", &characterscreen::incluckx10)
      .op("saveGame", &characterscreen::saveGame)
      .op("open_char_custom", &characterscreen::open_char_custom)
      .op("OnValueChanged", &characterscreen::OnValueChanged)
      .op("closeWindow", &characterscreen::closeWindow)
      .op("rewrite_info", &characterscreen::rewrite_info);
}
