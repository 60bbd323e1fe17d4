// The map loader's swaps: the adoption of the starting dungeon and the commit of a prepared map, each with
// its rollback to the prior map, and the state they apply and report.
#include <algorithm>
#include <utility>

#include "base/text/strings.h"
#include "maps/model/package_index.h"
#include "maps/state/destinations.h"
#include "maps/state/load_planner.h"
#include "maps/state/state_runtime.h"
#include "maps/state/terrain_projection.h"
#include "scene/builder/door_set.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/arrival_resolution.h"
#include "scene/loader/live_roots.h"
#include "scene/loader/loader_traces.h"
#include "scene/loader/map_loader.h"
#include "scene/loader/prepared_map.h"
#include "scene/loader/world_snapshot.h"
#include "scene/presentation/presentation_compiler_v02.h"

namespace vuldo {
namespace {

namespace Bindings = VuldoMapBindingValidatorV01;
namespace Roots = VuldoLoaderLiveRootsRuntimeV01;
using namespace VuldoLoaderTracesV01;
using Roots::PopulationRoot;
constexpr auto SetRootActive = Roots::SetActive;

}  // namespace

// --- Persistent state and results ---

void VuldoProductionMapLoaderV01::ApplyPersistentState(NormalizedMapPrismGenerator& builder,
                                                       VuldoPersistentMapStateV01& state,
                                                       std::optional<bool> restored_terrain_context) {
  if (NormalizedMapDoorSet* doors = DoorSetOf(builder)) {
    for (std::int32_t i = 0; i < doors->DoorCount(); ++i) {
      const std::string& id = doors->Doors()[static_cast<std::size_t>(i)].DoorId;
      const auto [entry, added] = state.DoorOpenById.try_emplace(id, doors->IsDoorOpen(i));
      (void)added;
      doors->SetDoorOpen(i, entry->second);
    }
  }
  if (NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(builder)) {
    terrain->ApplyPersistentTerrainMutations(state);
    if (restored_terrain_context) terrain->ResetTerrainTypeContext(*restored_terrain_context);
  }
}

VuldoProductionMapLoadResultPrismV01 VuldoProductionMapLoaderV01::CompleteResult(
    const NormalizedMapPrismGenerator& builder, const VuldoProductionMapLoadPlanV01& plan,
    const VuldoPersistentMapStateV01& state, bool placed, std::vector<std::string> bindings,
    bool require_complete) {
  state_.CurrentMapId = plan.MapId;
  state_.CurrentLocationId = plan.LocationId;
  state_.CurrentLevelId = plan.LevelId;
  state_.RuntimeMapObjects =
      Roots::EstimatedRuntimeObjectCount(&builder, state_.CurrentPopulationCompiler.Get());
  const VuldoLoaderLiveRootsV01 live = Roots::Count(GetNode());
  state_.UnloadResidueCount = live.GeneratedRoots + live.PopulationRoots - 2;
  RequireOperation(live.GeneratedRoots + live.PopulationRoots == 2, "MAP_LOADER_ACTIVE_ROOT_RESIDUE");
  RequireOperation(live.EnvironmentProfiles == 1, "MAP_LOADER_ACTIVE_ENVIRONMENT_PROFILE_RESIDUE");
  ++state_.CompletedLoads;

  VuldoProductionMapLoadResultPrismV01 result;
  result.Result = std::string(VuldoProductionMapLoadResultPrismV01::Pass);
  result.MapId = plan.MapId;
  result.LocationId = plan.LocationId;
  result.LevelId = plan.LevelId;
  result.ArrivalAnchorId = plan.ArrivalAnchorId;
  result.PackageSha256 = plan.PackageSha256;
  result.InputFingerprint = plan.InputFingerprint;
  result.GeneratedObjectCount = builder.GeneratedReport().GeneratedObjectCount;
  result.GeneratedColliderCount = builder.GeneratedReport().ColliderCount;
  result.BoundPhaseCount = Bindings::BoundPhaseCount(bindings);
  result.RequiredPhaseCount = Bindings::RequiredPhaseCount(require_complete);
  result.UnloadResidueCount = state_.UnloadResidueCount;
  result.PersistentStateApplied = state.IsLoaded;
  result.PlayerPlaced = placed;
  result.BindingResults = std::move(bindings);
  return result;
}

void VuldoProductionMapLoaderV01::ReleaseDynamicGenerator(NormalizedMapPrismGenerator& builder) noexcept {
  builder.UnloadGeneratedMap();
  DeactivateAndDestroy(builder.GetNode());
  ++state_.CompletedUnloads;
}

std::optional<std::string> VuldoProductionMapLoaderV01::TryRestorePriorRuntime(
    VuldoWorldRuntimeStateV01& world, const std::optional<VuldoWorldRuntimeStateV01>& snapshot,
    NormalizedMapPrismGenerator* prior_builder,
    VuldoPopulationCompilerRuntimeV01* prior_population) noexcept {
  try {
    if (!snapshot) {
      if (prior_builder != nullptr) {
        SetRootActive(prior_builder->GeneratedRoot(), true);
        prior_builder->ActivateMapEnvironment();
      }
      SetRootActive(PopulationRoot(prior_population), true);
      return std::nullopt;
    }
    VuldoWorldStateSnapshotV01::Restore(world, *snapshot);
    state_.CurrentGenerator = prior_builder != nullptr
                                  ? engine::Handle<NormalizedMapPrismGenerator>(*prior_builder)
                                  : engine::Handle<NormalizedMapPrismGenerator>();
    state_.CurrentPopulationCompiler =
        prior_population != nullptr ? engine::Handle<VuldoPopulationCompilerRuntimeV01>(*prior_population)
                                    : engine::Handle<VuldoPopulationCompilerRuntimeV01>();
    if (prior_builder != nullptr) {
      BindSinks(*prior_builder);
      SetRootActive(prior_builder->GeneratedRoot(), true);
      prior_builder->ActivateMapEnvironment();
    }
    SetRootActive(PopulationRoot(prior_population), true);
    if (world.Lifecycle == VuldoProductionMapLifecycleV01::Active && prior_builder != nullptr &&
        prior_population != nullptr) {
      VuldoPersistentMapStateV01& state = world.RequireCurrent();
      if (state_.PlayableController != nullptr)
        state_.PlayableController->BindActiveMapRuntime(*prior_builder, *prior_population, state, true, true,
                                                        nullptr);
      ApplyPersistentState(*prior_builder, state, std::nullopt);
      if (state_.Placer.PlayerRoot)
        state_.Placer.PlaceOnSupportedFloor(PlacementMapOf(*prior_builder), state.LastLevelId,
                                            state.PlayerPosition, true, &state);
      state_.CurrentMapId = world.CurrentMapId;
      state_.CurrentLocationId = world.CurrentLocationId;
      state_.CurrentLevelId = world.CurrentLevelId;
      state_.RuntimeMapObjects = Roots::EstimatedRuntimeObjectCount(prior_builder, prior_population);
    } else {
      if (state_.PlayableController != nullptr) state_.PlayableController->UnbindActiveMapRuntime();
      state_.CurrentMapId.clear();
      state_.CurrentLocationId.clear();
      state_.CurrentLevelId.clear();
      state_.RuntimeMapObjects = 0;
    }
    const VuldoLoaderLiveRootsV01 live = Roots::Count(GetNode());
    state_.UnloadResidueCount = std::max(0, live.GeneratedRoots - 1) + std::max(0, live.PopulationRoots - 1);
    return std::nullopt;
  } catch (const std::exception& failure) {
    return DescribeFailure(failure);
  }
}

// --- The swap ---

VuldoPersistentMapStateV01& VuldoProductionMapLoaderV01::SwapIn(NormalizedMapPrismGenerator& builder,
                                                                VuldoPopulationCompilerRuntimeV01& population,
                                                                const VuldoProductionMapLoadPlanV01& plan,
                                                                VuldoWorldRuntimeStateV01& world,
                                                                const SwapOptions& options) {
  const VuldoLoaderLiveRootsV01 live = Roots::Count(GetNode());
  RequireOperation(live.GeneratedRoots == 1 && live.PopulationRoots == 1,
                   "MAP_LOADER_ACTIVE_ROOT_RESIDUE_BEFORE_COMMIT");
  builder.ActivateMapEnvironment();
  RequireOperation(Roots::Count(GetNode()).EnvironmentProfiles == 1,
                   "MAP_LOADER_ACTIVE_ENVIRONMENT_PROFILE_RESIDUE_BEFORE_COMMIT");
  if (options.Traced) Settlement::Current().Pass(Settlement::Phase13);

  VuldoPersistentMapStateV01& state = VuldoProductionMapStateRuntimeV01::Commit(plan, world);
  if (options.Facing) state.PlayerFacing = *options.Facing;
  state_.CurrentGenerator = engine::Handle<NormalizedMapPrismGenerator>(builder);
  state_.CurrentPopulationCompiler = engine::Handle<VuldoPopulationCompilerRuntimeV01>(population);
  if (state_.PlayableController != nullptr)
    state_.PlayableController->BindActiveMapRuntime(builder, population, state, options.RestoreExistingState,
                                                    options.EnableControllerAfterBind,
                                                    options.CitizenHandoff);
  ApplyPersistentState(builder, state, options.RestoreExistingState);
  return state;
}

// --- Adoption ---

VuldoDirectBootstrapRunV01 VuldoProductionMapLoaderV01::PrepareDirectBootstrapIncrementally(
    VuldoBootstrapProgressCallback callback) {
  SyncConfiguration();
  return bootstrap_.Prepare(std::move(callback));
}

const VuldoNormalizedMapPackage& VuldoProductionMapLoaderV01::RequireBootstrapPackage() {
  SyncConfiguration();
  bootstrap_.EnsureProduct();
  return bootstrap_.RequireProduct().Package;
}

VuldoProductionMapLoadResultPrismV01 VuldoProductionMapLoaderV01::AdoptBootstrap(
    VuldoWorldRuntimeStateV01& world, std::int64_t game_session_generation_id,
    std::int64_t world_generation_id, std::int64_t map_generation_id, bool restore_existing_state,
    bool place_player_at_arrival, bool enable_controller_after_bind,
    std::optional<VuldoMapPositionV01> explicit_arrival_point,
    const std::optional<VuldoTextStateMap>& initial_terrain_mutations) {
  SyncConfiguration();
  state_.RequireReady();
  bootstrap_.EnsureProduct();
  NormalizedMapPrismGenerator* builder = BootstrapGenerator.Get();
  VuldoPopulationCompilerRuntimeV01* population = BootstrapPopulationCompiler.Get();
  RequireOperation(
      builder != nullptr && population != nullptr,
      "Production bootstrap map package, manifest, generator, and population compiler are required.");
  RequireOperation(!state_.SourceActive() ||
                       (builder->GeneratedRoot() != nullptr && population->GeneratedRoot.Get() != nullptr),
                   "DIRECT_BOOTSTRAP_INCREMENTAL_PREPARATION_REQUIRED");
  population->CoordinateMapRoot = engine::Handle<engine::Node>(*builder->GeneratedRoot());
  const VuldoRuntimeMapProductV01& product = bootstrap_.RequireProduct();
  const VuldoNormalizedMapPackage& package = product.Package;
  const VuldoMapPackageManifestV01& manifest = product.Manifest;

  const VuldoLoaderArrivalV01 arrival = VuldoLoaderArrivalRuntimeV01::ResolveBootstrap(
      package, world, restore_existing_state, place_player_at_arrival, explicit_arrival_point);
  if (!arrival.Saved && !restore_existing_state) {
    builder->ResetGeneratedState();
    population->ResetGeneratedRuntimeState();
  }

  VuldoProductionMapLoadRequestV01 request;
  request.MapId = package.Identity.MapId;
  request.LocationId = manifest.LocationId;
  request.LevelId = arrival.LevelId;
  request.ArrivalAnchorId = arrival.ArrivalId;
  request.PackageSha256 = product.PackageSha256;
  request.GameSessionGenerationId = game_session_generation_id;
  request.WorldGenerationId = world_generation_id;
  request.MapGenerationId = map_generation_id;
  request.RestoreExistingState = restore_existing_state;
  request.PlacePlayerAtArrival = place_player_at_arrival;
  request.ExplicitArrivalPoint = arrival.ExplicitPoint;
  request.InitialTerrainMutations = initial_terrain_mutations;
  const VuldoProductionMapLoadPlanV01 plan =
      VuldoProductionMapLoaderRuntimeV01::Prepare(package, manifest, request, world);

  auto* compiler = dynamic_cast<VuldoMapPresentationCompilerV02*>(builder->PresentationCompiler.Get());
  RequireOperation(compiler != nullptr, "Production bootstrap must use presentation compiler V02.");
  compiler->MapFamilyId = manifest.MapFamily;
  RequireOperation(
      builder->GeneratedRoot() != nullptr && builder->LastReport() && builder->LastReport()->Result == "PASS",
      "Production bootstrap generated map is not available.");

  ReconcileTransitionRuntimes(*builder, package, arrival.LevelId);
  BindSinks(*builder);
  population->ReconcileRuntimeBindingsFromNormalizedMap(package, arrival.LevelId);
  std::vector<std::string> bindings =
      Bindings::Require(ValidateBindings(*builder, *population, manifest, arrival.LevelId), true);

  NormalizedMapPrismGenerator* prior_builder = state_.CurrentGenerator.Get();
  VuldoPopulationCompilerRuntimeV01* prior_population = state_.CurrentPopulationCompiler.Get();
  std::optional<VuldoWorldRuntimeStateV01> snapshot;
  try {
    if (prior_builder != nullptr && prior_builder != builder &&
        world.Lifecycle == VuldoProductionMapLifecycleV01::Active)
      CaptureCurrentState(world);
    snapshot = VuldoWorldStateSnapshotV01::Clone(world);
    if (prior_builder != nullptr && prior_builder != builder)
      SetRootActive(prior_builder->GeneratedRoot(), false);
    if (prior_population != population) SetRootActive(PopulationRoot(prior_population), false);
    SetRootActive(builder->GeneratedRoot(), true);
    SetRootActive(population->GeneratedRoot.Get(), true);
    VuldoPersistentMapStateV01& state = SwapIn(*builder, *population, plan, world,
                                               {.RestoreExistingState = restore_existing_state,
                                                .EnableControllerAfterBind = enable_controller_after_bind});
    const bool placed = place_player_at_arrival && PlacePlayer(*builder, plan, state);
    state_.LastResult = CompleteResult(*builder, plan, state, placed, std::move(bindings), true);
    if (prior_builder != nullptr && prior_builder != builder) ReleaseDynamicGenerator(*prior_builder);
    return *state_.LastResult;
  } catch (const std::exception& failure) {
    ++state_.FailedLoads;
    SetRootActive(builder->GeneratedRoot(), false);
    SetRootActive(population->GeneratedRoot.Get(), false);
    builder->DeactivateMapEnvironment();
    const std::optional<std::string> restore =
        TryRestorePriorRuntime(world, snapshot, prior_builder, prior_population);
    if (restore)
      Throw(ErrorKind::InvalidOperation,
            "MAP_LOADER_BOOTSTRAP_ROLLBACK_FAILED:" + DescribeFailure(failure) + "; " + *restore);
    throw;
  }
}

// --- Arrival rules ---

void VuldoProductionMapLoaderV01::ApplyPreservedArrivalFacing(VuldoPersistentMapStateV01& state,
                                                              std::int32_t incoming_heading) {
  RequireOperation(static_cast<bool>(state_.Placer.PlayerRoot),
                   "RANDOM_DUNGEON_INCOMING_HEADING_PLAYER_ROOT_REQUIRED");
  const std::int32_t heading = VuldoRandomDungeonArrivalFacingRuntimeV01::ResolveRequiredIncomingHeading(
      state.MapFamily, state.LastArrivalAnchorId, true, incoming_heading);
  RequireOperation(state_.Placer.TurnTo(heading) == heading,
                   "RANDOM_DUNGEON_INCOMING_HEADING_TRANSFORM_COMMIT_MISMATCH");
  state.PlayerFacing = heading;
  if (IVuldoMapLoaderGameplayControllerV01* controller = state_.PlayableController) {
    controller->SynchronizePlayerTransformProjection();
    const auto pose = controller->PlayerPose();
    RequireOperation(!pose || pose->FacingHeading == heading,
                     "RANDOM_DUNGEON_INCOMING_HEADING_RUNTIME_PROJECTION_MISMATCH");
  }
}

void VuldoProductionMapLoaderV01::SuppressTransitionAtCell(NormalizedMapPrismGenerator& builder,
                                                           std::string_view cell_id) const {
  const VuldoMapCellDestinationV01 cell = VuldoMapTransitionDestinationRuntimeV01::ParseCell(cell_id);
  const NormalizedMapTransitionSet* transitions = TransitionSetOf(builder);
  if (transitions == nullptr) return;
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions()) {
    VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get();
    if (runtime == nullptr) continue;
    const VuldoMapTransitionTriggerBindingV01& binding = runtime->Binding();
    if (binding.LevelId == cell.LevelId && binding.SourceX == cell.CellX && binding.SourceY == cell.CellY)
      runtime->SuppressUntilPlayerExit();
  }
}

// --- Commit ---

VuldoProductionMapLoadResultPrismV01 VuldoProductionMapLoaderV01::CommitPreparedPackage(
    VuldoPreparedProductionMapPrismV01& prepared, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request) {
  SyncConfiguration();
  state_.RequireReady();
  RequireOperation(!prepared.Consumed, "PREPARED_MAP_ALREADY_CONSUMED:{}", prepared.MapId());

  VuldoProductionMapLoadPlanV01 plan;
  try {
    Enter(Settlement::Phase11, Wilderness::Phase11);
    plan = VuldoProductionMapLoaderRuntimeV01::Prepare(*prepared.Package(), *prepared.Manifest(), request,
                                                       world);
    RequireOperation(plan.MapId == prepared.MapId() && plan.LevelId == prepared.LevelId() &&
                         plan.PackageSha256 == prepared.PackageSha256(),
                     "PREPARED_MAP_COMMIT_IDENTITY_MISMATCH");
    Pass(Settlement::Phase11, Wilderness::Phase11);
  } catch (const std::exception& failure) {
    ++state_.FailedLoads;
    RecordFailure(failure, false, "DESTINATION_PREFLIGHT");
    ReleasePreparedPackage(prepared);
    throw;
  }

  const bool keep_heading = VuldoRandomDungeonArrivalFacingRuntimeV01::RequiresIncomingHeadingPreservation(
      plan.MapFamily, plan.ArrivalAnchorId, plan.PlacePlayerAtArrival);
  std::optional<std::vector<VuldoCitizenStateV01>> handoff;
  if (state_.PlayableController != nullptr) {
    const VuldoNormalizedLevel* level = prepared.Package()->Index().FindLevel(prepared.LevelId());
    handoff = state_.PlayableController->CaptureWildernessCitizenHandoff(
        prepared.MapId(), level != nullptr ? level->LevelIndex : 0);
  }

  NormalizedMapPrismGenerator* new_builder = prepared.Generator().Get();
  VuldoPopulationCompilerRuntimeV01* new_population = prepared.PopulationCompiler().Get();
  NormalizedMapPrismGenerator* old_builder = nullptr;
  VuldoPopulationCompilerRuntimeV01* old_population = nullptr;
  std::optional<VuldoWorldRuntimeStateV01> snapshot;
  bool rollback = false;
  try {
    std::int32_t incoming_heading = 0;
    if (world.Lifecycle == VuldoProductionMapLifecycleV01::Active) {
      CaptureCurrentState(world);
      if (keep_heading) incoming_heading = world.RequireCurrent().PlayerFacing;
    } else {
      RequireOperation(!keep_heading, "RANDOM_DUNGEON_INCOMING_HEADING_SOURCE_MAP_REQUIRED");
    }
    old_builder = state_.CurrentGenerator.Get();
    old_population = state_.CurrentPopulationCompiler.Get();
    snapshot = VuldoWorldStateSnapshotV01::Clone(world);
    Settlement::Current().Enter(Settlement::Phase13);
    Settlement::Current().Enter(Settlement::Phase14);
    if (old_builder != nullptr) {
      SetRootActive(old_builder->GeneratedRoot(), false);
      old_builder->DeactivateMapEnvironment();
    }
    SetRootActive(old_population != nullptr ? old_population->GeneratedRoot.Get() : nullptr, false);
    rollback = true;
    Settlement::Current().Pass(Settlement::Phase14);

    RequireOperation(new_builder != nullptr && new_population != nullptr, "PREPARED_MAP_OWNER_MISSING:{}",
                     prepared.MapId());
    prepared.Owner()->SetActive(true);
    std::optional<std::int32_t> facing;
    if (keep_heading)
      facing = VuldoRandomDungeonArrivalFacingRuntimeV01::ResolveRequiredIncomingHeading(
          plan.MapFamily, plan.ArrivalAnchorId, plan.PlacePlayerAtArrival, incoming_heading);
    VuldoPersistentMapStateV01& state = SwapIn(*new_builder, *new_population, plan, world,
                                               {.RestoreExistingState = request.RestoreExistingState,
                                                .CitizenHandoff = handoff ? &*handoff : nullptr,
                                                .Facing = facing,
                                                .Traced = true});
    bool placed = false;
    Settlement::Current().Enter(Settlement::Phase12);
    if (request.PlacePlayerAtArrival) {
      placed = PlacePlayer(*new_builder, plan, state);
      RequireOperation(placed, "DESTINATION_PLAYER_PLACEMENT_FAILED");
    }
    Settlement::Current().Pass(Settlement::Phase12);
    if (keep_heading) {
      RequireOperation(placed, "RANDOM_DUNGEON_INCOMING_HEADING_PLAYER_PLACEMENT_REQUIRED");
      ApplyPreservedArrivalFacing(state, incoming_heading);
    }
    if (placed && !plan.SuppressTransitionCellId.empty())
      SuppressTransitionAtCell(*new_builder, plan.SuppressTransitionCellId);
    state_.LastResult = CompleteResult(*new_builder, plan, state, placed, prepared.Bindings(),
                                       prepared.RequireCompleteRuntimeBindings());
    Wilderness::Current().Enter(Wilderness::Phase12);
    Wilderness::Current().Pass(Wilderness::Phase12);
    prepared.Consumed = true;
  } catch (const std::exception& failure) {
    ++state_.FailedLoads;
    RecordFailure(failure, rollback, "DESTINATION_COMMIT");
    if (engine::Node* owner = prepared.Owner().Get()) owner->SetActive(false);
    if (new_builder != nullptr && prepared.Owner()) new_builder->DeactivateMapEnvironment();
    std::optional<std::string> restore;
    if (rollback) restore = TryRestorePriorRuntime(world, snapshot, old_builder, old_population);
    ReleasePreparedPackage(prepared);
    if (restore)
      Throw(ErrorKind::InvalidOperation,
            "MAP_LOADER_DYNAMIC_ROLLBACK_FAILED:" + DescribeFailure(failure) + "; " + *restore);
    throw;
  }

  Settlement::Current().Enter(Settlement::Phase15);
  if (old_builder != nullptr && old_builder != BootstrapGenerator.Get() && old_builder != new_builder)
    ReleaseDynamicGenerator(*old_builder);
  Settlement::Current().Pass(Settlement::Phase15);
  return *state_.LastResult;
}

}  // namespace vuldo
