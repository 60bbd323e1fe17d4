/*
 * Turns the starting level's floor cells into quads outside their bounding rectangle, groups the
 * quads by material and makes one child node with a mesh for each group. Configure drives it in a
 * fixed order: pick the level, gather its floors, measure them, add the edge strips and corner
 * squares, then build. Batches is the shared state of the middle steps, settling which material
 * and weather a floor uses and collecting its quads. Meshes are built after the last quad is in,
 * since a batch may gain quads from cells anywhere on the outline.
 */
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
  // An unknown family is an error, not a default distance; the return after it just gives the
  // function a value on every path.
  Require(false, ErrorKind::InvalidOperation, "OUTDOOR_HORIZON_MAP_FAMILY_INVALID:{}", map_family_id);
  return 0.0f;
}

void Horizon::SetStreamingUnderlay(bool enabled) {
  // The batch nodes are children of this node, so moving it shifts the whole horizon, whether they
  // were built before or after the call. The position is set outright, not added to, so repeated
  // switching cannot build up an offset.
  if (enabled == StreamingUnderlayEnabled) return;
  StreamingUnderlayEnabled = enabled;
  GetNode().SetLocalPosition({0.0f, enabled ? StreamingUnderlayVerticalOffset : 0.0f, 0.0f});
}

// The horizon's batches, one a material, made as the floors ask for them; the floors share a few bindings,
// so a binding's batch is remembered once its material and weather are resolved.
class Horizon::Batches {
 public:
  // The map keeps pointers into the package and the catalog is held by reference, so both must
  // outlive this object. A repeated binding id is refused, since a floor naming it could mean
  // either entry.
  Batches(const VuldoNormalizedMapPackage& package, const VuldoPresentationAssetCatalogV01& catalog)
      : catalog_(catalog) {
    for (const VuldoNormalizedSurfaceBinding& binding : package.SurfaceBindings)
      RequireArgument(bindings_.emplace(binding.SurfaceBindingId, &binding).second, "SurfaceBindings",
                      "DUPLICATE_SURFACE_BINDING_ID");
  }

  // The floor's batch, with its weather binding registered on that batch.
  Batch& Of(const VuldoNormalizedSurfaceDescriptor& floor) {
    // The reference returned points into batches_, which may reallocate when a later call adds a
    // material. Use it before the next call and don't keep it.
    std::shared_ptr<engine::Material> material;
    std::optional<HorizonWeatherBinding> weather;
    bool bound = false;
    // Liquid is tested before chasm, and both before the binding. When the catalog has no special
    // material for the floor, it falls through to the ground its binding names.
    if (floor.LiquidFamilyId && !IsBlank(*floor.LiquidFamilyId) && catalog_.WaterMaterial) {
      material = catalog_.WaterMaterial;
    } else if (floor.Kind == "DryChasm" && catalog_.DryChasmMaterial) {
      material = catalog_.DryChasmMaterial;
    } else {
      // A remembered binding skips the material lookup and the weather check, both done when it
      // was first met.
      if (const auto known = batch_by_binding_.find(floor.SurfaceBindingId); known != batch_by_binding_.end())
        return batches_[known->second];
      // Marks the result as belonging to the binding. Water and chasm results are not remembered,
      // because a dry floor with the same binding id would then be given their material.
      bound = true;
      const auto found = bindings_.find(floor.SurfaceBindingId);
      RequireOperation(found != bindings_.end(), "OUTDOOR_HORIZON_SURFACE_BINDING_REQUIRED:{}",
                       floor.SurfaceBindingId);
      const VuldoNormalizedSurfaceBinding& binding = *found->second;
      material =
          Resolve(binding.TextureIdentity, binding.TransparencyMode, "OUTDOOR_HORIZON_MATERIAL_REQUIRED:");
      weather = WeatherOf(binding, material);
    }
    Batch& batch = BatchOf(material);
    if (weather) {
      // Two bindings may resolve to one material and so share a batch, but a batch has one
      // renderer and one weather binding. Their normal, rain and snow identities must therefore
      // agree, or one ground would change into the other's forms.
      RequireOperation(!batch.Weather || batch.Weather->HasSameIdentity(*weather),
                       "OUTDOOR_HORIZON_SHARED_MATERIAL_WEATHER_IDENTITY_MISMATCH:{}", material->Name());
      batch.Weather = std::move(weather);
    }
    // An index is stored, not a pointer, because it stays right when batches_ grows.
    if (bound)
      batch_by_binding_.emplace(floor.SurfaceBindingId, static_cast<std::size_t>(&batch - batches_.data()));
    return batch;
  }

  // Ordering by name makes the batch numbers independent of the order of the floors, except among
  // equal names, which keep their order of first use. Sorting outdates the remembered indexes and
  // the move empties the list, so this must be the last call on the object.
  std::vector<Batch> SortedByMaterialName() {
    std::stable_sort(batches_.begin(), batches_.end(),
                     [](const Batch& a, const Batch& b) { return a.Material->Name() < b.Material->Name(); });
    return std::move(batches_);
  }

 private:
  // Materials are matched by pointer, so two with the same name still get separate batches.
  Batch& BatchOf(const std::shared_ptr<engine::Material>& material) {
    for (Batch& batch : batches_)
      if (batch.Material == material) return batch;
    return batches_.emplace_back(Batch{material, {}, std::nullopt});
  }

  std::shared_ptr<engine::Material> Resolve(std::string_view identity, std::string_view mode,
                                            const char* code) const {
    const VuldoPresentationMaterialEntryV01& entry = catalog_.ResolveMaterial(identity, mode);
    RequireOperation(entry.Material != nullptr, "{}{}", code, identity);
    return entry.Material;
  }

  // The ground's rain and snow forms, when it has them.
  std::optional<HorizonWeatherBinding> WeatherOf(const VuldoNormalizedSurfaceBinding& binding,
                                                 const std::shared_ptr<engine::Material>& material) const {
    std::string rain, snow;
    if (!VuldoWeatherSurfaceRuntimeV01::TryResolveCounterparts(binding.TextureIdentity, rain, snow))
      return std::nullopt;
    // A ground may have just one of the two forms. The other slot then holds the normal material,
    // so each of the three slots is filled.
    auto rain_material =
        rain.empty() ? material
                     : Resolve(rain, binding.TransparencyMode, "OUTDOOR_HORIZON_RAIN_MATERIAL_REQUIRED:");
    auto snow_material =
        snow.empty() ? material
                     : Resolve(snow, binding.TransparencyMode, "OUTDOOR_HORIZON_SNOW_MATERIAL_REQUIRED:");
    return HorizonWeatherBinding{binding.TextureIdentity, rain, snow, material, rain_material, snow_material};
  }

  const VuldoPresentationAssetCatalogV01& catalog_;
  std::map<std::string, const VuldoNormalizedSurfaceBinding*, std::less<>> bindings_;
  std::vector<Batch> batches_;
  // The keys are views of the floors' own id text, which must stay in place while this map is in
  // use.
  std::unordered_map<std::string_view, std::size_t> batch_by_binding_;
};

void Horizon::Configure(const VuldoNormalizedMapPackage& package,
                        const VuldoPresentationAssetCatalogV01& catalog,
                        const VuldoMapPresentationProfileV01& profile) {
  // A second run would add another set of nodes over the first, so the call is refused once Result
  // has changed.
  RequireOperation(Result == "NOT_CONFIGURED", "OUTDOOR_HORIZON_ALREADY_CONFIGURED");
  const VuldoNormalizedLevel& level = StartingLevel(package);
  const Floors floors = LevelFloors(package, level);
  Batches batches(package, catalog);
  const float d = ContinuationDistanceFor(package.Identity.MapFamily);
  const FloorBounds bounds = BoundsOf(floors);

  std::int32_t quads = ContinueEdges(floors, bounds, d, profile, batches);
  quads += FillCorners(floors, bounds, d, profile, batches);
  const std::vector<Batch> built = batches.SortedByMaterialName();
  for (std::size_t i = 0; i < built.size(); ++i) BuildBatch(built[i], int(i));

  MapId = package.Identity.MapId;
  LevelId = level.LevelId;
  SourceBoundaryQuadCount = quads;
  GeneratedRendererCount = std::int32_t(built.size());
  GeneratedContinuationDistance = d;
  std::vector<engine::Collider*> colliders;
  // Searched after the batches are built, so that their nodes are covered, inactive ones included.
  GetNode().GetComponentsInChildren<engine::Collider>(colliders, engine::Inactive::Include);
  RequireOperation(colliders.empty(), "OUTDOOR_HORIZON_MUST_BE_COLLIDER_FREE");
  // Set last, so a run that failed on the way does not read as passed.
  Result = "PASS";
}

const VuldoNormalizedLevel& Horizon::StartingLevel(const VuldoNormalizedMapPackage& package) {
  const auto starting =
      std::count_if(package.Levels.begin(), package.Levels.end(),
                    [](const VuldoNormalizedLevel& level) { return level.IsStartingLevel; });
  RequireOperation(starting == 1, "OUTDOOR_HORIZON_STARTING_LEVEL_REQUIRED");
  return *std::find_if(package.Levels.begin(), package.Levels.end(),
                       [](const VuldoNormalizedLevel& l) { return l.IsStartingLevel; });
}

Horizon::Floors Horizon::LevelFloors(const VuldoNormalizedMapPackage& package,
                                     const VuldoNormalizedLevel& level) {
  // The pointers refer into the package and keep its order. An empty list is refused here because
  // BoundsOf reads the first entry unchecked.
  std::vector<const VuldoNormalizedSurfaceDescriptor*> floors;
  for (const VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors)
    if (floor.LevelId == level.LevelId) floors.push_back(&floor);
  RequireOperation(!floors.empty(), "OUTDOOR_HORIZON_SOURCE_FLOORS_REQUIRED");
  return floors;
}

Horizon::FloorBounds Horizon::BoundsOf(const Floors& floors) {
  // Starts from a real cell rather than zero, so a level lying wholly away from the origin is not
  // stretched to it. The bounds are cell numbers; cells 0 to 9 give sides at -0.5 and 9.5, as a
  // cell reaches half a unit either way from its centre.
  FloorBounds bounds{floors[0]->X, floors[0]->X, floors[0]->Y, floors[0]->Y};
  for (const auto* floor : floors) {
    bounds.X0 = std::min(bounds.X0, floor->X);
    bounds.X1 = std::max(bounds.X1, floor->X);
    bounds.Y0 = std::min(bounds.Y0, floor->Y);
    bounds.Y1 = std::max(bounds.Y1, floor->Y);
  }
  return bounds;
}

float Horizon::FloorHeight(const VuldoMapPresentationProfileV01& profile,
                           const VuldoNormalizedSurfaceDescriptor& floor) {
  return profile.PrismUnitsPerOriginalVerticalUnit * float(floor.FloorElevationVuldoUnits) - SourceDepthInset;
}

std::int32_t Horizon::ContinueEdges(const Floors& floors, const FloorBounds& b, float d,
                                    const VuldoMapPresentationProfileV01& profile, Batches& batches) {
  std::int32_t quads = 0;
  for (const auto* floor : floors) {
    const float h = FloorHeight(profile, *floor);
    // Asked for inner cells as well, so their bindings are checked and their materials get a batch
    // even if no strip is added to it.
    Batch& batch = batches.Of(*floor);
    const float x = float(floor->X), z = float(floor->Y);
    const auto add = [&](HorizonQuad quad) {
      batch.Quads.push_back(quad);
      ++quads;
    };
    // The four tests are independent, as a cell may lie on several sides: a corner cell gives two
    // strips and a single-cell level four. For cell (0, 0) and a distance of 128, the north strip
    // spans x -0.5 to 0.5 and z -128.5 to -0.5. Cells set back from the bounding rectangle give
    // none.
    if (floor->Y == b.Y0) add({x - 0.5f, x + 0.5f, b.North() - d, b.North(), h});
    if (floor->Y == b.Y1) add({x - 0.5f, x + 0.5f, b.South(), b.South() + d, h});
    if (floor->X == b.X0) add({b.West() - d, b.West(), z - 0.5f, z + 0.5f, h});
    if (floor->X == b.X1) add({b.East(), b.East() + d, z - 0.5f, z + 0.5f, h});
  }
  return quads;
}

std::int32_t Horizon::FillCorners(const Floors& floors, const FloorBounds& b, float d,
                                  const VuldoMapPresentationProfileV01& profile, Batches& batches) {
  const float west = b.West(), east = b.East(), north = b.North(), south = b.South();
  const struct {
    std::int32_t X, Y;
    float MinX, MaxX, MinZ, MaxZ;
  } corners[] = {
      {b.X0, b.Y0, west - d, west, north - d, north},
      {b.X1, b.Y0, east, east + d, north - d, north},
      {b.X0, b.Y1, west - d, west, south, south + d},
      {b.X1, b.Y1, east, east + d, south, south + d},
  };
  std::int32_t quads = 0;
  for (const auto& corner : corners) {
    // The corner takes the nearest floor cell's ground, northmost then westmost among equals.
    const VuldoNormalizedSurfaceDescriptor* nearest = nullptr;
    int best = 0;
    for (const auto* floor : floors) {
      // Distance is counted in cell steps along both axes, and is 0 when the corner cell itself
      // has a floor. If (0, 0) is missing while (1, 0) and (0, 1) exist, both are 1 away and (1,
      // 0) wins by its smaller Y.
      const int distance = std::abs(floor->X - corner.X) + std::abs(floor->Y - corner.Y);
      if (nearest == nullptr || distance < best ||
          (distance == best &&
           (floor->Y < nearest->Y || (floor->Y == nearest->Y && floor->X < nearest->X)))) {
        nearest = floor;
        best = distance;
      }
    }
    Batch& batch = batches.Of(*nearest);
    batch.Quads.push_back(
        {corner.MinX, corner.MaxX, corner.MinZ, corner.MaxZ, FloorHeight(profile, *nearest)});
    ++quads;
  }
  return quads;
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
    // World x and z serve as texture coordinates, so the pattern runs on unbroken from one quad to
    // the next, repeating once a unit instead of stretching over a long strip.
    uvs.insert(uvs.end(), {{q.MinX, q.MinZ}, {q.MaxX, q.MinZ}, {q.MaxX, q.MaxZ}, {q.MinX, q.MaxZ}});
    // Both triangles are wound so that the cross product of their first two edges points up.
    // Reversing the order would turn the ground's face downward. The second quad, with b at 4,
    // gives 4, 6, 5 and 4, 7, 6.
    indexes.insert(indexes.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(indexes));
  // This component keeps a share of the mesh; the renderer gets the other share by the move below,
  // after which `mesh` is empty.
  owned_meshes_.push_back(mesh);
  const std::string name = fmt::format("VULDO_OUTDOOR_HORIZON_BATCH_{:03}", index);
  engine::Node& node = GetScene().CreateNode(name, &GetNode());
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(batch.Material);
  // Ground without weather forms is finished here and is not counted as weather bound.
  if (!batch.Weather) return;
  const HorizonWeatherBinding& w = *batch.Weather;
  node.AddComponent<VuldoWeatherSurfaceRuntimeV01>().BindSlot(
      0, w.NormalIdentity, w.RainIdentity, w.SnowIdentity, w.NormalMaterial, w.RainMaterial, w.SnowMaterial);
  ++WeatherBoundRendererCount;
}

}  // namespace vuldo
