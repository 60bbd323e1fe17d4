// The loader's swaps: the commit of a prepared map in one call, the swap it shares with the adoption of the
// starting dungeon, the rollback of both to the prior map, and the capture and unloading of the map now
// current.
//
// A commit plans, captures the current map, hides it, shows the new one, swaps it in, places the player and
// releases the old map; any failure once the old map was hidden puts it back from a copy of the world state.
// Deactivating and unloading never throw: they have no way back. Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "maps/state/load_plan.h"
#include "maps/state/world_state.h"
#include "scene/loader/loader_state.h"
#include "scene/loader/prepared_map.h"

namespace vuldo {

class VuldoLoaderPlayerPlacementV01;
class VuldoMapRuntimeBindingsV01;

class VuldoMapCommitTransactionV01 {
 public:
  VuldoMapCommitTransactionV01(VuldoMapLoaderStateV01& state, const VuldoMapRuntimeBindingsV01& bindings,
                               VuldoLoaderPlayerPlacementV01& placement)
      : state_(state), bindings_(bindings), placement_(placement) {}

  // Makes a prepared map current in one call, with rollback to the old map on failure.
  VuldoProductionMapLoadResultPrismV01 Commit(VuldoPreparedProductionMapPrismV01& prepared,
                                              VuldoWorldRuntimeStateV01& world,
                                              const VuldoProductionMapLoadRequestV01& request);
  // Destroys a prepared map that will not be committed; a consumed one is left alone.
  void ReleasePreparedPackage(VuldoPreparedProductionMapPrismV01& prepared);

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
  // Puts the prior map back as current, from the snapshot when there is one. Never throws: a failure is
  // returned.
  std::optional<std::string> TryRestorePriorRuntime(
      VuldoWorldRuntimeStateV01& world, const std::optional<VuldoWorldRuntimeStateV01>& snapshot,
      NormalizedMapPrismGenerator* prior_builder,
      VuldoPopulationCompilerRuntimeV01* prior_population) noexcept;
  // Makes the swapped-in map's identity current, checks that exactly one map is live and counts the load.
  VuldoProductionMapLoadResultPrismV01 CompleteResult(const NormalizedMapPrismGenerator& builder,
                                                      const VuldoProductionMapLoadPlanV01& plan,
                                                      const VuldoPersistentMapStateV01& state, bool placed,
                                                      std::vector<std::string> bindings,
                                                      bool require_complete);
  // Unloads and destroys a map that is no longer current.
  void ReleaseDynamicGenerator(NormalizedMapPrismGenerator& builder) noexcept;

  // Writes the live state of the current map into its persistent state.
  void CaptureCurrentState(VuldoWorldRuntimeStateV01& world);
  void UnloadCurrent(VuldoWorldRuntimeStateV01& world, bool capture_state);

 private:
  // What a commit's steps share, and what its rollback needs.
  struct CommitSwap {
    NormalizedMapPrismGenerator* new_builder = nullptr;
    VuldoPopulationCompilerRuntimeV01* new_population = nullptr;
    NormalizedMapPrismGenerator* old_builder = nullptr;
    VuldoPopulationCompilerRuntimeV01* old_population = nullptr;
    // The world as it was before the old map was hidden.
    std::optional<VuldoWorldRuntimeStateV01> snapshot;
    // Set once the old map is hidden: from then on a failure puts it back.
    bool rollback = false;
    // A random dungeon keeps the heading the player came in with.
    bool keep_heading = false;
    std::int32_t incoming_heading = 0;
  };

  // The commit's plan for the prepared map; a failure releases it.
  VuldoProductionMapLoadPlanV01 PreflightDestination(VuldoPreparedProductionMapPrismV01& prepared,
                                                     VuldoWorldRuntimeStateV01& world,
                                                     const VuldoProductionMapLoadRequestV01& request);
  // The wilderness citizens who walk on into the prepared map.
  std::optional<std::vector<VuldoCitizenStateV01>> CaptureCitizenHandoff(
      VuldoPreparedProductionMapPrismV01& prepared);
  // Captures the current map's state and the snapshot, then hides its roots.
  void HideCurrentMap(VuldoWorldRuntimeStateV01& world, CommitSwap& swap);
  // Shows the prepared map, swaps it in, places the player and records the result.
  void ArriveAtPreparedMap(VuldoPreparedProductionMapPrismV01& prepared, VuldoWorldRuntimeStateV01& world,
                           const VuldoProductionMapLoadRequestV01& request,
                           const VuldoProductionMapLoadPlanV01& plan,
                           const std::optional<std::vector<VuldoCitizenStateV01>>& handoff,
                           const CommitSwap& swap);
  // Returns whether the player was placed; then sets the arrival's facing and quiets the arrival transition.
  bool PlaceArrivingPlayer(VuldoPreparedProductionMapPrismV01& prepared,
                           const VuldoProductionMapLoadRequestV01& request,
                           const VuldoProductionMapLoadPlanV01& plan, VuldoPersistentMapStateV01& state,
                           const CommitSwap& swap);
  // Hides and releases the prepared map and puts the old one back; throws when that fails too.
  void RollBackCommit(const std::exception& failure, VuldoPreparedProductionMapPrismV01& prepared,
                      VuldoWorldRuntimeStateV01& world, const CommitSwap& swap);

  // Stored doors and terrain onto a built map; with a value, the terrain type context is reset for a restored
  // (true) or fresh load.
  void ApplyPersistentState(NormalizedMapPrismGenerator& builder, VuldoPersistentMapStateV01& state,
                            std::optional<bool> restored_terrain_context);

  VuldoMapLoaderStateV01& state_;
  const VuldoMapRuntimeBindingsV01& bindings_;
  VuldoLoaderPlayerPlacementV01& placement_;
};

}  // namespace vuldo
