// Building entities from template and scene documents (JSON).
//
// An entity object:
//   { "name": "door", "tag": "door", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z],
//     "template": "other/template",          (start from a template, then apply the rest;
//                                             a child named like one of the template's overrides it)
//     "components": [ { "type": "doorscript", "scenetoload": "village" } ],
//     "children": [ ... ] }
// A scene: { "entities": [ ... ] }. A template: one entity object.
// Entity and component references in fields are paths relative to the document's
// root ("." is the root itself); in scenes the first part names a root entity.
#include <functional>

#include "platform/engine.h"
#include "platform/internal/engine_core.h"
#include "platform/log.h"

namespace rd {

namespace {}  // namespace

class DocumentLoader {
 public:
  Engine& engine;
  std::vector<std::string>& errors;
  std::string source;
  int depth = 0;

  void error(const std::string& where, const std::string& what) { errors.push_back(source + ": " + where + ": " + what); }

  static bool readVec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& x : j)
      if (!x.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
  }

  Entity* newEntity(const std::string& name, Entity* parent) {
    Entity* e = engine.createEntity(name);
    e->constructed_ = false;
    if (parent) {
      e->parent_ = parent;
      parent->children_.push_back(e);
    }
    return e;
  }

  // Applies the non-structural keys of an entity object to e.
  void applyEntity(const nlohmann::json& j, Entity* e, LoadContext& ctx, const std::string& where) {
    if (!j.is_object()) {
      error(where, "an entity must be an object");
      return;
    }
    static const char* known[] = {"name", "tag", "active", "position", "rotation", "scale", "template",
                                  "components", "children", "comment"};
    for (auto& [k, v] : j.items()) {
      bool ok = false;
      for (const char* kk : known) ok = ok || k == kk;
      if (!ok) error(where, "unknown key \"" + k + "\"");
    }
    if (j.contains("name")) {
      if (j["name"].is_string())
        e->name = j["name"].get<std::string>();
      else
        error(where, "name must be a string");
    }
    if (j.contains("tag")) {
      if (j["tag"].is_string())
        e->tag = j["tag"].get<std::string>();
      else
        error(where, "tag must be a string");
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean())
        e->active_ = j["active"].get<bool>();
      else
        error(where, "active must be true or false");
    }
    Vec3 v;
    if (j.contains("position")) {
      if (readVec3(j["position"], v))
        e->transform.localPosition = v;
      else
        error(where, "position must be [x, y, z]");
    }
    if (j.contains("rotation")) {
      if (readVec3(j["rotation"], v))
        e->transform.localRotation = eulerDegrees(v);
      else
        error(where, "rotation must be [x, y, z] in degrees");
    }
    if (j.contains("scale")) {
      if (readVec3(j["scale"], v))
        e->transform.localScale = v;
      else
        error(where, "scale must be [x, y, z]");
    }
    if (j.contains("components")) {
      const auto& comps = j["components"];
      if (!comps.is_array()) {
        error(where, "components must be a list");
      } else {
        for (size_t i = 0; i < comps.size(); ++i)
          applyComponent(comps[i], e, ctx, where + ".components[" + std::to_string(i) + "]");
      }
    }
    if (j.contains("children")) {
      const auto& kids = j["children"];
      if (!kids.is_array()) {
        error(where, "children must be a list");
      } else {
        // A child named like one the entity already has from its template
        // overrides that child instead of adding another.
        const size_t inherited = e->children_.size();
        for (size_t i = 0; i < kids.size(); ++i) {
          std::string at = where + ".children[" + std::to_string(i) + "]";
          if (Entity* same = inheritedChild(kids[i], e, inherited)) {
            applyEntity(kids[i], same, ctx, at);
            continue;
          }
          build(kids[i], e, ctx, at);
        }
      }
    }
  }

  static Entity* inheritedChild(const nlohmann::json& j, Entity* e, size_t inherited) {
    if (!j.is_object() || j.contains("template") || !j.contains("name") || !j["name"].is_string()) return nullptr;
    const std::string& name = j["name"].get_ref<const std::string&>();
    for (size_t i = 0; i < inherited && i < e->children_.size(); ++i)
      if (e->children_[i]->name == name) return e->children_[i];
    return nullptr;
  }

  void applyComponent(const nlohmann::json& cj, Entity* e, LoadContext& ctx, const std::string& where) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      error(where, "a component needs a \"type\"");
      return;
    }
    std::string typeName = cj["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::instance().byName(typeName);
    if (!type) {
      error(where, "unknown component type \"" + typeName + "\"");
      return;
    }
    // A template's component of the same type is overridden, not doubled.
    Component* c = e->getByTypeName(typeName);
    if (!c) c = e->attach(type->create(), *type);
    ctx.where = where;
    for (auto& [k, v] : cj.items()) {
      if (k == "type" || k == "comment") continue;
      if (k == "enabled") {
        if (v.is_boolean())
          c->enabled = v.get<bool>();
        else
          error(where, "enabled must be true or false");
        continue;
      }
      const FieldInfo* f = type->field(k);
      if (!f) {
        error(where, typeName + " has no field \"" + k + "\"");
        continue;
      }
      std::string err;
      if (!f->set(*c, v, ctx, err)) error(where, typeName + "." + k + ": " + err);
    }
  }

  Entity* build(const nlohmann::json& j, Entity* parent, LoadContext& outer, const std::string& where) {
    if (++depth > 64) {
      error(where, "entities nested too deeply");
      --depth;
      return nullptr;
    }
    Entity* e = nullptr;
    if (j.is_object() && j.contains("template")) {
      if (!j["template"].is_string()) {
        error(where, "template must be a name");
      } else {
        std::string tname = j["template"].get<std::string>();
        std::string err;
        const nlohmann::json* doc = engine.assets.templateDocument(tname, &err);
        if (!doc) {
          error(where, err);
        } else {
          // The template's own references resolve inside the template.
          LoadContext inner;
          inner.engine = &engine;
          inner.source = engine.assets.templatePath(tname);
          std::string saved = source;
          source = inner.source;
          // The template may start from another template in turn.
          e = build(*doc, parent, inner, "template");
          if (e && !doc->contains("name")) e->name = tname.substr(tname.find_last_of('/') + 1);
          source = saved;
          for (auto& d : inner.deferred) d(errors);
        }
      }
    }
    if (!e) e = newEntity("Entity", parent);
    if (!outer.root) outer.root = e;
    applyEntity(j, e, outer, where);
    --depth;
    return e;
  }
};


Entity* Engine::buildDocument(const nlohmann::json& doc, const std::string& source, Entity* parent,
                              std::vector<std::string>& errors, const std::string* nameOverride) {
  DocumentLoader b{*this, errors, source};
  LoadContext ctx;
  ctx.engine = this;
  ctx.source = source;
  if (doc.is_object() && doc.contains("entities")) {
    // A scene: several roots; references name a root first.
    if (!doc["entities"].is_array()) {
      errors.push_back(source + ": entities must be a list");
      return nullptr;
    }
    std::vector<Entity*> roots;
    Entity* first = nullptr;
    for (size_t i = 0; i < doc["entities"].size(); ++i) {
      LoadContext rc;
      rc.engine = this;
      rc.source = source;
      Entity* r = b.build(doc["entities"][i], parent, rc, "entities[" + std::to_string(i) + "]");
      if (r) roots.push_back(r);
      if (!first) first = r;
      for (auto& d : rc.deferred) ctx.deferred.push_back(std::move(d));
    }
    // Resolve scene-wide: a path's first part is a root of this scene.
    core_->sceneRootsForRefs = &roots;
    for (auto& d : ctx.deferred) d(errors);
    core_->sceneRootsForRefs = nullptr;
    return first;
  }
  Entity* root = b.build(doc, parent, ctx, "root");
  if (root && nameOverride) root->name = *nameOverride;
  for (auto& d : ctx.deferred) d(errors);
  return root;
}

std::vector<std::string> Engine::validateContent() {
  std::vector<std::string> problems;
  auto discard = [&](Entity* e) {
    if (!e) return;
    // Never awoken, so no hooks run.
    core_->removeNow(e);
    core_->freeRemoved();
  };
  for (const std::string& name : assets.allTemplateNames()) {
    std::string err;
    const nlohmann::json* doc = assets.templateDocument(name, &err);
    if (!doc) {
      problems.push_back(err);
      continue;
    }
    std::vector<std::string> errors;
    Entity* e = buildDocument(*doc, assets.templatePath(name), nullptr, errors);
    for (auto& x : errors) problems.push_back(x);
    discard(e);
  }
  for (const std::string& name : assets.allSceneNames()) {
    std::string err;
    const nlohmann::json* doc = assets.sceneDocument(name, &err);
    if (!doc) {
      problems.push_back(err);
      continue;
    }
    std::vector<std::string> errors;
    std::vector<Entity*> before;
    for (auto& e : entities_) before.push_back(e.get());
    buildDocument(*doc, assets.scenePath(name), nullptr, errors);
    for (auto& x : errors) problems.push_back(x);
    std::vector<Entity*> made;
    for (auto& e : entities_)
      if (!e->constructed_ && !e->parent_) made.push_back(e.get());
    for (Entity* e : made) discard(e);
  }
  return problems;
}

}  // namespace rd
