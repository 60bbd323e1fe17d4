// Where the loader stands the player: choosing the map and point to place onto for a load, a rollback and
// the re-seating of a loaded game, keeping a random dungeon's incoming heading, facing a traveller into the
// settlement arrived at, and holding back the transition under the arrival. The floor placement and turning
// themselves are the placer's (player_placer.h). Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "maps/state/load_plan.h"
#include "maps/state/world_state.h"
#include "scene/loader/loader_state.h"
#include "scene/loader/player_placer.h"

namespace vuldo {

class VuldoLoaderPlayerPlacementV01 {
 public:
  explicit VuldoLoaderPlayerPlacementV01(VuldoMapLoaderStateV01& state) : state_(state) {}

  // What placement needs of a built map.
  VuldoPlacementMapV01 MapOf(const NormalizedMapPrismGenerator& builder) const;
  // Places the player of a load at the plan's arrival, or at the state's saved position; false without a
  // player root.
  bool PlacePlayer(NormalizedMapPrismGenerator& builder, const VuldoProductionMapLoadPlanV01& plan,
                   const VuldoPersistentMapStateV01& state);
  // Stands the player back where the restored state says, on the map that was put back; nothing without a
  // player root.
  void RestorePlayerPosition(NormalizedMapPrismGenerator& builder, const VuldoPersistentMapStateV01& state);

  // Re-seats the player after a game saved in the starting dungeon was loaded.
  void RevalidateBootstrapArrivalSupport(VuldoWorldRuntimeStateV01& world);
  // Whether a game loaded onto the current map stands where magic changed the terrain (a typed floor, a
  // raised block, a chasm it may occupy) or below the floor it should stand on, and so must be re-seated.
  bool NeedsSavedTerrainArrivalRevalidation(const VuldoWorldRuntimeStateV01& world);
  // Re-seats the player on the current map at the saved position and heading.
  void RevalidateSavedTerrainArrivalSupport(VuldoWorldRuntimeStateV01& world);

  // The incoming heading of a random dungeon entered by travel, applied to the root and the map state.
  void ApplyPreservedArrivalFacing(VuldoPersistentMapStateV01& state, std::int32_t incoming_heading);
  // Turns the player placed at a settlement's arrival from the road into the town (placement_rules.h), the
  // root and the map state; nothing without a player root or the plan's level.
  void FaceIntoSettlement(const VuldoNormalizedMapPackage& package, const VuldoProductionMapLoadPlanV01& plan,
                          VuldoPersistentMapStateV01& state);
  // Holds back the transitions on the arrival cell that the player arrived on, until the player has left
  // them.
  void SuppressTransitionAtCell(NormalizedMapPrismGenerator& builder, std::string_view cell_id) const;

 private:
  // The current map's state of a loaded game, checked against the current map.
  const VuldoPersistentMapStateV01& RequireSavedTerrainState(const VuldoWorldRuntimeStateV01& world) const;

  VuldoMapLoaderStateV01& state_;
};

}  // namespace vuldo
