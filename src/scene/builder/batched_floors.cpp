#include "scene/builder/batched_floors.h"

#include <algorithm>
#include <numeric>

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

constexpr float kHeightEpsilon = 0.000001f;

}  // namespace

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

void BatchedWildernessFloors::DrawTileByTile(
    engine::Mesh& visual, const std::vector<std::vector<std::uint32_t>>& triangles,
    const std::vector<std::vector<VuldoCoordinateBridgeCellV01>>& cells) {
  RequireArgument(triangles.size() == cells.size(), "cells", "BATCHED_WILDERNESS_FLOOR_CELLS_MISMATCH");
  visual.SetSubmeshCount(triangles.size());
  std::vector<std::uint32_t> order;
  for (std::size_t group = 0; group < triangles.size(); ++group) {
    const std::vector<VuldoCoordinateBridgeCellV01>& owners = cells[group];
    RequireArgument(triangles[group].size() == 3 * owners.size(), "cells",
                    "BATCHED_WILDERNESS_FLOOR_CELLS_MISMATCH");
    const auto tile = [&](std::uint32_t triangle) {
      return std::pair(FloorDivide(owners[triangle].Y, engine::kChunkCells),
                       FloorDivide(owners[triangle].X, engine::kChunkCells));
    };
    order.resize(owners.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return tile(a) < tile(b); });
    std::vector<std::uint32_t> indexes;
    std::vector<std::uint32_t> parts;
    indexes.reserve(triangles[group].size());
    for (std::size_t at = 0; at < order.size(); ++at) {
      if (at > 0 && tile(order[at]) != tile(order[at - 1]))
        parts.push_back(static_cast<std::uint32_t>(indexes.size()));
      const auto first = triangles[group].begin() + static_cast<std::ptrdiff_t>(3 * order[at]);
      indexes.insert(indexes.end(), first, first + 3);
    }
    visual.SetSubmesh(group, engine::Topology::Triangles, std::move(indexes), std::move(parts));
  }
}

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
    const float top = *floor_tops_.Find(floor.X, floor.Y);
    const float bottom =
        MapLevelRules::ResolveFloorSpan(floor, top, floor_tops_, solid_.Contains(floor.X, floor.Y),
                                        floor_thickness_, vertical_unit_)
            .Bottom;

    std::shared_ptr<engine::Material> material;
    if (liquid)
      material = materials.ResolvePresentationOverrideMaterial(wet_material_);
    else if (floor.Kind == "DryChasm" && context.Compiler != nullptr)
      material = materials.ResolvePresentationOverrideMaterial(dry_chasm_material_);
    else
      material = materials.ResolveMaterial(floor.SurfaceBindingId, context.Options.FloorMaterial);
    RequireOperation(material != nullptr, "BATCHED_WILDERNESS_FLOOR_MATERIAL_REQUIRED:{}",
                     floor.SurfaceBindingId);

    const std::size_t group = builder_.RequireMaterial(
        material->Serial(), chasm ? std::string_view() : floor.SurfaceBindingId.View());
    if (group == materials_.size()) materials_.push_back(material);
    builder_.CurrentCell = {floor.X, floor.Y};
    const float x = static_cast<float>(floor.X);
    const float z = static_cast<float>(floor.Y);
    builder_.AddTop(group, x, top, z);
    const struct {
      std::int32_t Dx, Dy;
      std::string_view Facing;
    } sides[] = {{-1, 0, "NegativeX"}, {1, 0, "PositiveX"}, {0, -1, "NegativeZ"}, {0, 1, "PositiveZ"}};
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
    batch.Owners.clear();
    for (const BatchedFloorMaterialGroup& group : builder_.Groups)
      batch.Owners.push_back(group.TriangleCells);
    context.OwnedBatchedWildernessMeshes.push_back(mesh);
    auto visual = std::make_shared<engine::Mesh>();
    visual->SetPositions(mesh->Positions());
    visual->SetUvs(mesh->Uvs());
    std::vector<std::vector<std::uint32_t>> triangles;
    for (const BatchedFloorMaterialGroup& group : builder_.Groups) triangles.push_back(group.Triangles);
    DrawTileByTile(*visual, triangles, batch.Owners);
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
