#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/component.h"
#include "platform/component_registry.h"
#include "platform/transform.h"

namespace rd {

class Engine;

// A named, tagged node of the scene with a transform, children and components.
// Entities are owned by the Engine; pointers stay valid until the removal phase
// of the frame in which the entity is removed.
class Entity {
 public:
  Entity(Engine& engine, std::string name);
  ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{*this};

  uint64_t id() const { return id_; }
  Engine& engine() const { return engine_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Persistent root entities survive scene changes.
  bool persistent() const { return persistent_; }
  void setPersistent(bool p);
  bool isRemoved() const { return removePending_; }

  Entity* parent() const { return parent_; }
  Entity* root();
  const std::vector<Entity*>& children() const { return children_; }
  Entity* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  size_t childCount() const { return children_.size(); }
  // Re-parents; with keepWorld the world position and rotation stay as they were.
  void setParent(Entity* parent, bool keepWorld = true);
  // Finds a descendant by a slash-separated path of child names ("background/hpbar").
  // Sees inactive children too.
  Entity* find(std::string_view path) const;
  bool isDescendantOf(const Entity* ancestor) const;

  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (!c->removed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->removed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First T on this entity or its descendants (active or not when includeInactive).
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (T* t = get<T>()) return t;
    for (Entity* c : children_) {
      if (!includeInactive && !c->activeSelf()) continue;
      if (T* t = c->getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  T* getInParent() const {
    for (const Entity* e = this; e; e = e->parent_)
      if (T* t = e->get<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* add() {
    ensureComponentType<T>();
    return static_cast<T*>(addComponent(*ComponentRegistry::instance().byType(typeid(T))));
  }
  // The component of type T, added first when the entity has none.
  template <class T>
  T* getOrAdd() {
    if (T* t = get<T>()) return t;
    return add<T>();
  }
  Component* addComponent(const ComponentType& type);
  Component* getByTypeName(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Removes one component at the end of the frame.
  void removeComponent(Component* c);

  std::string path() const;

  // Its placement changed (a transform written, the parent changed): listed for
  // every system watching changes (Engine::watchChanges).
  void markChanged();

 private:
  friend class Engine;
  friend class DocumentLoader;
  Component* attach(std::unique_ptr<Component> c, const ComponentType& type);

  Engine& engine_;
  uint64_t id_;
  bool active_ = true;
  bool persistent_ = false;
  bool removePending_ = false;
  bool buried_ = false;       // out of the world, freed at the end of the removal pass
  bool constructed_ = false;  // false while a document is still being built
  uint8_t changedFor_ = 0;    // watchers it is listed for now
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// An instance's name without the "(Clone)" the engine gives copies of a template.
std::string withoutClone(const std::string& name);

}  // namespace rd
