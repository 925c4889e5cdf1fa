#pragma once
// Movement and look-ups shared by the monsters' behaviours, bosses and shots.
#include "platform/math.h"

namespace rd {
class Entity;
class SpriteRenderer;
}  // namespace rd
class animatespriteobject;

namespace general_functions {
// One frame's straight step of `follower` toward `target` by at most `speed`
// world units, landing on it when closer; a negative speed moves straight away.
// The step stays on the play plane. A follower with a moving rigid body is
// walked by the physics (it slides along walls and stops at bodies); any other
// is put there directly.
void Follow(float speed, rd::Entity* follower, rd::Entity* target);
}  // namespace general_functions

namespace monsters {
// The hero, by tag ("Player"), or null.
rd::Entity* hero();
// The entity named "player" that hit numbers and particles use, or null.
rd::Entity* heroByName();
// Turns a monster to the fixed orientation its sprites are drawn in.
void faceCamera(rd::Entity& monster);
// The monster's picture: the sprite renderer of its first child (or its own).
rd::SpriteRenderer* sprite(const rd::Entity& monster);
// The sprite animation of the monster's first child, or null.
animatespriteobject* animation(const rd::Entity& monster);
// Plays the particle effect on an entity (its own or its children's), if it has one.
void playParticles(rd::Entity* e);
// Ends a monster's shot that has flown into a wall.
void endShotOnWall(rd::Entity& shot, const rd::Entity& other);
// The sound of a monster's shot; a volley or a ring of a pattern is one shot,
// softer. However many shooters fire, a few shots a moment are heard, not a wall
// of noise.
void shotHeard(bool pattern = false);
inline constexpr float kPatternShotVolume = 0.6f;
inline constexpr int kShotsHeard = 3;              // at most this many
inline constexpr float kShotsHeardSeconds = 0.5f;  // in any such stretch of time
// a * b and a + b for statistics, held at the int range: a hostile save's
// difficulty must not overflow them.
int mul(long long a, long long b);
int add(long long a, long long b);
}  // namespace monsters
