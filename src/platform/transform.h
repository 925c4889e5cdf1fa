#pragma once
#include "platform/math.h"

namespace rd {

class Entity;

// Position, rotation and scale of an entity, local to its parent.
// World values are derived on demand; hierarchies here are shallow.
class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  Vec3 localPosition{0, 0, 0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1, 1, 1};

  Vec3 position() const;
  void setPosition(const Vec3& world);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
  void setEulerAngles(const Vec3& deg) { setRotation(eulerDegrees(deg)); }
  Vec3 localEulerAngles() const { return toEulerDegrees(localRotation); }
  void setLocalEulerAngles(const Vec3& deg) { localRotation = eulerDegrees(deg); }
  Vec3 lossyScale() const;

  // Maps a point from this transform's local space to world space.
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

  Entity& entity() const { return owner_; }

 private:
  Entity& owner_;
};

}  // namespace rd
