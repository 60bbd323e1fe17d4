// The map loader: the component that owns the map the player is in.
//
// It is a thin owner of its state (loader_state.h) and of its collaborators: the identity checks
// (product_resolver.h), the starting dungeon's builder (bootstrap_preparation.h), the binding checks
// (binding_validation.h) and the placement of the player (player_placer.h). Its staged preparation is in
// map_preparation.cpp, its swaps with their rollback in commit_transaction.cpp. It sits on one node with the
// template scene builder and the template population, which build the starting dungeon in place; the
// shell registers itself as its two activation sinks and drives it.
//
// The shell calls it in this order. At start-up: step `PrepareDirectBootstrapIncrementally` to its end. A
// new game: `AdoptBootstrap`, fresh (no restore) and placed at the arrival. A loaded game: the world state's
// `RebindLoadedSession`, then a load of the saved map that restores and does not place (`AdoptBootstrap` or
// `LoadRegisteredMap`); then, in the starting dungeon, `RevalidateBootstrapArrivalSupport`, and elsewhere
// `RevalidateSavedTerrainArrivalSupport` when `NeedsSavedTerrainArrivalRevalidation` says so. Before a save:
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
#include "scene/loader/loader_state.h"
#include "scene/loader/prepared_map.h"
#include "world/clock_projection_records.h"

namespace vuldo {

class IVuldoMapTransitionActivationSinkV01;
class IVuldoWildernessGateActivationSinkV01;
class VuldoProductionMapLoaderV01;

using VuldoPreparedMapCallback = std::function<void(std::shared_ptr<VuldoPreparedProductionMapPrismV01>)>;

// A map being built under its staging node, stepped by its owner: each `Step` does at most one batch of the
// scene and one of the population and says whether more remains. Dropping it before the end destroys the
// staging node and everything built under it.
class VuldoMapPreparationV01 {
 public:
  VuldoMapPreparationV01(VuldoMapPreparationV01&&) noexcept;
  VuldoMapPreparationV01& operator=(VuldoMapPreparationV01&&) = delete;
  ~VuldoMapPreparationV01();

  bool Step();
  bool Finished() const;

  struct State;

 private:
  friend class VuldoProductionMapLoaderV01;
  explicit VuldoMapPreparationV01(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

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
  // The starting dungeon, or a map in the map provider's range; never fails.
  bool IsRegisteredMap(std::string_view map_id) const;
  // The verified product of a registered map other than the starting dungeon; fails as a load would.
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
  // Plans, prepares to the end within the call, and commits.
  VuldoProductionMapLoadResultPrismV01 LoadVerifiedRuntimeMapProduct(
      const VuldoRuntimeMapProductPtr& product, VuldoWorldRuntimeStateV01& world,
      const VuldoProductionMapLoadRequestV01& request, bool require_complete_runtime_bindings);

  // Builds a verified product's map for `active_level_id` out of sight, in batches of `work_batch_size`.
  VuldoMapPreparationV01 PrepareVerifiedRuntimeMapProductIncrementally(
      const VuldoRuntimeMapProductPtr& product, std::string_view active_level_id,
      bool require_complete_runtime_bindings, std::int32_t work_batch_size,
      VuldoPreparedMapCallback on_completed);
  // Builds a package out of sight; its JSON is required and hashed.
  VuldoMapPreparationV01 PreparePackageIncrementally(
      const VuldoNormalizedMapPackage& package, const VuldoMapPackageManifestV01& manifest,
      std::string_view package_json, std::string_view active_level_id, bool require_complete_runtime_bindings,
      std::int32_t work_batch_size, VuldoPreparedMapCallback on_completed);
  // Builds a compiled wilderness window out of sight, against its verified digest.
  VuldoMapPreparationV01 PrepareVerifiedWildernessPackageIncrementally(
      const VuldoWildernessRuntimeWindowV01& window, std::string_view active_level_id,
      bool require_complete_runtime_bindings, std::int32_t work_batch_size,
      VuldoPreparedMapCallback on_completed);
  // The synchronous loads of a given package and of a wilderness window.
  VuldoProductionMapLoadResultPrismV01 LoadPackage(const VuldoNormalizedMapPackage& package,
                                                   const VuldoMapPackageManifestV01& manifest,
                                                   std::string_view package_json,
                                                   VuldoWorldRuntimeStateV01& world,
                                                   const VuldoProductionMapLoadRequestV01& request,
                                                   bool require_complete_runtime_bindings);
  VuldoProductionMapLoadResultPrismV01 LoadVerifiedWildernessPackage(
      const VuldoWildernessRuntimeWindowV01& window, VuldoWorldRuntimeStateV01& world,
      const VuldoProductionMapLoadRequestV01& request, bool require_complete_runtime_bindings);
  // Destroys a prepared map that will not be committed; a consumed one is left alone.
  void ReleasePreparedPackage(VuldoPreparedProductionMapPrismV01& prepared);
  // Destroys every staging node below the loader that is neither the current nor the bootstrap builder's.
  void ReleaseAllUncommittedPreparedPackages();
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

  // The 13 binding results of a built map for a level.
  std::vector<std::string> ValidateBindings(const NormalizedMapPrismGenerator& builder,
                                            const VuldoPopulationCompilerRuntimeV01& population,
                                            const VuldoMapPackageManifestV01& manifest,
                                            std::string_view active_level_id) const;
  // Rebinds the transition components of a built map to the package's transitions of the level.
  void ReconcileTransitionRuntimes(NormalizedMapPrismGenerator& builder,
                                   const VuldoNormalizedMapPackage& package,
                                   std::string_view active_level_id) const;

 protected:
  void OnCreated() override;

 private:
  void BindSinks(NormalizedMapPrismGenerator& builder) const;
  VuldoPlacementMapV01 PlacementMapOf(const NormalizedMapPrismGenerator& builder) const;
  bool PlacePlayer(NormalizedMapPrismGenerator& builder, const VuldoProductionMapLoadPlanV01& plan,
                   const VuldoPersistentMapStateV01& state);
  // Stored doors and terrain onto a built map; with a value, the terrain type context is reset for a restored
  // (true) or fresh load.
  void ApplyPersistentState(NormalizedMapPrismGenerator& builder, VuldoPersistentMapStateV01& state,
                            std::optional<bool> restored_terrain_context);
  VuldoProductionMapLoadResultPrismV01 CompleteResult(const NormalizedMapPrismGenerator& builder,
                                                      const VuldoProductionMapLoadPlanV01& plan,
                                                      const VuldoPersistentMapStateV01& state, bool placed,
                                                      std::vector<std::string> bindings,
                                                      bool require_complete);
  // How adoption and commit differ in their shared swap: a commit traces its phases, hands citizens over and
  // may keep the incoming heading; an adoption may leave the controller disabled.
  struct SwapOptions {
    bool RestoreExistingState = false;
    bool EnableControllerAfterBind = true;
    const std::vector<VuldoCitizenStateV01>* CitizenHandoff = nullptr;
    std::optional<std::int32_t> Facing;
    bool Traced = false;
  };
  // Called once the old map's roots are hidden and the new map's shown: checks that one map is live,
  // activates the new map's environment, commits its state, makes it current, binds gameplay and applies the
  // state.
  VuldoPersistentMapStateV01& SwapIn(NormalizedMapPrismGenerator& builder,
                                     VuldoPopulationCompilerRuntimeV01& population,
                                     const VuldoProductionMapLoadPlanV01& plan,
                                     VuldoWorldRuntimeStateV01& world, const SwapOptions& options);
  // Never throws: a failure is returned.
  std::optional<std::string> TryRestorePriorRuntime(
      VuldoWorldRuntimeStateV01& world, const std::optional<VuldoWorldRuntimeStateV01>& snapshot,
      NormalizedMapPrismGenerator* prior_builder,
      VuldoPopulationCompilerRuntimeV01* prior_population) noexcept;
  void ReleaseDynamicGenerator(NormalizedMapPrismGenerator& builder) noexcept;
  void SyncConfiguration();
  // The incoming heading of a random dungeon entered by travel, applied to the root and the map state.
  void ApplyPreservedArrivalFacing(VuldoPersistentMapStateV01& state, std::int32_t incoming_heading);
  // Holds back the transitions on the arrival cell until the player has stepped off it.
  void SuppressTransitionAtCell(NormalizedMapPrismGenerator& builder, std::string_view cell_id) const;
  friend struct VuldoMapPreparationV01::State;
  // The current map's state of a loaded game, checked against the current map.
  const VuldoPersistentMapStateV01& RequireSavedTerrainState(const VuldoWorldRuntimeStateV01& world) const;
  VuldoRuntimeMapProductPtr StagedProduct(const VuldoNormalizedMapPackage& package,
                                          const VuldoMapPackageManifestV01& manifest,
                                          std::string package_json, std::string package_sha256) const;
  VuldoMapPreparationV01 StartPreparation(VuldoRuntimeMapProductPtr product, std::string_view package_json,
                                          std::string expected_sha256, bool verified,
                                          std::string_view active_level_id,
                                          bool require_complete_runtime_bindings,
                                          std::int32_t work_batch_size,
                                          VuldoPreparedMapCallback on_completed);
  VuldoProductionMapLoadResultPrismV01 RunToCommit(
      VuldoMapPreparationV01 preparation, std::shared_ptr<VuldoPreparedProductionMapPrismV01>& prepared,
      VuldoWorldRuntimeStateV01& world, const VuldoProductionMapLoadRequestV01& request);

  VuldoMapLoaderStateV01 state_;
  VuldoBootstrapMapBuilderV01 bootstrap_{state_};
};

}  // namespace vuldo
