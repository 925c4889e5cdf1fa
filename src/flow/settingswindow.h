#pragma once
// The settings window (from the pause window and the main menu), the
// component that applies the interface and controls settings to a screen
// canvas, and the on-screen controls' layout editor.
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/entity_ref.h"
#include "platform/math.h"

namespace rd {
class Canvas;
class RectTransform;
}  // namespace rd

// Rows named after the settings' keys, each with a "value" text; its buttons
// call lower/raise with the key.
class settingswindow : public rd::Component {
 public:
  rd::Entity* panel = nullptr;

  // Two columns of rows in a wide window, one in a narrow (portrait) one.
  static constexpr float wideWidth = 768, wideHeight = 440;
  static constexpr float narrowWidth = 400, narrowHeight = 690;

  void start() override;
  void update() override;

  void raise(const std::string& key);
  void lower(const std::string& key);
  void editLayout();
  void close();
  // Writes each row's value text.
  void refresh();
  bool narrow() const { return narrow_; }

 private:
  // Scales the window by the interface scale as far as it still fits, and lays it out.
  void fit();
  void arrange(bool narrow);
  bool narrow_ = false;
  bool arranged_ = false;
};

// On a screen canvas: draws it at the interface scale or, for the on-screen
// controls (`controls`), at their size and opacity, hidden when the player
// wants them hidden, and with the controls where the layout editor put them.
class screensettings : public rd::Component {
 public:
  bool controls = false;
  // A window of this size (layout units; 0: none) stays whole: the interface
  // scale goes no higher than lets it fit the screen.
  rd::Vec2 fit{0, 0};
  // Where the canvas is narrower than `narrowWidth` layout units (0: never),
  // `narrowMove` stands at `narrowAt` instead (the display's pause button).
  float narrowWidth = 0;
  rd::Entity* narrowMove = nullptr;
  rd::Vec2 narrowAt{0, 0};

  void start() override;
  void update() override;

  // The controls that can be moved (paths under the canvas), active or not.
  std::vector<rd::Entity*> movableControls() const;
  // Back to where the template puts them, forgetting the stored spots.
  void resetLayout();
  // While the editor runs: fully shown whatever the settings say.
  bool editing = false;

 private:
  std::map<std::string, rd::Vec2> defaults_;
  rd::Vec2 wideAt_{0, 0};
  bool wideAtKnown_ = false;
};

// Drag a stick or button to a new spot; each drop is stored at once.
class controlslayout : public rd::Component {
 public:
  rd::Entity* panel = nullptr;  // the hint and the buttons: presses there are not drags

  void start() override;
  void update() override;
  void onDestroy() override;

  void reset();
  void done();

  // The control being dragged, if any (for tests).
  rd::Entity* dragged() const { return dragged_.get(); }

 private:
  screensettings* controls() const;
  void setControlsLive(bool live);
  rd::EntityRef controls_;
  std::vector<rd::EntityRef> hidden_;  // the windows under the editor, shown again after it
  bool ownControls_ = false;           // placed by the editor (from the main menu) and removed with it
  int controlsOrder_ = 0;              // the controls canvas' own drawing order, given back after
  rd::EntityRef dragged_;
  rd::Vec2 last_{0, 0};
};
