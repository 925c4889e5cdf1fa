/*
 * Works out world placement from local values, and back, by walking up the parents on each call;
 * no world value is stored. The world setters convert into the parent's space and then use the
 * local setters, so the owner hears of a change in one place.
 */
#include "platform/transform.h"

#include "platform/entity.h"

namespace rd {

// An equal value is no change (NaN always is one: it compares unequal).
void Transform::setLocalPosition(const Vec3& v) {
  bool same = v == localPosition_;
  localPosition_ = v;  // stored even so: -0 equals 0
  if (!same) owner_.markChanged();
}

void Transform::setLocalRotation(const Quat& q) {
  bool same = q == localRotation_;
  localRotation_ = q;  // stored even so: -0 equals 0
  if (!same) owner_.markChanged();
}

void Transform::setLocalScale(const Vec3& v) {
  bool same = v == localScale_;
  localScale_ = v;  // stored even so: -0 equals 0
  if (!same) owner_.markChanged();
}

Vec3 Transform::transformPoint(const Vec3& p) const {
  // Scale, then turn, then shift: with scale 2, no turn and position (5, 0, 0), the point (1, 0,
  // 0) becomes (7, 0, 0) in the parent.
  Vec3 v = localRotation_ * (localScale_ * p) + localPosition_;
  if (Entity* parent = owner_.parent()) return parent->transform.transformPoint(v);
  return v;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  Vec3 inParent = world;
  // The outermost ancestor has to be undone first, so the parent's answer is needed before the own
  // steps.
  if (Entity* parent = owner_.parent()) inParent = parent->transform.inverseTransformPoint(world);
  Vec3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
  // A scale of 0 flattens its axis and leaves nothing to recover, so that coordinate becomes 0
  // instead of a division by zero.
  return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0,
          localScale_.z != 0 ? v.z / localScale_.z : 0};
}

Vec3 Transform::position() const {
  if (Entity* parent = owner_.parent()) return parent->transform.transformPoint(localPosition_);
  return localPosition_;
}

void Transform::setPosition(const Vec3& world) {
  if (Entity* parent = owner_.parent())
    setLocalPosition(parent->transform.inverseTransformPoint(world));
  else
    setLocalPosition(world);
}

Quat Transform::rotation() const {
  if (Entity* parent = owner_.parent()) return parent->transform.rotation() * localRotation_;
  return localRotation_;
}

void Transform::setRotation(const Quat& world) {
  if (Entity* parent = owner_.parent())
    setLocalRotation(glm::inverse(parent->transform.rotation()) * world);
  else
    setLocalRotation(world);
}

Vec3 Transform::lossyScale() const {
  if (Entity* parent = owner_.parent()) return parent->transform.lossyScale() * localScale_;
  return localScale_;
}

}  // namespace rd
