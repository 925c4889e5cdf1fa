#pragma once
// Physics components on the play plane (x-z); the physics system steps them.
// Heights (y) are kept by the engine: bodies with gravity fall when nothing
// is under them.
#include "platform/component.h"
#include "platform/math.h"

namespace rd {

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};
};

// A box; only its x and z extents take part on the plane.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
};

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = false;
  bool freezeRotation = true;
  bool continuous = false;  // fast projectiles: swept collision
  float mass = 1;
  float drag = 0;
  Vec3 velocity{0, 0, 0};

  // x and z act on the plane; y drives the vertical motion.
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  Vec3 pendingImpulse{0, 0, 0};  // velocity change to apply at the next step
  Vec3 pendingForce{0, 0, 0};    // force to integrate over the next step
};

}  // namespace rd
