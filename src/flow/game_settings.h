#pragma once
// The player's settings: each a stored integer in the settings file, stepped
// through a list of values by the settings window and applied at once.
// "cameraZoom" is the character screen's zoom; "GPGState" stays the main menu's.
#include <string>
#include <vector>

namespace rd {
class Engine;
class Canvas;
}  // namespace rd

namespace settings {

struct Setting {
  const char* key;    // in the settings file
  const char* label;  // in the settings window
  int fallback;       // when nothing is stored
  std::vector<int> values;
};

const std::vector<Setting>& all();
const Setting* find(const std::string& key);

// The stored value, or the fallback; a stored value off the list counts as the nearest one.
int value(const std::string& key);
// Stores and applies it; returns false for an unknown key.
bool set(const std::string& key, int v);
// One step along the setting's list (stops at its ends); returns the new value.
int step(const std::string& key, int direction);
// How the window shows a value ("80%", "Auto", "On").
std::string shown(const std::string& key, int v);

// Applies the engine-wide settings (frame-rate cap, vertical sync, fullscreen)
// where one is stored; the rest are read where they are used.
void applyStored(rd::Engine& engine);

// Interface scale: how much larger than the window's fit of the 800 x 480
// reference the heads-up display and windows draw. Auto makes narrow or small
// windows readable: the fit grows until a layout unit is at least 0.8 pixels.
float interfaceFactor(int windowWidth, int windowHeight);
// The same, no larger than lets a box of layout units (a window, a menu) fit the screen.
float interfaceFactorFitting(int windowWidth, int windowHeight, float boxWidth, float boxHeight);

// The layout editor's stored spot for an on-screen control (layout units from its anchor).
bool storedControlPosition(const std::string& control, float& x, float& y);
void storeControlPosition(const std::string& control, float x, float y);
void forgetControlPositions(const std::vector<std::string>& controls);

}  // namespace settings
