#include "engine/render/draw_list.h"

#include <algorithm>
#include <numeric>

#include "engine/scene/camera.h"

namespace vuldo::engine {
namespace {

struct SortEntry {
  const DrawCandidate* Candidate;
  int Queue;
  bool Blended;
  float Distance;
};

bool Before(const SortEntry& a, const SortEntry& b) {
  if (a.Queue != b.Queue) return a.Queue < b.Queue;
  const DrawCandidate& x = *a.Candidate;
  const DrawCandidate& y = *b.Candidate;
  if (x.SortingOrder != y.SortingOrder) return x.SortingOrder < y.SortingOrder;
  if (a.Blended != b.Blended) return !a.Blended;
  if (a.Blended) return a.Distance > b.Distance;
  if (x.Surface->Serial() != y.Surface->Serial()) return x.Surface->Serial() < y.Surface->Serial();
  if (x.MeshOrdinal != y.MeshOrdinal) return x.MeshOrdinal < y.MeshOrdinal;
  return x.SubmeshIndex < y.SubmeshIndex;
}

std::size_t TrianglesOf(const Mesh& mesh, std::size_t submesh) {
  if (submesh >= mesh.SubmeshCount()) return 0;
  const Submesh& part = mesh.GetSubmesh(submesh);
  return part.Kind == Topology::Triangles ? part.Indexes.size() / 3 : 0;
}

}  // namespace

void DrawList::Clear() {
  Cameras.clear();
  Matrices.clear();
  DrawCalls = 0;
  Triangles = 0;
}

std::vector<DrawItem> SortDraws(std::span<const DrawCandidate> candidates, const std::array<Plane, 6>& planes,
                                Vec3 eye, std::vector<Mat4>& matrices) {
  std::vector<SortEntry> entries;
  entries.reserve(candidates.size());
  // Neighbouring candidates mostly share their material, whose blend factors are read by property name:
  // they are read once for each run of one material.
  const Material* material = nullptr;
  bool blends = false;
  for (const DrawCandidate& c : candidates) {
    if (!Camera::IntersectsFrustum(planes, c.WorldBounds)) continue;
    if (c.Surface.get() != material) {
      material = c.Surface.get();
      blends = material->Blends();
    }
    const Vec3 offset = c.WorldBounds.Center() - eye;
    entries.push_back({&c, c.Surface->Queue(), blends, glm::dot(offset, offset)});
  }
  std::stable_sort(entries.begin(), entries.end(), Before);

  std::vector<DrawItem> items;
  for (const SortEntry& entry : entries) {
    const DrawCandidate& c = *entry.Candidate;
    const std::size_t triangles = TrianglesOf(*c.Geometry, c.SubmeshIndex);
    if (!items.empty()) {
      DrawItem& last = items.back();
      if (last.Geometry == c.Geometry && last.SubmeshIndex == c.SubmeshIndex && last.Surface == c.Surface &&
          last.SortingOrder == c.SortingOrder) {
        matrices.push_back(c.Model);
        ++last.MatrixCount;
        last.WorldBounds.Encapsulate(c.WorldBounds);
        last.Triangles += triangles;
        continue;
      }
    }
    DrawItem item;
    item.Geometry = c.Geometry;
    item.SubmeshIndex = c.SubmeshIndex;
    item.Surface = c.Surface;
    item.Queue = entry.Queue;
    item.SortingOrder = c.SortingOrder;
    item.Blended = entry.Blended;
    item.FirstMatrix = static_cast<std::uint32_t>(matrices.size());
    item.MatrixCount = 1;
    item.WorldBounds = c.WorldBounds;
    item.Triangles = triangles;
    matrices.push_back(c.Model);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<Vec4> SpheresReaching(const Bounds& bounds, std::span<const Vec4> spheres) {
  std::vector<Vec4> reaching;
  for (const Vec4& sphere : spheres) {
    const Vec3 center(sphere);
    const Vec3 gap = bounds.ClosestPoint(center) - center;
    if (glm::dot(gap, gap) <= sphere.w * sphere.w) reaching.push_back(sphere);
  }
  return reaching;
}

}  // namespace vuldo::engine
