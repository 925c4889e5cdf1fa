#pragma once
// Vector, rotation and colour types shared by the whole engine layer.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace rd {

// A 64-bit result brought back into int range: sums of saved values and
// formulas of the level must not wrap around.
constexpr int saturatingInt(std::int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// Colour with float channels in 0..1, like the save files store them.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color fromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  uint8_t r8() const { return toByte(r); }
  uint8_t g8() const { return toByte(g); }
  uint8_t b8() const { return toByte(b); }
  uint8_t a8() const { return toByte(a); }
  static uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  }
};

// Rotation from Euler angles in degrees, applied z, then x, then y (the order a
// top-down sprite pipeline expects: yaw last).
Quat eulerDegrees(const Vec3& degrees);
Vec3 toEulerDegrees(const Quat& q);

}  // namespace rd
