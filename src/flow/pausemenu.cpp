#include "flow/pausemenu.h"

#include "persistence/save_operations.h"
#include "platform/canvas_layout.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "state/data.h"

namespace {
constexpr int kStartButton = 7;
bool pausePressed(const rd::Input& in) { return in.keyPressed("escape") || in.buttonPressed(kStartButton); }
}  // namespace

void pausemenu::start() {
  engine().setPaused(true);
  showOnly(menu);
}

void pausemenu::onDestroy() {
  // Closing the window by any road (a scene change too) lets the clock go on.
  if (rd::Engine::exists() && !engine().findWithTag("pausemenu")) engine().setPaused(false);
}

void pausemenu::update() {
  if (settings_ && settings_.get()) return;  // the settings window takes the keys while open
  if (menu && !menu->activeSelf() && (!quitBox || !quitBox->activeSelf()) &&
      (!controlsBox || !controlsBox->activeSelf()))
    showOnly(menu);  // back from the settings window
  if (!pausePressed(engine().input)) return;
  if (menu && menu->activeSelf())
    resume();
  else
    back();
}

void pausemenu::showOnly(rd::Entity* panel) {
  for (rd::Entity* p : {menu, quitBox, controlsBox})
    if (p) p->setActive(p == panel);
}

void pausemenu::resume() {
  entity().tag.clear();  // so onDestroy finds no other pause window
  engine().setPaused(false);
  engine().destroy(&entity());
}

void pausemenu::openSettings() {
  rd::Entity* w = engine().instantiate("UI/settings", rd::Vec3(0, 0, 0));
  if (!w) return;
  settings_ = rd::EntityRef(w);
  showOnly(nullptr);
}

void pausemenu::showControls() { showOnly(controlsBox); }

void pausemenu::askQuit() {
  saveFailed_ = false;
  if (quitText)
    quitText->text = savesHere() ? "Quit the game?\n\nYour hero is saved first."
                                 : "Quit the game?\n\nThe game is not saved here: it saves from the village on, "
                                   "so the last save stays as it is.";
  if (quitLabel) quitLabel->text = savesHere() ? "Save and quit" : "Quit";
  showOnly(quitBox);
}

void pausemenu::confirmQuit() {
  if (savesHere() && !saveFailed_) {
    if (!general_functions::SaveTogether(general_functions::kSaveStats | general_functions::kSaveBackpack)) {
      // The failed save told the player; a second press quits all the same.
      saveFailed_ = true;
      if (quitText) quitText->text = "The game could not be saved.\n\nQuit without saving?";
      if (quitLabel) quitLabel->text = "Quit";
      return;
    }
  }
  engine().requestQuit();
}

void pausemenu::back() { showOnly(menu); }

void pausemenu::open() {
  rd::Engine& e = rd::engine();
  if (e.paused() || e.findWithTag("pausemenu") || e.sceneChangePending()) return;
  e.instantiate("UI/pausemenu", rd::Vec3(0, 0, 0));
}

bool pausemenu::savesHere() {
  const std::string& scene = rd::engine().sceneName();
  return (scene == "village" || scene == "dungeon2") && data::hp > 0;
}

bool pausekeys::windowOpen() const {
  // Windows over the display (the backpack, the map, a message, a shop) take
  // Escape themselves; the start button and the pause button pause over them.
  const auto* own = entity().get<rd::Canvas>();
  const int above = own ? own->sortingOrder : 10;
  // A window is a canvas over the display with something to press (not a fade, a
  // notice or the autosave's disk).
  for (rd::Canvas* c : rd::rootCanvases(engine(), true))
    if (c->sortingOrder > above && c != own && c->entity().getInChildren<rd::Button>()) return true;
  return false;
}

void pausekeys::update() {
  const rd::Input& in = engine().input;
  if (in.buttonPressed(kStartButton) || (in.keyPressed("escape") && !windowOpen())) pausemenu::open();
}

RD_COMPONENT(pausemenu, "pausemenu") {
  d.runsWhilePaused()
      .field("menu", &pausemenu::menu)
      .field("quitBox", &pausemenu::quitBox)
      .field("quitText", &pausemenu::quitText)
      .field("quitLabel", &pausemenu::quitLabel)
      .field("controlsBox", &pausemenu::controlsBox)
      .op("resume", &pausemenu::resume)
      .op("openSettings", &pausemenu::openSettings)
      .op("showControls", &pausemenu::showControls)
      .op("askQuit", &pausemenu::askQuit)
      .op("confirmQuit", &pausemenu::confirmQuit)
      .op("back", &pausemenu::back);
}

RD_COMPONENT(pausekeys, "pausekeys") { d.op("openPause", &pausekeys::openPause); }
