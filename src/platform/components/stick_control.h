#pragma once
// The on-screen controls: sticks that write named input axes, the root that
// fades them while a gamepad is in use, and keys that press on-screen buttons.
// Touch, mouse and keyboard all drive them; nothing here knows the window system.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/components/ui.h"
#include "platform/ui_input.h"

namespace rd {

// A stick: pressing its area and dragging sets two axes to the offset from the
// stick's centre over `radius` (clamped to the unit circle); releasing sets
// them to 0. Keys held stand in for a pointer, and the press and release
// bindings run for both.
class VirtualStick : public Component, public PointerListener {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 60;       // layout units of full deflection
  float deadZone = 0.05f;  // below this the axes read 0
  Entity* knob = nullptr;  // moved with the pointer, back to the centre on release
  std::vector<UiBinding> onPress;
  std::vector<UiBinding> onRelease;
  std::vector<std::string> upKeys, downKeys, leftKeys, rightKeys;
  // Axes copied while neither a pointer nor a key holds the stick (a gamepad's stick).
  std::string mirrorHorizontal, mirrorVertical;

  bool held() const { return pointerId_ >= 0 || keysHeld_; }
  Vec2 value() const { return value_; }

  void onPointerDown(const PointerEvent& e) override;
  void onPointerDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void update() override;
  void onDisable() override;

 private:
  void setValue(Vec2 v);
  void fromPointer(const PointerEvent& e);
  void press();
  void release();
  int pointerId_ = -1;
  bool keysHeld_ = false;
  Vec2 value_{0, 0};
  Vec2 mirrored_{0, 0};
};

// On the controls' root canvas: fades the controls out while a gamepad is in
// use and brings them back on the next touch or click.
class OnScreenControls : public Component {
 public:
  bool fadeWithGamepad = true;
  float fadeSeconds = 0.4f;
  // How opaque the controls are when shown (the player's setting).
  float opacity = 1;
  // Hidden whatever the input (the player's setting for keyboard and gamepad play).
  bool alwaysHidden = false;
  float gamepadThreshold = 0.3f;
  std::vector<std::string> gamepadAxes{"btjplsH", "btjplsV", "btjprsH", "btjprsV"};

  bool gamepadInUse() const { return gamepad_; }
  void update() override;

 private:
  bool gamepad_ = false;
  bool passThrough_ = false;  // presses go to what lies under the controls
};

// Releasing any of `keys` clicks the button on the same entity, if it is shown.
class Hotkey : public Component {
 public:
  std::vector<std::string> keys;
  void update() override;
};

}  // namespace rd
