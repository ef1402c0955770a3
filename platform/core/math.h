// Small value types shared by the whole engine: vectors, colours, quaternions,
// affine matrices and axis-aligned boxes. Everything is single precision on
// purpose: game logic counts progress in float steps and must see float sums.
#pragma once

#include <algorithm>
#include <cmath>

namespace ss {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
};
inline Color Lerp(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Quat Conjugate() const { return {-x, -y, -z, w}; }
  Vec3 Rotate(Vec3 v) const;
  // Euler angles in degrees. The one order used everywhere: the rotation about z is
  // applied first, then about x, then about y (extrinsic), i.e. q = qy * qx * qz.
  static Quat FromEuler(Vec3 deg);
  Vec3 ToEuler() const;  // each angle in [0, 360)
  static Quat AxisAngle(Vec3 axis, float deg);
  static Quat Slerp(Quat a, Quat b, float t);
  float Dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
};

// Column-major affine transform (the last row is implicitly 0 0 0 1).
struct Mat4 {
  float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // 3 columns of the linear part, then translation
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformVector(Vec3 v) const;
  Mat4 Inverse() const;
  Vec3 Translation() const { return {m[9], m[10], m[11]}; }
};

// Axis-aligned box in world space. Containment and overlap are inclusive on all
// three axes, so a press exactly on an edge still hits and touching boxes overlap.
struct BoxBounds {
  Vec3 center;
  Vec3 extents;  // half sizes
  static BoxBounds FromMinMax(Vec3 mn, Vec3 mx) {
    return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(Vec3 p) const {
    Vec3 a = min(), b = max();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
  bool Intersects(const BoxBounds& o) const {
    Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
  }
};

}  // namespace ss
