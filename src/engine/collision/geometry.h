// The narrow phase of collision: distances, contacts and sweeps between an upright query shape and one
// obstacle, worked in double precision.
//
// The query shape is an upright capsule: a vertical core segment with a radius. A sphere has a core of length
// 0 and a ray or point a radius of 0 too. Obstacles are boxes turned about y, upright capsules (spheres among
// them) and triangles, which have two sides and no inside.
//
// Against a box or a capsule the core segment only lengthens the obstacle vertically, so every distance here
// is that of a point to a convex shape, and along a straight motion it is a convex function of time. The
// sweeps rely on that: they find the lowest distance by golden section and the first contact by bisection.
#pragma once

#include <optional>

#include "engine/scene/math.h"

namespace vuldo::engine::geometry {

struct QueryShape {
  DVec3 Center{0.0};
  // Half the length of the vertical core segment.
  double HalfLength = 0.0;
  double Radius = 0.0;
};

// A box turned about y: local x is (Cos, 0, -Sin) in the world and local z is (Sin, 0, Cos).
struct BoxShape {
  DVec3 Center{0.0};
  DVec3 Half{0.0};
  double Cos = 1.0;
  double Sin = 0.0;
};

// An upright capsule; a sphere has a half length of 0.
struct CapsuleShape {
  DVec3 Center{0.0};
  double HalfLength = 0.0;
  double Radius = 0.0;
};

struct Triangle {
  DVec3 A{0.0};
  DVec3 B{0.0};
  DVec3 C{0.0};
};

struct Contact {
  // The signed distance between the surfaces: negative when they overlap, by about the depth.
  double Distance = 0.0;
  // From the obstacle toward the query shape, length 1.
  DVec3 Normal{0.0, 1.0, 0.0};
  // The closest point on the obstacle.
  DVec3 Point{0.0};
  // The height of a level top that the query shape rests on or falls onto, when that is what it touches.
  std::optional<double> SurfaceY;
};

Contact BoxContact(const BoxShape& box, const QueryShape& query);
Contact CapsuleContact(const CapsuleShape& capsule, const QueryShape& query);
Contact TriangleContact(const Triangle& triangle, const QueryShape& query);

// The distance along a ray to where it crosses the triangle from either side, if it does within
// `max_distance`.
std::optional<double> RayTriangle(const Triangle& triangle, DVec3 origin, DVec3 direction,
                                  double max_distance);

enum class SweepRule {
  // A body's move: the obstacle stops the motion only where going on would overlap it more than it does at
  // the
  // start, so a body slides along what it touches and leaves what it started inside.
  Move,
  // A query: the first contact, also a touch; a start inside the obstacle is reported at time 0 as `Inside`.
  Query,
  // A trigger that the motion enters deeper than the touching depth at any time.
  Trigger,
};

struct SweepHit {
  // The share of the motion at the contact, in [0, 1].
  double Time = 0.0;
  bool Inside = false;
  Contact At;
};

// Sweeps `query` along `motion` against the obstacle whose contact `contact(shape)` gives.
template <typename ContactOf>
std::optional<SweepHit> Sweep(const QueryShape& query, DVec3 motion, SweepRule rule, ContactOf&& contact);

// Overlap deeper than this is overlap; touching up to it is not.
inline constexpr double kTouchDepth = 0.0001;
// How far past the start a body's move must go into an obstacle before it counts as going deeper.
inline constexpr double kDeepening = 1e-9;

}  // namespace vuldo::engine::geometry

#include "engine/collision/geometry_sweep.h"
