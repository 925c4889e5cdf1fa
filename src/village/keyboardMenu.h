#pragma once
// Keys for a window of buttons and sliders: W/S or the arrows move a frame
// from one control to the next, A/D or left/right move a slider (or the frame
// along a row), E, Enter or Space press the framed button, Escape closes.
// Only the window in front listens, and none under a dialogue box.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/components/ui.h"

class keyboardMenu : public rd::Component {
 public:
  std::vector<rd::Entity*> items;
  int columns = 1;
  // Drawn around the framed control (it takes that control's size plus `margin`).
  rd::Entity* focusFrame = nullptr;
  float margin = 8;
  // What Escape does; without bindings it removes the window.
  std::vector<rd::UiBinding> onClose;

  void start() override;
  void update() override;

  int focused() const { return focus_; }
  void focusOn(int index);
  // The window in front of the others that hold keys (and no box over it).
  bool inFront() const;

 private:
  bool shown() const;
  void press();
  void nudge(int direction);
  int focus_ = 0;
  bool wasShown_ = false;
  std::uint64_t shownFrame_ = 0;
};
