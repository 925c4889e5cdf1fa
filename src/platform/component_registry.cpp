/*
 * Looks up component types and their named fields and operations, and keeps one shared registry of
 * them. Each added type is owned by the name map, while the type and index tables hold plain
 * pointers to the same object.
 */
#include "platform/component_registry.h"

namespace rd {

const FieldInfo* ComponentType::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* ComponentType::operation(const std::string& n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::instance() {
  // Built on first use, so components that register themselves during static initialisation find
  // it ready in whatever order their files start.
  static ComponentRegistry r;
  return r;
}

ComponentType& ComponentRegistry::add(std::string name, std::type_index type) {
  auto t = std::make_unique<ComponentType>();
  t->name = name;
  t->type = type;
  // Taken before the insertions below. ensureComponentType adds only types not yet in byType_, so
  // the first type gets 0, the second 1, matching the slots in byIndex_.
  t->index = static_cast<uint32_t>(byType_.size());
  ComponentType* raw = t.get();
  byName_[name] = std::move(t);
  byType_[type] = raw;
  byIndex_.push_back(raw);
  return *raw;
}

const ComponentType* ComponentRegistry::byName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::byType(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::all() const {
  std::vector<const ComponentType*> out;
  // Results come out sorted by name, not by index, because byName_ is an ordered map.
  for (auto& [k, v] : byName_) out.push_back(v.get());
  return out;
}

}  // namespace rd
