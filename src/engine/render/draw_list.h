// The draw list: what one frame draws, in order, built with no GL context.
//
// For each live camera, by depth: its viewport, clear colour and matrices, and the draws that survived its
// frustum, sorted by ascending queue, then sorting order; within those, blended materials from back to front
// and the others by material, so that draws which share mesh and material lie together and go out as one
// instanced call. Every draw carries its model matrices in the list's one matrix array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

class Camera;

// A mesh's submesh with a material and where it stands, before sorting.
struct DrawCandidate {
  std::shared_ptr<Mesh> Geometry;
  std::size_t SubmeshIndex = 0;
  std::shared_ptr<Material> Surface;
  int SortingOrder = 0;
  Mat4 Model{1.0f};
  Bounds WorldBounds;
  // Orders meshes that are not otherwise ordered, in order of first appearance, so that the list is the same
  // on every run.
  std::uint32_t MeshOrdinal = 0;
  // Found in view by the caller already, under the same planes: the sort does not cull it again.
  bool InView = false;
  // A range of the submesh's indexes, from `IndexFirst` on, when `IndexCount` is not 0; else the whole
  // submesh. Two ranges of one submesh are two draws.
  std::uint32_t IndexFirst = 0;
  std::uint32_t IndexCount = 0;
  // A batch of instances, when not empty: they stand for `Model` and `WorldBounds`, each culled and sorted as
  // a candidate of its own would be, in their order. Both spans have one entry for each instance and must
  // outlive the sorting.
  std::span<const Mat4> Instances;
  std::span<const Bounds> InstanceBounds;
};

struct DrawItem {
  std::shared_ptr<Mesh> Geometry;
  std::size_t SubmeshIndex = 0;
  // As in `DrawCandidate`.
  std::uint32_t IndexFirst = 0;
  std::uint32_t IndexCount = 0;
  std::shared_ptr<Material> Surface;
  int Queue = kDefaultQueue;
  int SortingOrder = 0;
  bool Blended = false;
  std::uint32_t FirstMatrix = 0;
  std::uint32_t MatrixCount = 0;
  // Around every instance.
  Bounds WorldBounds;
  std::size_t Triangles = 0;
};

struct CameraDraw {
  const Camera* Eye = nullptr;
  // Pixels of the screen, origin bottom left.
  Rect PixelRect;
  Color Clear;
  Mat4 View{1.0f};
  Mat4 Projection{1.0f};
  Vec3 EyePosition{0.0f};
  // Draw into a target of this size, scaled up with point sampling.
  std::optional<ScreenSize> Raster;
  std::vector<DrawItem> Items;
};

struct DrawList {
  std::vector<CameraDraw> Cameras;
  std::vector<Mat4> Matrices;
  std::size_t DrawCalls = 0;
  std::size_t Triangles = 0;

  void Clear();
};

// The sort of one camera's candidates, kept from list to list. A list whose surviving candidates come with
// the same keys, in the same order, as the last list's takes the order that sorting those gave, without
// sorting again; any difference (a candidate come into view or gone out of it, another queue, sorting order,
// material, mesh or distance) sorts anew. The order is therefore always the one a full sort gives. The sort's
// room is kept too.
class DrawSorter {
 public:
  // Culls `candidates` by `planes` (a batch's instances always, the others unless in view already), sorts
  // the survivors and joins neighbours that share mesh, submesh, range and material into instanced draws,
  // appending
  // their matrices to `matrices`. `eye` orders blended draws.
  std::vector<DrawItem> Sort(std::span<const DrawCandidate* const> candidates,
                             const std::array<Plane, 6>& planes, Vec3 eye, std::vector<Mat4>& matrices);

 private:
  // A run of surviving candidates that share one sort key, in their order.
  struct Entry {
    int Queue;
    int SortingOrder;
    bool Blended;
    float Distance;
    std::uint64_t Serial;
    std::uint32_t MeshOrdinal;
    std::size_t SubmeshIndex;
    std::uint32_t IndexFirst;
    std::uint32_t Begin;
    std::uint32_t End;

    bool operator==(const Entry&) const = default;
  };
  // A surviving instance: a candidate's own, or one of its batch.
  struct Survivor {
    const DrawCandidate* Candidate;
    const Mat4* Model;
    const Bounds* WorldBounds;
  };
  static bool Before(const Entry& a, const Entry& b);
  static bool SameKey(const Entry& a, const Entry& b);

  std::vector<Survivor> survivors_;
  // This list's entries, in the order of their candidates.
  std::vector<Entry> entries_;
  // The entries of the last sort, in the order they came, and as it sorted them.
  std::vector<Entry> sorted_from_;
  std::vector<Entry> sorted_;
};

// `DrawSorter::Sort` once, with nothing kept.
std::vector<DrawItem> SortDraws(std::span<const DrawCandidate> candidates, const std::array<Plane, 6>& planes,
                                Vec3 eye, std::vector<Mat4>& matrices);

// The spheres (x, y, z, radius) of `spheres` that reach `bounds`, in their order.
std::vector<Vec4> SpheresReaching(const Bounds& bounds, std::span<const Vec4> spheres);

// The spheres of `spheres` that may light what the view of `view_projection` shows, in their order: each
// that reaches within the view's four sides by more than a small margin. Its near and far planes hide none,
// as a surface may be drawn beyond the far plane. With `upward`, a sphere's light also falls anywhere
// straight above it, so only a side that faces down hides a sphere wholly outside it.
std::vector<Vec4> SpheresInView(const Mat4& view_projection, std::span<const Vec4> spheres, bool upward);

}  // namespace vuldo::engine
