/*
 * Maintains the scene tree: parent and child links, the active flag combined along the parent
 * chain, path lookup and each node's components. Activation and re-parenting both compare
 * activeInHierarchy before and after the change, and tell the engine core only when a constructed
 * entity really flipped. Moves go through markChanged into one engine list per watcher.
 */
#include "platform/entity.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/internal/engine_core.h"

namespace rd {

// Id 0 is also what an empty EntityRef holds, so a reference taken while the id is 0 reads as
// empty.
Entity::Entity(Engine& engine, std::string n) : name(std::move(n)), engine_(engine), id_(0) {}

Entity::~Entity() = default;

bool Entity::activeInHierarchy() const {
  for (const Entity* e = this; e; e = e->parent_)
    if (!e->active_) return false;
  return true;
}

void Entity::setActive(bool active) {
  if (active_ == active) return;
  // Under an inactive parent both readings are false, so changing the own flag there notifies
  // nobody.
  bool before = activeInHierarchy();
  active_ = active;
  bool after = activeInHierarchy();
  if (before != after && constructed_) engine_.core_->activationChanged(*this, after);
}

void Entity::setPersistent(bool p) {
  // Only a root can outlive its scene; a child is re-rooted, as persistence implies.
  if (p && parent_) setParent(nullptr, true);
  persistent_ = p;
}

Entity* Entity::root() {
  Entity* e = this;
  while (e->parent_) e = e->parent_;
  return e;
}

void Entity::setParent(Entity* p, bool keepWorld) {
  if (p == parent_ || p == this) return;
  // Hanging an entity below its own descendant would close a loop, and the walks up parent_ would
  // not end.
  if (p && p->isDescendantOf(this)) return;
  Vec3 pos = transform.position();
  Quat rot = transform.rotation();
  bool before = activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) {
    p->children_.push_back(this);
    // Together with the detaching in setPersistent this keeps persistent entities at the root.
    persistent_ = false;
  }
  if (keepWorld) {
    transform.setPosition(pos);
    transform.setRotation(rot);
  }
  markChanged();  // its world placement may have changed without a write
  bool after = activeInHierarchy();
  if (before != after && constructed_) engine_.core_->activationChanged(*this, after);
}

void Entity::markChanged() {
  // With watchers 0b101 and changedFor_ 0b001, missing is 0b100: only list 2 gets the entity, so
  // no list holds it twice.
  uint8_t missing = engine_.changeWatchers_ & static_cast<uint8_t>(~changedFor_);
  if (!missing || buried_) return;  // a buried entity is about to be freed
  changedFor_ |= missing;
  for (int w = 0; w < Engine::kMaxChangeWatchers; ++w)
    if (missing & (1u << w)) engine_.changed_[w].push_back(this);
}

bool Entity::isDescendantOf(const Entity* ancestor) const {
  for (const Entity* e = parent_; e; e = e->parent_)
    if (e == ancestor) return true;
  return false;
}

Entity* Entity::find(std::string_view path) const {
  const Entity* cur = this;
  // An empty path yields this entity. Each step settles on the first child of that name and does
  // not come back to try a namesake.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    Entity* next = nullptr;
    for (Entity* c : cur->children_)
      if (!c->removePending_ && c->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Entity*>(cur);
}

Component* Entity::attach(std::unique_ptr<Component> c, const ComponentType& type) {
  c->entity_ = this;
  c->type_ = &type;
  c->seq_ = engine_.core_->nextSeq++;
  // Taken before the move, which leaves c null.
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (constructed_) engine_.core_->componentAttached(*raw);
  return raw;
}

Component* Entity::addComponent(const ComponentType& type) { return attach(type.create(), type); }

Component* Entity::getByTypeName(const std::string& typeName) const {
  for (auto& c : components_)
    if (!c->removed_ && c->type_->name == typeName) return c.get();
  return nullptr;
}

void Entity::removeComponent(Component* c) {
  if (!c || c->removed_) return;
  engine_.core_->markComponentRemoved(c);
}

std::string Entity::path() const {
  if (!parent_) return name;
  return parent_->path() + "/" + name;
}

std::string withoutClone(const std::string& name) {
  static const std::string kClone = "(Clone)";
  // "Hero(Clone)" becomes "Hero"; a name that is just "(Clone)" stays, and only one suffix is cut.
  if (name.size() > kClone.size() && name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0)
    return name.substr(0, name.size() - kClone.size());
  return name;
}

}  // namespace rd
