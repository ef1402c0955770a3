// Quaternion and matrix arithmetic behind the scene graph's transforms.
#include "platform/core/math.h"

namespace ss {

// Does the rotation and affine matrix arithmetic. TRS builds a matrix's columns by rotating the
// unit axes, and products, point transforms and the inverse's translation all go through
// TransformVector. FromEuler and ToEuler rely on the same order, qy * qx * qz, so neither can
// change alone. Rotate needs a unit quaternion and AxisAngle a unit axis, and neither normalises
// its input.
Vec3 Quat::Rotate(Vec3 v) const {
  // v' = q v q*, expanded.
  Vec3 u{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vec3 t = cross(u, v) * 2.f;
  return v + t * w + cross(u, t);
}

Quat Quat::AxisAngle(Vec3 axis, float deg) {
  float h = deg * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quat Quat::FromEuler(Vec3 deg) {
  Quat qx = AxisAngle({1, 0, 0}, deg.x);
  Quat qy = AxisAngle({0, 1, 0}, deg.y);
  Quat qz = AxisAngle({0, 0, 1}, deg.z);
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative angle such as -0.000001 rounds to exactly 360 once 360 is added; this brings
  // it back to 0, so the result stays below 360.
  if (a >= 360.f) a -= 360.f;
  return a;
}

Vec3 Quat::ToEuler() const {
  // Rotation matrix of q = qy * qx * qz; read the angles back from it.
  float xx = x * x, yy = y * y, zz = z * z;
  float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  float m12 = 2 * (yz - wx);  // row 1, column 2
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  float sx = Clamp(-m12, -1.f, 1.f);
  float ax = std::asin(sx);
  float ay, az;
  // With x near 90 or -90 degrees, y and z turn about the same line and cannot be told apart, so
  // the other branch sets y to 0 and gives the whole turn to z.
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2 * (xz + wy), m22 = 1 - 2 * (xx + yy);
    float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz);
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    float m01 = 2 * (xy - wz), m00 = 1 - 2 * (yy + zz);
    ay = 0;
    az = std::atan2(-m01, m00);
  }
  return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  float d = a.Dot(b);
  // q and -q are the same rotation; flipping one end takes the shorter way round.
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  float s0, s1;
  // For nearly equal rotations sn approaches 0 and the division breaks down, so the weights are
  // linear; the normalisation below restores unit length.
  if (d > 0.9995f) {
    s0 = 1 - t; s1 = t;
  } else {
    float th = std::acos(d), sn = std::sin(th);
    s0 = std::sin((1 - t) * th) / sn;
    s1 = std::sin(t * th) / sn;
  }
  Quat r{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1};
  float n = std::sqrt(r.Dot(r));
  return {r.x / n, r.y / n, r.z / n, r.w / n};
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 o;
  Vec3 cx = r.Rotate({1, 0, 0}) * s.x, cy = r.Rotate({0, 1, 0}) * s.y, cz = r.Rotate({0, 0, 1}) * s.z;
  o.m[0] = cx.x; o.m[1] = cx.y; o.m[2] = cx.z;
  o.m[3] = cy.x; o.m[4] = cy.y; o.m[5] = cy.z;
  o.m[6] = cz.x; o.m[7] = cz.y; o.m[8] = cz.z;
  o.m[9] = t.x; o.m[10] = t.y; o.m[11] = t.z;
  return o;
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
          m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

Vec3 Mat4::TransformPoint(Vec3 p) const { return TransformVector(p) + Vec3{m[9], m[10], m[11]}; }

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    Vec3 col = TransformVector({o.m[c * 3], o.m[c * 3 + 1], o.m[c * 3 + 2]});
    r.m[c * 3] = col.x; r.m[c * 3 + 1] = col.y; r.m[c * 3 + 2] = col.z;
  }
  Vec3 t = TransformPoint({o.m[9], o.m[10], o.m[11]});
  r.m[9] = t.x; r.m[10] = t.y; r.m[11] = t.z;
  return r;
}

Mat4 Mat4::Inverse() const {
  // General 3x3 inverse of the linear part (scales may be zero: a zero-scaled
  // object maps everything to one point, so we fall back to identity there).
  const float* a = m;
  float c00 = a[4] * a[8] - a[7] * a[5], c01 = a[7] * a[2] - a[1] * a[8], c02 = a[1] * a[5] - a[4] * a[2];
  float det = a[0] * c00 + a[3] * c01 + a[6] * c02;
  Mat4 r;
  if (std::fabs(det) < 1e-12f) {
    r.m[9] = -a[9]; r.m[10] = -a[10]; r.m[11] = -a[11];
    return r;
  }
  float id = 1.f / det;
  r.m[0] = c00 * id; r.m[1] = c01 * id; r.m[2] = c02 * id;
  r.m[3] = (a[6] * a[5] - a[3] * a[8]) * id;
  r.m[4] = (a[0] * a[8] - a[6] * a[2]) * id;
  r.m[5] = (a[3] * a[2] - a[0] * a[5]) * id;
  r.m[6] = (a[3] * a[7] - a[6] * a[4]) * id;
  r.m[7] = (a[6] * a[1] - a[0] * a[7]) * id;
  r.m[8] = (a[0] * a[4] - a[3] * a[1]) * id;
  // Solving q = A * p + t for p gives a translation of -(inverse A) * t, so the linear part must
  // be filled in first.
  Vec3 t = r.TransformVector({a[9], a[10], a[11]});
  r.m[9] = -t.x; r.m[10] = -t.y; r.m[11] = -t.z;
  return r;
}

}  // namespace ss
