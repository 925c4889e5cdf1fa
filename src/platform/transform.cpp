#include "platform/transform.h"

#include "platform/entity.h"

namespace rd {

Vec3 Transform::transformPoint(const Vec3& p) const {
  Vec3 v = localRotation * (localScale * p) + localPosition;
  if (Entity* parent = owner_.parent()) return parent->transform.transformPoint(v);
  return v;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  Vec3 inParent = world;
  if (Entity* parent = owner_.parent()) inParent = parent->transform.inverseTransformPoint(world);
  Vec3 v = glm::inverse(localRotation) * (inParent - localPosition);
  return {localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0,
          localScale.z != 0 ? v.z / localScale.z : 0};
}

Vec3 Transform::position() const {
  if (Entity* parent = owner_.parent()) return parent->transform.transformPoint(localPosition);
  return localPosition;
}

void Transform::setPosition(const Vec3& world) {
  if (Entity* parent = owner_.parent())
    localPosition = parent->transform.inverseTransformPoint(world);
  else
    localPosition = world;
}

Quat Transform::rotation() const {
  if (Entity* parent = owner_.parent()) return parent->transform.rotation() * localRotation;
  return localRotation;
}

void Transform::setRotation(const Quat& world) {
  if (Entity* parent = owner_.parent())
    localRotation = glm::inverse(parent->transform.rotation()) * world;
  else
    localRotation = world;
}

Vec3 Transform::lossyScale() const {
  if (Entity* parent = owner_.parent()) return parent->transform.lossyScale() * localScale;
  return localScale;
}

}  // namespace rd
