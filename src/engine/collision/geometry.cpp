/*
 * Measures the signed distance between an upright query shape and a box, a capsule or a triangle,
 * and finds where a ray crosses a triangle. A box or capsule takes on the query's half length,
 * which leaves a single point to measure; a triangle cannot, so it compares segments through the
 * helpers. Radii come off at the end, so an overlap is negative. Nothing is kept between calls.
 */
#include "engine/collision/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vuldo::engine::geometry {
namespace {

constexpr DVec3 kUpD{0.0, 1.0, 0.0};

DVec3 UnitOr(DVec3 v, DVec3 fallback) {
  const double length = glm::length(v);
  return length > 1e-300 ? v / length : fallback;
}

// The closest point of the triangle to `p`, by its Voronoi regions.
DVec3 ClosestOnTriangle(const Triangle& t, DVec3 p) {
  const DVec3 ab = t.B - t.A, ac = t.C - t.A, ap = p - t.A;
  const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.0 && d2 <= 0.0) return t.A;
  const DVec3 bp = p - t.B;
  const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.0 && d4 <= d3) return t.B;
  // `vc`, `vb` and `va` are the unscaled weights of C, B and A; one that is not positive puts `p`
  // beyond the opposite edge. With A (0,0,0), B (2,0,0), C (0,0,2) and p (1,5,-1), d1 is 2, d3 is
  // -2 and vc is -8, so the answer is halfway along AB.
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return t.A + ab * (d1 / (d1 - d3));
  const DVec3 cp = p - t.C;
  const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.0 && d5 <= d6) return t.C;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return t.A + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
    return t.B + (t.C - t.B) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const double denominator = 1.0 / (va + vb + vc);
  return t.A + ab * (vb * denominator) + ac * (vc * denominator);
}

// The closest points of segments p1-q1 and p2-q2.
void ClosestOfSegments(DVec3 p1, DVec3 q1, DVec3 p2, DVec3 q2, DVec3& c1, DVec3& c2) {
  const DVec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  double s = 0.0;
  double t = 0.0;
  if (a <= 1e-300 && e <= 1e-300) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= 1e-300) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = glm::dot(d1, r);
    if (e <= 1e-300) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = glm::dot(d1, d2);
      const double denominator = a * e - b * b;
      // Parallel segments make the denominator 0; any `s` will do then, as `t` is fitted to it
      // next. A clamped `t` has `s` fitted again: for (0,0,0)-(0,2,0) and (1,5,0)-(1,9,0), s is 0,
      // t comes to -1.25 and is set to 0, and s becomes 1.
      s = denominator > 0.0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0.0) {
        t = 0.0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1.0) {
        t = 1.0;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

}  // namespace

Contact BoxContact(const BoxShape& box, const QueryShape& query) {
  const DVec3 d = query.Center - box.Center;
  const DVec3 local{box.Cos * d.x - box.Sin * d.z, d.y, box.Sin * d.x + box.Cos * d.z};
  // Growing the box by the core's half length lets the query be treated as a point at its centre.
  const DVec3 extended{box.Half.x, box.Half.y + query.HalfLength, box.Half.z};
  const DVec3 q = glm::abs(local) - extended;
  const DVec3 outside = glm::max(q, DVec3(0.0));
  const double outside_length = glm::length(outside);
  const DVec3 sign{local.x < 0.0 ? -1.0 : 1.0, local.y < 0.0 ? -1.0 : 1.0, local.z < 0.0 ? -1.0 : 1.0};

  Contact contact;
  DVec3 normal_local;
  if (outside_length > 0.0) {
    contact.Distance = outside_length;
    normal_local = outside * sign / outside_length;
  } else {
    // Inside: out through the face that is nearest.
    const int axis = q.y >= q.x && q.y >= q.z ? 1 : (q.x >= q.z ? 0 : 2);
    // No part of `q` is positive here, so the largest is the shallowest way out; ties go to y,
    // then x. With half sizes of 1, a local centre of (0.5, 0.9, 0) and no core, q is (-0.5, -0.1,
    // -1): depth 0.1, normal up.
    contact.Distance = q[axis];
    normal_local = DVec3(0.0);
    normal_local[axis] = sign[axis];
  }
  contact.Distance -= query.Radius;
  // Clamped to the real half height, not the extended one, so that the point belongs to the box
  // however long the core is.
  const DVec3 point_local = glm::clamp(local, -box.Half, box.Half);
  const auto to_world = [&box](DVec3 v) {
    return DVec3(box.Cos * v.x + box.Sin * v.z, v.y, -box.Sin * v.x + box.Cos * v.z);
  };
  contact.Normal = to_world(normal_local);
  contact.Point = box.Center + to_world(point_local);
  // Directly over the top face: what rests there rests on the top.
  if (local.y > 0.0 && q.x <= 0.0 && q.z <= 0.0 && q.y >= 0.0) contact.SurfaceY = box.Center.y + box.Half.y;
  return contact;
}

Contact CapsuleContact(const CapsuleShape& capsule, const QueryShape& query) {
  // Two vertical cores share some height while `dy` is within the sum of their half lengths, and
  // then only the horizontal offset counts. With half lengths of 0.5 and 1 and a dy of 2, `along`
  // is 1.5 and `w` keeps 0.5 of height.
  const double reach = capsule.HalfLength + query.HalfLength;
  const double dy = query.Center.y - capsule.Center.y;
  const double along = std::clamp(dy, -reach, reach);
  const DVec3 w{query.Center.x - capsule.Center.x, dy - along, query.Center.z - capsule.Center.z};
  Contact contact;
  contact.Distance = glm::length(w) - capsule.Radius - query.Radius;
  // Cores that meet leave `w` at zero, so the normal falls back to up or down, by which centre is
  // higher.
  contact.Normal = UnitOr(w, dy >= 0.0 ? kUpD : -kUpD);
  const DVec3 core{capsule.Center.x,
                   capsule.Center.y + std::clamp(dy, -capsule.HalfLength, capsule.HalfLength),
                   capsule.Center.z};
  contact.Point = core + contact.Normal * capsule.Radius;
  return contact;
}

Contact TriangleContact(const Triangle& triangle, const QueryShape& query) {
  const DVec3 bottom = query.Center - kUpD * query.HalfLength;
  const DVec3 top = query.Center + kUpD * query.HalfLength;
  const DVec3 face = glm::cross(triangle.B - triangle.A, triangle.C - triangle.A);
  const DVec3 face_normal = UnitOr(face, kUpD);

  DVec3 on_query = query.Center;
  DVec3 on_triangle = ClosestOnTriangle(triangle, query.Center);
  if (query.HalfLength > 0.0) {
    // Crossing the face inside the triangle: distance 0 there.
    const double sb = glm::dot(bottom - triangle.A, face_normal);
    const double st = glm::dot(top - triangle.A, face_normal);
    bool crossed = false;
    if ((sb <= 0.0 && st >= 0.0) || (sb >= 0.0 && st <= 0.0)) {
      // The ends lie on opposite sides of the plane, so `sb / denominator` is the share of the
      // core below the crossing: -1 and 3 give 0.25.
      const double denominator = sb - st;
      const DVec3 crossing =
          std::abs(denominator) > 1e-300 ? bottom + (top - bottom) * (sb / denominator) : bottom;
      const DVec3 nearest = ClosestOnTriangle(triangle, crossing);
      if (glm::length(nearest - crossing) <= 1e-12) {
        on_query = crossing;
        on_triangle = nearest;
        crossed = true;
      }
    }
    if (!crossed) {
      // Without a crossing, the nearest pair involves an end of the core or an edge of the
      // triangle, so two ends and three edges are enough.
      double best = std::numeric_limits<double>::infinity();
      const auto consider = [&](DVec3 a, DVec3 b) {
        const double d = glm::length(a - b);
        if (d < best) {
          best = d;
          on_query = a;
          on_triangle = b;
        }
      };
      consider(bottom, ClosestOnTriangle(triangle, bottom));
      consider(top, ClosestOnTriangle(triangle, top));
      const DVec3 corners[3] = {triangle.A, triangle.B, triangle.C};
      for (int edge = 0; edge < 3; ++edge) {
        DVec3 c1, c2;
        ClosestOfSegments(bottom, top, corners[edge], corners[(edge + 1) % 3], c1, c2);
        consider(c1, c2);
      }
    }
  }
  const DVec3 gap = on_query - on_triangle;
  const double separation = glm::length(gap);
  Contact contact;
  contact.Distance = separation - query.Radius;
  const double side = glm::dot(query.Center - triangle.A, face_normal);
  // A core that crosses the face leaves no gap to point along; the face normal then serves, turned
  // to the side of the query's centre whichever way the triangle is wound.
  contact.Normal = UnitOr(gap, side >= 0.0 ? face_normal : -face_normal);
  contact.Point = on_triangle;
  // A level triangle met from above, inside its face.
  if (std::abs(face_normal.y) > 0.9999999 && contact.Normal.y > 0.9999999) contact.SurfaceY = on_triangle.y;
  return contact;
}

// Solves origin + t * direction = A + u * e1 + v * e2. `t` counts in lengths of `direction`, so it
// is a distance only when that has length 1.
std::optional<double> RayTriangle(const Triangle& triangle, DVec3 origin, DVec3 direction,
                                  double max_distance) {
  const DVec3 e1 = triangle.B - triangle.A;
  const DVec3 e2 = triangle.C - triangle.A;
  const DVec3 p = glm::cross(direction, e2);
  const double determinant = glm::dot(e1, p);
  // Near 0 the ray runs along the plane or the triangle has no area, which counts as a miss. The
  // sign is ignored, so both sides can be hit.
  if (std::abs(determinant) < 1e-300) return std::nullopt;
  const double inverse = 1.0 / determinant;
  const DVec3 s = origin - triangle.A;
  const double u = glm::dot(s, p) * inverse;
  if (u < 0.0 || u > 1.0) return std::nullopt;
  const DVec3 q = glm::cross(s, e1);
  const double v = glm::dot(direction, q) * inverse;
  if (v < 0.0 || u + v > 1.0) return std::nullopt;
  const double t = glm::dot(e2, q) * inverse;
  if (t < 0.0 || t > max_distance) return std::nullopt;
  return t;
}

}  // namespace vuldo::engine::geometry
