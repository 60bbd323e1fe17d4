// The engine's geometry: vectors, rotations, bounds, rays and planes, and the conventions they keep.
//
// The world is left-handed with y up; one unit is one map cell, and a map's cell Y runs along +z. A node at
// yaw 0 faces +z, with +x on its right. Angles are degrees: positive yaw turns +z toward +x, positive pitch
// looks down, and Euler angles (x pitch, y yaw, z roll) are applied as roll, then pitch, then yaw. A triangle
// that appears clockwise faces the viewer.
//
// The types are glm's, which are right-handed by default for their view and projection helpers; build
// rotations and matrices through the functions here so that the conventions above hold everywhere.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vuldo::engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using DVec3 = glm::dvec3;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Vectors of this length or shorter normalize to zero.
inline constexpr float kNormalizeEpsilon = 0.00001f;

// `v` scaled to length 1, or zero when it is not longer than `kNormalizeEpsilon`.
Vec3 Normalized(Vec3 v);
DVec3 Normalized(DVec3 v);

// The rotation of Euler angles in degrees: x pitch, y yaw, z roll.
Quat EulerRotation(Vec3 degrees);
// The Euler angles of a rotation, each in [0, 360). EulerAngles(EulerRotation(a)) gives back `a` up to
// rounding for pitches within (-90, 90).
Vec3 EulerAngles(Quat rotation);
// A turn of `degrees` about `axis` (which need not be of length 1), by the left-hand rule: a positive turn
// about +y takes +z toward +x, as yaw does, and a positive turn about +x takes +z down, as pitch does.
Quat AxisRotation(float degrees, Vec3 axis);
// The rotation that turns +z onto `forward` and keeps +y as near to `up` as it can. A zero forward is no
// rotation.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// Degrees to the range [0, 360).
float WrapDegrees(float degrees);

// The matrix of translation `position`, rotation `rotation` and scale `scale`, applied scale first.
Mat4 TranslationRotationScale(Vec3 position, Quat rotation, Vec3 scale);

// `point` through the affine matrix `m`. With no rotation and unit scale this is exactly a plain addition.
Vec3 TransformPoint(const Mat4& m, Vec3 point);
// `v` through the linear part of `m`: rotated and scaled, never translated.
Vec3 TransformVector(const Mat4& m, Vec3 v);

// An upright box in world space, held by its corners. An empty box has Min above Max.
struct Bounds {
  Vec3 Min{0.0f};
  Vec3 Max{0.0f};

  static Bounds FromCenterSize(Vec3 center, Vec3 size);
  Vec3 Center() const { return (Min + Max) * 0.5f; }
  Vec3 Size() const { return Max - Min; }
  Vec3 Extents() const { return (Max - Min) * 0.5f; }
  // Also true on the surface.
  bool Contains(Vec3 point) const;
  // Boxes that only touch intersect.
  bool Intersects(const Bounds& other) const;
  Vec3 ClosestPoint(Vec3 point) const;
  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  // The upright box around this one after the affine matrix `m`.
  Bounds Transformed(const Mat4& m) const;

  bool operator==(const Bounds&) const = default;
};

struct Ray {
  Vec3 Origin{0.0f};
  // Of length 1 when made by the engine.
  Vec3 Direction{kForward};

  Vec3 At(float distance) const { return Origin + Direction * distance; }
};

// The points p with Dot(Normal, p) + Distance = 0; Normal is of length 1 and points to the positive side.
struct Plane {
  Vec3 Normal{kUp};
  float Distance = 0.0f;

  float SignedDistance(Vec3 point) const { return glm::dot(Normal, point) + Distance; }
};

// A rectangle with its origin at the bottom left.
struct Rect {
  float X = 0.0f;
  float Y = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;

  bool operator==(const Rect&) const = default;
};

struct Color {
  float R = 0.0f;
  float G = 0.0f;
  float B = 0.0f;
  float A = 1.0f;

  bool operator==(const Color&) const = default;
};

}  // namespace vuldo::engine
