#pragma once
// Physics components on the play plane (x-z); the physics system steps them
// (docs/physics.md). Heights (y) are kept by the engine: bodies with gravity
// fall only when no ground piece lies under them.
#include "platform/component.h"
#include "platform/math.h"

namespace rd {

class Collider : public Component {
 public:
  bool isTrigger = false;
  // A floor piece: holds up bodies with gravity that stand above it and
  // blocks nothing on the plane. Only for colliders without a body.
  bool isGround = false;
  Vec3 center{0, 0, 0};

  void awake() override;
};

// A box; only its x and z extents take part on the plane, turned by the
// entity's yaw (a sprite laid flat keeps its footprint).
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Makes its entity (and the colliders of its children) one body. Without it,
// colliders are fixed scenery.
class Rigidbody : public Component {
 public:
  // Kinematic: moved only by its transform; pushes dynamic bodies, is pushed
  // by nothing. Can be switched at any time; switching on stops it.
  bool isKinematic = false;
  bool useGravity = false;
  bool freezeRotation = true;
  bool continuous = false;  // fast projectiles: swept against moving bodies too
  float mass = 1;
  float drag = 0;
  Vec3 velocity{0, 0, 0};  // written back every step; setting it takes effect at the next

  // x and z act on the plane; y drives the vertical motion. Force and
  // Acceleration act over the next physics frame; the others at once.
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addImpulse(const Vec3& impulse) { addForce(impulse, ForceMode::Impulse); }

  void awake() override;

  // Read by the physics system, which clears them.
  Vec3 pendingImpulse{0, 0, 0};  // velocity change to apply at the next step
  Vec3 pendingForce{0, 0, 0};    // force to integrate over the next physics frame
};

}  // namespace rd
