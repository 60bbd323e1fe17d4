// A load request (what a caller wants loaded) and the load plan the planner resolves it into (everything
// the loader will do, with a fingerprint of its inputs). Both are plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "maps/state/destinations.h"
#include "maps/state/world_state.h"

namespace vuldo {

inline constexpr std::string_view VuldoProductionMapLoaderId = "VULDO_PRODUCTION_MAP_LOADER_V01";

struct VuldoProductionMapLoadRequestV01 {
  std::string MapId;
  std::string LocationId;
  // The level to arrive on, resolved before the request is made.
  std::string LevelId;
  // An anchor id or a destination id.
  std::string ArrivalAnchorId;
  // The package digest the caller expects.
  std::string PackageSha256;
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t WorldGenerationId = 0;
  std::int64_t MapGenerationId = 0;
  // Apply the map's stored state when the world state holds one.
  bool RestoreExistingState = false;
  // Put the player at the arrival point rather than at the stored position.
  bool PlacePlayerAtArrival = false;
  // Overrides the anchor's point.
  std::optional<VuldoMapPositionV01> ExplicitArrivalPoint;
  // The cell destination id of a transition that must not fire when the player arrives on it.
  std::optional<std::string> SuppressTransitionCellId;
  // Terrain entries that seed a map without a stored state.
  std::optional<VuldoTextStateMap> InitialTerrainMutations;

  bool operator==(const VuldoProductionMapLoadRequestV01&) const = default;
};

struct VuldoProductionMapLoadPlanV01 {
  std::string LoaderId = std::string(VuldoProductionMapLoaderId);
  std::string MapId;
  std::string LocationId;
  std::string LevelId;
  // An anchor id, or the cell id of an explicit arrival point.
  std::string ArrivalAnchorId;
  VuldoMapPositionV01 ArrivalPoint;
  // Empty when none.
  std::string SuppressTransitionCellId;
  std::string PackageSha256;
  std::string PackageCompilerId;
  std::string PresentationCompilerId = std::string(VuldoMapPresentationCompilerId);
  std::string MapFamily;
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t WorldGenerationId = 0;
  std::int64_t MapGenerationId = 0;
  bool RestoreExistingState = false;
  bool PlacePlayerAtArrival = false;
  // The arrival is an authorized return onto a partial edge cell of a source building.
  bool SourceBuildingPartialEdgeReturn = false;
  bool PersistentStateExists = false;
  std::int32_t LevelCount = 0;
  std::int32_t CellCount = 0;
  std::int32_t DoorCount = 0;
  std::int32_t PopulationReferenceCount = 0;
  std::int32_t ContainerReferenceCount = 0;
  std::int32_t FixedItemReferenceCount = 0;
  std::int32_t LootReferenceCount = 0;
  std::int32_t AutomapLevelCount = 0;
  std::int32_t TransitionCount = 0;
  // SHA-256 text over the plan's inputs.
  std::string InputFingerprint;
  // Absent when the request had none or an empty map.
  std::optional<VuldoTextStateMap> InitialTerrainMutations;
  // The palace source binding of the package.
  std::string SourceMapMifName;
  std::string SourceMapMifSha256;

  bool operator==(const VuldoProductionMapLoadPlanV01&) const = default;
};

}  // namespace vuldo
