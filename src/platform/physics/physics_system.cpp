/*
 * Forwards the engine's calls to Impl, which holds the component records, the Box2D world and the
 * ground grid. Components passed to track wait there until a step takes them in, and physicsStep
 * turns the use pulse over before it runs that step. installPhysics also tracks components that
 * woke before the system existed.
 */
#include "platform/physics/physics_system.h"

#include "platform/components/character_movement.h"
#include "platform/components/physics_components.h"
#include "platform/engine.h"
#include "platform/entity.h"
#include "platform/physics/physics_world.h"

namespace rd {

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem::PhysicsSystem(Engine& engine, PhysicsSettings settings)
    : impl_(std::make_unique<Impl>(engine, settings, pulse_)) {}

// Defined here because unique_ptr can only delete Impl where its full type is known.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::of(Engine& engine) { return engine.system<PhysicsSystem>(); }

void PhysicsSystem::track(Collider& c) { impl_->track(c); }
void PhysicsSystem::track(Rigidbody& rb) { impl_->track(rb); }
void PhysicsSystem::track(CharacterMovement& cm) { impl_->track(cm); }

Entity* PhysicsSystem::groundUnder(float x, float z) const {
  auto* c = static_cast<physics::ColliderRec*>(impl_->ground.find(x, z));
  return c ? c->entity : nullptr;
}

size_t PhysicsSystem::bodyCount() const {
  size_t n = 0;
  for (auto& b : impl_->bodies)
    if (b->body) ++n;
  return n;
}

size_t PhysicsSystem::fixtureCount() const {
  size_t n = 0;
  // Dormant scenery has a record but no fixture yet, so it is left out.
  for (auto& c : impl_->colliders)
    if (c->fixture) ++n;
  return n;
}

size_t PhysicsSystem::groundCount() const { return impl_->ground.size(); }
size_t PhysicsSystem::waitingCount() const { return impl_->dormantCount; }

void PhysicsSystem::physicsStep(float dt) {
  // Must come before the step, whose trigger-stay round is where a press is seen.
  pulse_.beginFrame();
  impl_->step(dt);
}

void PhysicsSystem::entityRemoved(Entity& e) { impl_->removed(e); }
void PhysicsSystem::entityActivation(Entity& e, bool active) { impl_->activation(e, active); }
void PhysicsSystem::componentRemoved(Component& c) { impl_->componentGone(c); }

void installPhysics(Engine& engine) {
  // A second call leaves the installed system and its records as they are.
  if (PhysicsSystem::of(engine)) return;
  PhysicsSystem* ps = engine.addSystem(std::make_unique<PhysicsSystem>(engine));
  // Components that woke before the system existed.
  for (auto& e : engine.allEntities()) {
    // Components of an inactive entity announce themselves later, when they first wake.
    if (!e->activeInHierarchy()) continue;
    for (auto* c : e->getAll<Collider>()) ps->track(*c);
    for (auto* rb : e->getAll<Rigidbody>()) ps->track(*rb);
    for (auto* cm : e->getAll<CharacterMovement>()) ps->track(*cm);
  }
}

UsePulse& usePulse() {
  static UsePulse none;  // without physics no press is ever live
  if (!Engine::exists()) return none;
  PhysicsSystem* ps = PhysicsSystem::of(Engine::current());
  return ps ? ps->usePulse() : none;
}

}  // namespace rd
