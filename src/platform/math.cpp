/*
 * Converts Euler angles in degrees to a quaternion and back.
 */
#include "platform/math.h"

#include <cmath>

namespace rd {

Quat eulerDegrees(const Vec3& d) {
  Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 toEulerDegrees(const Quat& q) {
  // Inverse of eulerDegrees (Y * X * Z order).
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  // Rounding can push the sine past 1, where asin gives NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = ±90 degrees y and z turn about the same axis, so y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself.
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(x / kDegToRad), wrap(y / kDegToRad), wrap(z / kDegToRad)};
}

}  // namespace rd
