#include "app/report.h"

#include <cctype>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "app/state_fields.h"
#include "inventory/inventory.h"
#include "platform/component_registry.h"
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

nlohmann::json position(const rd::Entity& e) {
  rd::Vec3 p = e.transform.position();
  return {p.x, p.y, p.z};
}

// Engine types (namespace rd: renderers, colliders, widgets) carry no game state worth
// reporting; their mangled names start with the namespace.
bool isEngineType(const rd::Component& c) { return std::string(typeid(c).name()).rfind("N2rd", 0) == 0; }

// The fields of the entity's game components, by the components' field tables.
nlohmann::json componentFields(const rd::Entity& e, bool gameOnly) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& c : e.components()) {
    if (gameOnly && isEngineType(*c)) continue;
    const rd::Component& component = *c;  // typeid of a call's result trips Clang's side-effect warning
    const rd::ComponentType* type = rd::ComponentRegistry::instance().byType(typeid(component));
    if (!type) continue;
    nlohmann::json fields = nlohmann::json::object();
    for (const rd::FieldInfo& f : type->fields) fields[f.name] = f.get(*c);
    out[type->name] = fields;
  }
  return out;
}

nlohmann::json entities(const rd::Engine& engine, const std::vector<std::string>& wanted) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : engine.allEntities()) {
    if (e->isRemoved() || !e->activeInHierarchy()) continue;
    bool match = false;
    for (const std::string& w : wanted) match |= e->tag == w || e->name == w || rd::withoutClone(e->name) == w;
    if (!match) continue;
    out.push_back(
        {{"name", e->name}, {"tag", e->tag}, {"position", position(*e)}, {"components", componentFields(*e, true)}});
  }
  return out;
}

// The worn items with their record fields (empty slots are null).
nlohmann::json worn() {
  nlohmann::json out = nlohmann::json::array();
  for (const rd::EntityRef& slot : inventory::inv) {
    const rd::Entity* e = slot.get();
    if (!e) {
      out.push_back(nullptr);
      continue;
    }
    nlohmann::json item = {{"name", e->name}, {"tag", e->tag}};
    const nlohmann::json components = componentFields(*e, true);
    for (const auto& type : components)
      for (auto it = type.begin(); it != type.end(); ++it) item[it.key()] = it.value();
    out.push_back(item);
  }
  return out;
}

}  // namespace

std::string gameReport(const rd::Engine& engine, const ReportOptions& options) {
  nlohmann::json j;
  j["scene"] = engine.sceneName();
  j["time"] = engine.time.time;
  // The run's clock goes on over a pause; the game's does not.
  j["runTime"] = engine.time.runTime;
  j["paused"] = engine.paused();
  if (options.at) j["reportAt"] = *options.at;
  for (const StateField& f : stateFields()) {
    // The floor grid is large: only with --report-map.
    if (std::string(f.name) == "currentmap" && !options.withMap) continue;
    j[f.name] = f.get();
  }
  j["depot"] = names(inventory::depo);
  j["equipment"] = names(inventory::inv);
  j["worn"] = worn();
  if (!data::currentDungeonTheme.empty() && data::currentDungeonTheme[0]) {
    // Theme pictures are named after their theme plus an index.
    std::string theme = data::currentDungeonTheme[0]->name;
    while (!theme.empty() && std::isdigit(static_cast<unsigned char>(theme.back()))) theme.pop_back();
    j["dungeonTheme"] = theme;
  }
  if (const rd::Entity* hero = engine.findWithTag("Player")) j["heroPosition"] = position(*hero);
  if (!options.entities.empty()) j["entities"] = entities(engine, options.entities);
  // What was heard: each effect with how often it started, and the tune playing.
  nlohmann::json sounds = nlohmann::json::object();
  for (const auto& [name, count] : engine.audio().playCounts()) sounds[name] = count;
  j["sounds"] = sounds;
  j["music"] = engine.audio().music();
  return j.dump();
}
