#pragma once
// Timed input for headless scenarios, one action a line:
//   <game seconds> press <entity path> | key <name> | axis <name> <value> | use
// and the test aids
//   | warp <x> <y> <z> | open <template> | set <field> <value> | give <kind> [<level>] [epic] [isPickaxe ...]
//   | equip <backpack slot> | goto <name or tag> | scene <scene name> | crash segv|abort|throw
// '#' starts a comment; the scenario runner's own lines (options, expect, expect-at) are skipped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace rd {
class Engine;
}

struct InputAction {
  int line = 0;
  double at = 0;
  std::string kind;  // press, key, axis, use, warp, open, set, give, equip, goto, scene, crash
  std::string name;  // entity path, key, axis, template, field, item kind, name to go to, or scene
  float value = 0;
  rd::Vec3 point{0, 0, 0};
  std::string text;  // set: the value as written
  int number = -1;   // give: the level (below 0: the hero's); equip: the backpack slot
  bool epic = false;
  std::vector<std::string> properties;  // give: special properties of the item record forced on
};

// Nullopt with "line N: ..." in error for a malformed line.
std::optional<std::vector<InputAction>> parseInputScript(const std::string& text, std::string& error);

// Feeds the actions into the engine at their times (from the start of each frame).
// An action that cannot act (nothing to press, a full backpack) is reported to
// onFailure with its line; by default to the log.
void installInputScript(rd::Engine& engine, std::vector<InputAction> actions,
                        std::function<void(const InputAction&, const std::string&)> onFailure = {});

// Presses a button (or clicks an entity) by path; false if there is none.
bool pressEntity(rd::Engine& engine, const std::string& path);
