#pragma once
// Input state for one frame: named axes (the on-screen sticks, keys and gamepad
// all feed them), keys and gamepad buttons pressed or released in this frame,
// and the pointer (mouse or touch) in window pixels.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"

namespace rd {

class Input {
 public:
  float axis(const std::string& name) const;
  void setAxis(const std::string& name, float value) { axes_[name] = value; }

  // Keys by lower-case name: "e", "m", "n", "escape", "space", "left", ...
  bool keyDown(const std::string& key) const { return down_.count(key) != 0; }
  bool keyPressed(const std::string& key) const { return pressed_.count(key) != 0; }
  bool keyReleased(const std::string& key) const { return released_.count(key) != 0; }
  void pressKey(const std::string& key);
  void releaseKey(const std::string& key);

  // Gamepad buttons by index.
  bool buttonDown(int b) const { return buttonsDown_.count(b) != 0; }
  bool buttonPressed(int b) const { return buttonsPressed_.count(b) != 0; }
  bool buttonReleased(int b) const { return buttonsReleased_.count(b) != 0; }
  void pressButton(int b);
  void releaseButton(int b);

  Vec2 pointer() const { return pointer_; }
  bool pointerDown() const { return pointerDown_; }
  bool pointerPressed() const { return pointerPressed_; }
  bool pointerReleased() const { return pointerReleased_; }
  void pointerMove(Vec2 p) { pointer_ = p; }
  void pointerPress(Vec2 p);
  void pointerRelease(Vec2 p);

  // Clears what lasts one frame; called by the engine at the end of each frame.
  void endFrame();

  // The whole state, for the input log that replays a run.
  const std::map<std::string, float>& axes() const { return axes_; }
  const std::set<std::string>& keysPressed() const { return pressed_; }
  const std::set<std::string>& keysReleased() const { return released_; }
  const std::set<int>& buttonsPressed() const { return buttonsPressed_; }
  const std::set<int>& buttonsReleased() const { return buttonsReleased_; }

 private:
  std::map<std::string, float> axes_;
  std::set<std::string> down_, pressed_, released_;
  std::set<int> buttonsDown_, buttonsPressed_, buttonsReleased_;
  Vec2 pointer_{0, 0};
  bool pointerDown_ = false, pointerPressed_ = false, pointerReleased_ = false;
};

}  // namespace rd
