// Two offline documents over the stairs of all sixteen story dungeons at once, for the developer tools: the
// audit, which lists every special wall straight from the classic files without pairing them, and the runtime
// registry, which pairs them more strictly than the game does (only with a partner on the very same cell, and
// with exactly one approach cell each) and checks the totals that the copy is known to give. The shipped game
// builds each story map's stairs on its own and reads neither.
//
// The totals are measurements of the copy: the unchecked build reports them (the release builder records
// them in the profile when it measures the whole world) and `Validate` compares a registry with the
// profile's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/dungeons/dungeon_location_records.h"
#include "maps/providers/level_transition_markers.h"
#include "source/release_profile.h"

namespace vuldo {

struct VuldoFixedMapLevelTransitionMapAuditV01 {
  std::string MapId;
  std::string LocationId;
  std::string NumericMifName;
  std::string SemanticMifName;
  std::int32_t LevelCount = 0;
  std::int32_t LevelUpMarkerCount = 0;
  std::int32_t LevelDownMarkerCount = 0;
  std::int32_t MarkerCount = 0;
  std::string PairingDisposition;

  bool operator==(const VuldoFixedMapLevelTransitionMapAuditV01&) const = default;
};
VULDO_FIELDS(VuldoFixedMapLevelTransitionMapAuditV01, MapId, LocationId, NumericMifName, SemanticMifName,
             LevelCount, LevelUpMarkerCount, LevelDownMarkerCount, MarkerCount, PairingDisposition)

struct VuldoFixedMapLevelTransitionAuditRegistryV01 {
  static constexpr std::string_view AuditSchema = "VULDO_FIXED_MAP_LEVEL_TRANSITION_SOURCE_AUDIT_V01";
  static constexpr std::string_view PairingPending = "SOURCE_MARKERS_ENUMERATED_DESTINATION_PAIRING_PENDING";

  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string GlobalQdaSha256;
  std::int32_t BindingCount = 0;
  std::int32_t MapCount = 0;
  std::int32_t LevelCount = 0;
  std::int32_t LevelUpMarkerCount = 0;
  std::int32_t LevelDownMarkerCount = 0;
  std::int32_t MarkerCount = 0;
  std::string PairingDisposition;
  // In binding order.
  std::vector<VuldoFixedMapLevelTransitionMapAuditV01> Maps;
  // By map id, level, Y, X and kind.
  std::vector<VuldoFixedMapLevelTransitionSourceMarkerV01> Markers;

  // Invalid data with the message of the first broken rule.
  void Validate() const;

  bool operator==(const VuldoFixedMapLevelTransitionAuditRegistryV01&) const = default;
};
VULDO_FIELDS(VuldoFixedMapLevelTransitionAuditRegistryV01, Schema, Result, CompilerId, GlobalQdaSha256,
             BindingCount, MapCount, LevelCount, LevelUpMarkerCount, LevelDownMarkerCount, MarkerCount,
             PairingDisposition, Maps, Markers)

struct VuldoFixedMapLevelTransitionRuntimeMapV01 {
  std::string MapId;
  std::string LocationId;
  std::string NumericMifName;
  std::string SemanticMifName;
  std::int32_t LevelCount = 0;
  std::int32_t SourceMarkerCount = 0;
  std::int32_t ValidTransitionCount = 0;
  std::int32_t BoundaryBlockedCount = 0;
  // Markers, not pairs.
  std::int32_t ReciprocalTransitionCount = 0;
  std::int32_t SourceValidOneWayCount = 0;

  bool operator==(const VuldoFixedMapLevelTransitionRuntimeMapV01&) const = default;
};
VULDO_FIELDS(VuldoFixedMapLevelTransitionRuntimeMapV01, MapId, LocationId, NumericMifName, SemanticMifName,
             LevelCount, SourceMarkerCount, ValidTransitionCount, BoundaryBlockedCount,
             ReciprocalTransitionCount, SourceValidOneWayCount)

struct VuldoFixedMapLevelTransitionRuntimeRegistryV01 {
  static constexpr std::string_view RuntimeSchema = "VULDO_FIXED_MAP_LEVEL_TRANSITION_RUNTIME_REGISTRY_V01";
  static constexpr std::int32_t ExpectedMapCount = 16;

  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string GlobalQdaSha256;
  std::string OriginalExecutableSha256;
  std::string SpecialWallConsumerPhysicalOffset;
  std::string ForwardWallLookupPhysicalOffset;
  std::string ActivationContract;
  std::int32_t HeadingDelta512 = 0;
  std::int32_t BindingCount = 0;
  std::int32_t MapCount = 0;
  std::int32_t LevelCount = 0;
  std::int32_t SourceMarkerCount = 0;
  std::int32_t ValidTransitionCount = 0;
  std::int32_t BoundaryBlockedCount = 0;
  std::int32_t ReciprocalPairCount = 0;
  std::int32_t SourceValidOneWayCount = 0;
  // In binding order.
  std::vector<VuldoFixedMapLevelTransitionRuntimeMapV01> Maps;
  // By map id, level, Y, X and kind.
  std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> Markers;

  // Against the profile: the executable digest and the whole-world story totals, which must be present
  // (invalid operation naming the whole-world switch otherwise). Invalid data with the message of the first
  // broken rule.
  void Validate(const ReleaseProfile& profile) const;

  bool operator==(const VuldoFixedMapLevelTransitionRuntimeRegistryV01&) const = default;
};
VULDO_FIELDS(VuldoFixedMapLevelTransitionRuntimeRegistryV01, Schema, Result, CompilerId, GlobalQdaSha256,
             OriginalExecutableSha256, SpecialWallConsumerPhysicalOffset, ForwardWallLookupPhysicalOffset,
             ActivationContract, HeadingDelta512, BindingCount, MapCount, LevelCount, SourceMarkerCount,
             ValidTransitionCount, BoundaryBlockedCount, ReciprocalPairCount, SourceValidOneWayCount, Maps,
             Markers)

namespace VuldoFixedMapLevelTransitionCompilerV01 {

// The special walls of every story map, read from the folder; validated.
VuldoFixedMapLevelTransitionAuditRegistryV01 BuildAudit(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedStoryLocationBindingRegistryV01& bindings);
void WriteAudit(const VuldoFixedMapLevelTransitionAuditRegistryV01& audit, const std::filesystem::path& path);

// The registry with the totals as measured, not checked against any profile. `executable_sha256` is recorded.
VuldoFixedMapLevelTransitionRuntimeRegistryV01 BuildRuntimeRegistryUnchecked(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedStoryLocationBindingRegistryV01& bindings, std::string_view executable_sha256);
// The same, validated against the profile.
VuldoFixedMapLevelTransitionRuntimeRegistryV01 BuildRuntimeRegistry(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedStoryLocationBindingRegistryV01& bindings, const ReleaseProfile& profile);
void WriteRuntimeRegistry(const VuldoFixedMapLevelTransitionRuntimeRegistryV01& registry,
                          const std::filesystem::path& path, const ReleaseProfile& profile);

// The registry's totals as the profile records them; the one-way map is the semantic MIF name of the map that
// holds the one-way stair, absent when there is none.
ReleaseProfileWorld MeasureStoryTotals(const VuldoFixedMapLevelTransitionRuntimeRegistryV01& registry);

}  // namespace VuldoFixedMapLevelTransitionCompilerV01
}  // namespace vuldo
