// The map loader: the component that owns the map the player is in.
//
// It is a thin owner of its state (loader_state.h), which its collaborators share by reference: the identity
// checks (product_resolver.h), the starting dungeon's builder and its adoption (bootstrap_preparation.h), the
// staged preparation and the loads that prepare within the call (map_preparation.h), the commit with its
// rollback, whose swap the adoption shares (commit_transaction.h), the placement of the player
// (player_placement.h) and the binding checks (runtime_bindings.h). Its public operations hand over to them;
// a caller that prepares or loads a given package reaches the preparer through `Preparer`.
// It sits on one node with the template scene builder and the template population, which build the starting
// dungeon in place; the shell registers itself as its two activation sinks and drives it.
//
// The shell calls it in this order. At start-up: step `PrepareDirectBootstrapIncrementally` to its end. A
// new game: `AdoptBootstrap`, fresh (no restore) and placed at the arrival. A loaded game: the world state's
// `RebindLoadedSession`, then a load of the saved map that restores and does not place (`AdoptBootstrap` or
// `LoadRegisteredMap`); then, in the starting dungeon, `RevalidateBootstrapArrivalSupport`, and elsewhere
// `RevalidateSavedTerrainArrivalSupport` always, since that load does not place the body at all
// (`NeedsSavedTerrainArrivalRevalidation` answers for a body already standing there). Before a save:
// `CaptureCurrentState`. When a session ends: `UnloadCurrent`. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "maps/state/load_plan.h"
#include "maps/state/world_state.h"
#include "maps/wilderness/window.h"
#include "scene/loader/binding_validation.h"
#include "scene/loader/bootstrap_preparation.h"
#include "scene/loader/commit_transaction.h"
#include "scene/loader/loader_state.h"
#include "scene/loader/map_preparation.h"
#include "scene/loader/player_placement.h"
#include "scene/loader/prepared_map.h"
#include "scene/loader/runtime_bindings.h"
#include "world/clock_projection_records.h"

namespace vuldo {

class IVuldoMapTransitionActivationSinkV01;
class IVuldoWildernessGateActivationSinkV01;

class VuldoProductionMapLoaderV01 final : public engine::Component {
 public:
  static constexpr std::string_view DirectBootstrapMapId = VuldoBootstrapMapBuilderV01::MapId;
  static constexpr std::string_view RuntimeId = VuldoProductionMapLoaderId;
  static constexpr std::int32_t DirectBootstrapWorkBatchSize = VuldoBootstrapMapBuilderV01::WorkBatchSize;
  static constexpr std::int32_t DirectBootstrapMaxBatchesPerFrame =
      VuldoBootstrapMapBuilderV01::MaxBatchesPerFrame;

  explicit VuldoProductionMapLoaderV01(VuldoMapLoaderServicesV01 services);

  // Configuration; the templates are found on the loader's node when left empty.
  engine::Handle<NormalizedMapPrismGenerator> BootstrapGenerator;
  engine::Handle<VuldoPopulationCompilerRuntimeV01> BootstrapPopulationCompiler;
  IVuldoMapLoaderGameplayControllerV01* PlayableController = nullptr;
  engine::Handle<engine::Node> PlayerRoot;

  // The map now shown.
  NormalizedMapPrismGenerator* CurrentGenerator() const { return state_.CurrentGenerator.Get(); }
  VuldoPopulationCompilerRuntimeV01* CurrentPopulationCompiler() const {
    return state_.CurrentPopulationCompiler.Get();
  }
  const std::string& CurrentMapId() const { return state_.CurrentMapId; }
  const std::string& CurrentLocationId() const { return state_.CurrentLocationId; }
  const std::string& CurrentLevelId() const { return state_.CurrentLevelId; }
  const std::optional<VuldoProductionMapLoadResultPrismV01>& LastResult() const { return state_.LastResult; }
  const std::optional<VuldoDirectBootstrapPreparationProgressV01>& LastDirectBootstrapPreparation() const {
    return state_.LastDirectBootstrapPreparation;
  }
  std::int32_t CompletedLoads() const { return state_.CompletedLoads; }
  std::int32_t CompletedUnloads() const { return state_.CompletedUnloads; }
  std::int32_t FailedLoads() const { return state_.FailedLoads; }
  std::int32_t RuntimeMapObjects() const { return state_.RuntimeMapObjects; }
  std::int32_t UnloadResidueCount() const { return state_.UnloadResidueCount; }

  // The sinks reach every transition and gate of every built map.
  IVuldoMapTransitionActivationSinkV01* TransitionActivationSink() const {
    return state_.TransitionActivationSink;
  }
  void SetTransitionActivationSink(IVuldoMapTransitionActivationSinkV01* sink);
  IVuldoWildernessGateActivationSinkV01* WildernessGateActivationSink() const {
    return state_.WildernessGateActivationSink;
  }
  void SetWildernessGateActivationSink(IVuldoWildernessGateActivationSinkV01* sink);

  std::string_view BootstrapMapId() const;
  static bool IsBootstrapMap(std::string_view map_id);
  // The starting dungeon, or a map in the map provider's range; never fails. The starting dungeon counts,
  // so that a route to it needs no second question.
  bool HasRegisteredMap(std::string_view map_id) const;
  // The verified product of a registered map other than the starting dungeon; fails as a load would. The
  // product, not its bare package, is handed out, since the package lives only as long as its product.
  VuldoRuntimeMapProductPtr RequireRegisteredProduct(std::string_view map_id,
                                                     const VuldoWorldRuntimeStateV01& world) const;
  bool DirectBootstrapReady() const { return bootstrap_.Ready(); }
  // The starting dungeon's package, made when it is not yet.
  const VuldoNormalizedMapPackage& RequireBootstrapPackage();

  // Diagnostics, for tests and developer tools.
  std::int32_t DevelopmentLifecycleGeneratedRootCount() const;
  std::int32_t DevelopmentLifecyclePopulationOwnerCount() const;
  std::int32_t DevelopmentLifecycleEnvironmentOwnerCount() const;
  std::string DevelopmentLifecycleLoaderState() const;
  std::string DevelopmentLifecycleEnvironmentPolicyIdentity() const;

  // The starting dungeon.
  VuldoDirectBootstrapRunV01 PrepareDirectBootstrapIncrementally(
      VuldoBootstrapProgressCallback callback = {});
  void CancelDirectBootstrapPreparation(std::string_view reason) { bootstrap_.Cancel(reason); }
  void FailClosedRetireDirectBootstrapPreparation(std::string_view phase, const Error& cause) {
    bootstrap_.FailClosedRetire(phase, cause);
  }
  // Makes the built starting dungeon current in place, with rollback to the prior map on failure.
  VuldoProductionMapLoadResultPrismV01 AdoptBootstrap(
      VuldoWorldRuntimeStateV01& world, std::int64_t game_session_generation_id,
      std::int64_t world_generation_id, std::int64_t map_generation_id, bool restore_existing_state,
      bool place_player_at_arrival, bool enable_controller_after_bind,
      std::optional<VuldoMapPositionV01> explicit_arrival_point,
      const std::optional<VuldoTextStateMap>& initial_terrain_mutations);

  // A registered map by id: the starting dungeon is adopted; any other is prepared within the call and
  // committed.
  VuldoProductionMapLoadResultPrismV01 LoadRegisteredMap(
      VuldoWorldRuntimeStateV01& world, std::string_view map_id,
      std::optional<std::string_view> requested_level_id,
      std::optional<std::string_view> requested_arrival_id,
      std::optional<VuldoMapPositionV01> explicit_arrival_point, std::int64_t game_session_generation_id,
      std::int64_t world_generation_id, std::int64_t map_generation_id, bool restore_existing_state,
      bool place_player_at_arrival, bool require_complete_runtime_bindings,
      std::optional<std::string_view> suppress_transition_cell_id,
      const std::optional<VuldoTextStateMap>& initial_terrain_mutations);
  // The staged preparation and the loads that prepare within the call, for maps other than the starting
  // dungeon; it sees the configuration above as it stands when asked for.
  VuldoMapPreparerV01& Preparer();

  // Destroys a prepared map that will not be committed; a consumed one is left alone.
  void ReleasePreparedPackage(VuldoPreparedProductionMapPrismV01& prepared);
  // Makes a prepared map current in one call, with rollback to the old map on failure.
  VuldoProductionMapLoadResultPrismV01 CommitPreparedPackage(VuldoPreparedProductionMapPrismV01& prepared,
                                                             VuldoWorldRuntimeStateV01& world,
                                                             const VuldoProductionMapLoadRequestV01& request);

  // Writes the live state of the current map into its persistent state.
  void CaptureCurrentState(VuldoWorldRuntimeStateV01& world);
  void UnloadCurrent(VuldoWorldRuntimeStateV01& world, bool capture_state);
  void ApplyWorldClockPresentation(const VuldoWorldClockProjectionV02& projection);

  // Re-seats the player after a game saved in the starting dungeon was loaded.
  void RevalidateBootstrapArrivalSupport(VuldoWorldRuntimeStateV01& world);
  // Whether a game loaded onto the current map stands where magic changed the terrain (a typed floor, a
  // raised block, a chasm it may occupy) or below the floor it should stand on, and so must be re-seated.
  bool NeedsSavedTerrainArrivalRevalidation(const VuldoWorldRuntimeStateV01& world);
  // Re-seats the player on the current map at the saved position and heading.
  void RevalidateSavedTerrainArrivalSupport(VuldoWorldRuntimeStateV01& world);

 protected:
  void OnCreated() override;

 private:
  void SyncConfiguration();

  VuldoMapLoaderStateV01 state_;
  VuldoMapRuntimeBindingsV01 bindings_{state_};
  VuldoLoaderPlayerPlacementV01 placement_{state_};
  VuldoMapCommitTransactionV01 commit_{state_, bindings_, placement_};
  VuldoMapPreparerV01 preparation_{state_, bindings_, commit_};
  VuldoBootstrapMapBuilderV01 bootstrap_{state_, bindings_, placement_, commit_};
};

}  // namespace vuldo
