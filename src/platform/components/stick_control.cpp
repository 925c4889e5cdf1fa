/*
 * Feeds a virtual stick from touch, keys or mirrored axes, fades the on-screen controls while a
 * gamepad is in use, and clicks a button when a hotkey is released. Every stick source ends in
 * setValue(), which writes the input axes and moves the knob. A finger outranks keys, and keys
 * outrank mirrored axes; pointerId_ and keysHeld_ record who holds the stick. The press handlers
 * run when a free stick is taken, the release handlers when its last holder lets go.
 */
#include "platform/components/stick_control.h"

#include <algorithm>
#include <cmath>

#include "platform/component_registry.h"
#include "platform/engine.h"

namespace rd {

namespace {
bool anyDown(const Input& in, const std::vector<std::string>& keys) {
  for (const auto& k : keys)
    if (in.keyDown(k)) return true;
  return false;
}
void runAll(const std::vector<UiBinding>& calls) {
  // Copy: a handler may change the list.
  std::vector<UiBinding> copy = calls;
  for (auto& b : copy) b.invoke();
}
}  // namespace

void VirtualStick::setValue(Vec2 v) {
  // The length is measured before shortening, and the dead zone is a plain cut without rescaling:
  // with a dead zone of 0.2, a push of 0.15 becomes 0 and one of 0.25 stays 0.25. A push of (3, 4)
  // becomes (0.6, 0.8).
  float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len > 1) v /= len;
  if (len < deadZone) v = {0, 0};
  value_ = v;
  Input& in = engine().input;
  // An empty axis name means that direction is not written.
  if (!horizontalAxis.empty()) in.setAxis(horizontalAxis, v.x);
  if (!verticalAxis.empty()) in.setAxis(verticalAxis, v.y);
  if (knob)
    if (auto* rt = knob->get<RectTransform>()) rt->anchoredPosition = v * radius;
}

void VirtualStick::fromPointer(const PointerEvent& e) {
  RectTransform* rt = entity().get<RectTransform>();
  Canvas* root = rootCanvas(entity());
  // Also keeps the division by radius below from meeting zero.
  if (!rt || !root || radius <= 0) return;
  Backend* b = engine().backend();
  CanvasFrame f = canvasFrame(*root, b ? b->width() : 800, b ? b->height() : 480);
  glm::vec4 r = rt->canvasRect(f.layoutSize);
  // Pointer and rectangle are both in layout units, so the offset can be divided by radius
  // directly: 25 units right of the centre with a radius of 50 gives 0.5.
  Vec2 centre{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
  setValue((e.layoutPosition - centre) / radius);
}

void VirtualStick::press() { runAll(onPress); }
void VirtualStick::release() {
  // Centred first, so the release handlers already find the axes at zero.
  setValue({0, 0});
  runAll(onRelease);
}

void VirtualStick::onPointerDown(const PointerEvent& e) {
  // The first finger keeps the stick until it lifts; a negative pointerId_ means no finger holds
  // it.
  if (pointerId_ >= 0) return;
  // Asked before pointerId_ changes, so that a finger landing on a stick already held by keys
  // takes over without a second press.
  bool wasHeld = held();
  pointerId_ = e.pointerId;
  fromPointer(e);
  if (!wasHeld) press();
}

void VirtualStick::onPointerDrag(const PointerEvent& e) {
  if (e.pointerId == pointerId_) fromPointer(e);
}

void VirtualStick::onPointerUp(const PointerEvent& e) {
  if (e.pointerId != pointerId_) return;
  pointerId_ = -1;
  // With keys still down the stick stays held, and the next update() takes its value from them.
  if (!keysHeld_) release();
}

void VirtualStick::update() {
  const Input& in = engine().input;
  bool up = anyDown(in, upKeys), down = anyDown(in, downKeys), left = anyDown(in, leftKeys),
       right = anyDown(in, rightKeys);
  bool keys = up || down || left || right;
  if (pointerId_ < 0) {
    if (keys) {
      if (!keysHeld_) {
        keysHeld_ = true;
        press();
      }
      // Opposite keys cancel out: left and right together give 0. A diagonal of (1, 1) is
      // shortened by setValue().
      Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
      if (v != value_) setValue(v);
    } else if (keysHeld_) {
      // Cleared before the handlers run, so they see the stick as free.
      keysHeld_ = false;
      release();
    } else if (!mirrorHorizontal.empty() || !mirrorVertical.empty()) {
      // Written only on change, so axes set elsewhere (tests, scripts) stay.
      Vec2 g{mirrorHorizontal.empty() ? 0.0f : in.axis(mirrorHorizontal),
             mirrorVertical.empty() ? 0.0f : in.axis(mirrorVertical)};
      if (g != mirrored_) {
        mirrored_ = g;
        setValue(g);
      }
    }
  } else {
    // While a finger steers, keys are only noted, so that onPointerUp() knows whether they still
    // hold the stick.
    keysHeld_ = keys;
  }
}

void VirtualStick::onDisable() {
  // Without this release the axes would keep their last value after the stick is switched off, and
  // the character could go on walking.
  if (held()) {
    pointerId_ = -1;
    keysHeld_ = false;
    release();
  }
}

void OnScreenControls::update() {
  const Input& in = engine().input;
  bool pad = false;
  for (const auto& a : gamepadAxes) pad = pad || std::fabs(in.axis(a)) > gamepadThreshold;
  // Looks at buttons 0 to 15, and stops as soon as an axis or button has shown the gamepad in use.
  for (int b = 0; b < 16 && !pad; ++b) pad = in.buttonPressed(b);
  if (pad) gamepad_ = true;
  const auto* ui = engine().system<UiInputSystem>();
  const bool touching = in.pointerPressed() || (ui && ui->anyPointerDown());
  // Checked after the gamepad, so a touch wins when both happen in one frame. gamepad_ otherwise
  // keeps its value, so the controls stay hidden while the gamepad rests.
  if (touching) gamepad_ = false;
  Canvas* canvas = entity().get<Canvas>();
  if (!canvas) return;
  const bool hidden = alwaysHidden || (fadeWithGamepad && gamepad_);
  float target = hidden ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
  // Hidden controls take no touches: a touch reaches what lies under them, to
  // its release, and one that ends a gamepad's hiding brings them back for the next.
  if (hidden)
    passThrough_ = true;
  else if (!touching)
    passThrough_ = false;
  canvas->blocksRaycasts = !passThrough_;
  // The share of a full fade covered this frame: with fadeSeconds at 0.25 and a frame of 0.016
  // alpha moves by 0.064. Zero or less gives a step of 1, enough to finish at once.
  float step = fadeSeconds > 0 ? engine().time.deltaTime / fadeSeconds : 1.0f;
  if (canvas->alpha < target)
    canvas->alpha = std::min(target, canvas->alpha + step);
  else if (canvas->alpha > target)
    canvas->alpha = std::max(target, canvas->alpha - step);
}

void Hotkey::update() {
  const Input& in = engine().input;
  for (const auto& k : keys) {
    if (!in.keyReleased(k)) continue;
    if (Button* b = entity().get<Button>()) b->click();
    // One click per frame at most, even when several of the keys are released together.
    return;
  }
}

}  // namespace rd

RD_COMPONENT_ID(rd::VirtualStick, "VirtualStick", VirtualStick) {
  d.field("horizontalAxis", &rd::VirtualStick::horizontalAxis)
      .field("verticalAxis", &rd::VirtualStick::verticalAxis)
      .field("radius", &rd::VirtualStick::radius)
      .field("deadZone", &rd::VirtualStick::deadZone)
      .field("knob", &rd::VirtualStick::knob)
      .field("onPress", &rd::VirtualStick::onPress)
      .field("onRelease", &rd::VirtualStick::onRelease)
      .field("upKeys", &rd::VirtualStick::upKeys)
      .field("downKeys", &rd::VirtualStick::downKeys)
      .field("leftKeys", &rd::VirtualStick::leftKeys)
      .field("rightKeys", &rd::VirtualStick::rightKeys)
      .field("mirrorHorizontal", &rd::VirtualStick::mirrorHorizontal)
      .field("mirrorVertical", &rd::VirtualStick::mirrorVertical);
}
RD_COMPONENT_ID(rd::OnScreenControls, "OnScreenControls", OnScreenControls) {
  d.field("fadeWithGamepad", &rd::OnScreenControls::fadeWithGamepad)
      .field("fadeSeconds", &rd::OnScreenControls::fadeSeconds)
      .field("opacity", &rd::OnScreenControls::opacity)
      .field("alwaysHidden", &rd::OnScreenControls::alwaysHidden)
      .field("gamepadThreshold", &rd::OnScreenControls::gamepadThreshold)
      .field("gamepadAxes", &rd::OnScreenControls::gamepadAxes);
}
// There is no field for a target: the button clicked is the one on the hotkey's own entity.
RD_COMPONENT_ID(rd::Hotkey, "Hotkey", Hotkey) { d.field("keys", &rd::Hotkey::keys); }
