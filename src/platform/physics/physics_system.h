#pragma once
// Physics on the play plane: Box2D steps x and z, the engine keeps the heights.
// What bodies, colliders and the contact events do is written down in
// docs/physics.md.
#include <cstddef>
#include <memory>

#include "platform/math.h"
#include "platform/physics/use_pulse.h"
#include "platform/system.h"

namespace rd {

class Engine;
class Entity;
class Component;
class Collider;
class Rigidbody;
class CharacterMovement;

struct PhysicsSettings {
  float gravity = 9.81f;         // units per second squared, downwards
  float maxSubStep = 1.0f / 60;  // a longer frame is cut into equal sub-steps
  int maxSubSteps = 8;           // beyond this the sub-steps grow instead
};

class PhysicsSystem : public System {
 public:
  explicit PhysicsSystem(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The physics system of an engine, or null when none is installed.
  static PhysicsSystem* of(Engine& engine);

  // Components announce themselves when they first wake; the next step takes them in.
  void track(Collider& c);
  void track(Rigidbody& rb);
  void track(CharacterMovement& cm);

  UsePulse& usePulse() { return pulse_; }

  // The ground piece under a point of the plane, or null.
  Entity* groundUnder(float x, float z) const;

  // For tests and benchmarks.
  size_t bodyCount() const;
  size_t fixtureCount() const;
  size_t groundCount() const;
  // Scenery not in Box2D yet, as no body has come near it.
  size_t waitingCount() const;

  void physicsStep(float dt) override;
  void entityRemoved(Entity& e) override;
  void entityActivation(Entity& e, bool active) override;
  void componentRemoved(Component& c) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  UsePulse pulse_;
};

// Adds the physics system to the engine (once) and takes in what already exists.
void installPhysics(Engine& engine);

// The use pulse of the current engine's physics system.
UsePulse& usePulse();

}  // namespace rd
