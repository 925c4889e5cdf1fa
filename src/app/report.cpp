#include "app/report.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "inventory/inventory.h"
#include "platform/engine.h"
#include "state/data.h"

namespace {
template <size_t N>
nlohmann::json names(const std::array<rd::EntityRef, N>& slots) {
  nlohmann::json out = nlohmann::json::array();
  for (auto& s : slots) {
    rd::Entity* e = s.get();
    out.push_back(e ? nlohmann::json(e->name) : nlohmann::json());
  }
  return out;
}
}  // namespace

std::string gameReport(const rd::Engine& engine, bool withMap) {
  nlohmann::json j;
  j["scene"] = engine.sceneName();
  j["time"] = engine.time.time;
  j["levelName"] = data::levelName ? nlohmann::json(*data::levelName) : nlohmann::json();
  j["level"] = data::level;
  j["exp"] = data::exp;
  j["expgate"] = data::expgate;
  j["remainingsp"] = data::remainingsp;
  j["gold"] = data::gold;
  j["diamonds"] = data::diamonds;
  j["dungeondifficulty"] = data::dungeondifficulty;
  j["currenthp"] = data::currenthp;
  j["totalhp"] = data::totalhp;
  j["currentmp"] = data::currentmp;
  j["totalmp"] = data::totalmp;
  j["strength"] = data::strength;
  j["endurance"] = data::endurance;
  j["agility"] = data::agility;
  j["luck"] = data::luck;
  j["potions"] = inventory::potions;
  j["arrows"] = inventory::arrows;
  j["backpack"] = names(inventory::backpack);
  j["depot"] = names(inventory::depo);
  j["equipment"] = names(inventory::inv);
  if (!data::currentDungeonTheme.empty() && data::currentDungeonTheme[0]) {
    // Theme pictures are named after their theme plus an index.
    std::string theme = data::currentDungeonTheme[0]->name;
    while (!theme.empty() && std::isdigit(static_cast<unsigned char>(theme.back()))) theme.pop_back();
    j["dungeonTheme"] = theme;
  }
  if (withMap) j["currentmap"] = data::currentmap;
  return j.dump();
}
