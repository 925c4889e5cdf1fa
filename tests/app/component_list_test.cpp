// Every component type that content names is registered, and the list shows it.
#include "app/component_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/component_registry.h"

namespace {

// Gathers the type names from each "components" array at any depth. After reading an object's own
// list it still descends into all its values, so entities nested inside components or children are
// found too. Plain values end the recursion, and the set merges repeated names.
void collectTypes(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.contains("components") && j["components"].is_array())
      for (const auto& c : j["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string()) out.insert(c["type"].get<std::string>());
    for (const auto& [k, v] : j.items()) collectTypes(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collectTypes(v, out);
  }
}

TEST(ComponentList, EveryTypeNamedInContentIsRegisteredAndListed) {
  std::set<std::string> named;
  const auto content = std::filesystem::path(RUNEDEEP_SOURCE_DIR) / "content";
  for (const auto& f : std::filesystem::recursive_directory_iterator(content)) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    collectTypes(nlohmann::json::parse(in, nullptr, false), named);
  }
  // Guards against an empty pass: with a wrong content path or unreadable JSON, the loop below
  // would have nothing to check.
  ASSERT_GT(named.size(), 20u);
  const std::string list = componentList();
  for (const std::string& type : named) {
    EXPECT_NE(rd::ComponentRegistry::instance().byName(type), nullptr) << type;
    // The type name must be directly followed by its fields line, so a mere mention elsewhere in
    // the list is not enough.
    EXPECT_NE(list.find(type + "\n  fields: "), std::string::npos) << type;
  }
}

TEST(ComponentList, ShowsFieldsAndOperationsInTheirTablesOrder) {
  const std::string list = componentList();
  // A dash stands for an empty field table.
  EXPECT_NE(list.find("itemgeneration\n  fields: -\n  operations: generate\n"), std::string::npos) << list;
  EXPECT_NE(list.find("BoxCollider\n  fields: isTrigger, isGround, center, size\n"), std::string::npos) << list;
}

}  // namespace
