#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/routine.h"

namespace rd {

class Entity;
class Engine;
class Transform;
struct ComponentType;

// Base of every component. Hooks are optional; the engine calls them in the
// documented frame order (docs/architecture.md).
class Component {
 public:
  Component() = default;
  Component(const Component& other) : enabled(other.enabled) {}  // copies get a new owner
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  bool enabled = true;

  Entity& entity() const { return *entity_; }
  Transform& transform() const;
  Engine& engine() const;
  const ComponentType& type() const { return *type_; }
  const std::string& typeName() const;
  // When it was attached, counted over the whole engine: what breaks ties in drawing order.
  uint64_t attachOrder() const { return seq_; }
  bool isActiveAndEnabled() const;

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDestroy() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onTriggerEnter(Entity& other) {}
  virtual void onTriggerStay(Entity& other) {}
  virtual void onTriggerExit(Entity& other) {}
  virtual void onCollisionEnter(Entity& other) {}
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  virtual void onPointerClick() {}

  // Timed calls of this component's own operations. The named form looks the
  // operation up in the component's field table; the other runs fn under that name.
  // They keep running while the entity is inactive.
  void invoke(const std::string& op, float delay);
  void invoke(const std::string& name, float delay, std::function<void()> fn);
  void invokeRepeating(const std::string& op, float delay, float rate);
  void invokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;

  void startRoutine(Routine routine);
  void stopAllRoutines();

  // Calls an operation of the field table by name; false if there is none.
  bool callOperation(const std::string& op);

 private:
  friend class Entity;
  friend class Engine;
  Entity* entity_ = nullptr;
  const ComponentType* type_ = nullptr;
  uint64_t seq_ = 0;         // attachment order, engine-wide
  uint32_t typeSlot_ = ~0u;  // place in the engine's list of its type
  bool awoken_ = false;
  bool started_ = false;
  bool removed_ = false;
  bool scheduled_ = false;  // has had timed calls or routines
};

}  // namespace rd
