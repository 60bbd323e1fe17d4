#include "engine/scene/math.h"

#include <algorithm>
#include <cmath>

namespace vuldo::engine {
namespace {

float Radians(float degrees) { return degrees * (glm::pi<float>() / 180.0f); }
float Degrees(double radians) { return static_cast<float>(radians * (180.0 / glm::pi<double>())); }

}  // namespace

Vec3 Normalized(Vec3 v) {
  const float length = glm::length(v);
  if (!(length > kNormalizeEpsilon)) return Vec3(0.0f);
  return v / length;
}

DVec3 Normalized(DVec3 v) {
  const double length = glm::length(v);
  if (!(length > kNormalizeEpsilon)) return DVec3(0.0);
  return v / length;
}

float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod of a tiny negative angle plus 360 rounds up to 360 itself.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

Quat AxisRotation(float degrees, Vec3 axis) {
  const Vec3 unit = Normalized(axis);
  if (unit == Vec3(0.0f)) return kNoRotation;
  // glm's turn about +y takes +z toward +x and its turn about +x takes +z toward -y, which is our convention.
  return glm::angleAxis(Radians(degrees), unit);
}

Quat EulerRotation(Vec3 degrees) {
  const Quat yaw = AxisRotation(degrees.y, kUp);
  const Quat pitch = AxisRotation(degrees.x, kRight);
  const Quat roll = AxisRotation(degrees.z, kForward);
  return yaw * pitch * roll;
}

Vec3 EulerAngles(Quat rotation) {
  // With R = Yaw * Pitch * Roll: forward = (cos p sin y, -sin p, cos p cos y), right.y = sin r cos p and
  // up.y = cos r cos p. Worked in double so that whole headings read back as they were set.
  const glm::dquat q(rotation);
  const glm::dvec3 forward = q * glm::dvec3(0.0, 0.0, 1.0);
  const glm::dvec3 right = q * glm::dvec3(1.0, 0.0, 0.0);
  const glm::dvec3 up = q * glm::dvec3(0.0, 1.0, 0.0);
  const double pitch = std::asin(std::clamp(-forward.y, -1.0, 1.0));
  double yaw = 0.0;
  double roll = 0.0;
  if (std::abs(forward.y) < 0.9999999) {
    yaw = std::atan2(forward.x, forward.z);
    roll = std::atan2(right.y, up.y);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis, so all of it is yaw.
    yaw = std::atan2(-right.z, right.x);
  }
  return {WrapDegrees(Degrees(pitch)), WrapDegrees(Degrees(yaw)), WrapDegrees(Degrees(roll))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = Normalized(forward);
  if (f == Vec3(0.0f)) return kNoRotation;
  Vec3 right = Normalized(glm::cross(up, f));
  if (right == Vec3(0.0f)) {
    // Up and forward are parallel: keep any right-hand side that is square to forward.
    right = Normalized(glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f));
    right = Normalized(glm::cross(right, f));
  }
  const Vec3 true_up = glm::cross(f, right);
  glm::mat3 basis(right, true_up, f);
  return glm::normalize(glm::quat_cast(basis));
}

Mat4 TranslationRotationScale(Vec3 position, Quat rotation, Vec3 scale) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  Mat4 m(1.0f);
  for (int column = 0; column < 3; ++column) m[column] = Vec4(r[column] * scale[column], 0.0f);
  m[3] = Vec4(position, 1.0f);
  return m;
}

Vec3 TransformPoint(const Mat4& m, Vec3 point) {
  return Vec3(m[0]) * point.x + Vec3(m[1]) * point.y + Vec3(m[2]) * point.z + Vec3(m[3]);
}

Vec3 TransformVector(const Mat4& m, Vec3 v) { return Vec3(m[0]) * v.x + Vec3(m[1]) * v.y + Vec3(m[2]) * v.z; }

Bounds Bounds::FromCenterSize(Vec3 center, Vec3 size) {
  const Vec3 half = glm::abs(size) * 0.5f;
  return {center - half, center + half};
}

bool Bounds::Contains(Vec3 point) const {
  return glm::all(glm::greaterThanEqual(point, Min)) && glm::all(glm::lessThanEqual(point, Max));
}

bool Bounds::Intersects(const Bounds& other) const {
  return glm::all(glm::lessThanEqual(Min, other.Max)) && glm::all(glm::lessThanEqual(other.Min, Max));
}

Vec3 Bounds::ClosestPoint(Vec3 point) const { return glm::clamp(point, Min, Max); }

void Bounds::Encapsulate(Vec3 point) {
  Min = glm::min(Min, point);
  Max = glm::max(Max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
  Min = glm::min(Min, other.Min);
  Max = glm::max(Max, other.Max);
}

Bounds Bounds::Transformed(const Mat4& m) const {
  const Vec3 center = TransformPoint(m, Center());
  const Vec3 e = Extents();
  const Vec3 half = glm::abs(Vec3(m[0])) * e.x + glm::abs(Vec3(m[1])) * e.y + glm::abs(Vec3(m[2])) * e.z;
  return {center - half, center + half};
}

}  // namespace vuldo::engine
