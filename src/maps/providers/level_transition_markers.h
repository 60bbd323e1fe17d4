// The stairs of a multi-level classic map: MAP1 walls whose side texture the level's INF binds to
// "*LEVELUP" or "*LEVELDOWN". The player changes level by walking forward into such a wall while facing it.
//
// The source-marker reader finds every such wall in the MIF and INF files; the runtime step decides which
// level change each names, pairs the stairs of neighbouring levels, names the destination cell and finds the
// cells the wall is approached from. The composers of story dungeons, the quest palace and interiors turn
// the runtime markers into transition rules of their import requests. Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/package.h"
#include "maps/model/transitions.h"
#include "maps/providers/source_catalog.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/level_structure.h"
#include "source/maps/mif_metadata.h"

namespace vuldo {

class IVuldoSourceSession;

// One special wall as the classic files hold it.
struct VuldoFixedMapLevelTransitionSourceMarkerV01 {
  std::string MarkerId;
  std::string MapId;
  std::string LocationId;
  std::string SourceRecordId;
  // The MIF read, and the story name the caller gave it.
  std::string NumericMifName;
  std::string NumericMifSha256;
  std::string SemanticMifName;
  std::int32_t LevelIndex = 0;
  std::string InfName;
  std::string InfSha256;
  // "LevelUp" or "LevelDown".
  std::string Kind;
  // "*LEVELUP" or "*LEVELDOWN".
  std::string Directive;
  std::int32_t TextureIndex = 0;
  std::string SourceAssetId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string SourceLayer;
  std::string SourceKind;
  std::int32_t SourceValue = 0;
  std::string SourceHexValue;
  std::string Authority;

  bool operator==(const VuldoFixedMapLevelTransitionSourceMarkerV01&) const = default;
};
VULDO_FIELDS(VuldoFixedMapLevelTransitionSourceMarkerV01, MarkerId, MapId, LocationId, SourceRecordId,
             NumericMifName, NumericMifSha256, SemanticMifName, LevelIndex, InfName, InfSha256, Kind,
             Directive, TextureIndex, SourceAssetId, X, Y, SourceLayer, SourceKind, SourceValue,
             SourceHexValue, Authority)

// One stair ready to become a transition rule.
struct VuldoFixedMapLevelTransitionRuntimeMarkerV01 {
  std::string SourceMarkerId;
  // Empty unless the level change is valid.
  std::string TransitionId;
  std::string MapId;
  std::string LocationId;
  std::string SourceRecordId;
  std::string NumericMifName;
  std::string NumericMifSha256;
  std::string SemanticMifName;
  std::int32_t LevelIndex = 0;
  std::string Kind;
  std::string Directive;
  std::string SourceAssetId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  // Kept when it lies outside the map: -1, or the level count.
  std::int32_t TargetLevelIndex = 0;
  std::string Disposition;
  // Empty unless the level change is valid.
  std::string DestinationId;
  // -1, -1 and empty when the stair is not runtime bound.
  std::int32_t SourceApproachX = -1;
  std::int32_t SourceApproachY = -1;
  std::string SourceApproachDirection;
  std::string ActivationPolicy;
  std::int32_t HeadingDelta512 = 0;
  std::string ReciprocityPolicy;
  std::string ReciprocalSourceMarkerId;
  std::string Authority;
  // The approach cells after the first; absent when there are fewer than two.
  std::optional<std::vector<VuldoSourceApproachCellV01>> AdditionalSourceApproaches;

  bool operator==(const VuldoFixedMapLevelTransitionRuntimeMarkerV01&) const = default;
};
VULDO_FIELDS(VuldoFixedMapLevelTransitionRuntimeMarkerV01, SourceMarkerId, TransitionId, MapId, LocationId,
             SourceRecordId, NumericMifName, NumericMifSha256, SemanticMifName, LevelIndex, Kind, Directive,
             SourceAssetId, X, Y, TargetLevelIndex, Disposition, DestinationId, SourceApproachX,
             SourceApproachY, SourceApproachDirection, ActivationPolicy, HeadingDelta512, ReciprocityPolicy,
             ReciprocalSourceMarkerId, Authority, AdditionalSourceApproaches)

namespace VuldoFixedMapLevelTransitionCompilerV01 {

inline constexpr std::string_view CompilerId = "VULDO_FIXED_MAP_LEVEL_TRANSITION_COMPILER_V01";
inline constexpr std::string_view ValidDisposition = "VALID_LEVEL_CHANGE";
inline constexpr std::string_view BoundaryBlockedDisposition = "BOUNDARY_BLOCKED_BY_EXECUTABLE_RANGE_CHECK";
inline constexpr std::int32_t SourceHeadingDelta512 = 256;
inline constexpr std::string_view SourceActivationContract =
    "ATTEMPT_FORWARD_MOVEMENT_INTO_FACED_SPECIAL_MAP1_WALL";

// Who the markers are for: the map and location they are built under, and the MIF's story name.
struct MarkerIdentity {
  std::string MapId;
  std::string LocationId;
  std::string SemanticMifName;
};

// What the source-marker reader found, with the parsed map the runtime step works on.
struct SourceMarkerReading {
  std::vector<VuldoFixedMapLevelTransitionSourceMarkerV01> Markers;
  MifMetadata Mif;
  std::vector<VuldoLevelStructureMetadata> Structures;
};

// Whose words a reading's failures are in: those of the one map being composed, or those of the audit over
// every story dungeon, which name the MIF, INF, level and cell at fault.
enum class MarkerReadingMessages : std::uint8_t { SingleMap, StoryAudit };

// Reads the source's MIF and INFs (through the session when given, else from the folder), checks their
// digests, and lists its special walls by level, then Y, X and kind. `source` must be a record of `catalog`
// as it stands.
SourceMarkerReading ReadSourceMarkers(const std::filesystem::path& vuldo_directory,
                                      const VuldoWorldMapSourceCatalogV01& catalog,
                                      const VuldoWorldMapSourceRecordV01& source,
                                      const MarkerIdentity& identity,
                                      const IVuldoSourceSession* source_session,
                                      MarkerReadingMessages messages = MarkerReadingMessages::SingleMap);

// The stairs of one map. The map is imported once more without transitions for its cells; a boundary stair
// (up from the first level, down from the last) is runtime bound only when `bind_boundary_as_world_exit`.
std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> BuildSingleMapRuntimeMarkers(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& catalog,
    const VuldoWorldMapSourceRecordV01& source, const MarkerIdentity& identity,
    const IVuldoSourceSession* source_session, bool bind_boundary_as_world_exit);
// The same over a reading and the cells of the map imported by the caller, whose level ids are those of
// `source_map_id`.
std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> BuildRuntimeMarkers(
    const SourceMarkerReading& reading, const VuldoNormalizedMapPackage& cells,
    std::string_view source_map_id, bool bind_boundary_as_world_exit);

// A stair's runtime record as far as its marker tells: its ids, files, level, kind and wall, with the special
// wall's authority. The level it leads to, its approach and its pairing are the caller's.
VuldoFixedMapLevelTransitionRuntimeMarkerV01 FromSourceMarker(
    const VuldoFixedMapLevelTransitionSourceMarkerV01& marker);

// A stair marker as an import rule: "LEVEL_UP" for a "LevelUp" marker, "LEVEL_DOWN" for any other, with the
// marker's destination, authority, cell, approaches, activation, heading and reciprocity.
VuldoNormalizedTransitionRule LevelChangeRule(const VuldoFixedMapLevelTransitionRuntimeMarkerV01& marker);

// "N", "E", "S" or "W" for one cardinal step; invalid data "Transition approach is not one cardinal cell."
// for anything else.
std::string CardinalDirection(std::int32_t delta_x, std::int32_t delta_y);

struct MarkerCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const MarkerCell&) const = default;
};

// The walkable cells one cardinal step from the wall in the level of the imported map, by Y, then X.
std::vector<MarkerCell> ApproachCells(const VuldoNormalizedMapPackage& cells, std::string_view level_id,
                                      MarkerCell wall);

// Where a stair leads on `target_level`: its partner's wall, else its own cell when the target level holds
// it, else the map's first start point. Invalid data when none of these lies in the level.
MarkerCell ResolveOriginalDestinationCell(const VuldoFixedMapLevelTransitionSourceMarkerV01& marker,
                                          const VuldoFixedMapLevelTransitionSourceMarkerV01* reverse,
                                          const std::vector<VuldoLevelStructureMetadata>& structures,
                                          const std::vector<MifStartPointMetadata>& start_points,
                                          std::int32_t target_level, bool valid);

// The level's INF: the first of its INFO references that `infos` holds, else the only INF there is.
const InfMetadata& ResolveLevelInfo(const MifMetadata& mif, std::int32_t level_index,
                                    const std::map<std::string, InfMetadata>& infos);

}  // namespace VuldoFixedMapLevelTransitionCompilerV01
}  // namespace vuldo
