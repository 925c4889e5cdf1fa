#pragma once
// The pause window: Escape, the gamepad's start button or the on-screen pause
// button open it over the play and stop the game clock until it closes.
// Resume, Settings, Controls (the keys and sticks) and Quit, which saves
// first where the game saves (the village and the floors) and says so
// otherwise. There is no way back to the main menu.
#include "platform/component.h"
#include "platform/components/ui.h"
#include "platform/entity_ref.h"

class pausemenu : public rd::Component {
 public:
  rd::Entity* menu = nullptr;     // the panel of the four buttons
  rd::Entity* quitBox = nullptr;  // the question before quitting
  rd::Text* quitText = nullptr;
  rd::Text* quitLabel = nullptr;      // the confirming button's label
  rd::Entity* controlsBox = nullptr;  // the list of controls

  void start() override;
  void update() override;
  void onDestroy() override;

  void resume();
  void openSettings();
  void showControls();
  void askQuit();
  void confirmQuit();
  // Back from the question or the controls to the four buttons.
  void back();

  // Opens the window unless it is open or there is no play to pause.
  static void open();
  // Whether quitting here saves: where the game's own saves happen, with a living hero.
  static bool savesHere();

 private:
  void showOnly(rd::Entity* panel);
  rd::EntityRef settings_;
  bool saveFailed_ = false;
};

// Sits on the heads-up display: opens the pause window on Escape (unless a
// window over the display is open, which Escape closes) or the gamepad's
// start button.
class pausekeys : public rd::Component {
 public:
  void update() override;
  bool windowOpen() const;
  void openPause() { pausemenu::open(); }
};
