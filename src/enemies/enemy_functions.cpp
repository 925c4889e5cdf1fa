/*
 * Helpers shared by the monsters: Follow moves an entity one step over the x and z axes, and the
 * rest look up the hero and a monster's picture, start effects and sounds, and do arithmetic
 * clamped to the int range. Look-ups can give null, so callers test the result or pass it to a
 * function that does, as Follow does with both its entities.
 */
#include "enemies/enemy_functions.h"

#include <climits>
#include <cmath>

#include "enemies/npc_data.h"
#include "platform/components/particles.h"
#include "platform/components/physics_components.h"
#include "platform/components/sprite_renderer.h"
#include "platform/engine.h"
#include "platform/physics/physics_system.h"
#include "presentation/animatespriteobject.h"

namespace general_functions {

void Follow(float speed, rd::Entity* follower, rd::Entity* target) {
  if (!follower || !target || !std::isfinite(speed)) return;
  rd::Vec3 from = follower->transform.position();
  rd::Vec3 to = target->transform.position();
  rd::Vec2 d(to.x - from.x, to.z - from.z);
  float dist = std::sqrt(d.x * d.x + d.y * d.y);
  rd::Vec2 step(0, 0);
  // At zero distance there is no direction: the step stays zero and the division by dist is
  // avoided.
  if (dist > 0) {
    // Offset (3, 4) has dist 5, so speed 0.05 gives the step (0.03, 0.04). A negative speed must
    // skip the landing case, and its sign turns the step around.
    if (speed >= 0 && dist <= speed)
      step = d;
    else
      step = d * (speed / dist);
  }
  rd::Engine& eng = follower->engine();
  auto* rb = follower->get<rd::Rigidbody>();
  float dt = eng.time.deltaTime;
  // The step is divided by dt below, so dt must be above zero: a step of 0.03 in 0.02 seconds
  // becomes a velocity of 1.5. Only x and z are written, which leaves the vertical velocity as it
  // was.
  if (rb && !rb->isKinematic && dt > 0 && rd::PhysicsSystem::of(eng)) {
    // The step becomes the velocity of the next physics step, so walls and bodies stop it.
    rb->velocity.x = step.x / dt;
    rb->velocity.z = step.y / dt;
    if (auto* npc = follower->get<npc_data>()) npc->followedFrame = eng.time.frameCount;
    return;
  }
  follower->transform.setPosition(from + rd::Vec3(step.x, 0, step.y));
}

}  // namespace general_functions

namespace monsters {

// The exists() test comes first, so a call made without an engine gives null.
rd::Entity* hero() { return rd::Engine::exists() ? rd::engine().findWithTag("Player") : nullptr; }

rd::Entity* heroByName() { return rd::Engine::exists() ? rd::engine().find("player") : nullptr; }

void faceCamera(rd::Entity& monster) {
  static const rd::Quat facing = rd::eulerDegrees(rd::Vec3(0, 180, 0));
  monster.transform.setRotation(facing);
}

rd::SpriteRenderer* sprite(const rd::Entity& monster) {
  if (rd::Entity* first = monster.child(0))
    if (auto* r = first->get<rd::SpriteRenderer>()) return r;
  return monster.get<rd::SpriteRenderer>();
}

animatespriteobject* animation(const rd::Entity& monster) {
  rd::Entity* first = monster.child(0);
  return first ? first->get<animatespriteobject>() : nullptr;
}

void playParticles(rd::Entity* e) {
  if (!e) return;
  if (auto* p = e->getInChildren<rd::ParticleEmitter>()) p->play();
}

void endShotOnWall(rd::Entity& shot, const rd::Entity& other) {
  if (other.tag == "wall") shot.engine().destroy(&shot);
}

void shotHeard(bool pattern) {
  rd::engine().audio().playVaried("enemy_shot", pattern ? kPatternShotVolume : 1.0f, {kShotsHeard, kShotsHeardSeconds});
}

int mul(long long a, long long b) {
  long long r = 0;
  // The product left 64 bits and r has wrapped, so the sign is taken from the factors instead.
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? INT_MIN : INT_MAX;
  // 100000 * 100000 fits 64 bits but not an int, so it ends at INT_MAX.
  return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : static_cast<int>(r);
}

int add(long long a, long long b) {
  long long r = a + b;  // both come from ints: no overflow in 64 bits
  return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : static_cast<int>(r);
}

}  // namespace monsters
