// The adoption of the built starting dungeon as the current map, in place, through the commit's swap.
#include <optional>
#include <utility>

#include "maps/state/load_planner.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/arrival_resolution.h"
#include "scene/loader/binding_validation.h"
#include "scene/loader/bootstrap_preparation.h"
#include "scene/loader/commit_transaction.h"
#include "scene/loader/live_roots.h"
#include "scene/loader/player_placement.h"
#include "scene/loader/runtime_bindings.h"
#include "scene/loader/world_snapshot.h"
#include "scene/presentation/presentation_compiler_v02.h"

namespace vuldo {
namespace {

namespace Bindings = VuldoMapBindingValidatorV01;
namespace Roots = VuldoLoaderLiveRootsRuntimeV01;
using Roots::PopulationRoot;
constexpr auto SetRootActive = Roots::SetActive;

}  // namespace

// Works in two parts. Up to the `try`, the product, arrival, plan and bindings are checked, and a
// failure goes straight to the caller without rollback. From the `try` on, the current map is
// being replaced, so a failure hides the new roots and tries to bring the prior runtime back.
VuldoProductionMapLoadResultPrismV01 VuldoBootstrapMapBuilderV01::Adopt(
    VuldoWorldRuntimeStateV01& world, std::int64_t game_session_generation_id,
    std::int64_t world_generation_id, std::int64_t map_generation_id, bool restore_existing_state,
    bool place_player_at_arrival, bool enable_controller_after_bind,
    std::optional<VuldoMapPositionV01> explicit_arrival_point,
    const std::optional<VuldoTextStateMap>& initial_terrain_mutations) {
  state_.RequireReady();
  EnsureProduct();
  NormalizedMapPrismGenerator* builder = state_.BootstrapGenerator.Get();
  VuldoPopulationCompilerRuntimeV01* population = state_.BootstrapPopulationCompiler.Get();
  RequireOperation(
      builder != nullptr && population != nullptr,
      "Production bootstrap map package, manifest, generator, and population compiler are required.");
  // With the direct source, adoption builds nothing itself: a preparation run must have left both
  // roots standing.
  RequireOperation(!state_.SourceActive() ||
                       (builder->GeneratedRoot() != nullptr && population->GeneratedRoot.Get() != nullptr),
                   "DIRECT_BOOTSTRAP_INCREMENTAL_PREPARATION_REQUIRED");
  // Without the direct source the map may not be built yet; the check below refuses that adoption.
  population->CoordinateMapRoot = builder->GeneratedRoot() != nullptr
                                      ? engine::Handle<engine::Node>(*builder->GeneratedRoot())
                                      : engine::Handle<engine::Node>();
  const VuldoRuntimeMapProductV01& product = RequireProduct();
  const VuldoNormalizedMapPackage& package = product.Package;
  const VuldoMapPackageManifestV01& manifest = product.Manifest;

  const VuldoLoaderArrivalV01 arrival = VuldoLoaderArrivalRuntimeV01::ResolveBootstrap(
      package, world, restore_existing_state, place_player_at_arrival, explicit_arrival_point);
  // `Saved` can be true only when restoring, so the reset is skipped for a restore even if the
  // world has no state for the map. It runs before the bindings are reconciled and validated.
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
  // The planner judges the request before the bindings are touched and before the swap.
  const VuldoProductionMapLoadPlanV01 plan =
      VuldoProductionMapLoaderRuntimeV01::Prepare(package, manifest, request, world);

  // The cast yields null for an absent compiler as well as for one of another type, so one check
  // covers both.
  auto* compiler = dynamic_cast<VuldoMapPresentationCompilerV02*>(builder->PresentationCompiler.Get());
  RequireOperation(compiler != nullptr, "Production bootstrap must use presentation compiler V02.");
  compiler->MapFamilyId = manifest.MapFamily;
  RequireOperation(
      builder->GeneratedRoot() != nullptr && builder->LastReport() && builder->LastReport()->Result == "PASS",
      "Production bootstrap generated map is not available.");

  // The reconciling and binding steps come before Validate, so that the proof is read from the
  // state they leave for the arrival level. All thirteen phases are required, and this is settled
  // while the prior map is still shown.
  bindings_.ReconcileTransitionRuntimes(*builder, package, arrival.LevelId);
  bindings_.BindSinks(*builder);
  population->ReconcileRuntimeBindingsFromNormalizedMap(package, arrival.LevelId);
  std::vector<std::string> bindings =
      Bindings::Require(bindings_.Validate(*builder, *population, manifest, arrival.LevelId), true);

  // Read before the swap, because the rollback needs to know what was current.
  NormalizedMapPrismGenerator* prior_builder = state_.CurrentGenerator.Get();
  VuldoPopulationCompilerRuntimeV01* prior_population = state_.CurrentPopulationCompiler.Get();
  std::optional<VuldoWorldRuntimeStateV01> snapshot;
  try {
    // Captured before the snapshot is cloned, so that a rollback returns to the state of the map
    // as it was left. Adopting the builder that is already current skips the capture.
    if (prior_builder != nullptr && prior_builder != builder &&
        world.Lifecycle == VuldoProductionMapLifecycleV01::Active)
      commit_.CaptureCurrentState(world);
    // The optional stays empty if the capture or the clone throws, and the rollback is then called
    // without a snapshot.
    snapshot = VuldoWorldStateSnapshotV01::Clone(world);
    // The prior roots are hidden before the new ones are shown, so the two maps are not switched
    // on together. A builder or population that is being adopted again is not hidden.
    if (prior_builder != nullptr && prior_builder != builder)
      SetRootActive(prior_builder->GeneratedRoot(), false);
    if (prior_population != population) SetRootActive(PopulationRoot(prior_population), false);
    SetRootActive(builder->GeneratedRoot(), true);
    SetRootActive(population->GeneratedRoot.Get(), true);
    VuldoPersistentMapStateV01& state =
        commit_.SwapIn(*builder, *population, plan, world,
                       {.RestoreExistingState = restore_existing_state,
                        .EnableControllerAfterBind = enable_controller_after_bind});
    // The player is moved only when placement was asked for; otherwise `placed` is false without a
    // call.
    const bool placed = place_player_at_arrival && placement_.PlacePlayer(*builder, plan, state);
    state_.LastResult = commit_.CompleteResult(*builder, plan, state, placed, std::move(bindings), true);
    // Released last, since a failure in any earlier step still needs the prior builder for the
    // rollback.
    if (prior_builder != nullptr && prior_builder != builder) commit_.ReleaseDynamicGenerator(*prior_builder);
    return *state_.LastResult;
  } catch (const std::exception& failure) {
    // The new roots are hidden before the restore. If the prior builder is this same one, the
    // reverse order would hide what the restore had just shown.
    ++state_.FailedLoads;
    SetRootActive(builder->GeneratedRoot(), false);
    SetRootActive(population->GeneratedRoot.Get(), false);
    builder->DeactivateMapEnvironment();
    const std::optional<std::string> restore =
        commit_.TryRestorePriorRuntime(world, snapshot, prior_builder, prior_population);
    // A text here means that the restore failed too. The error then lists the original failure
    // first and the restore's second; otherwise the original exception is passed on unchanged.
    if (restore) {
      const std::string inner[] = {DescribeFailure(failure), *restore};
      throw AggregateFailure(ErrorKind::InvalidOperation, "MAP_LOADER_BOOTSTRAP_ROLLBACK_FAILED", inner);
    }
    throw;
  }
}

}  // namespace vuldo
