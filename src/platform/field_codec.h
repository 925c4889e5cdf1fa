/*
 * Gives each supported field type the same static interface, so generic code can read, write and
 * copy fields without knowing their types. decode returns false and fills err when the JSON has
 * the wrong shape. Entity and component references return early and are filled in later through
 * LoadContext::deferred, while the other scalar types are complete on return. Lists pass each call
 * on to their element's codec, so they nest. After a copy, remap swaps references to originals for
 * their counterparts in the RemapTable.
 */
#pragma once
// How one field type is read from and written to content (JSON), and how
// references are re-pointed when a hierarchy is copied.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace rd {

class Engine;
class Entity;
class Component;
class Texture;

// A template named by asset name; placed with Engine::instantiate.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

using RemapTable = std::unordered_map<const Entity*, Entity*>;

// State of one document (template or scene) being built.
struct LoadContext {
  // Deferred closures copy this pointer and root, so both objects must outlive the run of
  // deferred.
  Engine* engine = nullptr;
  Entity* root = nullptr;  // entity paths in fields are relative to it
  std::string source;      // file, for messages
  std::string where;       // position in the document, for messages
  std::vector<std::function<void(std::vector<std::string>&)>> deferred;
};

namespace detail {
bool decodeEntityRef(const nlohmann::json& j, Entity*& slot, LoadContext& ctx, std::string& err);
bool decodeComponentRef(const nlohmann::json& j, Component** slot, bool (*matches)(Component*), LoadContext& ctx,
                        std::string& err);
bool decodeTexture(const nlohmann::json& j, std::shared_ptr<Texture>& slot, LoadContext& ctx, std::string& err);
std::string textureName(const std::shared_ptr<Texture>& t);
std::string entityName(const Entity* e);
Entity* remapEntity(Entity* e, const RemapTable& table);
Component* remapComponent(Component* c, const RemapTable& table, bool (*matches)(Component*));
bool decodeVec(const nlohmann::json& j, float* out, int n, std::string& err);
}  // namespace detail

// Declared without a body, so a field of an unsupported type fails to compile. The second
// parameter is there for enable_if in the partial specializations.
template <class T, class = void>
struct FieldCodec;

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, T& v, LoadContext&, std::string& err) {
    if (!j.is_number()) {
      err = "expected a number";
      return false;
    }
    if constexpr (std::is_integral_v<T>) {
      // The JSON library keeps 3 and 3.0 apart: an int field takes 3 and refuses 3.0, while a
      // float field takes both.
      if (!j.is_number_integer()) {
        err = "expected a whole number";
        return false;
      }
    }
    v = j.get<T>();
    return true;
  }
  static nlohmann::json encode(const T& v) { return v; }
};

template <>
struct FieldCodec<bool> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, bool& v, LoadContext&, std::string& err) {
    // Numbers are not converted: 0 and 1 are refused here.
    if (!j.is_boolean()) {
      err = "expected true or false";
      return false;
    }
    v = j.get<bool>();
    return true;
  }
  static nlohmann::json encode(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, std::string& v, LoadContext&, std::string& err) {
    // Null reads as an empty string, but an empty string is written back as "" and not as null.
    if (j.is_null()) {
      v.clear();
      return true;
    }
    if (!j.is_string()) {
      err = "expected a string";
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
  static nlohmann::json encode(const std::string& v) { return v; }
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, TemplateRef& v, LoadContext&, std::string& err) {
    if (j.is_null()) {
      v.name.clear();
      return true;
    }
    if (!j.is_string()) {
      err = "expected a template name";
      return false;
    }
    // Only the name is stored; whether such a template exists is not checked here, so a misspelt
    // name passes decoding.
    v.name = j.get<std::string>();
    return true;
  }
  static nlohmann::json encode(const TemplateRef& v) { return v.name; }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, Vec3& v, LoadContext&, std::string& err) {
    // decodeVec writes through this pointer as an array, so x, y and z must stay consecutive
    // floats in this order.
    return detail::decodeVec(j, &v.x, 3, err);
  }
  static nlohmann::json encode(const Vec3& v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vec2> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, Vec2& v, LoadContext&, std::string& err) {
    return detail::decodeVec(j, &v.x, 2, err);
  }
  static nlohmann::json encode(const Vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Color> {
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, Color& v, LoadContext&, std::string& err) {
    // Three numbers leave the alpha at 1: [0.2, 0.4, 0.6] gives an opaque colour. Other lengths
    // fall to the second call, whose message asks for four. Decoding into c first leaves v
    // untouched on failure.
    float c[4] = {1, 1, 1, 1};
    if (j.is_array() && j.size() == 3) {
      if (!detail::decodeVec(j, c, 3, err)) return false;
    } else if (!detail::decodeVec(j, c, 4, err)) {
      return false;
    }
    v = {c[0], c[1], c[2], c[3]};
    return true;
  }
  static nlohmann::json encode(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

template <>
struct FieldCodec<Entity*> {
  static constexpr bool isReference = true;
  // v is set to null at once and its address is kept for the deferred lookup, so the field must
  // not move before then.
  static bool decode(const nlohmann::json& j, Entity*& v, LoadContext& ctx, std::string& err) {
    return detail::decodeEntityRef(j, v, ctx, err);
  }
  static nlohmann::json encode(Entity* const& v) { return detail::entityName(v); }
  static void remap(Entity*& v, const RemapTable& t) { v = detail::remapEntity(v, t); }
};

// T must be a complete type wherever this is used, since is_base_of_v and the casts need to see
// its base classes.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool isReference = true;
  static bool matches(Component* c) { return dynamic_cast<T*>(c) != nullptr; }
  static bool decode(const nlohmann::json& j, T*& v, LoadContext& ctx, std::string& err) {
    v = nullptr;
    return detail::decodeComponentRef(j, reinterpret_cast<Component**>(&v), &matches, ctx, err);
  }
  // The marker tells only that a component is set, not which one, so it cannot be read back as a
  // reference.
  static nlohmann::json encode(T* const& v) { return v ? nlohmann::json("<component>") : nlohmann::json(); }
  static void remap(T*& v, const RemapTable& t) { v = static_cast<T*>(detail::remapComponent(v, t, &matches)); }
};

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  // Counts as no reference because a texture does not belong to the hierarchy: a copy shares it
  // and needs no remapping.
  static constexpr bool isReference = false;
  static bool decode(const nlohmann::json& j, std::shared_ptr<Texture>& v, LoadContext& ctx, std::string& err) {
    return detail::decodeTexture(j, v, ctx, err);
  }
  static nlohmann::json encode(const std::shared_ptr<Texture>& v) { return detail::textureName(v); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static constexpr bool isReference = FieldCodec<E>::isReference;
  static bool decode(const nlohmann::json& j, std::vector<E>& v, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) {
      err = "expected a list";
      return false;
    }
    v.clear();
    // The list gets its full size before any element is decoded, because reference elements leave
    // the address of v[i] in ctx.deferred. Growing it step by step could move the elements and
    // leave those addresses dangling; for the same reason the list must not be resized until the
    // deferred closures have run.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<E>::decode(j[i], v[i], ctx, err)) {
        // Nested lists stack their prefixes, as in "element 2: element 0: expected a number".
        err = "element " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    return true;
  }
  static nlohmann::json encode(const std::vector<E>& v) {
    // Created explicitly as an array, so that an empty list is written as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : v) out.push_back(FieldCodec<E>::encode(e));
    return out;
  }
  static void remap(std::vector<E>& v, const RemapTable& t) {
    // Codecs of plain values have no remap, so the call must not even be compiled for them; for
    // such lists this does nothing.
    if constexpr (FieldCodec<E>::isReference)
      for (auto& e : v) FieldCodec<E>::remap(e, t);
  }
};

}  // namespace rd
