#pragma once
// Engine services that take part in the frame (physics, rendering, visibility).
#include <string>

namespace rd {

class Entity;
class Component;

class System {
 public:
  virtual ~System() = default;
  // Physics steps and their contact callbacks, before update.
  virtual void physicsStep(float dt) {}
  // Instead of physicsStep in a paused frame (dt: the frame's run time).
  virtual void pausedStep(float dt) {}
  // After lateUpdate: became-visible / became-invisible notifications.
  virtual void visibility() {}
  // A component joined a built entity (at once, or when its document was finished).
  virtual void componentAdded(Component& c) {}
  // An entity is about to be freed (its components are still there).
  virtual void entityRemoved(Entity& e) {}
  // An entity's active-in-hierarchy state changed.
  virtual void entityActivation(Entity& e, bool active) {}
  // A component is about to be freed.
  virtual void componentRemoved(Component& c) {}
  // At the end of a frame, before the old scene is replaced by `next`.
  virtual void beforeSceneChange(const std::string& next) {}
  // A scene is being built (the old one is gone): also the first scene, and scenes loaded at once.
  virtual void sceneLoading(const std::string& name) {}
};

}  // namespace rd
