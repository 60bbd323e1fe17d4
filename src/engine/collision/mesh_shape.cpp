/*
 * Copies the triangles of a mesh into a flat list of corners, files them in a grid of cells, and
 * finds which groups of connected triangles enclose a volume. The constructor does it all, in an
 * order that matters: the bounds give the cell sizes, which `CellRange` needs before any triangle
 * can be filed. The corners are copies, so `revision_` records which state of the mesh they came
 * from.
 */
#include "engine/collision/mesh_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace vuldo::engine {
namespace {

// About this many triangles to a cell.
constexpr double kTrianglesPerCell = 2.0;

}  // namespace

MeshShape::MeshShape(const Mesh& mesh) : revision_(mesh.Revision()) {
  const auto& positions = mesh.Positions();
  // Runs parallel to `corners_` and keeps which vertex each corner was, since `FindClosedParts`
  // joins triangles by index and not by position.
  std::vector<std::uint32_t> indexes;
  for (std::size_t s = 0; s < mesh.SubmeshCount(); ++s) {
    const Submesh& submesh = mesh.GetSubmesh(s);
    if (submesh.Kind != Topology::Triangles) continue;
    for (const std::uint32_t index : submesh.Indexes) {
      corners_.push_back(positions[index]);
      indexes.push_back(index);
    }
  }
  // Two equal starts describe one cell that lists nothing.
  if (corners_.empty()) {
    cell_starts_.assign(2, 0);
    return;
  }
  bounds_ = {corners_.front(), corners_.front()};
  for (const Vec3& p : corners_) bounds_.Encapsulate(p);

  // Cubic cells sized for a few triangles each, counted across the widest two axes for a flat mesh (which
  // gets one layer) and across the volume for a solid one.
  const Vec3 size = bounds_.Size();
  const std::size_t triangles = TriangleCount();
  const double cells_wanted = std::max(1.0, static_cast<double>(triangles) / kTrianglesPerCell);
  float dims[3] = {size.x, size.y, size.z};
  std::sort(dims, dims + 3);
  // The larger edge wins. A flat 10 by 10 mesh of 200 triangles wants 100 cells; its volume is 0,
  // so the area gives an edge of 1 and a grid of 10 by 1 by 10. A 10-unit cube of 2000 wants 1000
  // cells, and there the volume gives 1 against 0.32 from the area.
  const double area = std::max(1e-6, static_cast<double>(dims[1]) * dims[2]);
  const double volume = area * dims[0];
  const float edge =
      static_cast<float>(std::max({1e-3, std::sqrt(area / cells_wanted), std::cbrt(volume / cells_wanted)}));
  const auto count = [edge](float extent) {
    return std::clamp(static_cast<int>(std::ceil(extent / edge)), 1, 512);
  };
  cells_x_ = count(size.x);
  cells_y_ = count(size.y);
  cells_z_ = count(size.z);
  cell_size_ = {size.x / cells_x_, size.y / cells_y_, size.z / cells_z_};

  const std::size_t cell_count = static_cast<std::size_t>(cells_x_) * cells_y_ * cells_z_;
  std::vector<std::uint32_t> counts(cell_count + 1, 0);
  // Goes by the triangle's bounding box, so a triangle can be listed in several cells, even in
  // some that it does not touch.
  const auto for_each_cell = [this](std::size_t triangle, auto&& f) {
    Bounds box{corners_[triangle * 3], corners_[triangle * 3]};
    box.Encapsulate(corners_[triangle * 3 + 1]);
    box.Encapsulate(corners_[triangle * 3 + 2]);
    int low[3], high[3];
    CellRange(box, low, high);
    for (int z = low[2]; z <= high[2]; ++z)
      for (int y = low[1]; y <= high[1]; ++y)
        for (int x = low[0]; x <= high[0]; ++x)
          f((static_cast<std::size_t>(z) * cells_y_ + y) * cells_x_ + x);
  };
  for (std::size_t t = 0; t < triangles; ++t) for_each_cell(t, [&](std::size_t cell) { ++counts[cell + 1]; });
  // Turns counts into starts: cells holding 2, 0 and 1 triangles go from 0, 2, 0, 1 to 0, 2, 2, 3,
  // and cell i lists the range from start i up to start i + 1.
  for (std::size_t i = 1; i <= cell_count; ++i) counts[i] += counts[i - 1];
  // Copied before the filling below, which moves each entry of `counts` along as its write
  // position.
  cell_starts_ = counts;
  cell_triangles_.resize(counts[cell_count]);
  for (std::size_t t = 0; t < triangles; ++t)
    for_each_cell(t,
                  [&](std::size_t cell) { cell_triangles_[counts[cell]++] = static_cast<std::uint32_t>(t); });
  visit_marks_.assign(triangles, 0);
  FindClosedParts(indexes, positions.size());
}

// Parts are groups joined through shared vertex indexes, found by union-find. Corners at the same
// place under different indexes do not join.
void MeshShape::FindClosedParts(const std::vector<std::uint32_t>& indexes, std::size_t vertex_count) {
  const std::size_t triangles = TriangleCount();
  std::vector<std::uint32_t> root(vertex_count);
  std::iota(root.begin(), root.end(), 0u);
  const auto find = [&root](std::uint32_t v) {
    while (root[v] != v) v = root[v] = root[root[v]];
    return v;
  };
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::uint32_t a = find(indexes[t * 3]);
    root[find(indexes[t * 3 + 1])] = a;
    root[find(indexes[t * 3 + 2])] = a;
  }
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::uint32_t> part_of_root(vertex_count, kNone);
  triangle_parts_.resize(triangles);
  std::uint32_t parts = 0;
  for (std::size_t t = 0; t < triangles; ++t) {
    std::uint32_t& part = part_of_root[find(indexes[t * 3])];
    if (part == kNone) part = parts++;
    triangle_parts_[t] = part;
  }

  const auto edge = [&indexes](std::size_t t, int k) {
    const std::uint64_t a = indexes[t * 3 + k];
    const std::uint64_t b = indexes[t * 3 + (k + 1) % 3];
    return std::pair{(a << 32) | b, (b << 32) | a};
  };
  std::vector<std::uint64_t> edges;
  edges.reserve(triangles * 3);
  for (std::size_t t = 0; t < triangles; ++t)
    for (int k = 0; k < 3; ++k) edges.push_back(edge(t, k).first);
  std::sort(edges.begin(), edges.end());
  const auto uses = [&edges](std::uint64_t key) {
    const auto [low, high] = std::equal_range(edges.begin(), edges.end(), key);
    return high - low;
  };
  std::vector<bool> closed(parts, true);
  std::vector<double> volume(parts, 0.0);
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::uint32_t part = triangle_parts_[t];
    for (int k = 0; k < 3 && closed[part]; ++k) {
      const auto [forward, backward] = edge(t, k);
      // Closed means that each directed edge occurs once and its reverse once. A hole has no
      // reverse, neighbours wound against each other repeat a direction, and a triangle that uses
      // a vertex twice has an edge equal to its own reverse.
      if (forward == backward || uses(forward) != 1 || uses(backward) != 1) closed[part] = false;
    }
    const DVec3 a(corners_[t * 3]), b(corners_[t * 3 + 1]), c(corners_[t * 3 + 2]);
    // Adds up to six times the signed volume of a closed part, wherever the origin lies; only the
    // sign is used. It is positive when the triangles run counter-clockwise seen from outside.
    volume[part] += glm::dot(a, glm::cross(b, c));
  }
  part_facing_.assign(parts, 0);
  bool any = false;
  for (std::uint32_t p = 0; p < parts; ++p) {
    if (!closed[p] || volume[p] == 0.0) continue;
    part_facing_[p] = volume[p] > 0.0 ? 1 : -1;
    any = true;
  }
  if (!any) {
    // Swapping with an empty vector gives the memory back, where `clear` would keep the capacity
    // that `Bytes` counts.
    std::vector<std::uint32_t>().swap(triangle_parts_);
    std::vector<std::int8_t>().swap(part_facing_);
  }
}

void MeshShape::CellRange(const Bounds& local, int (&low)[3], int (&high)[3]) const {
  const int dims[3] = {cells_x_, cells_y_, cells_z_};
  for (int axis = 0; axis < 3; ++axis) {
    const float size = cell_size_[axis];
    const auto cell_of = [&](float v) {
      // A flat axis has cells of size 0 and just one layer, so nothing may be divided by it.
      if (!(size > 0.0f)) return 0;
      const float cell = std::floor((v - bounds_.Min[axis]) / size);
      // Clamped while still a float, as converting a value too large for an int is undefined. With
      // a minimum of 0 and five cells of size 2, 10 gives 5 and becomes 4, and -3 becomes 0; an
      // area outside the bounds thus still gets the border cells.
      return static_cast<int>(std::clamp(cell, 0.0f, static_cast<float>(dims[axis] - 1)));
    };
    low[axis] = cell_of(local.Min[axis]);
    high[axis] = cell_of(local.Max[axis]);
  }
}

std::size_t MeshShape::Bytes() const {
  return sizeof(MeshShape) + corners_.capacity() * sizeof(Vec3) +
         (cell_starts_.capacity() + cell_triangles_.capacity() + visit_marks_.capacity() +
          triangle_parts_.capacity()) *
             sizeof(std::uint32_t) +
         part_facing_.capacity();
}

}  // namespace vuldo::engine
