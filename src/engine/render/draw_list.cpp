#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/scene/camera.h"

namespace vuldo::engine {
namespace {

std::size_t TrianglesOf(const DrawItem& item) {
  const Mesh& mesh = *item.Geometry;
  if (item.SubmeshIndex >= mesh.SubmeshCount()) return 0;
  const Submesh& part = mesh.GetSubmesh(item.SubmeshIndex);
  if (part.Kind != Topology::Triangles) return 0;
  return (item.IndexCount != 0 ? item.IndexCount : part.Indexes.size()) / 3;
}

}  // namespace

// Opaque neighbours of the same mesh, submesh, material and sorting order form one entry: a stable sort keeps
// such a run together and in order anyway, so it is sorted as one. A blended candidate is an entry of its
// own, ordered by its distance.
bool DrawSorter::Before(const Entry& a, const Entry& b) {
  if (a.Queue != b.Queue) return a.Queue < b.Queue;
  if (a.SortingOrder != b.SortingOrder) return a.SortingOrder < b.SortingOrder;
  if (a.Blended != b.Blended) return !a.Blended;
  if (a.Blended) return a.Distance > b.Distance;
  if (a.Serial != b.Serial) return a.Serial < b.Serial;
  if (a.MeshOrdinal != b.MeshOrdinal) return a.MeshOrdinal < b.MeshOrdinal;
  if (a.SubmeshIndex != b.SubmeshIndex) return a.SubmeshIndex < b.SubmeshIndex;
  return a.IndexFirst < b.IndexFirst;
}

bool DrawSorter::SameKey(const Entry& a, const Entry& b) {
  return a.Queue == b.Queue && a.SortingOrder == b.SortingOrder && a.Serial == b.Serial &&
         a.MeshOrdinal == b.MeshOrdinal && a.SubmeshIndex == b.SubmeshIndex && a.IndexFirst == b.IndexFirst;
}

void DrawList::Clear() {
  Cameras.clear();
  Matrices.clear();
  DrawCalls = 0;
  Triangles = 0;
}

std::vector<DrawItem> DrawSorter::Sort(std::span<const DrawCandidate* const> candidates,
                                       const std::array<Plane, 6>& planes, Vec3 eye,
                                       std::vector<Mat4>& matrices) {
  survivors_.clear();
  entries_.clear();
  // Neighbouring candidates mostly share their material, whose blend factors are read by property name:
  // they are read once for each run of one material.
  const Material* material = nullptr;
  bool blends = false;
  for (const DrawCandidate* candidate : candidates) {
    const DrawCandidate& c = *candidate;
    const bool batch = !c.Instances.empty();
    const std::size_t count = batch ? c.Instances.size() : 1;
    const Mat4* models = batch ? c.Instances.data() : &c.Model;
    const Bounds* bounds = batch ? c.InstanceBounds.data() : &c.WorldBounds;
    for (std::size_t i = 0; i < count; ++i) {
      if ((batch || !c.InView) && !Camera::IntersectsFrustum(planes, bounds[i])) continue;
      if (c.Surface.get() != material) {
        material = c.Surface.get();
        blends = material->Blends();
      }
      const auto at = static_cast<std::uint32_t>(survivors_.size());
      survivors_.push_back({&c, &models[i], &bounds[i]});
      Entry entry{c.Surface->Queue(), c.SortingOrder, blends,       0.0f, c.Surface->Serial(),
                  c.MeshOrdinal,      c.SubmeshIndex, c.IndexFirst, at,   at + 1};
      if (blends) {
        const Vec3 offset = bounds[i].Center() - eye;
        entry.Distance = glm::dot(offset, offset);
      } else if (!entries_.empty() && !entries_.back().Blended && SameKey(entries_.back(), entry)) {
        entries_.back().End = at + 1;
        continue;
      }
      entries_.push_back(entry);
    }
  }
  // The sort's order follows from its entries alone: the same entries in the same order sort the same.
  if (entries_ != sorted_from_) {
    sorted_from_.swap(entries_);
    sorted_.assign(sorted_from_.begin(), sorted_from_.end());
    std::stable_sort(sorted_.begin(), sorted_.end(), Before);
  }

  std::vector<DrawItem> items;
  // Each entry begins one draw at most.
  items.reserve(sorted_.size());
  for (const Entry& entry : sorted_)
    for (std::uint32_t at = entry.Begin; at < entry.End; ++at) {
      const DrawCandidate& c = *survivors_[at].Candidate;
      const Bounds& bounds = *survivors_[at].WorldBounds;
      if (!items.empty()) {
        DrawItem& last = items.back();
        if (last.Geometry == c.Geometry && last.SubmeshIndex == c.SubmeshIndex &&
            last.IndexFirst == c.IndexFirst && last.IndexCount == c.IndexCount && last.Surface == c.Surface &&
            last.SortingOrder == c.SortingOrder) {
          matrices.push_back(*survivors_[at].Model);
          ++last.MatrixCount;
          last.WorldBounds.Encapsulate(bounds);
          continue;
        }
      }
      DrawItem item;
      item.Geometry = c.Geometry;
      item.SubmeshIndex = c.SubmeshIndex;
      item.IndexFirst = c.IndexFirst;
      item.IndexCount = c.IndexCount;
      item.Surface = c.Surface;
      item.Queue = entry.Queue;
      item.SortingOrder = c.SortingOrder;
      item.Blended = entry.Blended;
      item.FirstMatrix = static_cast<std::uint32_t>(matrices.size());
      item.MatrixCount = 1;
      item.WorldBounds = bounds;
      matrices.push_back(*survivors_[at].Model);
      items.push_back(std::move(item));
    }
  // Every instance of a draw has the draw's mesh and submesh.
  for (DrawItem& item : items) item.Triangles = item.MatrixCount * TrianglesOf(item);
  return items;
}

std::vector<DrawItem> SortDraws(std::span<const DrawCandidate> candidates, const std::array<Plane, 6>& planes,
                                Vec3 eye, std::vector<Mat4>& matrices) {
  std::vector<const DrawCandidate*> pointers;
  pointers.reserve(candidates.size());
  for (const DrawCandidate& candidate : candidates) pointers.push_back(&candidate);
  return DrawSorter().Sort(pointers, planes, eye, matrices);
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

std::vector<Vec4> SpheresInView(const Mat4& view_projection, std::span<const Vec4> spheres, bool upward) {
  // Beyond the rounding of a surface's interpolated world position, so that no lit pixel at a side is lost.
  constexpr float kMargin = 0.5f;
  const std::array<Plane, 6> planes = Camera::FrustumPlanes(view_projection);
  std::vector<Vec4> seen;
  for (const Vec4& sphere : spheres) {
    const Vec3 center(sphere);
    const auto hides = [&](const Plane& side) {
      return side.SignedDistance(center) < -(sphere.w + kMargin) && !(upward && side.Normal.y > 0.0f);
    };
    if (std::none_of(planes.begin(), planes.begin() + 4, hides)) seen.push_back(sphere);
  }
  return seen;
}

}  // namespace vuldo::engine
