#pragma once
#include "platform/math.h"

namespace rd {

class Entity;

// Position, rotation and scale of an entity, local to its parent.
// World values are derived on demand; hierarchies here are shallow.
// Every write goes through a setter, which tells the entity (Entity::markChanged):
// systems that keep copies of placements look only at what changed.
class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& v);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& v);

  Vec3 position() const;
  void setPosition(const Vec3& world);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
  void setEulerAngles(const Vec3& deg) { setRotation(eulerDegrees(deg)); }
  Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
  void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(eulerDegrees(deg)); }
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
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace rd
