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
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "platform/engine.h"
#include "platform/internal/engine_core.h"
#include "platform/log.h"

namespace rd {

namespace {
// "entities[3]" + "components[1]": positions inside a document, joined by dots.
std::string inside(const std::string& where, const std::string& part) {
  return where.empty() ? part : where + "." + part;
}
}  // namespace

class DocumentLoader {
 public:
  Engine& engine;
  std::vector<std::string>& errors;
  std::string source;
  int depth = 0;
  // Where the documents that led here placed the one being built:
  // "scenes/prologue.json entities[12] → ".
  std::string chain;

  // A file by its name under the content folder, as content names it.
  std::string shortName(const std::string& path) const {
    std::string root = engine.assets.root();
    if (!root.empty() && root.back() != '/') root += '/';
    return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
  }
  std::string here(const std::string& where) const {
    return chain + shortName(source) + (where.empty() ? "" : " " + where);
  }
  void error(const std::string& where, const std::string& what) { errors.push_back(here(where) + ": " + what); }

  // A template or a scene, with its references resolved.
  static Entity* buildAll(Engine& engine, const nlohmann::json& doc, const std::string& source, Entity* parent,
                          std::vector<std::string>& errors, const std::string* nameOverride);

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
    static const char* known[] = {"name",  "tag",      "active",     "position", "rotation",
                                  "scale", "template", "components", "children", "comment"};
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
        e->transform.setLocalPosition(v);
      else
        error(where, "position must be [x, y, z]");
    }
    if (j.contains("rotation")) {
      if (readVec3(j["rotation"], v))
        e->transform.setLocalRotation(eulerDegrees(v));
      else
        error(where, "rotation must be [x, y, z] in degrees");
    }
    if (j.contains("scale")) {
      if (readVec3(j["scale"], v))
        e->transform.setLocalScale(v);
      else
        error(where, "scale must be [x, y, z]");
    }
    if (j.contains("components")) {
      const auto& comps = j["components"];
      if (!comps.is_array()) {
        error(where, "components must be a list");
      } else {
        // The n-th component of a type in this list overrides the n-th one the entity
        // has from its template; beyond those it is added (a boss with two shooters).
        const size_t inherited = e->components_.size();
        std::map<std::string, size_t> seen;
        for (size_t i = 0; i < comps.size(); ++i)
          applyComponent(comps[i], e, inherited, seen, ctx, inside(where, "components[" + std::to_string(i) + "]"));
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
          std::string at = inside(where, "children[" + std::to_string(i) + "]");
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

  void applyComponent(const nlohmann::json& cj, Entity* e, size_t inherited, std::map<std::string, size_t>& seen,
                      LoadContext& ctx, const std::string& where) {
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
    Component* c = nullptr;
    size_t nth = seen[typeName]++;
    for (size_t k = 0; k < inherited && k < e->components_.size() && !c; ++k) {
      Component* have = e->components_[k].get();
      if (have->typeName() != typeName) continue;
      if (nth == 0)
        c = have;
      else
        --nth;
    }
    if (!c) c = e->attach(type->create(), *type);
    // References resolved later report where they were written.
    ctx.source = here("");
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
          const std::string savedSource = source, savedChain = chain;
          chain = here(where) + " → ";
          source = inner.source;
          // The template may start from another template in turn.
          e = build(*doc, parent, inner, "");
          if (e && !doc->contains("name")) e->name = tname.substr(tname.find_last_of('/') + 1);
          source = savedSource;
          chain = savedChain;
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

namespace {

// The part of a content error that says where it stands: after the last "→".
std::string innermost(const std::string& error) {
  const std::string arrow = " → ";
  const size_t at = error.rfind(arrow);
  return at == std::string::npos ? error : error.substr(at + arrow.size());
}

// Calls by name that a field holds: any object of the field's value with a component
// and an operation, however the field nests them.
void collectBindings(const nlohmann::json& j, std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_object()) {
    if (j.contains("component") && j.contains("op") && j["component"].is_string() && j["op"].is_string())
      out.emplace_back(j["component"].get<std::string>(), j["op"].get<std::string>());
    for (const auto& [k, v] : j.items()) collectBindings(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collectBindings(v, out);
  }
}

// "component.op" lines of the content's list of operations that content binds before
// the feature that brings them is built.
std::set<std::string> knownMissingOperations(const std::string& contentRoot) {
  std::set<std::string> out;
  std::ifstream in(contentRoot + "/known_missing_operations.txt");
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    const size_t b = line.find_first_not_of(" \t\r"), e = line.find_last_not_of(" \t\r");
    if (b != std::string::npos) out.insert(line.substr(b, e - b + 1));
  }
  return out;
}

}  // namespace

Entity* Engine::buildDocument(const nlohmann::json& doc, const std::string& source, Entity* parent,
                              std::vector<std::string>& errors, const std::string* nameOverride) {
  const size_t firstNew = errors.size();
  Entity* root = DocumentLoader::buildAll(*this, doc, source, parent, errors, nameOverride);
  // A template placed a thousand times reports its faults once.
  size_t kept = firstNew;
  for (size_t i = firstNew; i < errors.size(); ++i)
    if (core_->reportedContentErrors.insert(innermost(errors[i])).second) {
      if (kept != i) errors[kept] = std::move(errors[i]);
      ++kept;
    }
  errors.resize(kept);
  return root;
}

Entity* DocumentLoader::buildAll(Engine& engine, const nlohmann::json& doc, const std::string& source, Entity* parent,
                                 std::vector<std::string>& errors, const std::string* nameOverride) {
  DocumentLoader b{engine, errors, source, 0, {}};
  LoadContext ctx;
  ctx.engine = &engine;
  ctx.source = source;
  if (doc.is_object() && doc.contains("entities")) {
    // A scene: several roots; references name a root first.
    if (!doc["entities"].is_array()) {
      b.error("", "entities must be a list");
      return nullptr;
    }
    std::vector<Entity*> roots;
    Entity* first = nullptr;
    for (size_t i = 0; i < doc["entities"].size(); ++i) {
      LoadContext rc;
      rc.engine = &engine;
      rc.source = source;
      Entity* r = b.build(doc["entities"][i], parent, rc, "entities[" + std::to_string(i) + "]");
      if (r) roots.push_back(r);
      if (!first) first = r;
      for (auto& d : rc.deferred) ctx.deferred.push_back(std::move(d));
    }
    // Resolve scene-wide: a path's first part is a root of this scene.
    engine.core_->sceneRootsForRefs = &roots;
    for (auto& d : ctx.deferred) d(errors);
    engine.core_->sceneRootsForRefs = nullptr;
    return first;
  }
  Entity* root = b.build(doc, parent, ctx, "");
  if (root && nameOverride) root->name = *nameOverride;
  for (auto& d : ctx.deferred) d(errors);
  return root;
}

std::vector<Entity*> Engine::Core::buildRoots(const nlohmann::json& doc, const std::string& source,
                                              std::vector<std::string>& errors) {
  engine.buildDocument(doc, source, nullptr, errors);
  std::vector<Entity*> roots;
  for (auto& e : engine.entities_)
    if (!e->constructed_ && !e->parent_) roots.push_back(e.get());
  return roots;
}

std::vector<std::string> Engine::validateContent(std::vector<std::string>* warnings) {
  std::vector<std::string> problems;
  core_->reportedContentErrors.clear();
  const std::set<std::string> knownMissing = knownMissingOperations(assets.root());
  std::set<std::string> checkedBindings;
  // Each missing operation once, where it is first bound.
  auto checkBindings = [&](const std::string& source, Entity& root) {
    std::vector<Entity*> all;
    core_->collectSubtree(&root, all);
    for (Entity* x : all) {
      Entity& e = *x;
      for (const auto& c : e.components()) {
        for (const FieldInfo& f : c->type().fields) {
          std::vector<std::pair<std::string, std::string>> bindings;
          collectBindings(f.get(*c), bindings);
          for (const auto& [component, op] : bindings) {
            const std::string call = component + "." + op;
            if (!checkedBindings.insert(call).second) continue;
            const ComponentType* t = ComponentRegistry::instance().byName(component);
            if (t && t->operation(op)) continue;
            const std::string what =
                source + " " + e.path() + " " + c->type().name + "." + f.name + ": " +
                (t ? component + " has no operation \"" + op + "\"" : "no component type \"" + component + "\"");
            if (!knownMissing.count(call))
              problems.push_back(what);
            else if (warnings)
              warnings->push_back(what + " (known missing)");
          }
        }
      }
    }
  };
  // One document: built, its bindings checked, then removed unawoken (no hooks run).
  auto check = [&](const nlohmann::json* doc, const std::string& err, const std::string& path) {
    if (!doc) {
      problems.push_back(err);
      return;
    }
    std::vector<std::string> errors;
    const std::vector<Entity*> roots = core_->buildRoots(*doc, path, errors);
    for (auto& x : errors) problems.push_back(std::move(x));
    const std::string source = path.rfind(assets.root(), 0) == 0 ? path.substr(assets.root().size() + 1) : path;
    for (Entity* r : roots) checkBindings(source, *r);
    for (Entity* r : roots) core_->removeNow(r);
    core_->freeRemoved();
  };
  // Scenes first, so a fault in a template they place is named with the scene's place.
  for (const std::string& name : assets.allSceneNames()) {
    std::string err;
    const nlohmann::json* doc = assets.sceneDocument(name, &err);
    check(doc, err, assets.scenePath(name));
  }
  for (const std::string& name : assets.allTemplateNames()) {
    std::string err;
    const nlohmann::json* doc = assets.templateDocument(name, &err);
    check(doc, err, assets.templatePath(name));
  }
  // A listed operation that exists now: its line goes, so the list only shrinks.
  for (const std::string& call : knownMissing) {
    const size_t dot = call.find('.');
    const ComponentType* t = ComponentRegistry::instance().byName(call.substr(0, dot));
    if (dot != std::string::npos && t && t->operation(call.substr(dot + 1)))
      problems.push_back("known_missing_operations.txt: " + call + " exists now; remove its line");
  }
  return problems;
}

}  // namespace rd
