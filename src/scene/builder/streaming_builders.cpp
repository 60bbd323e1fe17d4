/*
 * Turns cells, diagonals, boxes and polygons into flat vertex and index lists, one builder for
 * drawing and one for collision. Both take the corners of walls and boxes from the same helpers,
 * so drawn and solid shapes start from the same coordinates. The visual builder keeps one vertex
 * list for all materials and a separate index list per material; the collision builder has a
 * single index list. Each quad appends its own four vertices and refers to them by their place in
 * the list, so vertices may only be appended, never removed or reordered.
 */
#include "scene/builder/streaming_builders.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"

namespace vuldo::VuldoWildernessStreamingGeometryV02 {
namespace {

// A to B is one edge and D to C the opposite one, which for walls is the upper edge. AddQuad
// splits the quad along A to C.
struct QuadCorners {
  PlanPoint A, B, C, D, Normal;
};

PlanPoint Add(PlanPoint p, PlanPoint q) { return {p[0] + q[0], p[1] + q[1], p[2] + q[2]}; }
PlanPoint Sub(PlanPoint p, PlanPoint q) { return {p[0] - q[0], p[1] - q[1], p[2] - q[2]}; }
PlanPoint Scale(PlanPoint p, float s) { return {p[0] * s, p[1] * s, p[2] * s}; }
PlanPoint Cross(PlanPoint p, PlanPoint q) {
  return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}

// The cell is centred on x and z and reaches half a unit each way. A and B are ordered so that the
// quad's front looks the way of the normal: NegativeX at x = 3, z = 5 lies at x = 2.5 and runs
// from z = 5.5 to 4.5. An unknown facing gives no value, and each caller raises its own error.
std::optional<QuadCorners> CardinalCorners(float x, float z, float y0, float y1, std::string_view facing) {
  const float lx = x - 0.5f, hx = x + 0.5f, lz = z - 0.5f, hz = z + 0.5f;
  if (facing == "NegativeX")
    return QuadCorners{{lx, y0, hz}, {lx, y0, lz}, {lx, y1, lz}, {lx, y1, hz}, {-1, 0, 0}};
  if (facing == "PositiveX")
    return QuadCorners{{hx, y0, lz}, {hx, y0, hz}, {hx, y1, hz}, {hx, y1, lz}, {1, 0, 0}};
  if (facing == "NegativeZ")
    return QuadCorners{{lx, y0, lz}, {hx, y0, lz}, {hx, y1, lz}, {lx, y1, lz}, {0, 0, -1}};
  if (facing == "PositiveZ")
    return QuadCorners{{hx, y0, hz}, {lx, y0, hz}, {lx, y1, hz}, {hx, y1, hz}, {0, 0, 1}};
  return std::nullopt;
}

// A right-handed diagonal runs from (-x, -z) to (+x, +z) of its cell, the other from (+x, -z) to
// (-x, +z).
QuadCorners DiagonalCorners(float x, float z, float y0, float y1, bool right_handed) {
  const PlanPoint a = right_handed ? PlanPoint{x - 0.5f, y0, z - 0.5f} : PlanPoint{x + 0.5f, y0, z - 0.5f};
  const PlanPoint b = right_handed ? PlanPoint{x + 0.5f, y0, z + 0.5f} : PlanPoint{x - 0.5f, y0, z + 0.5f};
  const PlanPoint c{b[0], y1, b[2]};
  const PlanPoint d{a[0], y1, a[2]};
  // Up crossed with along follows the same rule as the cardinal quads. A right-handed wall gets
  // about (0.707, 0, -0.707).
  PlanPoint normal = Cross(Sub(d, a), Sub(b, a));
  const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // A wall of no height has no direction; it gets a zero normal instead of a division by zero.
  normal = length <= 0.00001f ? PlanPoint{0, 0, 0} : Scale(normal, 1.0f / length);
  return {a, b, c, d, normal};
}

// The box's faces in their fixed order: +Z, -Z, -X, +X, then top and bottom.
std::vector<QuadCorners> BoxCorners(const PlanBox& box, bool caps) {
  // X and Z are the box's centre, while Bottom is its lower face and not its middle.
  const float lx = box.X - box.Width / 2, hx = box.X + box.Width / 2;
  const float lz = box.Z - box.Depth / 2, hz = box.Z + box.Depth / 2;
  const float y = box.Bottom, top = box.Bottom + box.Height;
  std::vector<QuadCorners> faces = {
      {{lx, y, hz}, {hx, y, hz}, {hx, top, hz}, {lx, top, hz}, {0, 0, 1}},
      {{hx, y, lz}, {lx, y, lz}, {lx, top, lz}, {hx, top, lz}, {0, 0, -1}},
      {{lx, y, lz}, {lx, y, hz}, {lx, top, hz}, {lx, top, lz}, {-1, 0, 0}},
      {{hx, y, hz}, {hx, y, lz}, {hx, top, lz}, {hx, top, hz}, {1, 0, 0}},
  };
  // The caps come last, so leaving them off does not shift the side numbers that the face bits
  // rely on.
  if (caps) {
    faces.push_back({{lx, top, lz}, {hx, top, lz}, {hx, top, hz}, {lx, top, hz}, {0, 1, 0}});
    faces.push_back({{lx, y, hz}, {hx, y, hz}, {hx, y, lz}, {lx, y, lz}, {0, -1, 0}});
  }
  return faces;
}

}  // namespace

// `face` must be exactly one bit, where bit i stands for entry i of the fixed order: 4 is the -X
// side. A combination of bits matches nothing and throws. The sides' corners come back in the
// order seen from inside, without the turn that AddBoxFaces applies.
BoxFaceCorners FaceOfBox(const PlanBox& box, BoxFace face) {
  const std::vector<QuadCorners> faces = BoxCorners(box, true);
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (face == (1u << i)) return {{faces[i].A, faces[i].B, faces[i].C, faces[i].D}, faces[i].Normal};
  Throw(ErrorKind::InvalidOperation, "WILDERNESS_STREAMING_BOX_FACE_INVALID");
}

// The first index is taken before the vertices are appended: with 8 vertices present, the
// triangles are 8, 10, 9 and 8, 11, 10. Reversing the corner order turns the quad's front around
// but leaves the given normal as it is.
void VisualGeometryBuilder::AddQuad(const SurfaceMaterialKey& key, PlanPoint a, PlanPoint b, PlanPoint c,
                                    PlanPoint d, PlanPoint normal, PlanUv ua, PlanUv ub, PlanUv uc,
                                    PlanUv ud) {
  std::vector<std::int32_t>& triangles = TrianglesByMaterial[key];
  const auto i = static_cast<std::int32_t>(Vertices.size());
  Vertices.insert(Vertices.end(), {a, b, c, d});
  Normals.insert(Normals.end(), {normal, normal, normal, normal});
  Uvs.insert(Uvs.end(), {ua, ub, uc, ud});
  triangles.insert(triangles.end(), {i, i + 2, i + 1, i, i + 3, i + 2});
}

// Faces up. The UVs run to the cell counts rather than to 1, so a texture that wraps repeats once
// per cell.
void VisualGeometryBuilder::AddHorizontalQuad(const SurfaceMaterialKey& key, float min_x, float max_x,
                                              float min_z, float max_z, float y, float width_cells,
                                              float height_cells) {
  AddQuad(key, {min_x, y, min_z}, {max_x, y, min_z}, {max_x, y, max_z}, {min_x, y, max_z}, {0, 1, 0}, {0, 0},
          {width_cells, 0}, {width_cells, height_cells}, {0, height_cells});
}

// A positive `end_overlap` both lengthens the quad at its two ends and sets it back by
// `inward_depth`; without an overlap the depth has no effect. For NegativeZ at the origin, a depth
// of 0.01 and an overlap of 0.02 move the plane from z = -0.5 to -0.49 and widen it to x from
// -0.52 to 0.52.
void VisualGeometryBuilder::AddCardinalQuad(const SurfaceMaterialKey& key, float x, float z, float bottom,
                                            float top, std::string_view facing, float inward_depth,
                                            float end_overlap) {
  std::optional<QuadCorners> q = CardinalCorners(x, z, bottom, top, facing);
  if (!q)
    Throw(ErrorKind::InvalidOperation, "WILDERNESS_STREAMING_CARDINAL_FACING_INVALID:" + std::string(facing));
  if (end_overlap > 0.0f) {
    const PlanPoint inward = Scale(q->Normal, -inward_depth);
    // Measured before any corner moves. It is one cell long, so the overlap is a fraction of a
    // cell.
    const PlanPoint along = Sub(q->B, q->A);
    q->A = Sub(Add(q->A, inward), Scale(along, end_overlap));
    q->D = Sub(Add(q->D, inward), Scale(along, end_overlap));
    q->B = Add(Add(q->B, inward), Scale(along, end_overlap));
    q->C = Add(Add(q->C, inward), Scale(along, end_overlap));
  }
  AddQuad(key, q->A, q->B, q->C, q->D, q->Normal);
}

// Covers `cells` neighbouring cells with one quad. (x, z) is the cell with the lowest coordinate,
// the run grows towards +x or +z, and there must be at least one cell.
void VisualGeometryBuilder::AddCardinalRun(const SurfaceMaterialKey& key, float x, float z,
                                           std::int32_t cells, float bottom, float top,
                                           std::string_view facing) {
  const bool along_x = facing == "NegativeZ" || facing == "PositiveZ";
  const float last = static_cast<float>(cells - 1);
  const std::optional<QuadCorners> first = CardinalCorners(x, z, bottom, top, facing);
  const std::optional<QuadCorners> end =
      CardinalCorners(along_x ? x + last : x, along_x ? z : z + last, bottom, top, facing);
  if (!first || !end)
    Throw(ErrorKind::InvalidOperation, "WILDERNESS_STREAMING_CARDINAL_FACING_INVALID:" + std::string(facing));
  // A cell's quad runs from A to B; the run's starts at the A of whichever end cell it runs away from.
  const PlanPoint along = Sub(first->B, first->A);
  const PlanPoint ahead = Sub(end->A, first->A);
  // NegativeX over 3 cells from z = 5: the first cell's edge runs towards -z, but the last cell
  // lies 2 units towards +z, so the product is -2. The quad then starts at the last cell's A, z =
  // 7.5, and ends at the first cell's B, z = 4.5. A single cell gives 0 and counts as forward.
  const bool forward = along[0] * ahead[0] + along[2] * ahead[2] >= 0.0f;
  const QuadCorners& from = forward ? *first : *end;
  const QuadCorners& to = forward ? *end : *first;
  const auto u = static_cast<float>(cells);
  AddQuad(key, from.A, to.B, to.C, from.D, from.Normal, {0, 0}, {u, 0}, {u, 1}, {0, 1});
}

void VisualGeometryBuilder::AddDiagonalQuad(const SurfaceMaterialKey& key, float x, float z, float bottom,
                                            float top, bool right_handed) {
  const QuadCorners q = DiagonalCorners(x, z, bottom, top, right_handed);
  AddQuad(key, q.A, q.B, q.C, q.D, q.Normal);
}

// The bits of `left_out` follow the same numbering as FaceOfBox. Without caps, bits 4 and 5 have
// nothing to act on and the top and bottom keys go unused.
void VisualGeometryBuilder::AddBoxFaces(const SurfaceMaterialKey& side, const SurfaceMaterialKey& top,
                                        const SurfaceMaterialKey& bottom, const PlanBox& box, bool caps,
                                        std::uint8_t left_out) {
  const std::vector<QuadCorners> faces = BoxCorners(box, caps);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if ((left_out & (1u << i)) != 0) continue;
    const SurfaceMaterialKey& key = i < 4 ? side : i == 4 ? top : bottom;
    AddQuad(key, faces[i].A, faces[i].B, faces[i].C, faces[i].D, faces[i].Normal);
    if (i >= 4) continue;
    // A side's corners are listed as seen from inside; its triangles turn to face out, as the caps' do.
    std::vector<std::int32_t>& triangles = TrianglesByMaterial[key];
    const auto end = triangles.end();
    // Works on the six indexes AddQuad has just appended, so nothing may be added under this key
    // in between. It turns i, i+2, i+1, i, i+3, i+2 into i, i+1, i+2, i, i+2, i+3.
    std::swap(end[-5], end[-4]);
    std::swap(end[-2], end[-1]);
  }
}

// Expects a flat convex outline, with `uvs` and `on_side` matching `points` one to one. A non-zero
// `on_side` marks a point lying along a straight side rather than at a corner.
void VisualGeometryBuilder::AddPolygon(const SurfaceMaterialKey& key, std::span<const PlanPoint> points,
                                       std::span<const PlanUv> uvs, std::span<const std::uint8_t> on_side,
                                       PlanPoint normal) {
  const std::size_t n = points.size();
  std::vector<std::int32_t>& triangles = TrianglesByMaterial[key];
  const auto first = static_cast<std::int32_t>(Vertices.size());
  Vertices.insert(Vertices.end(), points.begin(), points.end());
  Normals.insert(Normals.end(), n, normal);
  Uvs.insert(Uvs.end(), uvs.begin(), uvs.end());
  // The order round the polygon faces the normal or away from it; each triangle is turned to face it.
  std::vector<std::size_t> corners;
  // Points along a side could make three points in a line, whose cross product is zero and shows
  // no direction. Real corners avoid that.
  for (std::size_t i = 0; i < n && corners.size() < 3; ++i)
    if (!on_side[i]) corners.push_back(i);
  RequireOperation(corners.size() == 3, "WILDERNESS_STREAMING_POLYGON_INVALID");
  const PlanPoint& o = points[corners[0]];
  const PlanPoint turn = Cross(Sub(points[corners[1]], o), Sub(points[corners[2]], o));
  // A square listed as in AddHorizontalQuad gives a product pointing down against a normal
  // pointing up, so it counts as reversed and its triangles come out wound as AddQuad winds them.
  const bool reversed = turn[0] * normal[0] + turn[1] * normal[1] + turn[2] * normal[2] < 0.0f;
  const auto triangle = [&](std::int32_t p, std::int32_t q, std::int32_t r) {
    if (reversed) std::swap(q, r);
    triangles.insert(triangles.end(), {p, q, r});
  };
  for (std::size_t c = 0; c < n; ++c) {
    // A fan needs a corner whose two neighbours are corners as well. With a side point next to it,
    // the first or last triangle would lie along that side and have no area. Five points with only
    // number 2 on a side fan out from 0 as (0, 1, 2), (0, 2, 3), (0, 3, 4), before any turning.
    if (on_side[c] || on_side[(c + 1) % n] || on_side[(c + n - 1) % n]) continue;
    for (std::size_t i = 1; i + 1 < n; ++i)
      triangle(first + static_cast<std::int32_t>(c), first + static_cast<std::int32_t>((c + i) % n),
               first + static_cast<std::int32_t>((c + i + 1) % n));
    return;
  }
  // No corner qualifies, so the triangles meet at an added middle vertex instead. Only corners
  // enter the average, and the check above guarantees at least three, so the count is never zero.
  // A square with a point on each side gets 8 triangles and one extra vertex.
  PlanPoint centre{0, 0, 0};
  PlanUv centre_uv{0, 0};
  float count = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (on_side[i]) continue;
    centre = Add(centre, points[i]);
    centre_uv = {centre_uv[0] + uvs[i][0], centre_uv[1] + uvs[i][1]};
    count += 1.0f;
  }
  const auto middle = static_cast<std::int32_t>(Vertices.size());
  Vertices.push_back(Scale(centre, 1.0f / count));
  Normals.push_back(normal);
  Uvs.push_back({centre_uv[0] / count, centre_uv[1] / count});
  for (std::size_t i = 0; i < n; ++i)
    triangle(middle, first + static_cast<std::int32_t>(i), first + static_cast<std::int32_t>((i + 1) % n));
}

void VisualGeometryBuilder::AddCrossedBillboard(const SurfaceMaterialKey& key, float x, float bottom, float z,
                                                float width, float height) {
  const float half = width / 2, top = bottom + height;
  // Notes where this billboard's 12 indexes begin in the material's list, so it must run before
  // the two quads are added.
  CrossedBillboardsByMaterial[key].push_back(static_cast<std::int32_t>(TrianglesByMaterial[key].size()));
  AddQuad(key, {x - half, bottom, z}, {x + half, bottom, z}, {x + half, top, z}, {x - half, top, z},
          {0, 0, 1});
  AddQuad(key, {x, bottom, z - half}, {x, bottom, z + half}, {x, top, z + half}, {x, top, z - half},
          {1, 0, 0});
}

// The back side reuses the same four vertices with the order reversed, so a two-sided quad costs
// six more indexes and no more vertices.
void CollisionGeometryBuilder::AddQuad(bool two_sided, PlanPoint a, PlanPoint b, PlanPoint c, PlanPoint d) {
  const auto i = static_cast<std::int32_t>(Vertices.size());
  Vertices.insert(Vertices.end(), {a, b, c, d});
  Triangles.insert(Triangles.end(), {i, i + 2, i + 1, i, i + 3, i + 2});
  if (two_sided) Triangles.insert(Triangles.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void CollisionGeometryBuilder::AddHorizontalQuad(float min_x, float max_x, float min_z, float max_z,
                                                 float y) {
  AddQuad(true, {min_x, y, min_z}, {max_x, y, min_z}, {max_x, y, max_z}, {min_x, y, max_z});
}

// Takes the plain cell edge, without the setback and overlap that the visual quad can have, and
// reports an unknown facing under its own code.
void CollisionGeometryBuilder::AddCardinalQuad(float x, float z, float bottom, float top,
                                               std::string_view facing) {
  const std::optional<QuadCorners> q = CardinalCorners(x, z, bottom, top, facing);
  if (!q)
    Throw(ErrorKind::InvalidOperation, "WILDERNESS_STREAMING_COLLIDER_FACING_INVALID:" + std::string(facing));
  AddQuad(true, q->A, q->B, q->C, q->D);
}

void CollisionGeometryBuilder::AddDiagonalQuad(float x, float z, float bottom, float top, bool right_handed) {
  const QuadCorners q = DiagonalCorners(x, z, bottom, top, right_handed);
  AddQuad(true, q.A, q.B, q.C, q.D);
}

// Takes all six faces, caps included, each one-sided: 24 vertices and 36 indexes per box.
void CollisionGeometryBuilder::AddBox(const PlanBox& box) {
  for (const QuadCorners& face : BoxCorners(box, true)) AddQuad(false, face.A, face.B, face.C, face.D);
}

}  // namespace vuldo::VuldoWildernessStreamingGeometryV02
