#pragma once
// Timed input for headless scenarios, one action a line:
//   <game seconds> press <entity path> | key <name> | axis <name> <value> | use | warp <x> <y> <z>
//   | open <template> (places a window, a test aid like warp)
// '#' starts a comment.
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace rd {
class Engine;
}

struct InputAction {
  double at = 0;
  std::string kind;  // press, key, axis, use, warp, open
  std::string name;  // entity path, key or axis name
  float value = 0;
  rd::Vec3 point{0, 0, 0};
};

// Nullopt with "line N: ..." in error for a malformed line.
std::optional<std::vector<InputAction>> parseInputScript(const std::string& text, std::string& error);

// Feeds the actions into the engine at their times (from the start of each frame).
void installInputScript(rd::Engine& engine, std::vector<InputAction> actions);

// Presses a button (or clicks an entity) by path; false if there is none.
bool pressEntity(rd::Engine& engine, const std::string& path);
