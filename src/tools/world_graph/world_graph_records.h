// What the world graph compiler works on and what it proves: the loaded picture of the whole world (every
// location, every stored map and the bootstrap map, every level transition) and the six results of one
// compile. All records are built once, whole, and never changed; they live in memory only, and of the
// results only the atlas review index has a document form (atlas_review_index.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "tools/world_graph/atlas_review_index.h"

namespace vuldo {

namespace VuldoWorldGraphV01 {
inline constexpr std::string_view CompilerId = "VULDO_COMPLETE_WORLD_GRAPH_COMPILER_V01";
inline constexpr std::string_view Pass = "PASS";
inline constexpr std::string_view Fail = "FAIL";
inline constexpr std::string_view ActiveDisposition = "source_active_required";
inline constexpr std::string_view MaterializedPackageSha256 = "MATERIALIZED_AT_RUNTIME";
inline constexpr std::string_view CatalogDisposition = "AUTO_ACCEPTED_BOUNDED";
inline constexpr std::string_view BootstrapDisposition = "HUMAN_ACCEPTED_EXACT";
inline constexpr std::string_view WorldMapRuntime = "WORLD_MAP_RUNTIME";
inline constexpr std::string_view Resolved = "RESOLVED";
inline constexpr std::string_view SystemRecordDisposition =
    "SOURCE_ACTIVE_CASTREL_SYSTEM_RECORD_NO_DIRECT_MAP_WITH_AUTHORITY";
// Schemas of the five graph results.
inline constexpr std::string_view LocationGraphSchema = "VULDO_COMPLETE_WORLD_LOCATION_GRAPH_V01";
inline constexpr std::string_view TransitionGraphSchema = "VULDO_COMPLETE_TRANSITION_GRAPH_V01";
inline constexpr std::string_view ReciprocitySchema = "VULDO_TRANSITION_RECIPROCITY_REPORT_V01";
inline constexpr std::string_view OrphanMapSchema = "VULDO_ORPHAN_MAP_REPORT_V01";
inline constexpr std::string_view OrphanTransitionSchema = "VULDO_ORPHAN_TRANSITION_REPORT_V01";
// Location edge kinds.
inline constexpr std::string_view BootstrapEdge = "NEW_GAME_BOOTSTRAP";
inline constexpr std::string_view ArrivalEdge = "WORLD_LOCATION_ARRIVAL";
// Destination kinds of a transition edge.
inline constexpr std::string_view MapLevelCell = "MAP_LEVEL_CELL";
inline constexpr std::string_view MapArrivalAnchor = "MAP_ARRIVAL_ANCHOR";
inline constexpr std::string_view RuntimeParentPositionReturn = "RUNTIME_PARENT_POSITION_RETURN";
inline constexpr std::string_view RuntimeHomelandLocationSelection = "RUNTIME_HOMELAND_LOCATION_SELECTION";
inline constexpr std::string_view RuntimeWorldMapOpen = "RUNTIME_WORLD_MAP_OPEN";
// Reciprocity dispositions of a transition edge.
inline constexpr std::string_view ReciprocalLevelPair = "RECIPROCAL_LEVEL_PAIR";
inline constexpr std::string_view SourceValidOneWay = "SOURCE_VALID_ONE_WAY";
inline constexpr std::string_view MissingRequiredReciprocal = "MISSING_REQUIRED_RECIPROCAL";
inline constexpr std::string_view InteriorRuntimeReturnPair = "INTERIOR_RUNTIME_RETURN_PAIR";
inline constexpr std::string_view MissingInteriorReturn = "MISSING_INTERIOR_RETURN";
inline constexpr std::string_view MissingParentInteriorEntry = "MISSING_PARENT_INTERIOR_ENTRY";
inline constexpr std::string_view SourceOneWayStartingDungeonExit = "SOURCE_ONE_WAY_STARTING_DUNGEON_EXIT";
inline constexpr std::string_view SourceOneWayMainQuestDungeonWorldMapExit =
    "SOURCE_ONE_WAY_MAIN_QUEST_DUNGEON_WORLD_MAP_EXIT";
inline constexpr std::string_view NotApplicable = "NOT_APPLICABLE";
}  // namespace VuldoWorldGraphV01

// One world location, one per element of the registry's locations.
struct VuldoWorldGraphLocationInputV01 {
  std::string LocationId;
  std::string ProvinceId;
  std::int32_t ProvinceIndex = 0;
  std::int32_t SourceSlot = 0;
  // Empty when the registry gives none.
  std::string SourceName;
  std::string LocationClass;
  // The disposition is "source_active_required".
  bool Active = false;
  bool InitiallyRevealed = false;
  bool Bootstrap = false;
  std::string DestinationMapId;
  std::string ArrivalAnchorId;
  std::string SourceDisposition;

  bool operator==(const VuldoWorldGraphLocationInputV01&) const = default;
};
VULDO_FIELDS(VuldoWorldGraphLocationInputV01, LocationId, ProvinceId, ProvinceIndex, SourceSlot, SourceName,
             LocationClass, Active, InitiallyRevealed, Bootstrap, DestinationMapId, ArrivalAnchorId,
             SourceDisposition)

// One map: a catalog entry, stored or materialized from a template, or the bootstrap map.
struct VuldoWorldGraphMapInputV01 {
  std::string MapId;
  std::string LocationId;
  std::string MapFamily;
  std::string SourceKind;
  // Package order, after id substitution.
  std::vector<std::string> LevelIds;
  // The player start anchors in package order, after id substitution.
  std::vector<std::string> ArrivalAnchorIds;
  // Materialized entries only; otherwise empty.
  std::string ParentMapId;
  std::string ParentLocationId;
  // As the catalog writes them; the bare file names for the bootstrap map.
  std::string PackageRelativePath;
  std::string ManifestRelativePath;
  // The classic map file a materialized entry comes from; otherwise empty.
  std::string SourceTemplate;
  // The catalog's content hash, "MATERIALIZED_AT_RUNTIME", or the bootstrap package text's hash.
  std::string PackageSha256;
  std::string ValidationDisposition;
  std::int32_t ExceptionCount = 0;

  bool operator==(const VuldoWorldGraphMapInputV01&) const = default;
};
VULDO_FIELDS(VuldoWorldGraphMapInputV01, MapId, LocationId, MapFamily, SourceKind, LevelIds, ArrivalAnchorIds,
             ParentMapId, ParentLocationId, PackageRelativePath, ManifestRelativePath, SourceTemplate,
             PackageSha256, ValidationDisposition, ExceptionCount)

// One level transition of a map package, ids substituted.
struct VuldoWorldGraphTransitionInputV01 {
  std::string TransitionId;
  std::string MapId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string Kind;
  std::string DestinationId;
  std::string SourceAssetId;
  // Empty when the package gives none.
  std::string ActivationPolicy;
  std::string ReciprocityPolicy;
  std::string Authority;

  bool operator==(const VuldoWorldGraphTransitionInputV01&) const = default;
};
VULDO_FIELDS(VuldoWorldGraphTransitionInputV01, TransitionId, MapId, LevelId, X, Y, Kind, DestinationId,
             SourceAssetId, ActivationPolicy, ReciprocityPolicy, Authority)

// The loader's picture of one copy's world.
struct VuldoCompleteWorldGraphInputV01 {
  // Registry order.
  std::vector<VuldoWorldGraphLocationInputV01> Locations;
  // Catalog order, then the bootstrap map.
  std::vector<VuldoWorldGraphMapInputV01> Maps;
  // Each catalog entry's transitions in package order, then the bootstrap map's.
  std::vector<VuldoWorldGraphTransitionInputV01> Transitions;
  std::string CatalogSha256;
  std::string WorldRegistrySha256;
  std::string BootstrapPackageSha256;

  bool operator==(const VuldoCompleteWorldGraphInputV01&) const = default;
};
VULDO_FIELDS(VuldoCompleteWorldGraphInputV01, Locations, Maps, Transitions, CatalogSha256,
             WorldRegistrySha256, BootstrapPackageSha256)

// One active world location and the map it leads into.
struct VuldoWorldLocationGraphEdgeV01 {
  // "location-edge:" and the location id.
  std::string EdgeId;
  std::string EdgeKind;
  std::string SourceId;
  std::string DestinationId;
  std::string ArrivalAnchorId;
  std::string Disposition;

  bool operator==(const VuldoWorldLocationGraphEdgeV01&) const = default;
};
VULDO_FIELDS(VuldoWorldLocationGraphEdgeV01, EdgeId, EdgeKind, SourceId, DestinationId, ArrivalAnchorId,
             Disposition)

// One transition of one map with where it leads, resolved or not.
struct VuldoWorldGraphTransitionEdgeV01 {
  std::string TransitionId;
  std::string SourceMapId;
  std::string SourceLevelId;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  std::string Kind;
  // Empty where the destination did not parse or has no supported form.
  std::string DestinationKind;
  std::string DestinationMapId;
  // Level transitions only.
  std::string DestinationLevelId;
  std::string DestinationArrivalId;
  std::string ActivationPolicy;
  std::string ReciprocityPolicy;
  std::string ReciprocityDisposition;
  std::string SourceAssetId;
  std::string Authority;

  bool operator==(const VuldoWorldGraphTransitionEdgeV01&) const = default;
};
VULDO_FIELDS(VuldoWorldGraphTransitionEdgeV01, TransitionId, SourceMapId, SourceLevelId, SourceX, SourceY,
             Kind, DestinationKind, DestinationMapId, DestinationLevelId, DestinationArrivalId,
             ActivationPolicy, ReciprocityPolicy, ReciprocityDisposition, SourceAssetId, Authority)

struct VuldoCompleteWorldLocationGraphV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string CatalogSha256;
  std::string WorldRegistrySha256;
  std::int32_t ProvinceCount = 0;
  std::int32_t SourceLocationRecordCount = 0;
  std::int32_t ActiveSourceLocationCount = 0;
  std::int32_t ActiveMapBoundLocationCount = 0;
  std::int32_t ActiveSystemRecordCount = 0;
  std::int32_t MapCount = 0;
  std::int32_t LevelCount = 0;
  std::int32_t ArrivalAnchorCount = 0;
  // By province index, source slot, then location id.
  std::vector<VuldoWorldGraphLocationInputV01> Locations;
  // By map id.
  std::vector<VuldoWorldGraphMapInputV01> Maps;
  // By edge id.
  std::vector<VuldoWorldLocationGraphEdgeV01> Edges;

  bool operator==(const VuldoCompleteWorldLocationGraphV01&) const = default;
};
VULDO_FIELDS(VuldoCompleteWorldLocationGraphV01, Schema, Result, CompilerId, CatalogSha256,
             WorldRegistrySha256, ProvinceCount, SourceLocationRecordCount, ActiveSourceLocationCount,
             ActiveMapBoundLocationCount, ActiveSystemRecordCount, MapCount, LevelCount, ArrivalAnchorCount,
             Locations, Maps, Edges)

struct VuldoCompleteTransitionGraphV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::int32_t TransitionCount = 0;
  std::int32_t LevelTransitionCount = 0;
  std::int32_t InteriorEnterCount = 0;
  std::int32_t InteriorExitCount = 0;
  // Dungeon exits whose destination is chosen at run time.
  std::int32_t RuntimeDestinationCount = 0;
  // By transition id.
  std::vector<VuldoWorldGraphTransitionEdgeV01> Transitions;

  bool operator==(const VuldoCompleteTransitionGraphV01&) const = default;
};
VULDO_FIELDS(VuldoCompleteTransitionGraphV01, Schema, Result, CompilerId, TransitionCount,
             LevelTransitionCount, InteriorEnterCount, InteriorExitCount, RuntimeDestinationCount,
             Transitions)

struct VuldoTransitionReciprocityReportV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  // Each pair once, though both of its transitions find it.
  std::int32_t ReciprocalLevelPairCount = 0;
  std::int32_t SourceValidOneWayLevelCount = 0;
  std::int32_t InteriorReciprocalPairCount = 0;
  std::int32_t RuntimeDynamicTransitionCount = 0;
  std::int32_t MissingReciprocalCount = 0;
  std::vector<std::string> MissingReciprocalTransitionIds;

  bool operator==(const VuldoTransitionReciprocityReportV01&) const = default;
};
VULDO_FIELDS(VuldoTransitionReciprocityReportV01, Schema, Result, CompilerId, ReciprocalLevelPairCount,
             SourceValidOneWayLevelCount, InteriorReciprocalPairCount, RuntimeDynamicTransitionCount,
             MissingReciprocalCount, MissingReciprocalTransitionIds)

struct VuldoOrphanMapReportV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::int32_t MapCount = 0;
  std::int32_t ReachableMapCount = 0;
  std::int32_t OrphanActiveMapCount = 0;
  std::vector<std::string> OrphanMapIds;
  std::int32_t ActiveSystemRecordCount = 0;
  std::vector<std::string> ActiveSystemRecordIds;
  std::string ActiveSystemRecordDisposition;

  bool operator==(const VuldoOrphanMapReportV01&) const = default;
};
VULDO_FIELDS(VuldoOrphanMapReportV01, Schema, Result, CompilerId, MapCount, ReachableMapCount,
             OrphanActiveMapCount, OrphanMapIds, ActiveSystemRecordCount, ActiveSystemRecordIds,
             ActiveSystemRecordDisposition)

struct VuldoOrphanTransitionReportV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::int32_t TransitionCount = 0;
  std::int32_t ResolvedTransitionCount = 0;
  std::int32_t UnresolvedActiveTransitionCount = 0;
  // Each the transition id, ":" and the failure message.
  std::vector<std::string> UnresolvedTransitionIds;
  std::int32_t InvalidArrivalAnchorCount = 0;
  std::vector<std::string> InvalidArrivalAnchorIds;

  bool operator==(const VuldoOrphanTransitionReportV01&) const = default;
};
VULDO_FIELDS(VuldoOrphanTransitionReportV01, Schema, Result, CompilerId, TransitionCount,
             ResolvedTransitionCount, UnresolvedActiveTransitionCount, UnresolvedTransitionIds,
             InvalidArrivalAnchorCount, InvalidArrivalAnchorIds)

// The six results of one compile.
struct VuldoCompleteWorldGraphCompilationV01 {
  VuldoCompleteWorldLocationGraphV01 LocationGraph;
  VuldoCompleteTransitionGraphV01 TransitionGraph;
  VuldoTransitionReciprocityReportV01 Reciprocity;
  VuldoOrphanMapReportV01 OrphanMaps;
  VuldoOrphanTransitionReportV01 OrphanTransitions;
  VuldoAtlasReviewIndexV01 ReviewIndex;

  bool operator==(const VuldoCompleteWorldGraphCompilationV01&) const = default;
};
VULDO_FIELDS(VuldoCompleteWorldGraphCompilationV01, LocationGraph, TransitionGraph, Reciprocity, OrphanMaps,
             OrphanTransitions, ReviewIndex)

}  // namespace vuldo
