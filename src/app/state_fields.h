#pragma once
// The fields of `data` and `inventory` by their own names, for the report and the
// `set` line of scenarios. Game code reads and writes the fields directly; this table
// is only how the command line reaches them.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct StateField {
  const char* owner;  // "data" or "inventory"
  const char* name;
  std::function<nlohmann::json()> get;
  // Empty for fields that a text cannot set (lists, pictures, slots).
  std::function<bool(const nlohmann::json& value, std::string& error)> set;
  // The refresh the game's rules run after this value changes, or none.
  std::function<void()> refresh;
};

// Every field of both records, in declaration order.
const std::vector<StateField>& stateFields();
const StateField* findStateField(const std::string& name);
