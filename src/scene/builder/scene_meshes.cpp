/*
 * Builds render nodes for boxes, wall planes and upper wall blocks, and swaps adjusted meshes into
 * nodes that already exist. Creation goes through one routine that makes the node, its renderer
 * and, on request, a box collider; its callers then place, scale and paint the node. The adjusting
 * methods leave a shared source mesh as it is: they change a copy and point the renderer at that.
 * Apart from the ceiling's, these copies sit in maps keyed by the source mesh's address plus
 * whatever the change depends on, so nodes with equal keys share one variant. A node's scale must
 * be final before a method that reads it runs.
 */
#include "scene/builder/scene_meshes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "base/error.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "scene/builder/level_rules.h"

namespace vuldo {
namespace {

using engine::Vec2;
using engine::Vec3;

// Lower left, lower right, upper right, upper left. The quads below list their corners in this
// order, so the table is appended once per quad.
constexpr Vec2 kQuadUvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Positions and UVs pair up by index and must be equally long. All triangles go into submesh 0, so
// one material covers the whole mesh.
std::shared_ptr<engine::Mesh> MakeMesh(std::vector<Vec3> positions, std::vector<Vec2> uvs,
                                       std::vector<std::uint32_t> triangles) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(triangles));
  return mesh;
}

// One side of a cell: the step from the cell's centre to that side, and the yaw in degrees that
// turns a plane's front outward there.
struct Facing {
  std::string_view Name;
  Vec3 Offset;
  float Turn;
};

// The flat meshes lie in the XY plane with their front towards -z, which is why NegativeZ needs no
// turn and PositiveZ half a turn. Each offset is half a cell long; the depth bias divides by that
// same 0.5 to get a unit direction, so the two must change together.
constexpr Facing kFacings[] = {
    {"NegativeX", {-0.5f, 0.0f, 0.0f}, 90.0f},
    {"PositiveZ", {0.0f, 0.0f, 0.5f}, 180.0f},
    {"PositiveX", {0.5f, 0.0f, 0.0f}, -90.0f},
    {"NegativeZ", {0.0f, 0.0f, -0.5f}, 0.0f},
};

// Fails with the node's name when the renderer or its mesh is missing, so the methods that swap
// meshes can dereference GetMesh() without a check of their own.
engine::Renderer& RequireRenderer(engine::Node& node) {
  auto* renderer = node.GetComponent<engine::Renderer>();
  RequireOperation(renderer != nullptr && renderer->GetMesh() != nullptr, "SCENE_SURFACE_MESH_REQUIRED:{}",
                   node.Name());
  return *renderer;
}

}  // namespace

MapSceneMeshes::MapSceneMeshes(MapSceneBuildContext& context, MapSurfaceMaterials& materials)
    : context_(context), materials_(materials) {}

// The new node belongs to the parent's scene; the caller gets a reference to it, still without
// material, position or scale.
engine::Node& MapSceneMeshes::CreateMeshObject(engine::Node& parent, std::string name,
                                               std::shared_ptr<engine::Mesh> mesh, bool add_box_collider) {
  engine::Node& node = parent.GetScene().CreateNode(std::move(name), &parent);
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetUnmoving(true);
  if (add_box_collider) node.AddComponent<engine::BoxCollider>();
  return node;
}

engine::Node& MapSceneMeshes::CreateBox(engine::Node& parent, std::string stable_id,
                                        const std::shared_ptr<engine::Material>& material, bool keep_collider,
                                        const std::shared_ptr<engine::Material>& top_material, Vec3 position,
                                        Vec3 scale,
                                        const std::shared_ptr<engine::Material>& bottom_material) {
  const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
  std::shared_ptr<engine::Mesh> mesh = catalog != nullptr ? catalog->UvStableBoxMesh : nullptr;
  // Made once and kept, so that boxes without a catalog mesh share one mesh address and with it
  // the cached variants keyed by that address.
  static const std::shared_ptr<engine::Mesh> kUnitCube = engine::Mesh::UnitCube();
  if (mesh == nullptr) mesh = kUnitCube;
  engine::Node& box = CreateMeshObject(parent, std::move(stable_id), mesh, keep_collider);
  box.SetLocalPosition(position);
  box.SetLocalScale(scale);
  if (material != nullptr) {
    auto& renderer = *box.GetComponent<engine::Renderer>();
    // Submeshes 0, 1 and 2 take the side, top and bottom material. A mesh with fewer than three
    // submeshes gets `material` alone, and the top and bottom materials are then ignored. A null
    // `material` leaves the renderer unpainted even when a top material was given.
    if (mesh->SubmeshCount() >= 3)
      renderer.SetMaterials({material, top_material != nullptr ? top_material : material,
                             bottom_material != nullptr ? bottom_material : material});
    else
      renderer.SetMaterial(material);
  }
  return box;
}

engine::Node& MapSceneMeshes::CreateVerticalSurfacePlane(
    engine::Node& parent, std::string stable_id, Vec3 position, float height,
    std::string_view facing_or_handedness, const std::shared_ptr<engine::Material>& material,
    bool collider_enabled, bool diagonal, float outward_depth_bias, bool keep_source_two_sided_material) {
  const Facing* facing = nullptr;
  // The facing is resolved before the node is made, so an unknown name fails without leaving a
  // half-built node in the scene. Diagonals skip the lookup, because the same argument then holds
  // a handedness.
  if (!diagonal) {
    for (const Facing& f : kFacings)
      if (f.Name == facing_or_handedness) facing = &f;
    RequireOperation(facing != nullptr, "SOURCE_EDGE_FACING_UNRESOLVED:{}", facing_or_handedness);
  }
  std::shared_ptr<engine::Mesh> mesh;
  // The single plane has one set of triangles and relies on a material that draws both sides. The
  // other meshes carry triangles for each side, so their material goes through
  // ExplicitTwoSidedMaterial further down. Mesh and material must be chosen by the same flag.
  if (keep_source_two_sided_material) {
    mesh = GetSourceCullOffPlaneMesh();
  } else {
    const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
    mesh = catalog != nullptr && catalog->TwoSidedDoorPlaneMesh != nullptr ? catalog->TwoSidedDoorPlaneMesh
                                                                           : GetFallbackTwoSidedPlaneMesh();
  }
  engine::Node& plane = CreateMeshObject(parent, std::move(stable_id), mesh, collider_enabled);
  // A diagonal spans its cell from corner to corner, the square root of 2 times the cell's width.
  plane.SetLocalScale({diagonal ? 1.4142135f : 1.0f, height, 1.0f});
  if (diagonal) {
    plane.SetLocalPosition(position);
    // Any handedness other than "RightDiagonal" turns the plane the other way; no error is raised.
    // The diagonal stays on the cell's centre and ignores the depth bias.
    plane.SetLocalEulerAngles({0.0f, facing_or_handedness == "RightDiagonal" ? -45.0f : 45.0f, 0.0f});
  } else {
    Vec3 placed = position + facing->Offset;
    // Dividing the offset by its length of 0.5 gives the outward unit vector. With a cell centre
    // at x = 3, PositiveX and a bias of 0.01, the plane lands at 3 + 0.5 + 0.01 = 3.51.
    if (outward_depth_bias != 0.0f) placed += outward_depth_bias * (facing->Offset / 0.5f);
    plane.SetLocalPosition(placed);
    plane.SetLocalEulerAngles({0.0f, facing->Turn, 0.0f});
  }
  if (material != nullptr)
    plane.GetComponent<engine::Renderer>()->SetMaterial(
        keep_source_two_sided_material ? material : materials_.ExplicitTwoSidedMaterial(material));
  if (auto* collider = plane.GetComponent<engine::BoxCollider>()) {
    if (diagonal) {
      // The size is in the node's local space, so the scale applies to it: 0.9646447 * 1.4142135
      // is about 1.364, which is 0.05 short of the full diagonal.
      collider->SetSize({0.9646447f, 1.0f, 0.05f});
    } else {
      collider->SetSize({1.0f, 1.0f, 0.02f});
      // Local +z points back into the cell, so this undoes the bias for the collider. In the
      // example of 3.51 the drawn plane moves out while the collider stays centred on the cell
      // edge at 3.5.
      if (outward_depth_bias != 0.0f)
        collider->SetCenter(collider->Center() + Vec3(0.0f, 0.0f, outward_depth_bias));
    }
  }
  return plane;
}

// Has neither top nor bottom faces and gets no collider, so anything that must block movement here
// has to come from another node.
engine::Node& MapSceneMeshes::CreateMap2UpperSideWallBlock(
    engine::Node& parent, std::string stable_id, Vec3 position, Vec3 scale,
    const std::shared_ptr<engine::Material>& material) {
  engine::Node& block = CreateMeshObject(parent, std::move(stable_id), Map2SideOnlyRenderMesh(), false);
  block.SetLocalPosition(position);
  block.SetLocalScale(scale);
  if (material != nullptr) block.GetComponent<engine::Renderer>()->SetMaterial(material);
  // Its sides are drawn both ways, and hide what lies behind them while its material is opaque.
  block.GetComponent<engine::Renderer>()->SetOccluder(true);
  return block;
}

// Two triangles with their front towards -z. The static makes each call return the same mesh,
// built on the first call.
std::shared_ptr<engine::Mesh> MapSceneMeshes::GetSourceCullOffPlaneMesh() {
  static const std::shared_ptr<engine::Mesh> mesh =
      MakeMesh({{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}},
               {std::begin(kQuadUvs), std::end(kQuadUvs)}, {0, 2, 1, 0, 3, 2});
  return mesh;
}

// Two quads back to back. The second lists its corners mirrored in x, which turns its front to +z,
// while its UVs repeat the same order. Vertex 4 at x = 0.5 therefore has u = 0, which is the left
// edge for a viewer on that side, and the texture reads unmirrored from both sides.
std::shared_ptr<engine::Mesh> MapSceneMeshes::GetFallbackTwoSidedPlaneMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    std::vector<Vec2> uvs(std::begin(kQuadUvs), std::end(kQuadUvs));
    uvs.insert(uvs.end(), std::begin(kQuadUvs), std::end(kQuadUvs));
    return MakeMesh({{-0.5f, -0.5f, 0.0f},
                     {0.5f, -0.5f, 0.0f},
                     {0.5f, 0.5f, 0.0f},
                     {-0.5f, 0.5f, 0.0f},
                     {0.5f, -0.5f, 0.0f},
                     {-0.5f, -0.5f, 0.0f},
                     {-0.5f, 0.5f, 0.0f},
                     {0.5f, 0.5f, 0.0f}},
                    std::move(uvs), {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
  }();
  return mesh;
}

// Sixteen vertices, four for each of the sides +z, -z, -x and +x in that order. Corners are not
// shared between sides, so each side has the full UV square to itself.
std::shared_ptr<engine::Mesh> MapSceneMeshes::Map2SideOnlyRenderMesh() {
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    constexpr float h = 0.5f;
    std::vector<Vec3> positions = {
        {-h, -h, h}, {h, -h, h},  {h, h, h},    {-h, h, h},  {h, -h, -h}, {-h, -h, -h},
        {-h, h, -h}, {h, h, -h},  {-h, -h, -h}, {-h, -h, h}, {-h, h, h},  {-h, h, -h},
        {h, -h, h},  {h, -h, -h}, {h, h, -h},   {h, h, h},
    };
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t f = 0; f < 4; ++f) {
      uvs.insert(uvs.end(), std::begin(kQuadUvs), std::end(kQuadUvs));
      // Each side uses the next four vertices: f = 1 gives 4, 6, 5 and 4, 7, 6. This winding faces
      // into the block.
      triangles.insert(triangles.end(), {4 * f, 4 * f + 2, 4 * f + 1, 4 * f, 4 * f + 3, 4 * f + 2});
    }
    return MakeMesh(std::move(positions), std::move(uvs), std::move(triangles));
  }();
  return mesh;
}

// Recognises a plane by the address of its mesh, not by shape or name. A copy of either mesh does
// not count, nor does the single plane made when the source's two-sided material is kept.
bool MapSceneMeshes::UsesExplicitTwoSidedPlane(const engine::Node& object) const {
  const auto* renderer = object.GetComponent<engine::Renderer>();
  if (renderer == nullptr || renderer->GetMesh() == nullptr) return false;
  const engine::Mesh* mesh = renderer->GetMesh().get();
  const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
  return mesh == GetFallbackTwoSidedPlaneMesh().get() ||
         (catalog != nullptr && catalog->TwoSidedDoorPlaneMesh != nullptr &&
          mesh == catalog->TwoSidedDoorPlaneMesh.get());
}

// The copy is not cached, because its UVs depend on the level's size. The factors multiply
// whatever UVs the mesh has, so a second call on the same ceiling would scale them again; call it
// once. In a level 20 wide and 12 high, UV (1, 1) becomes (12, 20).
void MapSceneMeshes::ApplyCeilingCellRepeat(engine::Node& ceiling, std::int32_t level_width,
                                            std::int32_t level_height) {
  RequireOperation(level_width >= 1 && level_height >= 1, "Ceiling repeat dimensions must be positive.");
  auto* renderer = ceiling.GetComponent<engine::Renderer>();
  RequireOperation(renderer != nullptr, "Generated ceiling has no mesh filter.");
  RequireOperation(renderer->GetMesh() != nullptr, "Generated ceiling has no mesh.");
  const engine::Mesh& source = *renderer->GetMesh();
  RequireOperation(!source.Positions().empty() && source.Uvs().size() == source.Positions().size(),
                   "Generated ceiling mesh has no complete UV channel.");
  auto copy = std::make_shared<engine::Mesh>(source);
  std::vector<Vec2> uvs = copy->Uvs();
  // On the top and bottom of the box u runs along z (the level's height) and v along x (its width).
  for (Vec2& uv : uvs) uv *= Vec2(static_cast<float>(level_height), static_cast<float>(level_width));
  copy->SetUvs(std::move(uvs));
  renderer->SetMesh(std::move(copy));
  // UVs now run past 1, so the texture has to wrap. The override is set on the material object
  // itself and so reaches whatever else shares that material.
  for (const std::shared_ptr<engine::Material>& material : renderer->Materials())
    if (material != nullptr) material->SetWrapOverride(engine::TextureWrap::Repeat);
}

// Pushes the wall's vertices outward by 1/256 on each axis, measured after scaling. Only the drawn
// mesh changes. A repeated call would start from the pushed mesh and push it again, so call it
// once per wall, after its scale is set.
void MapSceneMeshes::SeparateTransparentWallRenderFaces(engine::Node& wall) {
  engine::Renderer& renderer = RequireRenderer(wall);
  const Vec3 scale = wall.LocalScale();
  // The step depends on the scale, so walls of different sizes cannot share a variant even when
  // their source mesh is the same.
  const auto key = std::tuple{renderer.GetMesh().get(), scale.x, scale.y, scale.z};
  std::shared_ptr<engine::Mesh>& variant = transparent_wall_render_meshes_[key];
  if (variant == nullptr) {
    variant = std::make_shared<engine::Mesh>(*renderer.GetMesh());
    std::vector<Vec3> positions = variant->Positions();
    for (Vec3& p : positions)
      for (int axis = 0; axis < 3; ++axis) {
        // Dividing by the scale cancels the stretching: at scale 4 the local step is 1/1024, which
        // becomes 1/256 on the node. No axis of the scale may be zero.
        const float step = (1.0f / 256.0f) / std::fabs(scale[axis]);
        p[axis] += p[axis] >= 0.0f ? step : -step;
      }
    variant->SetPositions(std::move(positions));
  }
  renderer.SetMesh(variant);
}

// Drops the triangles that lie wholly at the mesh's lowest height. The vertices stay, so the
// indexes of the remaining triangles still hold.
void MapSceneMeshes::RemoveTableBottom(engine::Node& table) {
  engine::Renderer& renderer = RequireRenderer(table);
  std::shared_ptr<engine::Mesh>& variant = table_meshes_without_bottom_[renderer.GetMesh().get()];
  if (variant == nullptr) {
    const engine::Mesh& source = *renderer.GetMesh();
    variant = std::make_shared<engine::Mesh>(source);
    const auto& positions = source.Positions();
    float lowest = std::numeric_limits<float>::max();
    for (const Vec3& p : positions) lowest = std::min(lowest, p.y);
    const auto low = [&](std::uint32_t i) { return std::fabs(positions[i].y - lowest) <= 1e-5f; };
    for (std::size_t s = 0; s < source.SubmeshCount(); ++s) {
      const engine::Submesh& submesh = source.GetSubmesh(s);
      if (submesh.Kind != engine::Topology::Triangles) continue;
      std::vector<std::uint32_t> kept;
      for (std::size_t t = 0; t + 2 < submesh.Indexes.size(); t += 3) {
        const std::uint32_t a = submesh.Indexes[t], b = submesh.Indexes[t + 1], c = submesh.Indexes[t + 2];
        // All three corners must be low. A side triangle has one or two corners on the bottom edge
        // and is kept.
        if (low(a) && low(b) && low(c)) continue;
        kept.insert(kept.end(), {a, b, c});
      }
      // The submesh is replaced under its own number, even when nothing is left in it, so the
      // renderer's materials keep matching their submeshes.
      variant->SetSubmesh(s, engine::Topology::Triangles, std::move(kept));
    }
  }
  renderer.SetMesh(variant);
}

// Bits combine: `sides` = 5 has bits 0 and 2 set and leaves out -x and -z. Zero changes nothing,
// not even sides left out earlier. The source is whatever mesh the renderer holds now, so restore
// a reduced box before choosing a different set of sides.
void MapSceneMeshes::RemoveBoxSides(engine::Node& box, unsigned sides) {
  if (sides == 0) return;
  engine::Renderer& renderer = RequireRenderer(box);
  std::shared_ptr<engine::Mesh>& variant = boxes_without_sides_[std::tuple{renderer.GetMesh().get(), sides}];
  if (variant == nullptr) {
    const engine::Mesh& source = *renderer.GetMesh();
    variant = std::make_shared<engine::Mesh>(source);
    // Recorded while the renderer still holds the source mesh. RestoreBoxSides finds the way back
    // through the variant's address.
    whole_boxes_.emplace(variant.get(), renderer.GetMesh());
    const auto& positions = source.Positions();
    // A side's triangles lie in its plane, half a unit out from the centre.
    constexpr float kEdge = 0.5f - 1e-5f;
    const auto on = [&](std::uint32_t i, unsigned side) {
      const Vec3& p = positions[i];
      switch (side) {
        case 0:
          return p.x <= -kEdge;
        case 1:
          return p.x >= kEdge;
        case 2:
          return p.z <= -kEdge;
        default:
          return p.z >= kEdge;
      }
    };
    for (std::size_t s = 0; s < source.SubmeshCount(); ++s) {
      const engine::Submesh& submesh = source.GetSubmesh(s);
      if (submesh.Kind != engine::Topology::Triangles) continue;
      std::vector<std::uint32_t> kept;
      for (std::size_t t = 0; t + 2 < submesh.Indexes.size(); t += 3) {
        const std::uint32_t a = submesh.Indexes[t], b = submesh.Indexes[t + 1], c = submesh.Indexes[t + 2];
        bool hidden = false;
        // A top or bottom triangle can touch a side with two corners at most, so asking for all
        // three removes only triangles lying in that side.
        for (unsigned side = 0; side < 4; ++side)
          if ((sides >> side & 1u) != 0 && on(a, side) && on(b, side) && on(c, side)) hidden = true;
        if (!hidden) kept.insert(kept.end(), {a, b, c});
      }
      variant->SetSubmesh(s, engine::Topology::Triangles, std::move(kept));
    }
  }
  renderer.SetMesh(variant);
}

// Does nothing for a node without a renderer or with a mesh that is not a known variant. It needs
// the record that ReleaseWallRenderMeshes clears, so restore before releasing.
void MapSceneMeshes::RestoreBoxSides(engine::Node& box) {
  auto* renderer = box.GetComponent<engine::Renderer>();
  if (renderer == nullptr) return;
  if (const auto whole = whole_boxes_.find(renderer->GetMesh().get()); whole != whole_boxes_.end())
    renderer->SetMesh(whole->second);
}

// Lowers the top face slightly and leaves the sides at full height, so their upper edge stands a
// little above it.
void MapSceneMeshes::InsetHedgeTopSurface(engine::Node& hedge) {
  const float height_scale = std::fabs(hedge.LocalScale().y);
  // A flat hedge has no height to inset, and the division below needs a scale above zero.
  if (height_scale <= std::numeric_limits<float>::min()) return;
  engine::Renderer& renderer = RequireRenderer(hedge);
  const auto key = std::tuple{renderer.GetMesh().get(), height_scale};
  // Looked up without inserting, because a mesh that turns out to have no top triangles gets no
  // entry.
  if (const auto cached = hedge_top_render_meshes_.find(key); cached != hedge_top_render_meshes_.end()) {
    renderer.SetMesh(cached->second);
    return;
  }
  const engine::Mesh& source = *renderer.GetMesh();
  std::vector<Vec3> positions = source.Positions();
  std::vector<Vec2> uvs = source.Uvs();
  const bool has_uvs = uvs.size() == positions.size();
  // At a height scale of 2, a constant of N gives N / 256 here, which the scale stretches back to
  // N / 128.
  const float inset =
      static_cast<float>(MapLevelRules::SettlementHedgeTopInsetVuldoUnits) / (height_scale * 128.0f);
  float top = std::numeric_limits<float>::lowest();
  for (const Vec3& p : positions) top = std::max(top, p.y);
  const std::size_t source_count = positions.size();
  const auto at_top = [&](std::uint32_t i) { return std::fabs(positions[i].y - top) <= 1e-4f; };

  std::unordered_map<std::uint32_t, std::uint32_t> lowered;
  // Appends a lowered twin of a vertex and returns its index; triangles sharing the vertex share
  // the twin. In a mesh of 24 vertices the first twin is 24. The original stays in place because
  // side triangles may still use it.
  const auto lower = [&](std::uint32_t i) {
    auto [found, added] = lowered.try_emplace(i, static_cast<std::uint32_t>(positions.size()));
    if (added) {
      positions.push_back({positions[i].x, positions[i].y - inset, positions[i].z});
      if (has_uvs) uvs.push_back(uvs[i]);
    }
    return found->second;
  };
  std::vector<std::vector<std::uint32_t>> submeshes;
  for (std::size_t s = 0; s < source.SubmeshCount(); ++s) {
    std::vector<std::uint32_t> indexes = source.GetSubmesh(s).Indexes;
    if (source.GetSubmesh(s).Kind == engine::Topology::Triangles)
      for (std::size_t t = 0; t + 2 < indexes.size(); t += 3)
        if (indexes[t] < source_count && at_top(indexes[t]) && at_top(indexes[t + 1]) &&
            at_top(indexes[t + 2]))
          for (std::size_t k = 0; k < 3; ++k) indexes[t + k] = lower(indexes[t + k]);
    submeshes.push_back(std::move(indexes));
  }
  // Without a top triangle the hedge keeps its shared mesh.
  if (lowered.empty()) return;

  // Built afresh, so only positions, matching UVs and submeshes carry over. `source` belongs to
  // the mesh the renderer holds, so the renderer is switched last.
  auto variant = std::make_shared<engine::Mesh>();
  variant->SetPositions(std::move(positions));
  if (has_uvs) variant->SetUvs(std::move(uvs));
  for (std::size_t s = 0; s < submeshes.size(); ++s)
    variant->SetSubmesh(s, source.GetSubmesh(s).Kind, std::move(submeshes[s]));
  hedge_top_render_meshes_.emplace(key, variant);
  renderer.SetMesh(std::move(variant));
}

// Drops only the cache's own references; a renderer that shares one of these meshes keeps it
// alive.
void MapSceneMeshes::ReleaseTableMeshes() { table_meshes_without_bottom_.clear(); }

// The whole boxes are keyed by the addresses of the variants in the map cleared just before, so
// the two maps must be emptied together.
void MapSceneMeshes::ReleaseWallRenderMeshes() {
  hedge_top_render_meshes_.clear();
  transparent_wall_render_meshes_.clear();
  boxes_without_sides_.clear();
  whole_boxes_.clear();
}

}  // namespace vuldo
