/*
 * Reads vectors, textures and references from JSON, writes names back, and re-points references
 * after a hierarchy is copied. Entity and component references decode in two steps: the path's
 * type is checked at once, then a closure in ctx.deferred looks the path up later. Errors of the
 * first step come back through err, those of the second are appended to the list given to the
 * closure. A slot must therefore stay at its address until the closures have run.
 */
#include "platform/field_codec.h"

#include <functional>

#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/internal/engine_core.h"

namespace rd::detail {

namespace {
// Tries the forms in order: "." is the root, a leading slash searches the whole engine, and
// otherwise the scene roots are used if there are any. There "ui/bar/fill" picks the root named
// "ui" and calls find("bar/fill") on it; without scene roots the full path is searched below root.
Entity* resolvePath(Engine& engine, Entity* root, const std::string& path) {
  if (path == ".") return root;
  if (!path.empty() && path[0] == '/') return engine.find(path.substr(1));
  if (const auto* roots = EngineAccess::sceneRootsForRefs(engine)) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (Entity* r : *roots)
      if (r->name == first) return slash == std::string::npos ? r : r->find(path.substr(slash + 1));
    return nullptr;
  }
  return root ? root->find(path) : nullptr;
}
}  // namespace

bool decodeVec(const nlohmann::json& j, float* out, int n, std::string& err) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    err = "expected a list of " + std::to_string(n) + " numbers";
    return false;
  }
  // A bad element stops the loop with the earlier ones already written: [1, "a", 3] sets out[0]
  // and then fails.
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      err = "expected a list of " + std::to_string(n) + " numbers";
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

namespace {
// Reads a path now and resolves it once the whole document exists.
bool deferPath(
    const nlohmann::json& j, LoadContext& ctx, std::string& err,
    std::function<void(Entity*, const std::string& path, const std::string& where, std::vector<std::string>& errors)>
        resolved) {
  // Null queues nothing, so the slot keeps the null its caller has just put there.
  if (j.is_null()) return true;
  if (!j.is_string()) {
    err = "expected an entity path";
    return false;
  }
  std::string path = j.get<std::string>();
  Entity* root = ctx.root;
  Engine* engine = ctx.engine;
  std::string where = ctx.source + ": " + ctx.where;
  // Captures copies, so a late message still names this field's position after ctx.where has moved
  // on.
  ctx.deferred.push_back([=](std::vector<std::string>& errors) {
    Entity* e = resolvePath(*engine, root, path);
    if (!e) {
      errors.push_back(where + ": no entity at \"" + path + "\"");
      return;
    }
    resolved(e, path, where, errors);
  });
  return true;
}
}  // namespace

bool decodeEntityRef(const nlohmann::json& j, Entity*& slot, LoadContext& ctx, std::string& err) {
  slot = nullptr;
  Entity** target = &slot;
  return deferPath(j, ctx, err, [target](Entity* e, const std::string&, const std::string&, std::vector<std::string>&) {
    *target = e;
  });
}

bool decodeComponentRef(const nlohmann::json& j, Component** slot, bool (*matches)(Component*), LoadContext& ctx,
                        std::string& err) {
  *slot = nullptr;
  return deferPath(
      j, ctx, err,
      [slot, matches](Entity* e, const std::string& path, const std::string& where, std::vector<std::string>& errors) {
        for (auto& c : e->components())
          if (matches(c.get())) {
            *slot = c.get();
            return;
          }
        errors.push_back(where + ": \"" + path + "\" has no component of the expected type");
      });
}

bool decodeTexture(const nlohmann::json& j, std::shared_ptr<Texture>& slot, LoadContext& ctx, std::string& err) {
  slot = nullptr;
  if (j.is_null()) return true;
  if (!j.is_string()) {
    err = "expected a texture name";
    return false;
  }
  std::string name = j.get<std::string>();
  if (!ctx.engine->assets.hasTexture(name)) {
    err = "no texture named \"" + name + "\"";
    return false;
  }
  slot = ctx.engine->assets.texture(name);
  return true;
}

std::string textureName(const std::shared_ptr<Texture>& t) { return t ? t->name : std::string(); }
std::string entityName(const Entity* e) { return e ? e->path() : std::string(); }

// An entity outside the copied hierarchy is not in the table, and the reference keeps pointing at
// it.
Entity* remapEntity(Entity* e, const RemapTable& table) {
  auto it = table.find(e);
  return it == table.end() ? e : it->second;
}

Component* remapComponent(Component* c, const RemapTable& table, bool (*matches)(Component*)) {
  if (!c) return c;
  auto it = table.find(&c->entity());
  if (it == table.end()) return c;
  // Same type, same position among the copy's components.
  const auto& src = c->entity().components();
  // For the second match in the source nth is 1: the copy's first match lowers it to 0 and its
  // second is returned. Non-matching components leave nth alone, because && skips the decrement.
  size_t nth = 0;
  for (auto& x : src) {
    if (x.get() == c) break;
    if (matches(x.get())) ++nth;
  }
  for (auto& x : it->second->components())
    if (matches(x.get()) && nth-- == 0) return x.get();
  return nullptr;
}

}  // namespace rd::detail
