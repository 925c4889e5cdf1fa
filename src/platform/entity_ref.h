#pragma once
// A reference to an entity that reads as empty once the entity is removed, so
// long-lived state (the backpack, the equipment) never holds a dangling pointer.
#include <cstdint>

#include "platform/engine.h"

namespace rd {

class EntityRef {
 public:
  EntityRef() = default;
  EntityRef(Entity* e) : id_(e ? e->id() : 0) {}  // NOLINT: implicit like a pointer
  EntityRef(std::nullptr_t) {}                    // NOLINT

  Entity* get() const {
    if (!id_ || !Engine::exists()) return nullptr;
    Entity* e = Engine::current().byId(id_);
    return e && !e->isRemoved() ? e : nullptr;
  }
  Entity* operator->() const { return get(); }
  Entity& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const EntityRef& o) const { return get() == o.get(); }
  bool operator==(const Entity* e) const { return get() == e; }
  uint64_t id() const { return id_; }
  void reset() { id_ = 0; }

 private:
  uint64_t id_ = 0;
};

}  // namespace rd
