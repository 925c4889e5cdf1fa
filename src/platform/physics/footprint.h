#pragma once
// A collider's footprint on the plane, in Box2D coordinates: (x, z) of the
// world become (x, y), and an angle turns from +x towards +z.
#include <cmath>

#include "platform/math.h"

namespace rd {

struct Footprint {
  bool circle = false;
  float cx = 0, cy = 0;  // centre
  float angle = 0;       // boxes only
  float hx = 0, hy = 0;  // half extents (boxes)
  float radius = 0;      // circles

  bool near(const Footprint& o, float eps = 1e-5f) const {
    return circle == o.circle && std::fabs(cx - o.cx) < eps && std::fabs(cy - o.cy) < eps &&
           std::fabs(angle - o.angle) < eps && std::fabs(hx - o.hx) < eps && std::fabs(hy - o.hy) < eps &&
           std::fabs(radius - o.radius) < eps;
  }
  bool contains(float x, float y) const {
    float dx = x - cx, dy = y - cy;
    if (circle) return dx * dx + dy * dy <= radius * radius;
    float c = std::cos(angle), s = std::sin(angle);
    float lx = c * dx + s * dy, ly = -s * dx + c * dy;
    return std::fabs(lx) <= hx && std::fabs(ly) <= hy;
  }
  // Bounding box (min x, min y, max x, max y).
  void bounds(float& x0, float& y0, float& x1, float& y1) const {
    float ex, ey;
    if (circle) {
      ex = ey = radius;
    } else {
      float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
      ex = c * hx + s * hy;
      ey = s * hx + c * hy;
    }
    x0 = cx - ex;
    y0 = cy - ey;
    x1 = cx + ex;
    y1 = cy + ey;
  }
};

// The plane angle of a rotation: its yaw, read from where it turns the local
// x axis (the local z axis for rotations that stand x upright). Tilts, such
// as the 90 degrees about x of sprites laid flat, do not change it.
inline float planeAngle(const Quat& q) {
  Vec3 r = q * Vec3(1, 0, 0);
  if (r.x * r.x + r.z * r.z > 1e-8f) return std::atan2(r.z, r.x);
  Vec3 f = q * Vec3(0, 0, 1);
  return -std::atan2(f.x, f.z);
}

// The rotation about y whose plane angle is `angle`.
inline Quat yawForPlaneAngle(float angle) { return glm::angleAxis(-angle, Vec3(0, 1, 0)); }

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace rd
