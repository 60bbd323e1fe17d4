/*
 * Builds one scene object for each transition of the requested levels and dresses the city gates
 * found among the walls. `BuildTransitions` resolves the entrance approaches once, lets
 * `BuildTransition` choose the object's shape from policy, kind and cell, then adds the runtime
 * component and a record holding handles to both. Entrances branch off into `BuildEntrancePieces`,
 * and whatever fits no special shape ends in `BuildVisibleMarker`. The two gate methods work on
 * wall boxes that already exist and do not touch the records. Materials, meshes and bindings come
 * from the shared build context and its helpers.
 */
#include "scene/builder/transition_set.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/error.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "maps/model/entrance_approach.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/state/destinations.h"
#include "scene/builder/level_rules.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/surface_materials.h"
#include "scene/builder/transition_placement.h"
#include "scene/builder/wilderness_gate.h"

namespace vuldo {
namespace {

namespace Placement = MapSceneTransitionPlacement;
namespace Vocabulary = VuldoMapTransitionVocabularyV01;

constexpr std::string_view kWildernessFamily = "WILDERNESS_COMPOSITION_BASE";

engine::BoxCollider& AddTrigger(engine::Node& node, const MapSceneTriggerBox& box) {
  auto& trigger = node.AddComponent<engine::BoxCollider>();
  trigger.SetTrigger(true);
  trigger.SetCenter({box.CenterX, box.CenterY, box.CenterZ});
  trigger.SetSize({box.SizeX, box.SizeY, box.SizeZ});
  return trigger;
}

// Map y runs along scene z, and the point lies one unit above the map's zero height.
engine::Vec3 CellPoint(std::int32_t x, std::int32_t y) {
  return {static_cast<float>(x), 1.0f, static_cast<float>(y)};
}

// Any direction but the four cardinal letters throws, so a door picture is never put on a guessed
// face. The returned views refer to string literals and stay valid.
std::string_view DoorFaceFacing(std::string_view direction) {
  if (direction == "N") return "NegativeZ";
  if (direction == "E") return "PositiveX";
  if (direction == "S") return "PositiveZ";
  if (direction == "W") return "NegativeX";
  Throw(ErrorKind::InvalidOperation, "BUILDING_ENTRANCE_DIRECTION_UNSUPPORTED:" + std::string(direction));
}

// The face table of the six-face gate box: four corners a face, with their UVs.
struct GateFace {
  std::array<engine::Vec3, 4> Corners;
  std::array<engine::Vec2, 4> Uvs;
};
constexpr std::array<engine::Vec2, 4> kSideUvs{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
// The row order is a contract: row f becomes submesh f in `PairedGateFaceBoxMesh`, and
// `ConfigurePairedSettlementGatePresentation` uses the same number to pick the material of a face.
// Reordering the rows would put the gate pictures on the wrong sides. Side corners start at the
// bottom and go round the face, matching `kSideUvs`; the top and bottom rows carry their own UVs.
const std::array<GateFace, 6> kGateFaces{{
    {{{{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}}}, kSideUvs},
    {{{{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}}}, kSideUvs},
    {{{{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}}}, kSideUvs},
    {{{{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}}, kSideUvs},
    {{{{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}}},
     {{{1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
    {{{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}}},
     {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}},
}};

// The first solid wall beside the open cell of `transition`, north, east, south then west, that shows the
// transition's own picture: a den's stairs back up beside its way out. Null when none does.
const VuldoNormalizedSurfaceDescriptor* WallShowingTransition(const VuldoNormalizedMapPackage& package,
                                                              const MapSceneBuildContext& context,
                                                              const VuldoNormalizedTransition& transition) {
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  // The order of the steps settles ties: if two neighbouring walls show the picture, the first one
  // in the table is returned.
  for (const Vocabulary::Step& step : Vocabulary::Directions) {
    const std::int32_t x = transition.X + step.DeltaX;
    const std::int32_t y = transition.Y + step.DeltaY;
    const VuldoNormalizedCell* cell = index.CellAt(transition.LevelId, x, y);
    const VuldoNormalizedSurfaceDescriptor* wall = index.WallAt(transition.LevelId, x, y);
    // A wall counts only where its cell is registered and solid, so a surface described beside an
    // open or absent cell is passed over.
    if (cell == nullptr || !cell->Solid || wall == nullptr) continue;
    const VuldoNormalizedSurfaceBinding* binding = context.FindBinding(wall->SurfaceBindingId.View());
    if (binding != nullptr && binding->SourceAssetId == transition.SourceAssetId) return wall;
  }
  return nullptr;
}

}  // namespace

// Only references are kept, so the context, materials and meshes must outlive this object.
NormalizedMapTransitionSet::NormalizedMapTransitionSet(MapSceneBuildContext& context,
                                                       MapSurfaceMaterials& materials, MapSceneMeshes& meshes)
    : context_(context), materials_(materials), meshes_(meshes) {}

std::shared_ptr<engine::Mesh> NormalizedMapTransitionSet::PairedGateFaceBoxMesh() {
  // Every gate shares this one mesh, so changing it through one renderer would change all of them.
  static const std::shared_ptr<engine::Mesh> mesh = [] {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec2> uvs;
    for (const GateFace& face : kGateFaces) {
      positions.insert(positions.end(), face.Corners.begin(), face.Corners.end());
      uvs.insert(uvs.end(), face.Uvs.begin(), face.Uvs.end());
    }
    auto made = std::make_shared<engine::Mesh>();
    made->SetPositions(std::move(positions));
    made->SetUvs(std::move(uvs));
    // Each face owns four vertices, because neighbouring faces need different UVs at the same
    // corner. Face 1 therefore uses vertices 4 to 7 and the triangles 4, 6, 5 and 4, 7, 6. Taking
    // the third corner before the second is what turns the winding inward.
    for (std::uint32_t f = 0; f < kGateFaces.size(); ++f)
      made->SetSubmesh(f, engine::Topology::Triangles,
                       {4 * f, 4 * f + 2, 4 * f + 1, 4 * f, 4 * f + 3, 4 * f + 2});
    return made;
  }();
  return mesh;
}

// Clears the records of an earlier build but does not remove its nodes. An empty level id selects
// every level.
void NormalizedMapTransitionSet::BuildTransitions(const VuldoNormalizedMapPackage& package,
                                                  engine::Node& root, std::string_view requested_level_id) {
  transitions_.clear();
  engine::Node& parent = root.GetScene().CreateNode(std::string(RootName), &root);
  const auto built = [&](const VuldoNormalizedTransition& t) {
    return requested_level_id.empty() || t.LevelId == requested_level_id;
  };
  const auto& all = package.LevelTransitions();
  // The parent node has already been made, so a level without transitions still gets its empty
  // container. Returning here also spares the work of resolving approaches.
  if (std::none_of(all.begin(), all.end(), built)) return;
  const VuldoBuildingEntranceApproachesV01 approaches =
      VuldoBuildingEntranceApproachResolverV01::ResolveAll(package, requested_level_id);
  for (const VuldoNormalizedTransition& transition : all) {
    if (!built(transition)) continue;
    engine::Node& object = BuildTransition(package, parent, transition, approaches);
    auto& runtime = object.AddComponent<VuldoMapTransitionRuntimeV01>();
    // The pieces of an entrance sit below the object, but the component sits on the object itself,
    // whose parent is the container. Naming the root outright means the cell lookup does not
    // depend on that nesting.
    runtime.CoordinateMapRoot = engine::Handle<engine::Node>(root);
    runtime.Bind(transition);
    transitions_.push_back({transition.TransitionId, transition.Kind, transition.DestinationId,
                            transition.SourceAssetId, transition.Authority,
                            engine::Handle<engine::Node>(object),
                            engine::Handle<VuldoMapTransitionRuntimeV01>(runtime)});
  }
}

void NormalizedMapTransitionSet::Rebind(std::size_t index, const VuldoNormalizedTransition& transition,
                                        VuldoMapTransitionRuntimeV01& runtime) {
  // `at` throws for an index out of range instead of writing past the records. The marker handle
  // is left alone, since the object stays the same.
  NormalizedMapTransitionRecord& record = transitions_.at(index);
  record.TransitionId = transition.TransitionId;
  record.Kind = transition.Kind;
  record.DestinationId = transition.DestinationId;
  record.SourceAssetId = transition.SourceAssetId;
  record.Authority = transition.Authority;
  record.Runtime = engine::Handle<VuldoMapTransitionRuntimeV01>(runtime);
}

// The order of the cases matters: the first that fits returns. A wall walked into is settled
// before entrances are looked up, and an entrance with resolved approaches is settled before its
// cell is inspected. The stand-alone marker comes last and also serves transitions whose cell is
// not registered, except interior entrances, for which that is an error.
engine::Node& NormalizedMapTransitionSet::BuildTransition(
    const VuldoNormalizedMapPackage& package, engine::Node& parent,
    const VuldoNormalizedTransition& transition, const VuldoBuildingEntranceApproachesV01& approaches) {
  engine::Scene& scene = parent.GetScene();
  const auto at_cell = [&]() -> engine::Node& {
    engine::Node& node = scene.CreateNode(transition.TransitionId, &parent);
    node.SetLocalPosition(CellPoint(transition.X, transition.Y));
    return node;
  };

  if (transition.ActivationPolicy == Vocabulary::ForwardCollisionSpecialWall) {
    engine::Node& node = at_cell();
    auto& trigger = node.AddComponent<engine::BoxCollider>();
    trigger.SetTrigger(true);
    ConfigureSpecialWallContactTrigger(trigger, transition);
    return node;
  }
  if (const auto entrance = approaches.find(transition.TransitionId); entrance != approaches.end()) {
    // This node keeps its default position, because its pieces are placed by full map coordinates.
    // Moving it to the cell as `at_cell` does would add the cell's offset a second time.
    engine::Node& node = scene.CreateNode(transition.TransitionId, &parent);
    BuildEntrancePieces(package, node, transition, entrance->second);
    return node;
  }
  const VuldoNormalizedCell* cell = package.Index().CellAt(transition.LevelId, transition.X, transition.Y);
  if (transition.Kind == Vocabulary::InteriorEnter) {
    RequireData(cell != nullptr, "TRANSITION_CELL_NOT_REGISTERED:{}", transition.TransitionId);
    // An entrance in a solid cell without a resolved approach falls through. It is no stair and
    // its cell is not open, so it ends as a visible marker.
    if (!cell->Solid) {
      engine::Node& node = at_cell();
      AddTrigger(node, {0.0f, 0.0f, 0.0f, Placement::InteriorEntranceTriggerSize, 2.0f,
                        Placement::InteriorEntranceTriggerSize});
      return node;
    }
  }
  const bool stair = transition.Kind == Vocabulary::LevelUp || transition.Kind == Vocabulary::LevelDown;
  if (stair && transition.ActivationPolicy == Vocabulary::ContactTriggerOnEnter && cell != nullptr &&
      cell->Solid) {
    namespace Destinations = VuldoMapTransitionDestinationRuntimeV01;
    // The arrival cell tells which side of the solid stair cell the player can reach, and so which
    // face gets the slab.
    const VuldoMapTransitionArrivalV01 arrival =
        Destinations::ResolveArrival(package, Destinations::ParseCell(cell->CellId));
    engine::Node& node = at_cell();
    AddTrigger(node,
               Placement::FaceSlab(transition.X, transition.Y, arrival.ArrivalCellX, arrival.ArrivalCellY));
    return node;
  }
  if (cell != nullptr && !cell->Solid) {
    if (const VuldoNormalizedSurfaceDescriptor* wall = WallShowingTransition(package, context_, transition)) {
      // The wall's picture shows the way: a slab across the face that the cell touches, in the cell's frame.
      MapSceneTriggerBox slab = Placement::FaceSlab(wall->X, wall->Y, transition.X, transition.Y);
      // `FaceSlab` answers relative to the wall's cell, but the node stands on the transition's
      // cell, so the slab is shifted by the difference. For a transition at (10, 5) and a wall at
      // (10, 6), the shift is 0 in x and 1 in z.
      slab.CenterX += static_cast<float>(wall->X - transition.X);
      slab.CenterZ += static_cast<float>(wall->Y - transition.Y);
      engine::Node& node = at_cell();
      AddTrigger(node, slab);
      return node;
    }
  }
  return BuildVisibleMarker(parent, transition);
}

void NormalizedMapTransitionSet::BuildEntrancePieces(
    const VuldoNormalizedMapPackage& package, engine::Node& object,
    const VuldoNormalizedTransition& transition,
    const VuldoBuildingEntranceApproachResolutionV01& resolution) {
  const VuldoMapPresentationProfileV01* profile = context_.Profile;
  // Without a profile, walls count as one unit thick and doors as 2.5 high.
  const float wall_thickness = profile != nullptr ? profile->WallThickness : 1.0f;
  const float door_height = profile != nullptr ? profile->DoorHeight : 2.5f;
  const std::optional<VuldoBuildingAccessBindingV01>& access = transition.BuildingAccess;
  // Without building access the test stops at `access`, so the dereferences after it are reached
  // only when a value is present.
  const bool capital_palace =
      access && VuldoQuestPalaceMapCompilerV01::IsCastrelCityPalaceEntrance(
                    package.Identity.MapId, transition.TransitionId, transition.DestinationId,
                    transition.SourceAssetId, access->BuildingInstanceId, access->BuildingFamily, true);

  for (const VuldoBuildingEntranceApproachV01& approach : resolution.SelectedApproaches) {
    // A door that the body can walk up to inside its own cell, as a palace front's or gate's, answers from
    // all of that cell: its deep proxy stands in the cell's middle, where the aim finds the eye within it.
    const bool deep =
        capital_palace || VuldoBuildingEntranceApproachResolverV01::OpensIntoFacadeCell(package, approach);
    const float depth =
        deep ? Placement::PalaceBuildingEntranceProxyDepth : Placement::BuildingEntranceProxyDepth;
    if (access && access->BuildingFamily == "TAVERN") {
      const std::shared_ptr<engine::Material> material =
          materials_.ResolveMaterial(transition.TransitionId, context_.Options.TransitionMaterial,
                                     TavernDoorTextureIdentity, std::string_view("OPAQUE"));
      meshes_.CreateVerticalSurfacePlane(
          object, transition.TransitionId + ":source-door-face:" + approach.Direction,
          {static_cast<float>(approach.FacadeX), door_height / 2.0f, static_cast<float>(approach.FacadeY)},
          door_height, DoorFaceFacing(approach.Direction), material, false, false,
          MapLevelRules::SourceForegroundDepthBias, false);
    }
    // The chosen depth goes in because the proxy's centre depends on it. For a deep proxy the
    // computed centre is not used, but the quarter turn still is.
    const VuldoBuildingEntranceProxyPlacementV01 placement =
        VuldoBuildingEntranceApproachResolverV01::ResolveProxyPlacement(
            approach, wall_thickness, depth, Placement::BuildingEntranceProxyWallSeparation);
    // The direction in the name tells apart the proxies of an entrance with several facade faces.
    engine::Node& proxy = object.GetScene().CreateNode(
        transition.TransitionId + ":interaction-proxy:" + approach.Direction, &object);
    proxy.SetLocalPosition(deep ? CellPoint(transition.X, transition.Y)
                                : engine::Vec3{static_cast<float>(placement.CenterX), 1.0f,
                                               static_cast<float>(placement.CenterY)});
    // Depth is scaled along the proxy's own z. The quarter turn about the vertical then lays that
    // depth along map x for facades facing east or west.
    proxy.SetLocalScale(
        {Placement::BuildingEntranceProxyWidth, Placement::BuildingEntranceProxyHeight, depth});
    if (placement.RotateQuarterTurn) proxy.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // The box keeps its default members; the node's scale, set above, gives the proxy its width,
    // height and depth.
    AddTrigger(proxy, {});
    // `Bind` refuses a transition that is not an interior entrance or exit used by interaction, so
    // such an approach ends the build here.
    proxy.AddComponent<VuldoBuildingEntranceInteractionProxyV01>().Bind(transition, approach);
  }
}

engine::Node& NormalizedMapTransitionSet::BuildVisibleMarker(engine::Node& parent,
                                                             const VuldoNormalizedTransition& transition) {
  // Any configured default may stand in: outside the starting dungeon no catalog knows the marker's art, and
  // only the transition material is ever seen in play.
  const std::shared_ptr<engine::Material> material = materials_.ResolveMaterial(
      transition.TransitionId, context_.Options.TransitionMaterial,
      Placement::VisibleTextureIdentity(transition.SourceAssetId), std::nullopt, true);
  engine::Node& box =
      meshes_.CreateBox(parent, transition.TransitionId, material, false, nullptr,
                        {static_cast<float>(transition.X), 1.0f,
                         static_cast<float>(transition.Y) + Placement::ContactTransitionVisualCenterOffset},
                        {Placement::ContactTransitionVisualWidth, Placement::ContactTransitionVisualHeight,
                         Placement::ContactTransitionVisualDepth});
  auto& trigger = box.AddComponent<engine::BoxCollider>();
  trigger.SetTrigger(true);
  // The trigger first takes the bounds of the visible mesh. A marker that fires on contact has
  // that shape replaced just below, while one with another policy keeps it.
  if (const auto* renderer = box.GetComponent<engine::Renderer>(); renderer != nullptr && renderer->GetMesh())
    trigger.FitTo(renderer->GetMesh()->GetBounds());
  if (transition.ActivationPolicy == Vocabulary::ContactTriggerOnEnter)
    ConfigureContactTransitionTrigger(trigger);
  return box;
}

void NormalizedMapTransitionSet::ConfigureSpecialWallContactTrigger(
    engine::BoxCollider& trigger, const VuldoNormalizedTransition& transition) {
  const MapSceneTriggerBox shape = Placement::SpecialWallTrigger(transition);
  trigger.SetCenter({shape.CenterX, shape.CenterY, shape.CenterZ});
  trigger.SetSize({shape.SizeX, shape.SizeY, shape.SizeZ});
}

void NormalizedMapTransitionSet::ConfigureContactTransitionTrigger(engine::BoxCollider& trigger) {
  // Reads the node's z scale, so the marker must already have its final scale when this is called.
  const MapSceneTriggerBox shape = Placement::ContactTrigger(trigger.GetNode().LocalScale().z);
  trigger.SetCenter({shape.CenterX, shape.CenterY, shape.CenterZ});
  trigger.SetSize({shape.SizeX, shape.SizeY, shape.SizeZ});
}

// Each call dresses one wall box, and the partner's box needs a call of its own. Walls that are no
// gate half, or whose partner is absent, return quietly and keep their look. Once a partner is
// found, a missing material, renderer or mesh is an error. All checks come before the renderer is
// changed, so a failure leaves the box as it was.
void NormalizedMapTransitionSet::ConfigurePairedSettlementGatePresentation(
    const VuldoNormalizedMapPackage& package, engine::Node& box, const VuldoNormalizedSurfaceDescriptor& wall,
    const std::shared_ptr<engine::Material>& material) {
  const std::string& family = package.Identity.MapFamily;
  if (!(MapLevelRules::IsSettlementMapFamily(family) || family == kWildernessFamily) || material == nullptr ||
      context_.Compiler == nullptr)
    return;
  const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(wall.SurfaceBindingId);
  if (binding == nullptr) return;
  const std::optional<MapScenePairedGateAsset> pair =
      Placement::TryResolvePairedGateAsset(binding->SourceAssetId);
  if (!pair) return;

  const VuldoNormalizedSurfaceDescriptor* partner = nullptr;
  const VuldoNormalizedSurfaceBinding* partner_binding = nullptr;
  // All four neighbours are visited even after a match, because a second partner would make the
  // choice of picture ambiguous and must be reported.
  for (const auto& step : Vocabulary::Directions) {
    const VuldoNormalizedSurfaceDescriptor* candidate =
        package.Index().WallAt(wall.LevelId, wall.X + step.DeltaX, wall.Y + step.DeltaY);
    if (candidate == nullptr) continue;
    const VuldoNormalizedSurfaceBinding* candidate_binding =
        context_.FindBinding(candidate->SurfaceBindingId);
    if (candidate_binding == nullptr || candidate_binding->SourceAssetId != pair->PartnerAssetId) continue;
    RequireOperation(partner == nullptr, "SETTLEMENT_GATE_PAIR_IS_AMBIGUOUS:{}", wall.SurfaceId);
    partner = candidate;
    partner_binding = candidate_binding;
  }
  if (partner == nullptr) return;

  const VuldoPresentationAssetCatalogV01* catalog = context_.Catalog();
  const VuldoPresentationMaterialEntryV01* entry =
      catalog != nullptr
          ? catalog->TryResolveMaterial(partner_binding->TextureIdentity, partner_binding->TransparencyMode)
          : nullptr;
  RequireOperation(entry != nullptr && entry->Material != nullptr,
                   "SETTLEMENT_GATE_PARTNER_MATERIAL_REQUIRED:{}", partner->SurfaceId);

  // Which half is which depends on the wall being dressed. If this wall is the right half, `right`
  // is its own material and `left` the partner's; for the partner's own call the roles swap, so
  // both boxes agree on the whole picture.
  const std::shared_ptr<engine::Material>& right = pair->SourceIsRight ? material : entry->Material;
  const std::shared_ptr<engine::Material>& left = pair->SourceIsRight ? entry->Material : material;
  // All six faces start with the wall's own material, and just the two named by `PairedGateFaces`
  // are overwritten. If the first face does not show the right half, it gets `left`.
  std::vector<std::shared_ptr<engine::Material>> faces(6, material);
  const MapScenePairedGateFaces shown = Placement::PairedGateFaces(wall.X, wall.Y, partner->X, partner->Y);
  faces[static_cast<std::size_t>(shown.FirstFace)] = shown.FirstShowsRight ? right : left;
  faces[static_cast<std::size_t>(shown.SecondFace)] = shown.SecondShowsRight ? right : left;

  auto* renderer = box.GetComponent<engine::Renderer>();
  RequireOperation(renderer != nullptr, "SETTLEMENT_GATE_RENDERER_REQUIRED:{}", wall.SurfaceId);
  RequireOperation(renderer->GetMesh() != nullptr, "SETTLEMENT_GATE_MESH_FILTER_REQUIRED:{}", wall.SurfaceId);
  // Mesh and materials must change together: six materials need the six submeshes of this box, one
  // for each entry.
  renderer->SetMesh(PairedGateFaceBoxMesh());
  renderer->SetMaterials(std::move(faces));
}

void NormalizedMapTransitionSet::BindWildernessGate(const VuldoNormalizedMapPackage& package,
                                                    engine::Node& box,
                                                    const VuldoNormalizedSurfaceDescriptor& wall) {
  const VuldoNormalizedSurfaceBinding* binding = context_.FindBinding(wall.SurfaceBindingId);
  if (binding == nullptr) return;
  const std::string& family = package.Identity.MapFamily;
  VuldoWildernessGateDirectionV01 direction;
  // The map's family decides which way the gate leads, and the same asset is then tested against
  // that direction. Other families return before any component is added.
  if (MapLevelRules::IsSettlementMapFamily(family))
    direction = VuldoWildernessGateDirectionV01::SettlementToWilderness;
  else if (family == kWildernessFamily)
    direction = VuldoWildernessGateDirectionV01::WildernessToSettlement;
  else
    return;
  // Tested before `AddComponent`, so ordinary walls never carry an unbound gate component.
  if (!VuldoWildernessGateRuntimeV01::IsGateAsset(binding->SourceAssetId, direction)) return;
  box.AddComponent<VuldoWildernessGateRuntimeV01>().Bind(package.Identity.MapId, wall.LevelId, wall.X, wall.Y,
                                                         binding->SourceAssetId, direction,
                                                         VuldoWildernessGateRuntimeV01::BuilderAuthority);
}

}  // namespace vuldo
