/*
 * Gathers the tops and step faces of a level's floors in one builder, a floor at a time, and turns
 * them into two meshes over the same ground. The first keeps the builder's triangles for the
 * collider and the owner lists; the second is sorted into tiles, with level squares merged, for
 * the renderer. Group number i ties them together: it is the submesh in both meshes, the slot in
 * the material list and the index of the owner list. The meshes are made last, since they need the
 * whole builder.
 */
#include "scene/builder/batched_floors.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>

#include "base/error.h"
#include "base/numbers/division.h"
#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/scene.h"
#include "maps/import/surface_rules.h"

namespace vuldo {
namespace {

using engine::Vec3;

// Heights this close count as level, so rounding in the elevations raises no sliver of a step face
// between two floors.
constexpr float kHeightEpsilon = 0.000001f;

}  // namespace

// Vertices keep their order, so the builder's triangle indexes hold unchanged, and group i becomes
// submesh i, which the owner lists and materials rely on.
std::shared_ptr<engine::Mesh> BatchedWildernessFloors::Materialize(const BatchedFloorMeshBuilder& builder) {
  RequireOperation(!builder.Vertices.empty() && !builder.Groups.empty(),
                   "BATCHED_WILDERNESS_FLOOR_GEOMETRY_EMPTY");
  std::vector<engine::Vec3> positions;
  positions.reserve(builder.Vertices.size());
  for (const MapScenePoint& p : builder.Vertices) positions.push_back({p[0], p[1], p[2]});
  std::vector<engine::Vec2> uvs;
  uvs.reserve(builder.Uvs.size());
  for (const auto& uv : builder.Uvs) uvs.push_back({uv[0], uv[1]});
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  for (std::size_t i = 0; i < builder.Groups.size(); ++i)
    mesh->SetSubmesh(i, engine::Topology::Triangles, builder.Groups[i].Triangles);
  return mesh;
}

namespace {

// The triangles of one tile of a submesh, into `drawn`. The level tops of its cells merge into rectangles,
// each drawn as a fan round its centre: a triangle from the centre to each cell's side along the
// rectangle's edge. The edge keeps every corner of its cells, so its neighbours meet it corner to corner,
// and the coordinates run on across it, so a wrapped picture repeats cell by cell as before. A rectangle
// too small to save triangles, and every other triangle, is drawn as it was, in its order, after the fans.
void DrawTile(std::span<const std::uint32_t> indexes, std::span<const VuldoCoordinateBridgeCellV01> owners,
              std::pair<std::int32_t, std::int32_t> tile, std::vector<engine::Vec3>& positions,
              std::vector<engine::Vec2>& uvs, std::vector<std::uint32_t>& drawn) {
  constexpr std::int32_t kSide = engine::kChunkCells;
  const std::int32_t x0 = tile.second * kSide;
  const std::int32_t z0 = tile.first * kSide;
  // For each cell of the tile, the first triangle of its top square, when that square is level.
  std::array<std::int32_t, kSide * kSide> top;
  top.fill(-1);
  // Steps by pairs, since a mergeable top is two neighbouring triangles of one cell, the first at
  // an even number. Pairs that fail a test below are copied unmerged at the end.
  for (std::size_t t = 0; t + 1 < owners.size(); t += 2) {
    const VuldoCoordinateBridgeCellV01 cell = owners[t];
    if (owners[t + 1].X != cell.X || owners[t + 1].Y != cell.Y) continue;
    // A top square as the builder lays it: a, c, b and a, d, c round the cell, every corner at one height.
    const std::uint32_t* v = &indexes[3 * t];
    const std::uint32_t a = v[0], c = v[1], b = v[2], d = v[4];
    // The two halves must share a and c by index; equal positions under other indexes are not
    // enough.
    if (v[3] != a || v[5] != c) continue;
    const float x = static_cast<float>(cell.X);
    const float z = static_cast<float>(cell.Y);
    const float height = positions[a].y;
    // Compares without a tolerance: the fan's corners are worked out anew from cell numbers, so
    // only squares that lie on exactly those values can be replaced without a crack or a shift of
    // the picture.
    const auto at_corner = [&](std::uint32_t i, float cx, float cz, float u, float w) {
      const engine::Vec3& p = positions[i];
      return p.x == cx && p.y == height && p.z == cz && uvs[i].x == u && uvs[i].y == w;
    };
    if (!at_corner(a, x - 0.5f, z - 0.5f, 0, 0) || !at_corner(b, x + 0.5f, z - 0.5f, 1, 0) ||
        !at_corner(c, x + 0.5f, z + 0.5f, 1, 1) || !at_corner(d, x - 0.5f, z + 0.5f, 0, 1))
      continue;
    // The owners must lie in this tile, or the index leaves the array. In row 0, column 1, x0 is
    // 16, so the cell with X 18 and Y 3 lands at 3 * 16 + 2 = 50.
    const std::int32_t at = (cell.Y - z0) * kSide + (cell.X - x0);
    if (top[at] < 0) top[at] = static_cast<std::int32_t>(t);
  }
  const auto height_of = [&](std::int32_t at) { return positions[indexes[3 * top[at]]].y; };
  std::vector<bool> merged(owners.size(), false);
  std::array<bool, kSide * kSide> taken{};
  for (std::int32_t j = 0; j < kSide; ++j)
    for (std::int32_t i = 0; i < kSide; ++i) {
      const std::int32_t start = j * kSide + i;
      if (top[start] < 0 || taken[start]) continue;
      const float height = height_of(start);
      const auto fits = [&](std::int32_t ci, std::int32_t cj) {
        const std::int32_t at = cj * kSide + ci;
        return top[at] >= 0 && !taken[at] && height_of(at) == height;
      };
      // Width is taken first, and a row is then added only if it fits across that whole width.
      // Five free cells above three give strips of 5 by 1 and 3 by 1, not a block of 3 by 2, and
      // neither strip is worth merging.
      std::int32_t w = 1;
      while (i + w < kSide && fits(i + w, j)) ++w;
      std::int32_t h = 1;
      while (j + h < kSide && [&] {
        for (std::int32_t ci = i; ci < i + w; ++ci)
          if (!fits(ci, j + h)) return false;
        return true;
      }())
        ++h;
      // Marked before the size test, so cells of a rectangle too small to merge are not tried
      // again. A 2 by 2 block fails the test, 4 against 4; 3 by 2 passes, 6 against 5, and draws
      // 10 triangles in place of 12.
      for (std::int32_t cj = j; cj < j + h; ++cj)
        for (std::int32_t ci = i; ci < i + w; ++ci) taken[cj * kSide + ci] = true;
      // A fan draws twice the rectangle's edge in cells; the squares twice its area.
      if (w * h <= w + h) continue;
      for (std::int32_t cj = j; cj < j + h; ++cj)
        for (std::int32_t ci = i; ci < i + w; ++ci) {
          const auto t = static_cast<std::size_t>(top[cj * kSide + ci]);
          merged[t] = merged[t + 1] = true;
        }
      // The corners counterclockwise from the least x and z, coordinates counted from near the centre.
      const std::int32_t cx = x0 + i;
      const std::int32_t cz = z0 + j;
      // The last corner is the last cell's centre plus a half, the others their own cell's centre
      // minus a half: the same sums the squares were tested with, so the fan ends exactly where
      // they did. First 3 and count 4 give ends at 2.5 and 6.5.
      const auto along = [](std::int32_t first, std::int32_t count, std::int32_t k) {
        return k < count ? static_cast<float>(first + k) - 0.5f
                         : static_cast<float>(first + count - 1) + 0.5f;
      };
      const auto corner = [&](std::int32_t ki, std::int32_t kj) {
        positions.push_back({along(cx, w, ki), height, along(cz, h, kj)});
        // Taking off whole cells leaves a wrapped picture in place: for a width of 5 the
        // coordinates run from -2 to 3, for 4 from -2 to 2.
        uvs.push_back({static_cast<float>(ki - w / 2), static_cast<float>(kj - h / 2)});
        return static_cast<std::uint32_t>(positions.size() - 1);
      };
      positions.push_back(
          {(along(cx, w, 0) + along(cx, w, w)) * 0.5f, height, (along(cz, h, 0) + along(cz, h, h)) * 0.5f});
      // Midway between the edge's end coordinates, or the picture would bend inside the fan: 0.5
      // for a width of 5, 0 for 4.
      uvs.push_back({0.5f * static_cast<float>(w % 2), 0.5f * static_cast<float>(h % 2)});
      const auto centre = static_cast<std::uint32_t>(positions.size() - 1);
      std::vector<std::uint32_t> edge;
      // Each side leaves out its last corner, which the next side begins with, so the closed edge
      // has 2(w + h) different corners.
      for (std::int32_t k = 0; k < w; ++k) edge.push_back(corner(k, 0));
      for (std::int32_t k = 0; k < h; ++k) edge.push_back(corner(w, k));
      for (std::int32_t k = w; k > 0; --k) edge.push_back(corner(k, h));
      for (std::int32_t k = h; k > 0; --k) edge.push_back(corner(0, k));
      // Wound as the tops are: clockwise seen from above along x and z.
      for (std::size_t k = 0; k < edge.size(); ++k)
        drawn.insert(drawn.end(), {centre, edge[(k + 1) % edge.size()], edge[k]});
    }
  for (std::size_t t = 0; t < owners.size(); ++t)
    if (!merged[t]) drawn.insert(drawn.end(), indexes.begin() + 3 * t, indexes.begin() + 3 * t + 3);
}

}  // namespace

// Sorts each group's triangles by tile and has DrawTile write them out. The vertex lists begin as
// copies and only grow at the end, shared by all groups, so the old indexes stay good and the
// source mesh is left alone.
void BatchedWildernessFloors::DrawTileByTile(
    engine::Mesh& visual, const engine::Mesh& floors,
    const std::vector<std::vector<std::uint32_t>>& triangles,
    const std::vector<std::vector<VuldoCoordinateBridgeCellV01>>& cells) {
  RequireArgument(triangles.size() == cells.size(), "cells", "BATCHED_WILDERNESS_FLOOR_CELLS_MISMATCH");
  std::vector<engine::Vec3> positions = floors.Positions();
  std::vector<engine::Vec2> uvs = floors.Uvs();
  std::vector<std::vector<std::uint32_t>> drawn(triangles.size());
  std::vector<std::vector<std::uint32_t>> starts(triangles.size());
  std::vector<std::uint32_t> order;
  for (std::size_t group = 0; group < triangles.size(); ++group) {
    const std::vector<VuldoCoordinateBridgeCellV01>& owners = cells[group];
    RequireArgument(triangles[group].size() == 3 * owners.size(), "cells",
                    "BATCHED_WILDERNESS_FLOOR_CELLS_MISMATCH");
    // DrawTile takes a tile's cells to begin at 16 times its number, which holds below zero only
    // if the division rounds down: cell -1 belongs to tile -1, from -16 to -1, not to tile 0.
    const auto tile = [&](std::uint32_t triangle) {
      return std::pair(FloorDivide(owners[triangle].Y, engine::kChunkCells),
                       FloorDivide(owners[triangle].X, engine::kChunkCells));
    };
    order.resize(owners.size());
    std::iota(order.begin(), order.end(), 0u);
    // Must be stable: DrawTile knows a top by its two triangles standing side by side in their
    // first order, and the unmerged triangles are to keep that order too.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return tile(a) < tile(b); });
    std::vector<std::uint32_t>& indexes = drawn[group];
    std::vector<std::uint32_t>& parts = starts[group];
    indexes.reserve(triangles[group].size());
    std::vector<std::uint32_t> one;
    std::vector<VuldoCoordinateBridgeCellV01> one_owners;
    for (std::size_t first = 0; first < order.size();) {
      std::size_t end = first + 1;
      while (end < order.size() && tile(order[end]) == tile(order[first])) ++end;
      one.clear();
      one_owners.clear();
      for (std::size_t at = first; at < end; ++at) {
        const auto corners = triangles[group].begin() + static_cast<std::ptrdiff_t>(3 * order[at]);
        one.insert(one.end(), corners, corners + 3);
        one_owners.push_back(owners[order[at]]);
      }
      // The first tile's start at 0 is left out. Offsets count indexes after merging, so if the
      // first tile draws 10 triangles, the second part starts at 30.
      if (first > 0) parts.push_back(static_cast<std::uint32_t>(indexes.size()));
      DrawTile(one, one_owners, tile(order[first]), positions, uvs, indexes);
      first = end;
    }
  }
  // The fans' vertices of a former call go, and the indexes that reach them first.
  visual.SetSubmeshCount(0);
  visual.SetUvs({});
  visual.SetPositions(std::move(positions));
  visual.SetUvs(std::move(uvs));
  visual.SetSubmeshCount(triangles.size());
  for (std::size_t group = 0; group < triangles.size(); ++group)
    visual.SetSubmesh(group, engine::Topology::Triangles, std::move(drawn[group]), std::move(starts[group]));
}

// Builds one level's batch in steps: calls to Next drain the floor list into the builder, and the
// call after the last floor makes the meshes and the scene node.
class BatchedWildernessFloors::Sequence final : public MapSceneWorkSequence {
 public:
  Sequence(BatchedWildernessFloors& owner, engine::Node& level_object,
           std::vector<const VuldoNormalizedSurfaceDescriptor*> floors,
           const MapSceneFloorsByCell& floor_by_cell, const MapSceneElevations& floor_tops,
           const MapSceneCellGrid<bool>& solid_cells, float floor_thickness, float vertical_unit,
           std::shared_ptr<engine::Material> wet_material,
           std::shared_ptr<engine::Material> dry_chasm_material)
      : owner_(owner),
        level_object_(level_object),
        floors_(std::move(floors)),
        floor_by_cell_(floor_by_cell),
        floor_tops_(floor_tops),
        solid_(solid_cells),
        floor_thickness_(floor_thickness),
        vertical_unit_(vertical_unit),
        wet_material_(std::move(wet_material)),
        dry_chasm_material_(std::move(dry_chasm_material)) {}

  // True for each call that did work, the finishing one included: 3 floors give true 4 times, then
  // false. Without floors the first call goes straight to Finish, which fails in Materialize for
  // want of geometry.
  bool Next() override {
    if (next_ < floors_.size()) {
      AddFloor(*floors_[next_++]);
      return true;
    }
    if (finished_) return false;
    finished_ = true;
    Finish();
    return true;
  }

 private:
  void AddFloor(const VuldoNormalizedSurfaceDescriptor& floor) {
    MapSceneBuildContext& context = owner_.context_;
    MapSurfaceMaterials& materials = owner_.materials_;
    const bool liquid = floor.LiquidFamilyId.has_value() && !IsBlank(*floor.LiquidFamilyId);
    const bool chasm = VuldoNormalizedMapImporterV02::IsChasmKind(floor.Kind);
    // Every floor given needs an elevation at its own cell.
    const float top = *floor_tops_.Find(floor.X, floor.Y);
    const float bottom =
        MapLevelRules::ResolveFloorSpan(floor, top, floor_tops_, solid_.Contains(floor.X, floor.Y),
                                        floor_thickness_, vertical_unit_)
            .Bottom;

    // Liquid is asked first, so a chasm with a liquid takes the wet material. The dry chasm
    // material needs a compiler; without one a dry chasm falls back to its own binding, like an
    // ordinary floor.
    std::shared_ptr<engine::Material> material;
    if (liquid)
      material = materials.ResolvePresentationOverrideMaterial(wet_material_);
    else if (floor.Kind == "DryChasm" && context.Compiler != nullptr)
      material = materials.ResolvePresentationOverrideMaterial(dry_chasm_material_);
    else
      material = materials.ResolveMaterial(floor.SurfaceBindingId, context.Options.FloorMaterial);
    RequireOperation(material != nullptr, "BATCHED_WILDERNESS_FLOOR_MATERIAL_REQUIRED:{}",
                     floor.SurfaceBindingId);

    // A chasm passes an empty weather binding, so Finish binds no weather to its group.
    const std::size_t group = builder_.RequireMaterial(
        material->Serial(), chasm ? std::string_view() : floor.SurfaceBindingId.View());
    // A new group gets the next free number, which equals this list's length: with 2 materials
    // held, group 2 is new. Pushing at once keeps both in step.
    if (group == materials_.size()) materials_.push_back(material);
    builder_.CurrentCell = {floor.X, floor.Y};
    const float x = static_cast<float>(floor.X);
    const float z = static_cast<float>(floor.Y);
    builder_.AddTop(group, x, top, z);
    const struct {
      std::int32_t Dx, Dy;
      std::string_view Facing;
    } sides[] = {{-1, 0, "NegativeX"}, {1, 0, "PositiveX"}, {0, -1, "NegativeZ"}, {0, 1, "PositiveZ"}};
    // Only the higher of two floors draws the step, and it reaches a floor's thickness below the
    // neighbour's top: top 1, neighbour 0.5 and thickness 0.25 give a face from 0.25 to 1. Where
    // no floor adjoins, this floor's own bottom stands in for the neighbour.
    for (const auto& side : sides) {
      const float* found = floor_tops_.Find(floor.X + side.Dx, floor.Y + side.Dy);
      const float neighbour = found != nullptr ? *found : bottom;
      if (neighbour >= top - kHeightEpsilon) continue;
      builder_.AddSide(group, x, z, neighbour - floor_thickness_, top, side.Facing);
    }
    if (chasm)
      owner_.finish_.CreateChasmBoundaryWalls(
          level_object_, floor, floor_by_cell_, vertical_unit_, material,
          materials.ResolveChasmWallLayerMaterial(floor.SurfaceBindingId, context.Options.FloorMaterial,
                                                  liquid));
  }

  void Finish() {
    MapSceneBuildContext& context = owner_.context_;
    std::shared_ptr<engine::Mesh> mesh = Materialize(builder_);
    MapSceneBatchedFloors& batch = context.BatchedFloors;
    batch.Mesh = mesh;
    // These lists follow the triangle order of the collider's mesh; the visual mesh is reordered
    // and merged, so they do not fit its index lists.
    batch.Owners.clear();
    for (const BatchedFloorMaterialGroup& group : builder_.Groups)
      batch.Owners.push_back(group.TriangleCells);
    // Held here as well as in the batch, which the next level's build overwrites; an unload could
    // not reach the earlier levels' meshes otherwise.
    context.OwnedBatchedWildernessMeshes.push_back(mesh);
    auto visual = std::make_shared<engine::Mesh>();
    std::vector<std::vector<std::uint32_t>> triangles;
    for (const BatchedFloorMaterialGroup& group : builder_.Groups) triangles.push_back(group.Triangles);
    DrawTileByTile(*visual, *mesh, triangles, batch.Owners);
    batch.Visual = visual;
    context.OwnedBatchedWildernessMeshes.push_back(visual);

    engine::Node& node =
        level_object_.GetScene().CreateNode(std::string(BatchedWildernessFloorName), &level_object_);
    auto& renderer = node.AddComponent<engine::Renderer>();
    renderer.SetMesh(visual);
    renderer.SetMaterials(materials_);
    auto& collider = node.AddComponent<engine::MeshCollider>();
    collider.SetMesh(mesh);
    batch.Object = engine::Handle<engine::Node>(node);
    batch.Collider = engine::Handle<engine::MeshCollider>(collider);
    for (std::size_t i = 0; i < builder_.Groups.size(); ++i)
      if (!builder_.Groups[i].WeatherBindingId.empty())
        owner_.finish_.BindWeatherSurface(node, builder_.Groups[i].WeatherBindingId,
                                          static_cast<std::int32_t>(i), false);
    context.UsesBatchedWildernessFloors = true;
  }

  BatchedWildernessFloors& owner_;
  engine::Node& level_object_;
  std::vector<const VuldoNormalizedSurfaceDescriptor*> floors_;
  // The grids are held by reference and read at each step, so they must stay unchanged until the
  // last floor is added.
  const MapSceneFloorsByCell& floor_by_cell_;
  const MapSceneElevations& floor_tops_;
  const MapSceneCellGrid<bool>& solid_;
  float floor_thickness_;
  float vertical_unit_;
  std::shared_ptr<engine::Material> wet_material_;
  std::shared_ptr<engine::Material> dry_chasm_material_;
  BatchedFloorMeshBuilder builder_;
  // The material of each group, by group index.
  std::vector<std::shared_ptr<engine::Material>> materials_;
  std::size_t next_ = 0;
  bool finished_ = false;
};

BatchedWildernessFloors::BatchedWildernessFloors(MapSceneBuildContext& context,
                                                 MapSurfaceMaterials& materials, MapSurfaceFinish& finish)
    : context_(context), materials_(materials), finish_(finish) {}

bool BatchedWildernessFloors::ShouldBatchWildernessFloors(const VuldoNormalizedMapPackage& package,
                                                          bool development_host) {
  return !development_host && MapLevelRules::UsesSourceWildernessWater(package.Identity.MapFamily);
}

std::unique_ptr<MapSceneWorkSequence> BatchedWildernessFloors::BuildBatchedWildernessFloorsIncrementally(
    engine::Node& level_object, std::vector<const VuldoNormalizedSurfaceDescriptor*> floors,
    const MapSceneFloorsByCell& floor_by_cell, const MapSceneElevations& floor_tops,
    const MapSceneCellGrid<bool>& solid_cells, float floor_thickness, float vertical_unit,
    std::shared_ptr<engine::Material> wet_material, std::shared_ptr<engine::Material> dry_chasm_material) {
  return std::make_unique<Sequence>(*this, level_object, std::move(floors), floor_by_cell, floor_tops,
                                    solid_cells, floor_thickness, vertical_unit, std::move(wet_material),
                                    std::move(dry_chasm_material));
}

}  // namespace vuldo
