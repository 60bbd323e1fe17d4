// The loader's swaps and their rollback, and the state they apply and report.
#include "scene/loader/commit_transaction.h"

#include <algorithm>
#include <utility>

#include "base/memory/lasting_records.h"
#include "base/memory/map_region.h"
#include "base/text/strings.h"
#include "engine/platform/loop.h"
#include "maps/model/package_index.h"
#include "maps/state/destinations.h"
#include "maps/state/load_planner.h"
#include "maps/state/state_runtime.h"
#include "maps/state/terrain_magic.h"
#include "maps/state/terrain_projection.h"
#include "maps/state/wilderness_terrain.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/loader/binding_validation.h"
#include "scene/loader/bootstrap_preparation.h"
#include "scene/loader/live_roots.h"
#include "scene/loader/loader_traces.h"
#include "scene/loader/placement_rules.h"
#include "scene/loader/player_placement.h"
#include "scene/loader/runtime_bindings.h"
#include "scene/loader/world_snapshot.h"

namespace vuldo {
namespace {

namespace Bindings = VuldoMapBindingValidatorV01;
namespace Roots = VuldoLoaderLiveRootsRuntimeV01;
using namespace VuldoLoaderTracesV01;
using Roots::PopulationRoot;
// Callers pass a null root when there is no map or no population to show or hide, so the function
// behind this name has to accept null.
constexpr auto SetRootActive = Roots::SetActive;

}  // namespace

// --- Persistent state and results ---

void VuldoMapCommitTransactionV01::ApplyPersistentState(NormalizedMapPrismGenerator& builder,
                                                        VuldoPersistentMapStateV01& state,
                                                        std::optional<bool> restored_terrain_context) {
  // A map without a door set skips this block. For the others the recorded state wins over the
  // built one, since the record may come from an earlier visit.
  if (NormalizedMapDoorSet* doors = DoorSetOf(builder)) {
    for (std::int32_t i = 0; i < doors->DoorCount(); ++i) {
      const std::string& id = doors->Doors()[static_cast<std::size_t>(i)].DoorId;
      bool open = false;
      {
        // A new map's doors keep their states for the rest of the game.
        const LastingRecords lasting;
        // `try_emplace` keeps an existing entry and only seeds a missing one from the door as
        // built. A door recorded as open but built closed yields true and is opened below; a door
        // with no record that was built closed gets a new entry of false and stays closed.
        open = state.DoorOpenById.try_emplace(id, doors->IsDoorOpen(i)).first->second;
      }
      doors->SetDoorOpen(i, open);
    }
  }
  if (NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(builder)) {
    terrain->ApplyPersistentTerrainMutations(state);
    // `SwapIn` always passes a value here. The rollback passes none, so the terrain type context
    // of the restored map is left as it is.
    if (restored_terrain_context) terrain->ResetTerrainTypeContext(*restored_terrain_context);
  }
}

// Runs last in a swap: it reports the new map as current, then proves that nothing of the old one
// is still live. The loader's ids are written before the checks, so a check that throws relies on
// the caller's rollback to put the old ones back.
VuldoProductionMapLoadResultPrismV01 VuldoMapCommitTransactionV01::CompleteResult(
    const NormalizedMapPrismGenerator& builder, const VuldoProductionMapLoadPlanV01& plan,
    const VuldoPersistentMapStateV01& state, bool placed, std::vector<std::string> bindings,
    bool require_complete) {
  state_.CurrentMapId = plan.MapId;
  state_.CurrentLocationId = plan.LocationId;
  state_.CurrentLevelId = plan.LevelId;
  // Reads the population from the loader state, not from a parameter, so `SwapIn` must already
  // have set the current handles.
  state_.RuntimeMapObjects =
      Roots::EstimatedRuntimeObjectCount(&builder, state_.CurrentPopulationCompiler.Get());
  const VuldoLoaderLiveRootsV01 live = Roots::Count(state_.LoaderNode());
  // One generated root and one population root are expected, hence the 2. With an old generated
  // root still live the sum is 2 + 1, the residue is 1 and the check below throws; the number is
  // stored first so that it remains readable after the failure.
  state_.UnloadResidueCount = live.GeneratedRoots + live.PopulationRoots - 2;
  RequireOperation(live.GeneratedRoots + live.PopulationRoots == 2, "MAP_LOADER_ACTIVE_ROOT_RESIDUE");
  RequireOperation(live.EnvironmentProfiles == 1, "MAP_LOADER_ACTIVE_ENVIRONMENT_PROFILE_RESIDUE");
  // Counted only once both checks have passed, so a load that is rolled back for residue is not a
  // completed one.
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
  // The move comes last because the bound phase count above still reads the vector.
  result.BindingResults = std::move(bindings);
  return result;
}

// Frees a map for good, so callers must first make sure that it is neither the map to keep nor one
// that a rollback could still need.
void VuldoMapCommitTransactionV01::ReleaseDynamicGenerator(NormalizedMapPrismGenerator& builder) noexcept {
  builder.UnloadGeneratedMap();
  // The old map is most of what the workers allocated: give it back once it is freed.
  if (auto* services = builder.GetNode().GetScene().FindSystem<engine::PlatformServices>())
    services->ReturnFreedMemoryAfterFrame();
  // The node goes last: the platform services above are found through its scene.
  DeactivateAndDestroy(builder.GetNode());
  ++state_.CompletedUnloads;
}

// Brings the prior map back after a failed swap. It is called while another failure is being
// handled, so it does not throw its own but returns it as text, which the caller joins to the
// first one; an empty result means success.
std::optional<std::string> VuldoMapCommitTransactionV01::TryRestorePriorRuntime(
    VuldoWorldRuntimeStateV01& world, const std::optional<VuldoWorldRuntimeStateV01>& snapshot,
    NormalizedMapPrismGenerator* prior_builder,
    VuldoPopulationCompilerRuntimeV01* prior_population) noexcept {
  try {
    // Without a snapshot there is no world state to put back, so showing the prior roots and
    // environment is enough. `Commit` takes its snapshot before it allows a rollback, so its
    // failures take the longer path below.
    if (!snapshot) {
      if (prior_builder != nullptr) {
        SetRootActive(prior_builder->GeneratedRoot(), true);
        prior_builder->ActivateMapEnvironment();
      }
      SetRootActive(PopulationRoot(prior_population), true);
      return std::nullopt;
    }
    // The world comes first, because the lifecycle test, `RequireCurrent` and the map ids below
    // all read the restored values.
    VuldoWorldStateSnapshotV01::Restore(world, *snapshot);
    state_.CurrentGenerator = prior_builder != nullptr
                                  ? engine::Handle<NormalizedMapPrismGenerator>(*prior_builder)
                                  : engine::Handle<NormalizedMapPrismGenerator>();
    state_.CurrentPopulationCompiler =
        prior_population != nullptr ? engine::Handle<VuldoPopulationCompilerRuntimeV01>(*prior_population)
                                    : engine::Handle<VuldoPopulationCompilerRuntimeV01>();
    if (prior_builder != nullptr) {
      bindings_.BindSinks(*prior_builder);
      SetRootActive(prior_builder->GeneratedRoot(), true);
      prior_builder->ActivateMapEnvironment();
    }
    SetRootActive(PopulationRoot(prior_population), true);
    // Only an active world with both owners has a map that can be bound. A first load that fails
    // has no prior map and takes the other branch, which leaves the loader with no current map.
    if (world.Lifecycle == VuldoProductionMapLifecycleV01::Active && prior_builder != nullptr &&
        prior_population != nullptr) {
      VuldoPersistentMapStateV01& state = world.RequireCurrent();
      // The flags mean the same as in `SwapIn`: restore the existing state, enable the controller
      // after the bind, and no citizens handed over, as nobody travelled.
      if (state_.PlayableController != nullptr)
        state_.PlayableController->BindActiveMapRuntime(*prior_builder, *prior_population, state, true, true,
                                                        nullptr);
      ApplyPersistentState(*prior_builder, state, std::nullopt);
      placement_.RestorePlayerPosition(*prior_builder, state);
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
    const VuldoLoaderLiveRootsV01 live = Roots::Count(state_.LoaderNode());
    // One root of each kind may be live here, and none is also fine. Two generated roots and one
    // population root give 1 + 0 = 1; with no roots at all the clamp gives 0 where a plain
    // subtraction would give -2.
    state_.UnloadResidueCount = std::max(0, live.GeneratedRoots - 1) + std::max(0, live.PopulationRoots - 1);
    return std::nullopt;
  } catch (const std::exception& failure) {
    return DescribeFailure(failure);
  }
}

// --- The swap ---

VuldoPersistentMapStateV01& VuldoMapCommitTransactionV01::SwapIn(
    NormalizedMapPrismGenerator& builder, VuldoPopulationCompilerRuntimeV01& population,
    const VuldoProductionMapLoadPlanV01& plan, VuldoWorldRuntimeStateV01& world, const SwapOptions& options) {
  // The old map still exists at this point and is merely hidden, so exactly one root of each kind
  // must count as live. This holds only if the caller has hidden the old roots and activated the
  // new ones before the call.
  const VuldoLoaderLiveRootsV01 live = Roots::Count(state_.LoaderNode());
  RequireOperation(live.GeneratedRoots == 1 && live.PopulationRoots == 1,
                   "MAP_LOADER_ACTIVE_ROOT_RESIDUE_BEFORE_COMMIT");
  // The old environment must already be deactivated, otherwise the count that follows finds two
  // profiles and the swap stops before the world is touched.
  builder.ActivateMapEnvironment();
  RequireOperation(Roots::Count(state_.LoaderNode()).EnvironmentProfiles == 1,
                   "MAP_LOADER_ACTIVE_ENVIRONMENT_PROFILE_RESIDUE_BEFORE_COMMIT");
  if (options.Traced) Settlement::Current().Pass(Settlement::Phase13);

  // The first change to the world. The checks above come before it, so when they fail the world
  // still describes the old map; any failure after it needs the snapshot.
  VuldoPersistentMapStateV01& state = VuldoProductionMapStateRuntimeV01::Commit(plan, world);
  // Set before the controller is bound, so that the bind already sees the facing the player
  // arrives with.
  if (options.Facing) state.PlayerFacing = *options.Facing;
  state_.CurrentGenerator = engine::Handle<NormalizedMapPrismGenerator>(builder);
  state_.CurrentPopulationCompiler = engine::Handle<VuldoPopulationCompilerRuntimeV01>(population);
  if (state_.PlayableController != nullptr)
    state_.PlayableController->BindActiveMapRuntime(builder, population, state, options.RestoreExistingState,
                                                    options.EnableControllerAfterBind,
                                                    options.CitizenHandoff);
  // Doors and terrain are applied after the bind, to the same state record that the controller was
  // given.
  ApplyPersistentState(builder, state, options.RestoreExistingState);
  return state;
}

// Destroys a prepared map that will not be used. The consumed flag makes a second call harmless
// and also protects a map that has arrived, whose owner node now holds the current map.
void VuldoMapCommitTransactionV01::ReleasePreparedPackage(VuldoPreparedProductionMapPrismV01& prepared) {
  if (prepared.Consumed) return;
  prepared.Consumed = true;
  if (engine::Node* owner = prepared.Owner().Get()) DeactivateAndDestroy(*owner);
}

// --- Commit ---

VuldoProductionMapLoadResultPrismV01 VuldoMapCommitTransactionV01::Commit(
    VuldoPreparedProductionMapPrismV01& prepared, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request) {
  // These two checks throw before the preflight, so they neither count as a failed load nor
  // release the package.
  state_.RequireReady();
  RequireOperation(!prepared.Consumed, "PREPARED_MAP_ALREADY_CONSUMED:{}", prepared.MapId());
  const VuldoProductionMapLoadPlanV01 plan = PreflightDestination(prepared, world, request);

  // What the commit makes for the new map lies with the rest of its build.
  const MapRegion::Scope scope(prepared.Region);
  CommitSwap swap;
  swap.keep_heading = VuldoRandomDungeonArrivalFacingRuntimeV01::RequiresIncomingHeadingPreservation(
      plan.MapFamily, plan.ArrivalAnchorId, plan.PlacePlayerAtArrival);
  // Taken while the old map is still bound to the controller; after the swap the controller
  // belongs to the new map.
  const std::optional<std::vector<VuldoCitizenStateV01>> handoff = CaptureCitizenHandoff(prepared);
  // Either pointer may be null here. `ArriveAtPreparedMap` checks them inside the try block, so a
  // missing owner is recorded and rolled back like any other failure.
  swap.new_builder = prepared.Generator().Get();
  swap.new_population = prepared.PopulationCompiler().Get();
  try {
    HideCurrentMap(world, swap);
    ArriveAtPreparedMap(prepared, world, request, plan, handoff, swap);
  } catch (const std::exception& failure) {
    prepared.Region.Close();
    RollBackCommit(failure, prepared, world, swap);
    // Reached only when the rollback succeeded or was not needed, so the caller gets the original
    // failure. If the restore failed too, `RollBackCommit` has already thrown the combined error.
    throw;
  }
  prepared.Region.Close();

  Settlement::Current().Enter(Settlement::Phase15);
  // The old map is freed only now, because until the new one has fully arrived a rollback could
  // need it. The bootstrap map stays built for reuse, and a builder that is both old and new must
  // not be unloaded under the player.
  if (swap.old_builder != nullptr && swap.old_builder != state_.BootstrapGenerator.Get() &&
      swap.old_builder != swap.new_builder)
    ReleaseDynamicGenerator(*swap.old_builder);
  // Building the new map freed its working records on the workers: they go back too, also where no map was
  // unloaded, as when the player leaves the map that the game began in, which stays built.
  if (swap.new_builder != nullptr)
    if (auto* services = swap.new_builder->GetNode().GetScene().FindSystem<engine::PlatformServices>())
      services->ReturnFreedMemoryAfterFrame();
  Settlement::Current().Pass(Settlement::Phase15);
  return *state_.LastResult;
}

// Plans the load while the current map is still shown and untouched. A failure therefore needs no
// rollback: it is counted, recorded and rethrown, and the prepared package is released, so it
// cannot be committed again.
VuldoProductionMapLoadPlanV01 VuldoMapCommitTransactionV01::PreflightDestination(
    VuldoPreparedProductionMapPrismV01& prepared, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request) {
  try {
    Enter(Settlement::Phase11, Wilderness::Phase11);
    VuldoProductionMapLoadPlanV01 plan = VuldoProductionMapLoaderRuntimeV01::Prepare(
        *prepared.Package(), *prepared.Manifest(), request, world);
    // The plan is made from the request, the built scene from the prepared package. If they
    // differed in map, level or package hash, the world would record one map while showing
    // another.
    RequireOperation(plan.MapId == prepared.MapId() && plan.LevelId == prepared.LevelId() &&
                         plan.PackageSha256 == prepared.PackageSha256(),
                     "PREPARED_MAP_COMMIT_IDENTITY_MISMATCH");
    Pass(Settlement::Phase11, Wilderness::Phase11);
    return plan;
  } catch (const std::exception& failure) {
    ++state_.FailedLoads;
    RecordFailure(failure, false, "DESTINATION_PREFLIGHT");
    ReleasePreparedPackage(prepared);
    throw;
  }
}

// Empty when there is no controller. A level that the package index does not know is passed on as
// index 0 rather than treated as a failure.
std::optional<std::vector<VuldoCitizenStateV01>> VuldoMapCommitTransactionV01::CaptureCitizenHandoff(
    VuldoPreparedProductionMapPrismV01& prepared) {
  if (state_.PlayableController == nullptr) return std::nullopt;
  const VuldoNormalizedLevel* level = prepared.Package()->Index().FindLevel(prepared.LevelId());
  return state_.PlayableController->CaptureWildernessCitizenHandoff(prepared.MapId(),
                                                                    level != nullptr ? level->LevelIndex : 0);
}

// Captures, snapshots and then hides the current map, in that order. A snapshot taken before the
// capture would send a rolled-back player to an outdated position and lose door changes made since
// the last capture.
void VuldoMapCommitTransactionV01::HideCurrentMap(VuldoWorldRuntimeStateV01& world, CommitSwap& swap) {
  if (world.Lifecycle == VuldoProductionMapLifecycleV01::Active) {
    CaptureCurrentState(world);
    // Read after the capture, which has just written the controller's present heading into the
    // state.
    if (swap.keep_heading) swap.incoming_heading = world.RequireCurrent().PlayerFacing;
  } else {
    // A heading can only be kept if there is an active map to take it from, so such an arrival
    // cannot be the first load.
    RequireOperation(!swap.keep_heading, "RANDOM_DUNGEON_INCOMING_HEADING_SOURCE_MAP_REQUIRED");
  }
  swap.old_builder = state_.CurrentGenerator.Get();
  swap.old_population = state_.CurrentPopulationCompiler.Get();
  swap.snapshot = VuldoWorldStateSnapshotV01::Clone(world);
  Settlement::Current().Enter(Settlement::Phase13);
  Settlement::Current().Enter(Settlement::Phase14);
  if (swap.old_builder != nullptr) {
    SetRootActive(swap.old_builder->GeneratedRoot(), false);
    swap.old_builder->DeactivateMapEnvironment();
  }
  SetRootActive(swap.old_population != nullptr ? swap.old_population->GeneratedRoot.Get() : nullptr, false);
  // From here on `RollBackCommit` restores the prior map. While the flag is unset it only records
  // the failure and releases the prepared map.
  swap.rollback = true;
  Settlement::Current().Pass(Settlement::Phase14);
}

void VuldoMapCommitTransactionV01::ArriveAtPreparedMap(
    VuldoPreparedProductionMapPrismV01& prepared, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request, const VuldoProductionMapLoadPlanV01& plan,
    const std::optional<std::vector<VuldoCitizenStateV01>>& handoff, const CommitSwap& swap) {
  RequireOperation(swap.new_builder != nullptr && swap.new_population != nullptr,
                   "PREPARED_MAP_OWNER_MISSING:{}", prepared.MapId());
  NormalizedMapPrismGenerator& builder = *swap.new_builder;
  // The owner is activated before `SwapIn`, which counts live roots and expects to find the new
  // map's among them.
  prepared.Owner()->SetActive(true);
  std::optional<std::int32_t> facing;
  if (swap.keep_heading)
    facing = VuldoRandomDungeonArrivalFacingRuntimeV01::ResolveRequiredIncomingHeading(
        plan.MapFamily, plan.ArrivalAnchorId, plan.PlacePlayerAtArrival, swap.incoming_heading);
  VuldoPersistentMapStateV01& state = SwapIn(builder, *swap.new_population, plan, world,
                                             {.RestoreExistingState = request.RestoreExistingState,
                                              .CitizenHandoff = handoff ? &*handoff : nullptr,
                                              .Facing = facing,
                                              .Traced = true});
  // Placement needs the state record that `SwapIn` returns, and the result needs to know whether
  // the player was placed, which fixes the order of these three steps.
  const bool placed = PlaceArrivingPlayer(prepared, request, plan, state, swap);
  state_.LastResult = CompleteResult(builder, plan, state, placed, prepared.Bindings(),
                                     prepared.RequireCompleteRuntimeBindings());
  Wilderness::Current().Enter(Wilderness::Phase12);
  Wilderness::Current().Pass(Wilderness::Phase12);
  // Set after the last step that may fail. Set earlier, it would make `ReleasePreparedPackage`
  // skip the node during a rollback and leave the failed map in the scene.
  prepared.Consumed = true;
}

// Returns whether the player was placed. False only means that the request did not ask for it: a
// requested placement that fails throws, and the whole commit is rolled back.
bool VuldoMapCommitTransactionV01::PlaceArrivingPlayer(VuldoPreparedProductionMapPrismV01& prepared,
                                                       const VuldoProductionMapLoadRequestV01& request,
                                                       const VuldoProductionMapLoadPlanV01& plan,
                                                       VuldoPersistentMapStateV01& state,
                                                       const CommitSwap& swap) {
  bool placed = false;
  Settlement::Current().Enter(Settlement::Phase12);
  if (request.PlacePlayerAtArrival) {
    placed = placement_.PlacePlayer(*swap.new_builder, plan, state);
    RequireOperation(placed, "DESTINATION_PLAYER_PLACEMENT_FAILED");
  }
  Settlement::Current().Pass(Settlement::Phase12);
  // The two ways to set a facing exclude each other. A preserved heading comes first and insists
  // on a placed player; otherwise the rules decide from family and anchor whether the player turns
  // into the settlement.
  if (swap.keep_heading) {
    RequireOperation(placed, "RANDOM_DUNGEON_INCOMING_HEADING_PLAYER_PLACEMENT_REQUIRED");
    placement_.ApplyPreservedArrivalFacing(state, swap.incoming_heading);
  } else if (placed && VuldoPlayerPlacementRulesV01::FacesIntoSettlement(plan.MapFamily, plan.ArrivalAnchorId,
                                                                         plan.PlacePlayerAtArrival)) {
    placement_.FaceIntoSettlement(*prepared.Package(), plan, state);
  }
  // An empty cell id means that the plan has no transition to suppress.
  if (placed && !plan.SuppressTransitionCellId.empty())
    placement_.SuppressTransitionAtCell(*swap.new_builder, plan.SuppressTransitionCellId);
  return placed;
}

// Returns normally when the prior map is back, and throws only when restoring it failed as well.
void VuldoMapCommitTransactionV01::RollBackCommit(const std::exception& failure,
                                                  VuldoPreparedProductionMapPrismV01& prepared,
                                                  VuldoWorldRuntimeStateV01& world, const CommitSwap& swap) {
  ++state_.FailedLoads;
  RecordFailure(failure, swap.rollback, "DESTINATION_COMMIT");
  // The new map and its environment are switched off before the prior ones come back, so that the
  // two are not live together and the root count taken during the restore is not inflated.
  if (engine::Node* owner = prepared.Owner().Get()) owner->SetActive(false);
  if (swap.new_builder != nullptr && prepared.Owner()) swap.new_builder->DeactivateMapEnvironment();
  std::optional<std::string> restore;
  if (swap.rollback)
    restore = TryRestorePriorRuntime(world, swap.snapshot, swap.old_builder, swap.old_population);
  ReleasePreparedPackage(prepared);
  // Both failures go into one error, the commit's first and the restore's second, so the original
  // cause is not lost. It is thrown after the release, so the prepared map is gone in this case
  // too.
  if (restore) {
    const std::string inner[] = {DescribeFailure(failure), *restore};
    throw AggregateFailure(ErrorKind::InvalidOperation, "MAP_LOADER_DYNAMIC_ROLLBACK_FAILED", inner);
  }
}

// --- Capture and unload ---

void VuldoMapCommitTransactionV01::CaptureCurrentState(VuldoWorldRuntimeStateV01& world) {
  NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  if (builder == nullptr || world.Lifecycle != VuldoProductionMapLifecycleV01::Active) return;
  VuldoPersistentMapStateV01& state = world.RequireCurrent();
  // Here the scene wins: assignment overwrites the recorded door states, whereas
  // `ApplyPersistentState` only fills in missing ones.
  if (const NormalizedMapDoorSet* doors = DoorSetOf(*builder)) {
    const LastingRecords lasting;
    for (std::int32_t i = 0; i < doors->DoorCount(); ++i)
      state.DoorOpenById[doors->Doors()[static_cast<std::size_t>(i)].DoorId] = doors->IsDoorOpen(i);
  }
  if (IVuldoMapLoaderGameplayControllerV01* controller = state_.PlayableController) {
    // The projection is synchronized before the capture and before the pose is read, so that both
    // work from the player's present transform.
    controller->SynchronizePlayerTransformProjection();
    controller->CaptureActiveMapState(state);
    if (const auto pose = controller->PlayerPose())
      VuldoProductionMapStateRuntimeV01::CapturePlayer(world, pose->Position, pose->FacingHeading);
  }
  VuldoPersistentMapStateV01& current = world.RequireCurrent();
  current.ExploredCellIds.EraseBlankIds();
  VuldoTerrainMagicRuntimeV01::SynchronizeWildernessWindows(world);
}

// Leaves the world without a current map. The capture has to come first, since it needs the
// builder and an active world, and both are gone by the end.
void VuldoMapCommitTransactionV01::UnloadCurrent(VuldoWorldRuntimeStateV01& world, bool capture_state) {
  if (capture_state) CaptureCurrentState(world);
  NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  if (builder != nullptr) {
    builder->DeactivateMapEnvironment();
    SetRootActive(builder->GeneratedRoot(), false);
  }
  SetRootActive(PopulationRoot(state_.CurrentPopulationCompiler.Get()), false);
  // The bootstrap map is only hidden, so that a later return can reuse it; any other map is
  // destroyed.
  if (builder != nullptr && builder != state_.BootstrapGenerator.Get()) ReleaseDynamicGenerator(*builder);
  state_.CurrentGenerator = nullptr;
  state_.CurrentPopulationCompiler = nullptr;
  if (state_.PlayableController != nullptr) state_.PlayableController->UnbindActiveMapRuntime();
  VuldoProductionMapStateRuntimeV01::MarkUnloaded(world);
  state_.CurrentMapId.clear();
  state_.CurrentLocationId.clear();
  state_.CurrentLevelId.clear();
  state_.RuntimeMapObjects = 0;
  ++state_.CompletedUnloads;
  const VuldoLoaderLiveRootsV01 live = Roots::Count(state_.LoaderNode());
  // No root may be live now, so nothing is subtracted as it is in `CompleteResult`. Leftover roots
  // are only reported through this number, while a leftover environment profile throws, after the
  // loader and world have already been cleared.
  state_.UnloadResidueCount = live.GeneratedRoots + live.PopulationRoots;
  RequireOperation(live.EnvironmentProfiles == 0, "MAP_LOADER_ENVIRONMENT_PROFILE_RESIDUE_AFTER_UNLOAD");
}

}  // namespace vuldo
