/*
 * Keeps a fixed table of integer settings and moves their values between storage, the settings
 * window and the engine. A value is snapped to its setting's list on the way in and on the way
 * out, so callers get a listed value for a known key. Changing one goes through set, which stores
 * it and then applies it; step is built on value and set. The rest works out the interface scale
 * for a window size and keeps positions of on-screen controls under keys of their own.
 */
#include "flow/game_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "hud/characterscreen.h"
#include "platform/audio.h"
#include "platform/canvas_layout.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"

namespace settings {

namespace {
// Both ends are included when the step lands on them: range(0, 100, 10) gives 11 values. The step
// must be positive, or the loop would not advance towards its end.
std::vector<int> range(int from, int to, int by) {
  std::vector<int> v;
  for (int i = from; i <= to; i += by) v.push_back(i);
  return v;
}
// Lets settings be read before an engine exists: value then gives the fallback, while set and the
// control-position functions do nothing.
rd::Engine* live() { return rd::Engine::exists() ? &rd::engine() : nullptr; }
}  // namespace

const std::vector<Setting>& all() {
  static const std::vector<Setting> table{
      {"masterVolume", "Master volume", 100, range(0, 100, 10)},
      {"musicVolume", "Music volume", 80, range(0, 100, 10)},
      {"effectsVolume", "Effects volume", 100, range(0, 100, 10)},
      // 0: automatic.
      {"interfaceScale", "Interface scale", 0, {0, 75, 100, 125, 150, 175, 200}},
      {"cameraZoom", "Camera zoom", characterscreen::zoomDefault,
       range(characterscreen::zoomMin, characterscreen::zoomMax, 1)},
      {"fullscreen", "Fullscreen", 0, {0, 1}},
      // Frames a second; 0: no cap.
      {"frameRateCap", "Frame-rate cap", 60, {30, 60, 120, 0}},
      {"vsync", "Vertical sync", 0, {0, 1}},
      {"controlsSize", "Controls size", 100, {50, 75, 100, 125, 150, 175, 200}},
      {"controlsOpacity", "Controls opacity", 100, range(20, 100, 10)},
      // 0: while a gamepad is in use; 1: always.
      {"hideSticks", "Hide controls", 0, {0, 1}},
  };
  return table;
}

const Setting* find(const std::string& key) {
  for (const Setting& s : all())
    if (key == s.key) return &s;
  return nullptr;
}

namespace {
size_t indexOf(const Setting& s, int v) {
  // A hand-edited file may hold anything: the nearest listed value stands for it.
  size_t best = 0;
  // The strict comparison keeps the earlier entry on a tie, so a volume of 45 becomes 40, not 50.
  // The list must not be empty, since entry 0 is the starting guess.
  for (size_t i = 0; i < s.values.size(); ++i)
    if (std::abs(static_cast<long>(s.values[i]) - v) < std::abs(static_cast<long>(s.values[best]) - v)) best = i;
  return best;
}

std::optional<rd::Volume> volumeOf(const std::string& key) {
  if (key == rd::Audio::kMasterKey) return rd::Volume::Master;
  if (key == rd::Audio::kMusicKey) return rd::Volume::Music;
  if (key == rd::Audio::kEffectsKey) return rd::Volume::Effects;
  return std::nullopt;
}

// Keys without a branch, such as interfaceScale or controlsSize, need no action here because their
// stored value is looked up at the point of use.
void apply(rd::Engine& e, const std::string& key, int v) {
  if (key == "frameRateCap")
    e.targetFrameRate = v > 0 ? v : -1;
  else if (key == "vsync")
    e.vSyncCount = v;
  else if (key == "fullscreen") {
    // The current mode is compared first, so the window is switched only when the mode really
    // differs.
    if (e.backend() && e.backend()->fullscreen() != (v != 0)) e.backend()->setFullscreen(v != 0);
  } else if (const auto volume = volumeOf(key)) {
    e.audio().setVolume(*volume, v);
  } else if (key == "cameraZoom") {
    if (rd::Entity* cam = e.findWithTag("MainCamera"))
      if (auto* c = cam->get<rd::Camera>()) c->orthographicSize = static_cast<float>(v);
  }
}
}  // namespace

int value(const std::string& key) {
  const Setting* s = find(key);
  if (!s) return 0;
  rd::Engine* e = live();
  const int stored = e ? e->storage.getInt(key, s->fallback) : s->fallback;
  return s->values[indexOf(*s, stored)];
}

bool set(const std::string& key, int v) {
  const Setting* s = find(key);
  rd::Engine* e = live();
  if (!s || !e) return false;
  // Snapped before storing, so the file and the engine receive the same listed value.
  v = s->values[indexOf(*s, v)];
  e->storage.setInt(key, v);
  apply(*e, key, v);
  return true;
}

int step(const std::string& key, int direction) {
  const Setting* s = find(key);
  if (!s) return 0;
  // Steps follow the order of the list, not the size of the numbers: one step up from a cap of 120
  // gives 0, no cap. At either end the same value is stored and applied again.
  const size_t i = indexOf(*s, value(key));
  size_t next = i;
  if (direction > 0 && i + 1 < s->values.size()) next = i + 1;
  if (direction < 0 && i > 0) next = i - 1;
  set(key, s->values[next]);
  return s->values[next];
}

std::string shown(const std::string& key, int v) {
  if (key == "fullscreen" || key == "vsync") return v ? "On" : "Off";
  if (key == "interfaceScale" && v == 0) return "Auto";
  if (key == "frameRateCap") return v > 0 ? std::to_string(v) + " fps" : "None";
  if (key == "hideSticks") return v ? "Always" : "With gamepad";
  if (key == "cameraZoom") return std::to_string(v);
  return std::to_string(v) + "%";
}

// Keys that were never stored are skipped, so values the caller set beforehand stay in force
// instead of being replaced by the table's fallbacks.
void applyStored(rd::Engine& engine) {
  for (const char* key : {"frameRateCap", "vsync", "fullscreen"})
    if (engine.storage.hasKey(key)) apply(engine, key, value(key));
}

float interfaceFactor(int w, int h) {
  const int v = value("interfaceScale");
  if (v > 0) return v / 100.0f;
  if (w <= 0 || h <= 0) return 1;
  const float fit = std::min(w / 800.0f, h / 480.0f);
  return std::max(1.0f, 0.8f / fit);
}

float interfaceFactorFitting(int w, int h, float boxWidth, float boxHeight) {
  float factor = interfaceFactor(w, h);
  // A box of boxWidth units covers boxWidth * s * factor pixels, so dividing the window size by
  // boxWidth * s gives the largest factor that still fits. A box without a positive size sets no
  // limit.
  const float s = rd::screenLayout(w, h).scale;
  if (boxWidth > 0 && boxHeight > 0 && s > 0) factor = std::min({factor, w / (boxWidth * s), h / (boxHeight * s)});
  // The floor keeps the factor above zero even for a window with no area.
  return std::max(0.1f, factor);
}

namespace {
std::string positionKey(const std::string& control, char axis) {
  return std::string("controlsLayout.") + control + "." + axis;
}
}  // namespace

// Both axes must be stored; with only one present the function returns false and leaves x and y as
// the caller had them.
bool storedControlPosition(const std::string& control, float& x, float& y) {
  rd::Engine* e = live();
  if (!e || !e->storage.hasKey(positionKey(control, 'x')) || !e->storage.hasKey(positionKey(control, 'y')))
    return false;
  // Stored in tenths of a layout unit: the settings file holds integers.
  x = e->storage.getInt(positionKey(control, 'x')) / 10.0f;
  y = e->storage.getInt(positionKey(control, 'y')) / 10.0f;
  return std::isfinite(x) && std::isfinite(y);
}

void storeControlPosition(const std::string& control, float x, float y) {
  rd::Engine* e = live();
  if (!e) return;
  // Clamping comes before the conversion so the result stays within plus or minus 1000000, well
  // inside an int. A position of 12.34 is stored as 123 and read back as 12.3.
  auto tenths = [](float f) { return static_cast<int>(std::lround(std::clamp(f, -100000.0f, 100000.0f) * 10)); };
  e->storage.setInt(positionKey(control, 'x'), tenths(x));
  e->storage.setInt(positionKey(control, 'y'), tenths(y));
}

void forgetControlPositions(const std::vector<std::string>& controls) {
  rd::Engine* e = live();
  if (!e) return;
  for (const std::string& c : controls) {
    e->storage.deleteKey(positionKey(c, 'x'));
    e->storage.deleteKey(positionKey(c, 'y'));
  }
}

}  // namespace settings
