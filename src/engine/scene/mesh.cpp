/*
 * Holds mesh geometry, builds the stock shapes and keeps process-wide tallies of meshes, bytes and
 * edits. The setters check their arguments against the data already held before they store
 * anything, so positions go in before the texture coordinates and indexes that refer to them. A
 * setter ends by raising the revision and calling `Changed`, which brings the tallies up to date.
 * The shape builders fill three plain arrays and pass them through those same setters by way of
 * `MakeMesh`.
 */
#include "engine/scene/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "base/error.h"

namespace vuldo::engine {
namespace {

// These three are independent tallies that publish no other data, so relaxed ordering is enough
// for them.
std::atomic<std::size_t> live_meshes{0};
std::atomic<std::size_t> live_mesh_bytes{0};
std::atomic<std::uint64_t> mesh_edits{0};

// Gives the number of positions that the indexes need, one past the highest of them: indexes 0, 2
// and 5 give 6. The `any` flag tells a lone index 0, which needs one position, from no indexes at
// all, which need none.
std::uint32_t HighestIndex(const std::vector<Submesh>& submeshes) {
  std::uint32_t highest = 0;
  bool any = false;
  for (const Submesh& submesh : submeshes) {
    for (const std::uint32_t index : submesh.Indexes) {
      highest = any ? std::max(highest, index) : index;
      any = true;
    }
  }
  return any ? highest + 1 : 0;
}

// Around the vertices of each part of `submesh`.
void BoundParts(Submesh& submesh, const std::vector<Vec3>& positions) {
  // Rebuilds the boxes from nothing. With `Parts` {6, 12} and 18 indexes, the ranges are [0, 6),
  // [6, 12) and [12, 18). Each range must hold at least one index, and each index must be below
  // the number of positions; the callers check both beforehand, since nothing is checked here.
  submesh.PartBounds.clear();
  if (submesh.Parts.empty()) return;
  for (std::size_t part = 0; part <= submesh.Parts.size(); ++part) {
    const std::size_t first = part == 0 ? 0 : submesh.Parts[part - 1];
    const std::size_t end = part == submesh.Parts.size() ? submesh.Indexes.size() : submesh.Parts[part];
    Bounds bounds{positions[submesh.Indexes[first]], positions[submesh.Indexes[first]]};
    for (std::size_t at = first + 1; at < end; ++at) bounds.Encapsulate(positions[submesh.Indexes[at]]);
    submesh.PartBounds.push_back(bounds);
  }
}

}  // namespace

Mesh::Mesh() {
  live_meshes.fetch_add(1, std::memory_order_relaxed);
  // Even an empty mesh counts its own `sizeof(Mesh)` toward the bytes, and making one raises the
  // edit tally.
  Changed();
}

// The revision and `counted_bytes_` are left out of the copy: the new mesh starts at revision 1
// with nothing counted yet, and `Changed` then adds its full size.
Mesh::Mesh(const Mesh& other)
    : positions_(other.positions_), uvs_(other.uvs_), submeshes_(other.submeshes_), bounds_(other.bounds_) {
  live_meshes.fetch_add(1, std::memory_order_relaxed);
  Changed();
}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  positions_ = other.positions_;
  uvs_ = other.uvs_;
  submeshes_ = other.submeshes_;
  bounds_ = other.bounds_;
  // Raises this mesh's own revision instead of taking over the other's, which could equal the
  // number a renderer last saw here and so hide the change.
  ++revision_;
  Changed();
  return *this;
}

Mesh::~Mesh() {
  live_meshes.fetch_sub(1, std::memory_order_relaxed);
  // Takes back exactly the amount last added for this mesh, so the total stays balanced.
  live_mesh_bytes.fetch_sub(counted_bytes_, std::memory_order_relaxed);
}

std::size_t Mesh::Bytes() const {
  // Capacities are counted, not sizes, because memory that a vector has reserved is held whether
  // it is used or not.
  std::size_t bytes = sizeof(Mesh) + positions_.capacity() * sizeof(Vec3) + uvs_.capacity() * sizeof(Vec2) +
                      submeshes_.capacity() * sizeof(Submesh);
  for (const Submesh& submesh : submeshes_)
    bytes += submesh.Indexes.capacity() * sizeof(std::uint32_t) +
             submesh.Parts.capacity() * sizeof(std::uint32_t) +
             submesh.PartBounds.capacity() * sizeof(Bounds);
  return bytes;
}

std::uint64_t Mesh::Edits() { return mesh_edits.load(std::memory_order_relaxed); }

void Mesh::Changed() {
  mesh_edits.fetch_add(1, std::memory_order_relaxed);
  const std::size_t bytes = Bytes();
  // The new size is added before the old one is taken off, so the unsigned total never dips below
  // the true sum for another thread to read. `counted_bytes_` remembers what this mesh has
  // contributed.
  live_mesh_bytes.fetch_add(bytes, std::memory_order_relaxed);
  live_mesh_bytes.fetch_sub(counted_bytes_, std::memory_order_relaxed);
  counted_bytes_ = bytes;
}

void Mesh::SetPositions(std::vector<Vec3> positions) {
  // Shrinking below what a submesh refers to is refused, so replace or drop the submeshes first.
  RequireArgument(positions.size() >= HighestIndex(submeshes_), "positions", "MESH_INDEX_PAST_POSITIONS");
  // While texture coordinates are present the count must stay the same. To go from 4 positions to
  // 8, call `SetUvs` with an empty vector, then this, then `SetUvs` with 8. An empty list is let
  // through, and it drops the coordinates too.
  RequireArgument(uvs_.empty() || uvs_.size() == positions.size() || positions.empty(), "positions",
                  "MESH_UV_COUNT_MISMATCH");
  positions_ = std::move(positions);
  if (positions_.empty()) uvs_.clear();
  bounds_ = {};
  if (!positions_.empty()) {
    // The box starts at the first position, not at zero; otherwise a mesh far from the origin
    // would get a box stretched to reach it.
    bounds_ = {positions_.front(), positions_.front()};
    for (const Vec3& p : positions_) bounds_.Encapsulate(p);
  }
  // The part boxes are derived from the positions, so they would be stale without this.
  for (Submesh& submesh : submeshes_) BoundParts(submesh, positions_);
  ++revision_;
  Changed();
}

void Mesh::SetUvs(std::vector<Vec2> uvs) {
  RequireArgument(uvs.empty() || uvs.size() == positions_.size(), "uvs", "MESH_UV_COUNT_MISMATCH");
  uvs_ = std::move(uvs);
  ++revision_;
  Changed();
}

const Submesh& Mesh::GetSubmesh(std::size_t index) const {
  RequireInRange(index < submeshes_.size(), "index");
  return submeshes_[index];
}

// Passes an empty part list, which also discards any parts the submesh had before.
void Mesh::SetSubmesh(std::size_t index, Topology kind, std::vector<std::uint32_t> indexes) {
  SetSubmesh(index, kind, std::move(indexes), {});
}

void Mesh::SetSubmesh(std::size_t index, Topology kind, std::vector<std::uint32_t> indexes,
                      std::vector<std::uint32_t> parts) {
  const std::size_t group = kind == Topology::Triangles ? 3 : 2;
  RequireArgument(indexes.size() % group == 0, "indexes", "MESH_INDEX_COUNT_NOT_WHOLE_PRIMITIVES");
  for (const std::uint32_t i : indexes)
    RequireArgument(i < positions_.size(), "indexes", "MESH_INDEX_PAST_POSITIONS");
  // Strict ascent from 0 keeps every part non-empty, as `BoundParts` needs. For triangles with 12
  // indexes, {3, 9} passes, while {0}, {6, 6}, {4} and {12} are refused.
  for (std::size_t p = 0; p < parts.size(); ++p)
    RequireArgument(
        parts[p] > (p == 0 ? 0 : parts[p - 1]) && parts[p] < indexes.size() && parts[p] % group == 0, "parts",
        "MESH_PART_NOT_WITHIN_SUBMESH");
  // Index 2 on a mesh without submeshes also creates 0 and 1, empty. Growing may move the storage,
  // so a reference from `GetSubmesh` must not be kept across this call.
  if (submeshes_.size() <= index) submeshes_.resize(index + 1);
  submeshes_[index] = {kind, std::move(indexes), std::move(parts), {}};
  BoundParts(submeshes_[index], positions_);
  ++revision_;
  Changed();
}

void Mesh::SetSubmeshCount(std::size_t count) {
  // Shrinking drops submeshes from the end along with their claim on positions; growing appends
  // empty triangle submeshes.
  submeshes_.resize(count);
  ++revision_;
  Changed();
}

namespace {

// Adds one face of four corners: `center` its middle, `right` and `up` half its sides as a viewer in front of
// it sees them. Clockwise for that viewer is bottom left, top left, top right.
void AddFace(std::vector<Vec3>& positions, std::vector<Vec2>& uvs, std::vector<std::uint32_t>& indexes,
             Vec3 center, Vec3 right, Vec3 up) {
  // Taken before the insert, so it is the index of the face's bottom left corner. With 4 positions
  // already present, the indexes added are 4, 7, 6 and 4, 6, 5.
  const auto first = static_cast<std::uint32_t>(positions.size());
  positions.insert(positions.end(),
                   {center - right - up, center + right - up, center + right + up, center - right + up});
  uvs.insert(uvs.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
  indexes.insert(indexes.end(), {first, first + 3, first + 2, first, first + 2, first + 1});
}

std::shared_ptr<Mesh> MakeMesh(std::vector<Vec3> positions, std::vector<Vec2> uvs,
                               std::vector<std::uint32_t> indexes) {
  auto mesh = std::make_shared<Mesh>();
  // The order matters: both the coordinate count and the indexes are checked against the
  // positions.
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmesh(0, Topology::Triangles, std::move(indexes));
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::UnitCube() {
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  // For a face with outward normal n seen from outside, with up u: right = u x (-n), our handedness.
  const struct {
    Vec3 Normal;
    Vec3 Up;
  } faces[] = {{kForward, kUp}, {-kForward, kUp}, {kRight, kUp},
               {-kRight, kUp},  {kUp, kForward},  {-kUp, kForward}};
  for (const auto& face : faces) {
    // Each face adds its own four corners, 24 in all, because neighbouring faces need different
    // texture coordinates at a shared corner.
    const Vec3 right = glm::cross(face.Up, -face.Normal);
    AddFace(positions, uvs, indexes, face.Normal * 0.5f, right * 0.5f, face.Up * 0.5f);
  }
  return MakeMesh(std::move(positions), std::move(uvs), std::move(indexes));
}

std::shared_ptr<Mesh> Mesh::UnitQuad() {
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  AddFace(positions, uvs, indexes, Vec3(0.0f), kRight * 0.5f, kUp * 0.5f);
  return MakeMesh(std::move(positions), std::move(uvs), std::move(indexes));
}

std::shared_ptr<Mesh> Mesh::Plane(float edge) {
  // Written as a positive test, this refuses NaN as well as zero and negative edges.
  RequireArgument(edge > 0.0f, "edge", "MESH_PLANE_EDGE_NOT_POSITIVE");
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  // The same cross product as in `UnitCube`, with `kUp` as the normal and `kForward` as the up
  // side.
  AddFace(positions, uvs, indexes, Vec3(0.0f), glm::cross(kForward, -kUp) * (edge * 0.5f),
          kForward * (edge * 0.5f));
  return MakeMesh(std::move(positions), std::move(uvs), std::move(indexes));
}

namespace {

// The point of longitude `angle` (radians, 0 on +z, growing toward +x) at `radius` from the y axis.
Vec3 Around(float angle, float radius, float y) {
  return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

// Two triangles of the corners as a viewer in front of them sees them.
void AddQuad(std::vector<std::uint32_t>& indexes, std::uint32_t bottom_left, std::uint32_t bottom_right,
             std::uint32_t top_right, std::uint32_t top_left) {
  // Winds the same way as `AddFace`, but over corners that already exist and may be shared with
  // neighbouring quads.
  indexes.insert(indexes.end(), {bottom_left, top_left, top_right, bottom_left, top_right, bottom_right});
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  RequireArgument(segments >= 3, "segments", "MESH_SEGMENTS_TOO_FEW");
  constexpr float kRadius = 0.5f;
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  // The side: a ring of corners at the bottom and the top, the seam repeated for its texture coordinates.
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float angle = u * 2.0f * std::numbers::pi_v<float>;
    positions.push_back(Around(angle, kRadius, -1.0f));
    positions.push_back(Around(angle, kRadius, 1.0f));
    uvs.insert(uvs.end(), {{u, 0.0f}, {u, 1.0f}});
  }
  // Seen from outside, the larger angle lies to the left.
  for (int s = 0; s < segments; ++s) {
    // Column `s` holds its bottom corner at 2s and its top at 2s + 1, so `a + 2` and `a + 3` are
    // the next column's. The repeated seam column makes that valid for the last segment too.
    const auto a = static_cast<std::uint32_t>(s * 2);
    AddQuad(indexes, a + 2, a, a + 1, a + 3);
  }
  // The caps: a centre and a ring each.
  for (const float y : {-1.0f, 1.0f}) {
    // Read before the centre is pushed, so the ring begins at `centre + 1`.
    const auto centre = static_cast<std::uint32_t>(positions.size());
    positions.push_back({0.0f, y, 0.0f});
    uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s < segments; ++s) {
      const float angle =
          static_cast<float>(s) / static_cast<float>(segments) * 2.0f * std::numbers::pi_v<float>;
      positions.push_back(Around(angle, kRadius, y));
      // Maps the cap to the circle that just fits the texture: angle 0 lands at (0.5, 1).
      uvs.push_back({0.5f + std::sin(angle) * 0.5f, 0.5f + std::cos(angle) * 0.5f});
    }
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t here = centre + 1 + static_cast<std::uint32_t>(s);
      // The cap's ring has no repeated seam, so the last segment wraps: with 24 segments, `s` = 23
      // joins back to `centre + 1`.
      const std::uint32_t next = centre + 1 + static_cast<std::uint32_t>((s + 1) % segments);
      // From above the angle grows clockwise; from below the other way round.
      if (y > 0.0f)
        indexes.insert(indexes.end(), {centre, here, next});
      else
        indexes.insert(indexes.end(), {centre, next, here});
    }
  }
  return MakeMesh(std::move(positions), std::move(uvs), std::move(indexes));
}

std::shared_ptr<Mesh> Mesh::Sphere(int rings, int segments) {
  RequireArgument(rings >= 2, "rings", "MESH_RINGS_TOO_FEW");
  RequireArgument(segments >= 3, "segments", "MESH_SEGMENTS_TOO_FEW");
  constexpr float kRadius = 0.5f;
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  // One more than the segments, for the seam; this is the step from a corner to the one above it.
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  // Rows of corners from the south pole to the north, each with the seam repeated.
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float latitude = (v - 0.5f) * std::numbers::pi_v<float>;
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      positions.push_back(Around(u * 2.0f * std::numbers::pi_v<float>, std::cos(latitude) * kRadius,
                                 std::sin(latitude) * kRadius));
      uvs.push_back({u, v});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // With 24 segments there are 25 columns, so band 1, segment 2 has its bottom corner at 27
      // and its top at 52.
      const std::uint32_t bottom = static_cast<std::uint32_t>(r) * columns + static_cast<std::uint32_t>(s);
      const std::uint32_t top = bottom + columns;
      // The bands at the poles are fans: their corners at the pole coincide.
      if (r == 0)
        indexes.insert(indexes.end(), {bottom, top + 1, top});
      else if (r == rings - 1)
        indexes.insert(indexes.end(), {bottom + 1, top, bottom});
      else
        AddQuad(indexes, bottom + 1, bottom, top, top + 1);
    }
  return MakeMesh(std::move(positions), std::move(uvs), std::move(indexes));
}

// The two loads are separate, so while other threads make or change meshes the pair may not
// describe one single moment.
MeshCount LiveMeshes() {
  return {live_meshes.load(std::memory_order_relaxed), live_mesh_bytes.load(std::memory_order_relaxed)};
}

}  // namespace vuldo::engine
