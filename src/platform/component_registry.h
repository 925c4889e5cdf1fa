#pragma once
// One field table per component type: the fields that templates and scenes may
// set, and the operations that widgets, timed calls and buttons may call by name.
//
//   RD_COMPONENT(doorscript, "doorscript") {
//     d.field("scenetoload", &doorscript::scenetoload).op("load", &doorscript::load);
//   }
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/component.h"
#include "platform/field_codec.h"

namespace rd {

using OpArg = std::variant<std::monostate, int, float, std::string>;

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& err)> set;
  std::function<nlohmann::json(const Component&)> get;
  std::function<void(Component&, const RemapTable&)> remap;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component&, const OpArg&)> call;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  uint32_t index = 0;  // dense, in order of registration
  // Whether the type overrides the per-frame hooks: only those are called each frame.
  bool hasUpdate = true;
  bool hasLateUpdate = true;
  // Gets update and lateUpdate while the engine is paused too (windows over the pause).
  bool runsWhilePaused = false;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> clone;  // null if not copyable
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(const std::string& n) const;
  const OperationInfo* operation(const std::string& n) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& instance();
  ComponentType& add(std::string name, std::type_index type);
  const ComponentType* byName(const std::string& name) const;
  const ComponentType* byType(std::type_index type) const;
  std::vector<const ComponentType*> all() const;
  // By ComponentType::index, 0 up to count().
  const ComponentType* byIndex(uint32_t index) const { return index < byIndex_.size() ? byIndex_[index] : nullptr; }
  size_t count() const { return byIndex_.size(); }

 private:
  std::map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
  std::vector<ComponentType*> byIndex_;
};

template <class T>
class ComponentDef {
 public:
  explicit ComponentDef(ComponentType& t) : t_(t) {}

  // B is T or a base of T (fields declared on a shared base class).
  template <class M, class B>
  ComponentDef& field(const char* name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    FieldInfo f;
    f.name = name;
    f.set = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& err) {
      return FieldCodec<M>::decode(j, static_cast<T&>(c).*member, ctx, err);
    };
    f.get = [member](const Component& c) { return FieldCodec<M>::encode(static_cast<const T&>(c).*member); };
    if constexpr (FieldCodec<M>::isReference) {
      f.remap = [member](Component& c, const RemapTable& table) {
        FieldCodec<M>::remap(static_cast<T&>(c).*member, table);
      };
    }
    t_.fields.push_back(std::move(f));
    return *this;
  }

  ComponentDef& runsWhilePaused() {
    t_.runsWhilePaused = true;
    return *this;
  }

  ComponentDef& op(const char* name, void (T::*fn)()) {
    t_.operations.push_back({name, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  ComponentDef& op(const char* name, void (T::*fn)(float)) {
    t_.operations.push_back({name, [fn](Component& c, const OpArg& a) {
                               float v = 0;
                               if (auto* f = std::get_if<float>(&a)) v = *f;
                               if (auto* i = std::get_if<int>(&a)) v = static_cast<float>(*i);
                               (static_cast<T&>(c).*fn)(v);
                             }});
    return *this;
  }
  ComponentDef& op(const char* name, void (T::*fn)(int)) {
    t_.operations.push_back({name, [fn](Component& c, const OpArg& a) {
                               int v = 0;
                               if (auto* i = std::get_if<int>(&a)) v = *i;
                               if (auto* f = std::get_if<float>(&a)) v = static_cast<int>(*f);
                               (static_cast<T&>(c).*fn)(v);
                             }});
    return *this;
  }
  ComponentDef& op(const char* name, void (T::*fn)(const std::string&)) {
    t_.operations.push_back({name, [fn](Component& c, const OpArg& a) {
                               std::string v;
                               if (auto* s = std::get_if<std::string>(&a)) v = *s;
                               (static_cast<T&>(c).*fn)(v);
                             }});
    return *this;
  }

 private:
  ComponentType& t_;
};

namespace detail {
// True unless T is known to keep Component's own (empty) hook; an override
// the registry cannot see (a private one) counts as an override.
template <class T>
constexpr bool overridesUpdate() {
  if constexpr (requires { &T::update; })
    return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  else
    return true;
}
template <class T>
constexpr bool overridesLateUpdate() {
  if constexpr (requires { &T::lateUpdate; })
    return !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
  else
    return true;
}
}  // namespace detail

template <class T>
ComponentType& ensureComponentType(const char* name = nullptr) {
  auto& reg = ComponentRegistry::instance();
  if (const ComponentType* existing = reg.byType(typeid(T))) return const_cast<ComponentType&>(*existing);
  ComponentType& t = reg.add(name ? name : typeid(T).name(), typeid(T));
  t.hasUpdate = detail::overridesUpdate<T>();
  t.hasLateUpdate = detail::overridesLateUpdate<T>();
  t.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (std::is_copy_constructible_v<T>) {
    t.clone = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
  }
  return t;
}

template <class T>
bool registerComponent(const char* name, void (*fill)(ComponentDef<T>&)) {
  ComponentType& t = ensureComponentType<T>(name);
  ComponentDef<T> def(t);
  fill(def);
  return true;
}

}  // namespace rd

#define RD_COMPONENT_IMPL(Type, Name, Id)                                                                     \
  static void rd_fill_##Id(::rd::ComponentDef<Type>& d);                                                      \
  [[maybe_unused]] static const bool rd_registered_##Id = ::rd::registerComponent<Type>(Name, &rd_fill_##Id); \
  static void rd_fill_##Id([[maybe_unused]] ::rd::ComponentDef<Type>& d)

// Registers a component type under a content name; the block fills its field table.
#define RD_COMPONENT(Type, Name) RD_COMPONENT_IMPL(Type, Name, Type)
// For types whose C++ name is qualified (engine components in namespace rd).
#define RD_COMPONENT_ID(Type, Name, Id) RD_COMPONENT_IMPL(Type, Name, Id)
