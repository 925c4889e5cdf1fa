#pragma once
// Timed input for headless scenarios and recorded runs, one action a line:
//   <seconds> press <entity path> | key <name> | key-down <name> | key-up <name> | axis <name> <value>
//   | button <n> | button-down <n> | button-up <n> | pointer press|move|release <x> <y>
//   | touch down|move|up <id> <x> <y> | window <w> <h> | slider <value> <path> | use | end
// and the test aids
//   | warp <x> <y> <z> | open <template> | set <field> <value> | give <kind> [<level>] [epic] [isPickaxe ...]
//   | equip <backpack slot> | goto <name or tag> | scene <scene name> | floorseed <n> | crash segv|abort|throw
// '#' starts a comment; the scenario runner's own lines (options, expect, expect-at) are skipped.
#include <cstdint>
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
  std::string kind;  // press, key, key-down, key-up, axis, button..., pointer, touch, use, or a test aid
  std::string name;  // entity path, key, axis, template, field, item kind, name to go to, or scene
  float value = 0;
  rd::Vec3 point{0, 0, 0};
  std::string text;  // set: the value as written
  int number = -1;   // give: the level (below 0: the hero's); equip: the slot; button; finger; width
  int height = 0;    // window: the height
  bool epic = false;
  std::vector<std::string> properties;  // give: special properties of the item record forced on
  std::string source;                   // the action as written, without its time (for the input log)
};

// Whether the action is part of the input state the input log records by itself
// (keys, axes, buttons, pointers), rather than an act it is told of.
bool isInputState(const std::string& kind);

// Whether a player (or the bot) could have done it: none of the test aids.
bool isPlayerInput(const std::string& kind);

// A file of the data folder as a recording carries it (the save files the run started from).
struct CarriedFile {
  std::string path;  // relative to the data folder: Saves/<name>
  std::vector<uint8_t> bytes;
};
// Whether a recording may carry the file: Saves/<name>, of plain characters.
bool isCarriedPath(const std::string& path);
// The 'file <path> <base64>' line that carries one.
std::string fileLine(const std::string& path, const std::vector<uint8_t>& bytes);
// The files an input file carries; nullopt with the reason for a malformed line.
std::optional<std::vector<CarriedFile>> inputFileFiles(const std::string& text, std::string& error);

// The words of the file's first 'options' line (a recording's seed, window and settings).
std::vector<std::string> inputFileOptions(const std::string& text);

// Nullopt with "line N: ..." in error for a malformed line.
std::optional<std::vector<InputAction>> parseInputScript(const std::string& text, std::string& error);

// Feeds the actions into the engine at their times (from the start of each frame).
// An action that cannot act (nothing to press, a full backpack) is reported to
// onFailure with its line; by default to the log.
void installInputScript(rd::Engine& engine, std::vector<InputAction> actions,
                        std::function<void(const InputAction&, const std::string&)> onFailure = {});

// Presses a button (or clicks an entity) by path; false if there is none.
bool pressEntity(rd::Engine& engine, const std::string& path);
