// The collision form of a mesh: its triangles in a uniform grid over the mesh's own space.
//
// Built once for each revision of a mesh and shared by every collider that uses that mesh; the collision
// world keeps the cache. A wilderness floor of 32,768 triangles or more is looked up cell by cell, never
// whole.
//
// Triangles joined through shared vertex numbers form a part. A part is closed when each of its edges is
// used once in each direction, as by the twelve triangles of a box over eight vertices; its winding (outward
// or inward) comes from the sign of its volume. Faces that merely touch at equal positions join nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/mesh.h"

namespace vuldo::engine {

class MeshShape {
 public:
  explicit MeshShape(const Mesh& mesh);

  std::uint64_t Revision() const { return revision_; }
  const Bounds& LocalBounds() const { return bounds_; }
  std::size_t TriangleCount() const { return corners_.size() / 3; }
  // Corners of triangle `index` in the mesh's space.
  const Vec3* Corners(std::size_t index) const { return &corners_[index * 3]; }
  // Calls `visit(index)` once for each triangle whose cell box meets `local` (in the mesh's space).
  template <typename F>
  void VisitTriangles(const Bounds& local, F&& visit) const;
  std::size_t Bytes() const;

  bool HasClosedParts() const { return !part_facing_.empty(); }
  // The part of triangle `index`; only meaningful when the mesh has closed parts.
  std::uint32_t PartOf(std::size_t index) const { return triangle_parts_[index]; }
  // 1 when the part is closed and (B - A) x (C - A) of its triangles points out of it, -1 when closed and
  // wound inward, 0 when open.
  int PartFacing(std::uint32_t part) const { return part_facing_[part]; }

 private:
  std::uint64_t revision_;
  Bounds bounds_;
  std::vector<Vec3> corners_;
  Vec3 cell_size_{1.0f};
  int cells_x_ = 1, cells_y_ = 1, cells_z_ = 1;
  // Triangles of cell i are cell_triangles_[cell_starts_[i] .. cell_starts_[i + 1]).
  std::vector<std::uint32_t> cell_starts_;
  std::vector<std::uint32_t> cell_triangles_;
  mutable std::vector<std::uint32_t> visit_marks_;
  mutable std::uint32_t visit_mark_ = 0;
  // Empty both when no part is closed.
  std::vector<std::uint32_t> triangle_parts_;
  std::vector<std::int8_t> part_facing_;
  void FindClosedParts(const std::vector<std::uint32_t>& indexes, std::size_t vertex_count);
  void CellRange(const Bounds& local, int (&low)[3], int (&high)[3]) const;
};

template <typename F>
void MeshShape::VisitTriangles(const Bounds& local, F&& visit) const {
  if (corners_.empty() || !local.Intersects(bounds_)) return;
  int low[3], high[3];
  CellRange(local, low, high);
  if (++visit_mark_ == 0) {
    std::fill(visit_marks_.begin(), visit_marks_.end(), 0u);
    visit_mark_ = 1;
  }
  for (int z = low[2]; z <= high[2]; ++z) {
    for (int y = low[1]; y <= high[1]; ++y) {
      for (int x = low[0]; x <= high[0]; ++x) {
        const std::size_t cell = (static_cast<std::size_t>(z) * cells_y_ + y) * cells_x_ + x;
        for (std::uint32_t i = cell_starts_[cell]; i < cell_starts_[cell + 1]; ++i) {
          const std::uint32_t triangle = cell_triangles_[i];
          if (visit_marks_[triangle] == visit_mark_) continue;
          visit_marks_[triangle] = visit_mark_;
          visit(static_cast<std::size_t>(triangle));
        }
      }
    }
  }
}

}  // namespace vuldo::engine
