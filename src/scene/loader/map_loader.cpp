#include "scene/loader/map_loader.h"

#include <algorithm>
#include <utility>

#include "base/text/strings.h"
#include "content/service/boot_guard.h"
#include "engine/collision/body.h"
#include "maps/import/surface_rules.h"
#include "maps/model/package_index.h"
#include "maps/state/load_planner.h"
#include "maps/state/state_runtime.h"
#include "maps/state/terrain_projection.h"
#include "maps/state/wilderness_terrain.h"
#include "population/plans/population_compiler.h"
#include "scene/builder/door_set.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/transition_set.h"
#include "scene/builder/wilderness_gate.h"
#include "scene/loader/arrival_resolution.h"
#include "scene/loader/live_roots.h"
#include "scene/loader/prepared_map.h"
#include "scene/loader/product_resolver.h"
#include "scene/loader/world_snapshot.h"
#include "scene/presentation/animated_surface.h"
#include "scene/presentation/presentation_compiler_v02.h"
#include "scene/presentation/wet_traversal.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Bindings = VuldoMapBindingValidatorV01;
namespace Roots = VuldoLoaderLiveRootsRuntimeV01;
using Roots::PopulationRoot;
constexpr auto SetRootActive = Roots::SetActive;

std::int32_t BuiltLevelCount(const NormalizedMapPrismGenerator& builder) {
  std::int32_t count = 0;
  if (const engine::Node* root = builder.GeneratedRoot()) {
    for (const engine::Node* child = root->FirstChild(); child != nullptr; child = child->NextSibling())
      count += child->Name().starts_with(NormalizedMapPrismGenerator::LevelPrefix);
  }
  return count;
}

}  // namespace

VuldoProductionMapLoaderV01::VuldoProductionMapLoaderV01(VuldoMapLoaderServicesV01 services) {
  state_.Services = std::move(services);
  if (!state_.Services.RequireSourceReady)
    state_.Services.RequireSourceReady = [] { VuldoPublicRuntimeBootGuardV01::RequireReady(); };
}

void VuldoProductionMapLoaderV01::SyncConfiguration() {
  state_.BootstrapGenerator = BootstrapGenerator;
  state_.BootstrapPopulationCompiler = BootstrapPopulationCompiler;
  state_.PlayableController = PlayableController;
  state_.Placer.PlayerRoot = PlayerRoot;
}

void VuldoProductionMapLoaderV01::OnCreated() {
  if (!state_.SourceActive()) {
    SetEnabled(false);
    return;
  }
  state_.RequireReady();
  engine::Node& node = GetNode();
  state_.Node = engine::Handle<engine::Node>(node);
  if (!BootstrapGenerator) {
    if (auto* builder = node.GetComponent<NormalizedMapPrismGenerator>())
      BootstrapGenerator = engine::Handle<NormalizedMapPrismGenerator>(*builder);
  }
  if (!BootstrapPopulationCompiler) {
    if (auto* population = node.GetComponent<VuldoPopulationCompilerRuntimeV01>())
      BootstrapPopulationCompiler = engine::Handle<VuldoPopulationCompilerRuntimeV01>(*population);
  }
  SyncConfiguration();
  if (!state_.CurrentGenerator) state_.CurrentGenerator = BootstrapGenerator;
  if (!state_.CurrentPopulationCompiler) state_.CurrentPopulationCompiler = BootstrapPopulationCompiler;
  if (auto* population = BootstrapPopulationCompiler.Get();
      population != nullptr && BootstrapGenerator && BootstrapGenerator->GeneratedRoot() != nullptr)
    population->CoordinateMapRoot = engine::Handle<engine::Node>(*BootstrapGenerator->GeneratedRoot());
}

// --- Sinks ---

void VuldoProductionMapLoaderV01::BindSinks(NormalizedMapPrismGenerator& builder) const {
  if (const NormalizedMapTransitionSet* transitions = TransitionSetOf(builder)) {
    for (const NormalizedMapTransitionRecord& record : transitions->Transitions())
      if (VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get())
        runtime->BindActivationSink(state_.TransitionActivationSink);
  }
  if (engine::Node* root = builder.GeneratedRoot()) {
    std::vector<VuldoWildernessGateRuntimeV01*> gates;
    root->GetComponentsInChildren(gates, engine::Inactive::Include);
    for (VuldoWildernessGateRuntimeV01* gate : gates)
      gate->BindActivationSink(state_.WildernessGateActivationSink);
  }
}

void VuldoProductionMapLoaderV01::SetTransitionActivationSink(IVuldoMapTransitionActivationSinkV01* sink) {
  state_.TransitionActivationSink = sink;
  if (auto* current = state_.CurrentGenerator.Get()) BindSinks(*current);
  if (auto* bootstrap = BootstrapGenerator.Get();
      bootstrap != nullptr && bootstrap != state_.CurrentGenerator.Get())
    BindSinks(*bootstrap);
}

void VuldoProductionMapLoaderV01::SetWildernessGateActivationSink(
    IVuldoWildernessGateActivationSinkV01* sink) {
  state_.WildernessGateActivationSink = sink;
  if (auto* current = state_.CurrentGenerator.Get()) BindSinks(*current);
  if (auto* bootstrap = BootstrapGenerator.Get();
      bootstrap != nullptr && bootstrap != state_.CurrentGenerator.Get())
    BindSinks(*bootstrap);
}

// --- Queries and diagnostics ---

std::string_view VuldoProductionMapLoaderV01::BootstrapMapId() const {
  state_.RequireReady();
  return DirectBootstrapMapId;
}

bool VuldoProductionMapLoaderV01::IsBootstrapMap(std::string_view map_id) {
  return !IsBlank(map_id) && map_id == DirectBootstrapMapId;
}

bool VuldoProductionMapLoaderV01::IsRegisteredMap(std::string_view map_id) const {
  if (IsBootstrapMap(map_id)) return true;
  return !IsBlank(map_id) && state_.Services.Provider != nullptr &&
         state_.Services.Provider->CanProvide(map_id);
}

VuldoRuntimeMapProductPtr VuldoProductionMapLoaderV01::RequireRegisteredProduct(
    std::string_view map_id, const VuldoWorldRuntimeStateV01& world) const {
  state_.RequireReady();
  RequireOperation(state_.Services.Provider != nullptr, "DIRECT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:{}",
                   map_id);
  return VuldoMapProductResolverV01::RequireDirectMapProduct(
      *state_.Services.Provider, state_.Services.SourceSessionIdentity, map_id, &world, nullptr);
}

std::int32_t VuldoProductionMapLoaderV01::DevelopmentLifecycleGeneratedRootCount() const {
  return Roots::Count(GetNode()).GeneratedRoots;
}
std::int32_t VuldoProductionMapLoaderV01::DevelopmentLifecyclePopulationOwnerCount() const {
  return Roots::Count(GetNode()).PopulationRoots;
}
std::int32_t VuldoProductionMapLoaderV01::DevelopmentLifecycleEnvironmentOwnerCount() const {
  return Roots::Count(GetNode()).EnvironmentProfiles;
}

std::string VuldoProductionMapLoaderV01::DevelopmentLifecycleLoaderState() const {
  if (state_.LastResult) return state_.LastResult->Result;
  return IsBlank(state_.CurrentMapId) ? "IDLE" : "ACTIVE_NO_RESULT";
}

std::string VuldoProductionMapLoaderV01::DevelopmentLifecycleEnvironmentPolicyIdentity() const {
  const NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  if (builder == nullptr) return {};
  const auto* compiler =
      dynamic_cast<const VuldoMapPresentationCompilerV02*>(builder->PresentationCompiler.Get());
  if (compiler == nullptr || !compiler->LastPlan) return {};
  return compiler->LastPlan->EnvironmentProfileId;
}

// --- Bindings ---

std::vector<std::string> VuldoProductionMapLoaderV01::ValidateBindings(
    const NormalizedMapPrismGenerator& builder, const VuldoPopulationCompilerRuntimeV01& population,
    const VuldoMapPackageManifestV01& manifest, std::string_view active_level_id) const {
  RequireOperation(builder.LoadedPackage() != nullptr,
                   "Generated map did not retain its normalized package.");
  const VuldoNormalizedMapPackage& package = *builder.LoadedPackage();

  VuldoMapBindingFactsV01 facts;
  facts.ReportPassed = builder.LastReport() && builder.LastReport()->Result == "PASS";
  facts.UnresolvedRendererCount = builder.GeneratedClassicOriginalUnresolvedRendererCount();
  facts.GeneratedLevelId = builder.GeneratedLevelId();
  facts.GeneratedLevelCount = BuiltLevelCount(builder);
  facts.GeneratedColliderCount = builder.GeneratedReport().ColliderCount;
  const NormalizedMapDoorSet* doors = DoorSetOf(builder);
  facts.DoorIdCount = doors != nullptr ? doors->DoorCount() : 0;
  facts.AnchorIdCount = builder.AnchorCount();
  const NormalizedMapTransitionSet* transitions = TransitionSetOf(builder);
  facts.TransitionIdCount =
      transitions != nullptr ? static_cast<std::int32_t>(transitions->Transitions().size()) : 0;
  if (const engine::Node* root = builder.GeneratedRoot()) {
    facts.HasAnimatedSurfaceRuntime =
        root->GetComponentInChildren<VuldoAnimatedSurfaceRuntime>(engine::Inactive::Include) != nullptr;
    facts.HasWetChasmTraversalRuntime =
        root->GetComponentInChildren<VuldoWetChasmTraversalRuntime>(engine::Inactive::Include) != nullptr;
  }
  facts.PopulationHasRoot = population.GeneratedRoot.Get() != nullptr;
  facts.PopulationResult = population.Result;
  facts.PopulationLevelId = population.GeneratedLevelId;
  facts.GeneratedActorCount = population.GeneratedActorCount;
  facts.GeneratedEntityCount = population.GeneratedEntityCount;
  facts.GeneratedContainerCount = population.GeneratedContainerCount;
  facts.GeneratedFixedItemCount = population.GeneratedFixedItemCount;
  if (facts.PopulationHasRoot) {
    for (const VuldoPopulationInteractionRuntime* interaction : population.InteractionRuntimes()) {
      if (interaction->Kind != VuldoPopulationInteractionKind::Container) continue;
      facts.Containers.push_back({interaction->InventoryBackendPresent, interaction->LootAuthorityStatus,
                                  interaction->LootTableReference});
    }
  }
  const VuldoPopulationCompilationPlanV01 plan =
      population.LastCompilationPlan().MapId == package.Identity.MapId
          ? population.LastCompilationPlan()
          : VuldoPopulationCompilerV02::Compile(package, active_level_id);
  return Bindings::Validate(package, manifest, active_level_id, facts, plan);
}

void VuldoProductionMapLoaderV01::ReconcileTransitionRuntimes(NormalizedMapPrismGenerator& builder,
                                                              const VuldoNormalizedMapPackage& package,
                                                              std::string_view active_level_id) const {
  std::vector<const VuldoNormalizedTransition*> level;
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions())
    if (transition.LevelId == active_level_id) level.push_back(&transition);
  const NormalizedMapTransitionSet* transitions = TransitionSetOf(builder);
  const std::size_t built = transitions != nullptr ? transitions->Transitions().size() : 0;
  RequireOperation(built == level.size(), "MAP_TRANSITION_RUNTIME_CARDINALITY_MISMATCH");
  if (transitions == nullptr) return;
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions()) {
    const VuldoNormalizedTransition* match = nullptr;
    for (const VuldoNormalizedTransition* transition : level) {
      if (transition->TransitionId != record.TransitionId) continue;
      RequireOperation(match == nullptr, "MAP_TRANSITION_RUNTIME_BINDING_AMBIGUOUS:{}", record.TransitionId);
      match = transition;
    }
    RequireOperation(match != nullptr, "MAP_TRANSITION_RUNTIME_BINDING_MISSING:{}", record.TransitionId);
    engine::Node* marker = record.Marker.Get();
    RequireOperation(marker != nullptr, "MAP_TRANSITION_RUNTIME_BINDING_MISSING:{}", record.TransitionId);
    VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get();
    if (runtime == nullptr) runtime = marker->GetComponent<VuldoMapTransitionRuntimeV01>();
    if (runtime == nullptr) runtime = &marker->AddComponent<VuldoMapTransitionRuntimeV01>();
    runtime->Bind(*match);
    runtime->BindActivationSink(state_.TransitionActivationSink);
  }
}

// --- Placement ---

VuldoPlacementMapV01 VuldoProductionMapLoaderV01::PlacementMapOf(
    const NormalizedMapPrismGenerator& builder) const {
  VuldoPlacementMapV01 map;
  map.GeneratedRoot = builder.GeneratedRoot();
  map.Package = builder.LoadedPackage();
  if (const VuldoMapPresentationProfileV01* profile = builder.Context().Profile) {
    map.VerticalUnit = profile->PrismUnitsPerOriginalVerticalUnit;
    map.FloorThickness = profile->FloorThickness;
  }
  map.UsesBatchedFloors = builder.UsesBatchedWildernessFloors();
  map.BatchedFloorCollider = builder.BatchedWildernessFloorCollider();
  if (NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(builder)) {
    map.TypedFloor = [terrain](std::string_view level_id, std::int32_t x, std::int32_t y) {
      return terrain->TryGetTypedFloorSupport(level_id, x, y);
    };
    map.CreatedFloor = [terrain](std::string_view level_id, std::int32_t x, std::int32_t y) {
      return terrain->RequireCreatedFloorSupport(level_id, x, y);
    };
  }
  return map;
}

bool VuldoProductionMapLoaderV01::PlacePlayer(NormalizedMapPrismGenerator& builder,
                                              const VuldoProductionMapLoadPlanV01& plan,
                                              const VuldoPersistentMapStateV01& state) {
  if (!state_.Placer.PlayerRoot) return false;
  const VuldoMapPositionV01 point = plan.PlacePlayerAtArrival ? plan.ArrivalPoint : state.PlayerPosition;
  state_.Placer.PlaceOnSupportedFloor(PlacementMapOf(builder), plan.LevelId, point,
                                      plan.SourceBuildingPartialEdgeReturn, &state);
  return true;
}

void VuldoProductionMapLoaderV01::RevalidateBootstrapArrivalSupport(VuldoWorldRuntimeStateV01& world) {
  SyncConfiguration();
  NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  RequireOperation(builder != nullptr && builder == BootstrapGenerator.Get(),
                   "BOOTSTRAP_ARRIVAL_REVALIDATION_CURRENT_MAP_REQUIRED");
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  RequireOperation(state.MapId == state_.CurrentMapId && state.LastLevelId == state_.CurrentLevelId,
                   "BOOTSTRAP_ARRIVAL_REVALIDATION_STATE_IDENTITY_MISMATCH");
  state_.Placer.PlaceOnSupportedFloor(PlacementMapOf(*builder), state.LastLevelId, state.PlayerPosition,
                                      false, &state);
  if (state_.PlayableController != nullptr) state_.PlayableController->SynchronizePlayerTransformProjection();
}

const VuldoPersistentMapStateV01& VuldoProductionMapLoaderV01::RequireSavedTerrainState(
    const VuldoWorldRuntimeStateV01& world) const {
  RequireOperation(state_.CurrentGenerator.Get() != nullptr, "SAVED_TERRAIN_CURRENT_MAP_REQUIRED");
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  RequireOperation(static_cast<bool>(state_.Placer.PlayerRoot) && state.MapId == state_.CurrentMapId &&
                       state.LastLevelId == state_.CurrentLevelId,
                   "SAVED_TERRAIN_ARRIVAL_STATE_IDENTITY_MISMATCH");
  return state;
}

bool VuldoProductionMapLoaderV01::NeedsSavedTerrainArrivalRevalidation(
    const VuldoWorldRuntimeStateV01& world) {
  SyncConfiguration();
  const VuldoPersistentMapStateV01& state = RequireSavedTerrainState(world);
  const NormalizedMapPrismGenerator& builder = *state_.CurrentGenerator.Get();
  const std::string& level = state.LastLevelId;
  const std::int32_t x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(state.PlayerPosition.X);
  const std::int32_t y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(state.PlayerPosition.Y);
  if (NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(builder);
      terrain != nullptr && terrain->TryGetTypedFloorSupport(level, x, y))
    return true;
  RequireOperation(builder.LoadedPackage() != nullptr, "SAVED_TERRAIN_PACKAGE_REQUIRED");
  const VuldoNormalizedMapPackage& package = *builder.LoadedPackage();
  const VuldoNormalizedSurfaceDescriptor* floor = package.Index().FloorAt(level, x, y);
  const VuldoNormalizedCell* cell = package.Index().CellAt(level, x, y);
  RequireOperation(floor != nullptr && floor->Role == "FLOOR" && cell != nullptr,
                   "PLAYER_ARRIVAL_SOURCE_FLOOR_MISSING:{}:{}:{}", level, x, y);
  if (VuldoProductionMapLoaderRuntimeV01::SavedRaisedArrivalSupport(package, *cell, state.PlayerPosition,
                                                                    state))
    return true;
  if (cell->MapKind == "Wall" &&
      VuldoTerrainMagicRuntimeV01::IsSourceDryChasmOccupancyAllowed(state, *cell) &&
      VuldoProductionMapLoaderRuntimeV01::IsSavedChasmArrivalCell(package, *cell, state.PlayerPosition,
                                                                  state))
    return true;
  if (VuldoNormalizedMapImporterV02::IsChasmKind(floor->Kind)) return false;
  if (!VuldoTerrainMagicRuntimeV01::ResolveTraversability(state, level, x, y, true)) return false;
  const engine::Node* root = builder.GeneratedRoot();
  RequireOperation(root != nullptr, "SAVED_TERRAIN_GENERATED_ROOT_REQUIRED");
  const VuldoPlacementMapV01 map = PlacementMapOf(builder);
  const engine::Body* body = state_.Placer.PlayerRoot->GetComponent<engine::Body>();
  const float margin = std::max(body != nullptr ? body->Skin() : 0.0f, 0.001f);
  const float feet = root->InverseTransformPoint(state_.Placer.PlayerRoot->Position()).y;
  return feet < map.VerticalUnit * static_cast<float>(floor->FloorElevationVuldoUnits) - margin;
}

void VuldoProductionMapLoaderV01::RevalidateSavedTerrainArrivalSupport(VuldoWorldRuntimeStateV01& world) {
  SyncConfiguration();
  const VuldoPersistentMapStateV01& state = RequireSavedTerrainState(world);
  state_.Placer.PlaceOnSupportedFloor(PlacementMapOf(*state_.CurrentGenerator.Get()), state.LastLevelId,
                                      state.PlayerPosition, false, &state);
  state_.Placer.TurnTo(state.PlayerFacing);
  if (state_.PlayableController != nullptr) state_.PlayableController->SynchronizePlayerTransformProjection();
}

// --- Capture, unload, clock ---

void VuldoProductionMapLoaderV01::CaptureCurrentState(VuldoWorldRuntimeStateV01& world) {
  NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  if (builder == nullptr || world.Lifecycle != VuldoProductionMapLifecycleV01::Active) return;
  VuldoPersistentMapStateV01& state = world.RequireCurrent();
  if (const NormalizedMapDoorSet* doors = DoorSetOf(*builder)) {
    for (std::int32_t i = 0; i < doors->DoorCount(); ++i)
      state.DoorOpenById[doors->Doors()[static_cast<std::size_t>(i)].DoorId] = doors->IsDoorOpen(i);
  }
  if (IVuldoMapLoaderGameplayControllerV01* controller = state_.PlayableController) {
    controller->SynchronizePlayerTransformProjection();
    controller->CaptureActiveMapState(state);
    if (const auto pose = controller->PlayerPose())
      VuldoProductionMapStateRuntimeV01::CapturePlayer(world, pose->Position, pose->FacingHeading);
  }
  VuldoPersistentMapStateV01& current = world.RequireCurrent();
  for (auto it = current.ExploredCellIds.begin(); it != current.ExploredCellIds.end();)
    it = IsBlank(*it) ? current.ExploredCellIds.erase(it) : it + 1;
  VuldoTerrainMagicRuntimeV01::SynchronizeWildernessWindows(world);
}

void VuldoProductionMapLoaderV01::UnloadCurrent(VuldoWorldRuntimeStateV01& world, bool capture_state) {
  if (capture_state) CaptureCurrentState(world);
  NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  if (builder != nullptr) {
    builder->DeactivateMapEnvironment();
    SetRootActive(builder->GeneratedRoot(), false);
  }
  SetRootActive(PopulationRoot(state_.CurrentPopulationCompiler.Get()), false);
  if (builder != nullptr && builder != BootstrapGenerator.Get()) ReleaseDynamicGenerator(*builder);
  state_.CurrentGenerator = nullptr;
  state_.CurrentPopulationCompiler = nullptr;
  if (state_.PlayableController != nullptr) state_.PlayableController->UnbindActiveMapRuntime();
  VuldoProductionMapStateRuntimeV01::MarkUnloaded(world);
  state_.CurrentMapId.clear();
  state_.CurrentLocationId.clear();
  state_.CurrentLevelId.clear();
  state_.RuntimeMapObjects = 0;
  ++state_.CompletedUnloads;
  const VuldoLoaderLiveRootsV01 live = Roots::Count(GetNode());
  state_.UnloadResidueCount = live.GeneratedRoots + live.PopulationRoots;
  RequireOperation(live.EnvironmentProfiles == 0, "MAP_LOADER_ENVIRONMENT_PROFILE_RESIDUE_AFTER_UNLOAD");
}

void VuldoProductionMapLoaderV01::ApplyWorldClockPresentation(
    const VuldoWorldClockProjectionV02& projection) {
  if (NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get())
    builder->ApplyWorldClockPresentation(projection);
  if (state_.PlayableController != nullptr) state_.PlayableController->ApplyWorldClockProjection(projection);
}

}  // namespace vuldo
