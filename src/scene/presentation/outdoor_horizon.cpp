#include "scene/presentation/outdoor_horizon.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "scene/presentation/weather_surface.h"

namespace vuldo {
namespace {

using Horizon = VuldoOutdoorHorizonRuntimeV01;

}  // namespace

float Horizon::ContinuationDistanceFor(std::string_view map_family_id) {
  if (map_family_id == "WILDERNESS_COMPOSITION_BASE") return WildernessContinuationDistance;
  if (map_family_id == "SETTLEMENT_CITY" || map_family_id == "SETTLEMENT_TOWN" ||
      map_family_id == "SETTLEMENT_VILLAGE")
    return SettlementContinuationDistance;
  Require(false, ErrorKind::InvalidOperation, "OUTDOOR_HORIZON_MAP_FAMILY_INVALID:{}", map_family_id);
  return 0.0f;
}

void Horizon::SetStreamingUnderlay(bool enabled) {
  if (enabled == StreamingUnderlayEnabled) return;
  StreamingUnderlayEnabled = enabled;
  GetNode().SetLocalPosition({0.0f, enabled ? StreamingUnderlayVerticalOffset : 0.0f, 0.0f});
}

void Horizon::Configure(const VuldoNormalizedMapPackage& package,
                        const VuldoPresentationAssetCatalogV01& catalog,
                        const VuldoMapPresentationProfileV01& profile) {
  RequireOperation(Result == "NOT_CONFIGURED", "OUTDOOR_HORIZON_ALREADY_CONFIGURED");
  const auto starting =
      std::count_if(package.Levels.begin(), package.Levels.end(),
                    [](const VuldoNormalizedLevel& level) { return level.IsStartingLevel; });
  RequireOperation(starting == 1, "OUTDOOR_HORIZON_STARTING_LEVEL_REQUIRED");
  const VuldoNormalizedLevel& level =
      *std::find_if(package.Levels.begin(), package.Levels.end(),
                    [](const VuldoNormalizedLevel& l) { return l.IsStartingLevel; });
  std::vector<const VuldoNormalizedSurfaceDescriptor*> floors;
  for (const VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors)
    if (floor.LevelId == level.LevelId) floors.push_back(&floor);
  RequireOperation(!floors.empty(), "OUTDOOR_HORIZON_SOURCE_FLOORS_REQUIRED");
  std::map<std::string, const VuldoNormalizedSurfaceBinding*, std::less<>> bindings;
  for (const VuldoNormalizedSurfaceBinding& binding : package.SurfaceBindings)
    RequireArgument(bindings.emplace(binding.SurfaceBindingId, &binding).second, "SurfaceBindings",
                    "DUPLICATE_SURFACE_BINDING_ID");
  const float d = ContinuationDistanceFor(package.Identity.MapFamily);

  std::int32_t x0 = floors[0]->X, x1 = x0, y0 = floors[0]->Y, y1 = y0;
  for (const auto* floor : floors) {
    x0 = std::min(x0, floor->X);
    x1 = std::max(x1, floor->X);
    y0 = std::min(y0, floor->Y);
    y1 = std::max(y1, floor->Y);
  }

  std::vector<Batch> batches;
  const auto batch_of = [&](const std::shared_ptr<engine::Material>& material) -> Batch& {
    for (Batch& batch : batches)
      if (batch.Material == material) return batch;
    return batches.emplace_back(Batch{material, {}, std::nullopt});
  };
  const auto resolve = [&](std::string_view identity, std::string_view mode, const char* code) {
    const VuldoPresentationMaterialEntryV01& entry = catalog.ResolveMaterial(identity, mode);
    RequireOperation(entry.Material != nullptr, "{}{}", code, identity);
    return entry.Material;
  };
  // A binding's batch, once its material and weather are resolved: the floors share a few bindings.
  std::unordered_map<std::string_view, std::size_t> batch_by_binding;
  // The floor's material, with its weather binding registered on that material's batch.
  const auto material_of = [&](const VuldoNormalizedSurfaceDescriptor& floor) -> Batch& {
    std::shared_ptr<engine::Material> material;
    std::optional<HorizonWeatherBinding> weather;
    bool bound = false;
    if (floor.LiquidFamilyId && !IsBlank(*floor.LiquidFamilyId) && catalog.WaterMaterial) {
      material = catalog.WaterMaterial;
    } else if (floor.Kind == "DryChasm" && catalog.DryChasmMaterial) {
      material = catalog.DryChasmMaterial;
    } else {
      if (const auto known = batch_by_binding.find(floor.SurfaceBindingId); known != batch_by_binding.end())
        return batches[known->second];
      bound = true;
      const auto found = bindings.find(floor.SurfaceBindingId);
      RequireOperation(found != bindings.end(), "OUTDOOR_HORIZON_SURFACE_BINDING_REQUIRED:{}",
                       floor.SurfaceBindingId);
      const VuldoNormalizedSurfaceBinding& binding = *found->second;
      material =
          resolve(binding.TextureIdentity, binding.TransparencyMode, "OUTDOOR_HORIZON_MATERIAL_REQUIRED:");
      std::string rain, snow;
      if (VuldoWeatherSurfaceRuntimeV01::TryResolveCounterparts(binding.TextureIdentity, rain, snow)) {
        auto rain_material =
            rain.empty() ? material
                         : resolve(rain, binding.TransparencyMode, "OUTDOOR_HORIZON_RAIN_MATERIAL_REQUIRED:");
        auto snow_material =
            snow.empty() ? material
                         : resolve(snow, binding.TransparencyMode, "OUTDOOR_HORIZON_SNOW_MATERIAL_REQUIRED:");
        weather = HorizonWeatherBinding{binding.TextureIdentity, rain,         snow, material,
                                        rain_material,           snow_material};
      }
    }
    Batch& batch = batch_of(material);
    if (weather) {
      RequireOperation(!batch.Weather || batch.Weather->HasSameIdentity(*weather),
                       "OUTDOOR_HORIZON_SHARED_MATERIAL_WEATHER_IDENTITY_MISMATCH:{}", material->Name());
      batch.Weather = std::move(weather);
    }
    if (bound)
      batch_by_binding.emplace(floor.SurfaceBindingId, static_cast<std::size_t>(&batch - batches.data()));
    return batch;
  };
  const auto height_of = [&](const VuldoNormalizedSurfaceDescriptor& floor) {
    return profile.PrismUnitsPerOriginalVerticalUnit * float(floor.FloorElevationVuldoUnits) -
           SourceDepthInset;
  };

  const float west = float(x0) - 0.5f, east = float(x1) + 0.5f, north = float(y0) - 0.5f,
              south = float(y1) + 0.5f;
  std::int32_t quads = 0;
  for (const auto* floor : floors) {
    const float h = height_of(*floor);
    Batch& batch = material_of(*floor);
    const float x = float(floor->X), z = float(floor->Y);
    const auto add = [&](HorizonQuad quad) {
      batch.Quads.push_back(quad);
      ++quads;
    };
    if (floor->Y == y0) add({x - 0.5f, x + 0.5f, north - d, north, h});
    if (floor->Y == y1) add({x - 0.5f, x + 0.5f, south, south + d, h});
    if (floor->X == x0) add({west - d, west, z - 0.5f, z + 0.5f, h});
    if (floor->X == x1) add({east, east + d, z - 0.5f, z + 0.5f, h});
  }
  const struct {
    std::int32_t X, Y;
    float MinX, MaxX, MinZ, MaxZ;
  } corners[] = {
      {x0, y0, west - d, west, north - d, north},
      {x1, y0, east, east + d, north - d, north},
      {x0, y1, west - d, west, south, south + d},
      {x1, y1, east, east + d, south, south + d},
  };
  for (const auto& corner : corners) {
    const VuldoNormalizedSurfaceDescriptor* nearest = nullptr;
    int best = 0;
    for (const auto* floor : floors) {
      const int distance = std::abs(floor->X - corner.X) + std::abs(floor->Y - corner.Y);
      if (nearest == nullptr || distance < best ||
          (distance == best &&
           (floor->Y < nearest->Y || (floor->Y == nearest->Y && floor->X < nearest->X)))) {
        nearest = floor;
        best = distance;
      }
    }
    Batch& batch = material_of(*nearest);
    batch.Quads.push_back({corner.MinX, corner.MaxX, corner.MinZ, corner.MaxZ, height_of(*nearest)});
    ++quads;
  }

  std::stable_sort(batches.begin(), batches.end(),
                   [](const Batch& a, const Batch& b) { return a.Material->Name() < b.Material->Name(); });
  for (std::size_t i = 0; i < batches.size(); ++i) BuildBatch(batches[i], int(i));

  MapId = package.Identity.MapId;
  LevelId = level.LevelId;
  SourceBoundaryQuadCount = quads;
  GeneratedRendererCount = std::int32_t(batches.size());
  GeneratedContinuationDistance = d;
  std::vector<engine::Collider*> colliders;
  GetNode().GetComponentsInChildren<engine::Collider>(colliders, engine::Inactive::Include);
  RequireOperation(colliders.empty(), "OUTDOOR_HORIZON_MUST_BE_COLLIDER_FREE");
  Result = "PASS";
}

void Horizon::BuildBatch(const Batch& batch, int index) {
  std::vector<engine::Vec3> positions;
  std::vector<engine::Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  positions.reserve(batch.Quads.size() * 4);
  uvs.reserve(batch.Quads.size() * 4);
  indexes.reserve(batch.Quads.size() * 6);
  for (const HorizonQuad& q : batch.Quads) {
    const auto b = std::uint32_t(positions.size());
    positions.insert(
        positions.end(),
        {{q.MinX, q.Y, q.MinZ}, {q.MaxX, q.Y, q.MinZ}, {q.MaxX, q.Y, q.MaxZ}, {q.MinX, q.Y, q.MaxZ}});
    uvs.insert(uvs.end(), {{q.MinX, q.MinZ}, {q.MaxX, q.MinZ}, {q.MaxX, q.MaxZ}, {q.MinX, q.MaxZ}});
    indexes.insert(indexes.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(indexes));
  owned_meshes_.push_back(mesh);
  const std::string name = fmt::format("VULDO_OUTDOOR_HORIZON_BATCH_{:03}", index);
  engine::Node& node = GetScene().CreateNode(name, &GetNode());
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(batch.Material);
  if (!batch.Weather) return;
  const HorizonWeatherBinding& w = *batch.Weather;
  node.AddComponent<VuldoWeatherSurfaceRuntimeV01>().BindSlot(
      0, w.NormalIdentity, w.RainIdentity, w.SnowIdentity, w.NormalMaterial, w.RainMaterial, w.SnowMaterial);
  ++WeatherBoundRendererCount;
}

}  // namespace vuldo
