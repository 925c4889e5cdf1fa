#pragma once
// Test aids of the input file: shortcuts that let a headless scenario reach a state
// without playing up to it. Each follows the game's own rules for what it does and
// returns false with a message when it cannot act.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rd {
class Engine;
}

// A value text as JSON: true, false, null, a number, a "quoted" or a bare text.
nlohmann::json parseValueText(const std::string& text);

// Sets a field of `data` or `inventory` by its name, then runs the refresh the rules
// name for it.
bool setStateField(const std::string& name, const nlohmann::json& value, std::string& error);

// A fresh item of the kind, generated at the given level (below 0: the hero's), into
// the lowest empty backpack slot, with the named special properties switched on.
bool giveItem(rd::Engine& engine, const std::string& kind, int level, bool epic,
              const std::vector<std::string>& properties, std::string& error);

// Wears the item in the backpack slot, by the equipping rules of its kind.
bool equipBackpackSlot(int slot, std::string& error);

// Places the hero beside the active entity of that name or tag nearest to him, on a
// free floor cell when there is a floor grid.
bool gotoEntity(rd::Engine& engine, const std::string& nameOrTag, std::string& error);

// The kinds `give` takes.
bool isItemKind(const std::string& kind);
// The special properties `give` can switch on: the yes-or-no fields of the item
// record named is... (isPickaxe, isTripleShot, isFireResist, ...).
bool isItemProperty(const std::string& name);
