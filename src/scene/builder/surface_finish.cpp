/*
 * Reworks a water floor's box in place, adds the planes and boxes that stand along chasm and water
 * edges, and ties a renderer's slot to its normal, rain and snow materials. The edges come from
 * MapLevelRules, the nodes from MapSceneMeshes and the materials from MapSurfaceMaterials; the
 * code here places and joins them. Both wall builders create the node first and then hand it to
 * BindWeatherSurface, which needs the renderer and the material already on its slot.
 */
#include "scene/builder/surface_finish.h"

#include <string>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "scene/builder/level_rules.h"
#include "scene/presentation/weather_surface.h"

namespace vuldo {
namespace {

using engine::Vec3;

// A family id that is present but blank counts as none, so such a chasm is treated as dry.
bool HasLiquid(const VuldoNormalizedSurfaceDescriptor& floor) {
  return floor.LiquidFamilyId.has_value() && !IsBlank(*floor.LiquidFamilyId);
}

}  // namespace

// Keeps references, so all three must outlive this object. The materials object must also be the
// one that made the closed box variants, since it recognises only its own.
MapSurfaceFinish::MapSurfaceFinish(MapSceneBuildContext& context, MapSurfaceMaterials& materials,
                                   MapSceneMeshes& meshes)
    : context_(context), materials_(materials), meshes_(meshes) {}

std::shared_ptr<engine::Mesh> MapSurfaceFinish::WaterSurfaceMesh() {
  // Built once, on the first call, and then shared: a change to this mesh would show on every
  // water floor.
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    auto m = std::make_shared<engine::Mesh>();
    m->SetPositions({{-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}});
    m->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Both triangles wind the same way. For 0, 2, 1 the edges are (1, 0, 1) and (1, 0, 0), whose
    // cross product is (0, 1, 0), up; swapping two indexes would turn that triangle downward.
    m->SetSubmesh(0, engine::Topology::Triangles, {0, 2, 1, 0, 3, 2});
    return m;
  }();
  return mesh;
}

void MapSurfaceFinish::ConfigureWaterSurface(engine::Node& floor_box, float support_thickness) {
  if (auto* renderer = floor_box.GetComponent<engine::Renderer>()) {
    renderer->SetMesh(WaterSurfaceMesh());
    // The new mesh has one submesh, so the material list is cut to one entry as well.
    renderer->SetMaterials({renderer->GetMaterial()});
  }
  if (auto* collider = floor_box.GetComponent<engine::BoxCollider>()) {
    // Collider sizes are in the box's local space, so the thickness is divided by the vertical
    // scale, which must not be 0. With thickness 0.1 and scale 0.5 the size is 0.2 and the centre
    // -0.6: the slab spans -0.7 to -0.5, its top level with the box's bottom while the water is
    // drawn at +0.5.
    const float s = floor_box.LocalScale().y;
    collider->SetSize({1.0f, support_thickness / s, 1.0f});
    collider->SetCenter({0.0f, -0.5f * support_thickness / s - 0.5f, 0.0f});
  }
}

void MapSurfaceFinish::CreateChasmBoundaryWalls(
    engine::Node& parent, const VuldoNormalizedSurfaceDescriptor& chasm,
    const MapSceneFloorsByCell& floor_by_cell, float vertical_unit,
    const std::shared_ptr<engine::Material>& base_material,
    const std::shared_ptr<engine::Material>& source_layer_material) {
  const bool liquid = HasLiquid(chasm);
  for (const MapSceneChasmWall& side : MapLevelRules::ResolveChasmWalls(
           chasm, floor_by_cell, vertical_unit, context_.Package->Identity.MapFamily)) {
    // A wet chasm's banks show the neighbouring ground.
    const std::shared_ptr<engine::Material> material =
        liquid ? materials_.ResolveMaterial(side.Neighbour->SurfaceBindingId, context_.Options.FloorMaterial)
               : base_material;
    const Vec3 position(static_cast<float>(chasm.X), side.CentreY, static_cast<float>(chasm.Y));
    const Vec3 inward(side.Inward[0], side.Inward[1], side.Inward[2]);
    engine::Node& wall = meshes_.CreateVerticalSurfacePlane(
        parent, chasm.SurfaceId + ":chasm-wall:" + std::string(side.Facing), position, side.Height,
        side.Facing, material, false, false, 0.0f, false);
    // Uses the same binding id that gave the wall its material, so the weather follows the
    // neighbour's ground. A dry chasm's wall keeps its base material.
    if (liquid) BindWeatherSurface(wall, side.Neighbour->SurfaceBindingId, 0, false);
    // Added to the position the plane was created with, which must not be overwritten. The layer
    // below moves twice as far, 2/4096 against 1/4096, and so stands 1/4096 in front of the wall.
    wall.SetLocalPosition(wall.LocalPosition() + inward * ChasmWallInset);
    // A null layer material means that the chasm has no layer; the wall alone is built.
    if (source_layer_material != nullptr) {
      engine::Node& layer = meshes_.CreateVerticalSurfacePlane(
          parent,
          std::string(ChasmSourceWallLayerNamePrefix) + chasm.SurfaceId + ":" + std::string(side.Facing),
          position, side.Height, side.Facing, source_layer_material, false, false, 0.0f, false);
      layer.SetLocalPosition(layer.LocalPosition() + inward * ChasmWallLayerInset);
      // Drawn one order above its wall, so that the cut-out layer wins where depth cannot tell them apart.
      layer.GetComponent<engine::Renderer>()->SetSortingOrder(1);
    }
  }
}

void MapSurfaceFinish::CreateTerrainWaterEdgeWalls(engine::Node& parent,
                                                   const VuldoNormalizedSurfaceDescriptor& floor,
                                                   const MapSceneFloorsByCell& floor_by_cell,
                                                   float vertical_unit,
                                                   const std::shared_ptr<engine::Material>& material) {
  for (const MapSceneWaterEdgeWall& edge : MapLevelRules::ResolveWaterEdgeWalls(
           floor, floor_by_cell, vertical_unit, context_.Package->Identity.MapFamily)) {
    // The offsets in the name keep apart the walls that one floor has toward different neighbours.
    engine::Node& wall =
        meshes_.CreateBox(parent, fmt::format("{}:water-edge:{}:{}", floor.SurfaceId, edge.Dx, edge.Dy),
                          material, false, nullptr, {edge.Position[0], edge.Position[1], edge.Position[2]},
                          {edge.Scale[0], edge.Scale[1], edge.Scale[2]});
    BindWeatherSurface(wall, floor.SurfaceBindingId, 0, false);
  }
}

// Resolves the three weather materials, gives them the culling the slot already has, and only then
// registers them. Call it after the renderer has its final mesh and materials.
void MapSurfaceFinish::BindWeatherSurface(engine::Node& object, std::string_view surface_binding_id,
                                          std::int32_t material_slot, bool keep_source_two_sided_materials) {
  const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
  if (catalog == nullptr || context_.Package == nullptr) return;
  const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(surface_binding_id);
  if (binding == nullptr) return;
  std::string rain_identity, snow_identity;
  if (!VuldoWeatherSurfaceRuntimeV01::TryResolveCounterparts(binding->TextureIdentity, rain_identity,
                                                             snow_identity))
    return;
  const std::string_view mode = binding->TransparencyMode;
  const auto& normal = catalog->ResolveMaterial(binding->TextureIdentity, mode);
  // A surface may have a counterpart for one weather only. With an empty rain identity and a snow
  // one, rain reuses the normal material and only snow differs.
  const auto& rain = rain_identity.empty() ? normal : catalog->ResolveMaterial(rain_identity, mode);
  const auto& snow = snow_identity.empty() ? normal : catalog->ResolveMaterial(snow_identity, mode);

  auto* renderer = object.GetComponent<engine::Renderer>();
  if (renderer == nullptr || material_slot < 0 ||
      static_cast<std::size_t>(material_slot) >= renderer->Materials().size())
    return;
  RequireOperation(normal.Material != nullptr, "WEATHER_SURFACE_NORMAL_MATERIAL_REQUIRED");
  RequireOperation(rain.Material != nullptr, "WEATHER_SURFACE_RAIN_MATERIAL_REQUIRED");
  RequireOperation(snow.Material != nullptr, "WEATHER_SURFACE_SNOW_MATERIAL_REQUIRED");
  std::shared_ptr<engine::Material> materials[] = {normal.Material, rain.Material, snow.Material};
  // All three are converted, not just the normal one, or a change of weather would change which
  // faces of the plane are drawn.
  if (!keep_source_two_sided_materials && meshes_.UsesExplicitTwoSidedPlane(object))
    for (auto& material : materials) material = materials_.ExplicitTwoSidedMaterial(material);
  // A closed box keeps drawing toward its outside alone in every weather.
  if (materials_.IsClosedBoxMaterial(renderer->Materials()[static_cast<std::size_t>(material_slot)]))
    for (auto& material : materials) material = materials_.ClosedBoxMaterial(material);

  // One component serves the whole object, so binding a second slot adds to the first instead of
  // creating another runtime.
  auto* runtime = object.GetComponent<VuldoWeatherSurfaceRuntimeV01>();
  if (runtime == nullptr) runtime = &object.AddComponent<VuldoWeatherSurfaceRuntimeV01>();
  runtime->BindSlot(material_slot, binding->TextureIdentity,
                    rain_identity.empty() ? binding->TextureIdentity : rain_identity,
                    snow_identity.empty() ? binding->TextureIdentity : snow_identity, materials[0],
                    materials[1], materials[2]);
}

}  // namespace vuldo
