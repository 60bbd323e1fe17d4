// The places that movement through one level depends on: where the player can start, which walls lead a level
// up or down, where doors stand and which flats carry an item; and the plan's summary of counts.
//
// Built by VuldoNavigationPlanner (navigation_planner.h). World coordinates are in cells; the world Z of a
// start point is its MIF Y. The developer probe hashes the summaries, member names and order included.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoSpawnMarkerMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t StartPointIndex = 0;
  std::int32_t RawX = 0;
  std::int32_t RawY = 0;
  double PrismX = 0;
  double PrismZ = 0;
  // RawX or RawY is not zero.
  bool IsSet = false;
  bool InBounds = false;
  // Start point 0 of the starting level.
  bool IsPrimary = false;

  bool operator==(const VuldoSpawnMarkerMetadata&) const = default;
};
VULDO_FIELDS(VuldoSpawnMarkerMetadata, LevelIndex, StartPointIndex, RawX, RawY, PrismX, PrismZ, IsSet,
             InBounds, IsPrimary)

struct VuldoTransitionMarkerMetadata {
  std::int32_t LevelIndex = 0;
  // "LevelUp", "LevelDown" or "Door".
  std::string Kind;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string SourceLayer;
  std::string SourceKind;
  std::int32_t SourceValue = 0;
  std::string SourceHexValue;

  bool operator==(const VuldoTransitionMarkerMetadata&) const = default;
};
VULDO_FIELDS(VuldoTransitionMarkerMetadata, LevelIndex, Kind, X, Y, SourceLayer, SourceKind, SourceValue,
             SourceHexValue)

struct VuldoItemMarkerMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t FlatIndex = 0;
  std::int32_t ItemId = 0;

  bool operator==(const VuldoItemMarkerMetadata&) const = default;
};
VULDO_FIELDS(VuldoItemMarkerMetadata, LevelIndex, X, Y, FlatIndex, ItemId)

struct VuldoItemIdCountMetadata {
  std::int32_t ItemId = 0;
  std::int32_t Count = 0;

  bool operator==(const VuldoItemIdCountMetadata&) const = default;
};
VULDO_FIELDS(VuldoItemIdCountMetadata, ItemId, Count)

struct VuldoNavigationSummaryMetadata {
  std::int32_t LevelIndex = 0;
  bool IsStartingLevel = false;
  std::int32_t SpawnMarkerCount = 0;
  std::int32_t NonZeroSpawnMarkerCount = 0;
  // The four primary fields are absent when the plan has no primary spawn marker.
  std::optional<std::int32_t> PrimarySpawnIndex;
  std::optional<double> PrimarySpawnPrismX;
  std::optional<double> PrimarySpawnPrismZ;
  std::optional<bool> PrimarySpawnInBounds;
  std::int32_t TransitionMarkerCount = 0;
  std::int32_t LevelUpTransitionCount = 0;
  std::int32_t LevelDownTransitionCount = 0;
  std::int32_t DoorTransitionCandidateCount = 0;
  std::int32_t ItemMarkerCount = 0;
  // Ascending by item id.
  std::vector<VuldoItemIdCountMetadata> ItemIdCounts;
  // Marker kind to count, only kinds that occur, in byte order.
  std::map<std::string, std::int32_t> TransitionKindCounts;

  bool operator==(const VuldoNavigationSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoNavigationSummaryMetadata, LevelIndex, IsStartingLevel, SpawnMarkerCount,
             NonZeroSpawnMarkerCount, PrimarySpawnIndex, PrimarySpawnPrismX, PrimarySpawnPrismZ,
             PrimarySpawnInBounds, TransitionMarkerCount, LevelUpTransitionCount, LevelDownTransitionCount,
             DoorTransitionCandidateCount, ItemMarkerCount, ItemIdCounts, TransitionKindCounts)

struct VuldoNavigationPlanMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t StartingLevelIndex = 0;
  // One a start point on the starting level; empty on the others.
  std::vector<VuldoSpawnMarkerMetadata> SpawnMarkers;
  // Level changes first, then doors.
  std::vector<VuldoTransitionMarkerMetadata> TransitionMarkers;
  std::vector<VuldoItemMarkerMetadata> ItemMarkers;

  VuldoNavigationSummaryMetadata ToSummary() const;

  bool operator==(const VuldoNavigationPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoNavigationPlanMetadata, LevelIndex, StartingLevelIndex, SpawnMarkers, TransitionMarkers,
             ItemMarkers)

}  // namespace vuldo
