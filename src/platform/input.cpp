/*
 * Turns key, button and pointer events into held state, which lasts until the release, and
 * per-frame pressed or released marks, which endFrame() empties.
 */
#include "platform/input.h"

namespace rd {

float Input::axis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::pressKey(const std::string& key) {
  // Only a key that was not already down counts as pressed, so repeated press events while it is
  // held add nothing.
  if (down_.insert(key).second) pressed_.insert(key);
}

void Input::releaseKey(const std::string& key) {
  down_.erase(key);
  released_.insert(key);
}

void Input::pressButton(int b) {
  if (buttonsDown_.insert(b).second) buttonsPressed_.insert(b);
}

void Input::releaseButton(int b) {
  buttonsDown_.erase(b);
  buttonsReleased_.insert(b);
}

void Input::pointerPress(Vec2 p) {
  pointer_ = p;
  pointerDown_ = true;
  pointerPressed_ = true;
}

void Input::pointerRelease(Vec2 p) {
  pointer_ = p;
  pointerDown_ = false;
  pointerReleased_ = true;
}

void Input::endFrame() {
  pressed_.clear();
  released_.clear();
  buttonsPressed_.clear();
  buttonsReleased_.clear();
  pointerPressed_ = false;
  pointerReleased_ = false;
}

}  // namespace rd
