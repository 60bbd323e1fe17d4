// The records of the offline map package compiler: the options of a run, the result of one map's build,
// the summary of an atlas run, the progress journal's lines, the review descriptor, and the loot and
// transition binding packages written beside every package.
//
// Every record is written with the compiler's JSON form: indented, snake-case names in field-list order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/transitions.h"

namespace vuldo {

struct VuldoMapBuildOptionsV01 {
  // The player's classic data; must exist.
  std::string SourceRoot;
  // Root of the attempt folders.
  std::string NormalizedRoot;
  // Root of the run folders: results, journal and summaries.
  std::string OutputRoot;
  // Only "CLASSIC_ORIGINAL".
  std::string Profile = "CLASSIC_ORIGINAL";
  std::string RunId;
  // Dual export and the replays of the derived artifacts.
  bool Validate = true;
  bool CreateReview = false;
  bool Resume = false;
};

struct VuldoMapBuildResultV01 {
  std::string Schema;
  std::string Result;
  std::string Disposition;
  std::string CompilerId;
  // As the options gave it, not made file-name safe.
  std::string RunId;
  // "attempt-" and four or more digits.
  std::string AttemptId;
  std::string MapId;
  std::string LocationId;
  std::string InputFingerprint;
  std::string DescriptorSha256;
  std::string PackageSha256;
  // Absolute: a run cannot be moved.
  std::string ArtifactDirectory;
  // Every file of the attempt folder by name, in byte order of the names.
  std::map<std::string, std::string> ArtifactHashes;
  std::int32_t LevelCount = 0;
  std::int32_t CellCount = 0;
  std::int32_t PopulationReferenceCount = 0;
  std::int32_t TransitionCount = 0;
  bool DualExportByteMatch = false;
  bool HashReplay = false;
  bool ReviewDescriptorCreated = false;
  // False on disk; true only in the copy that a resume returns.
  bool Resumed = false;

  bool operator==(const VuldoMapBuildResultV01&) const = default;
};
VULDO_FIELDS(VuldoMapBuildResultV01, Schema, Result, Disposition, CompilerId, RunId, AttemptId, MapId,
             LocationId, InputFingerprint, DescriptorSha256, PackageSha256, ArtifactDirectory, ArtifactHashes,
             LevelCount, CellCount, PopulationReferenceCount, TransitionCount, DualExportByteMatch,
             HashReplay, ReviewDescriptorCreated, Resumed)

struct VuldoMapAtlasBuildSummaryV01 {
  std::string Schema;
  // "PASS" when no map failed, else "PARTIAL".
  std::string Result;
  std::string CompilerId;
  std::string RunId;
  std::int32_t SourceRecordsAttempted = 0;
  // Resumed maps included.
  std::int32_t Passed = 0;
  std::int32_t Resumed = 0;
  std::int32_t Failed = 0;
  // In build order.
  std::vector<std::string> FailedMapIds;
  std::string JournalPath;
  std::int32_t ProductionMapInstancesCreated = 0;

  bool operator==(const VuldoMapAtlasBuildSummaryV01&) const = default;
};
VULDO_FIELDS(VuldoMapAtlasBuildSummaryV01, Schema, Result, CompilerId, RunId, SourceRecordsAttempted, Passed,
             Resumed, Failed, FailedMapIds, JournalPath, ProductionMapInstancesCreated)

// A line of the progress journal for a map that passed.
struct VuldoMapCompilePassEventV01 {
  std::string Utc;
  std::string EventType = "MAP_COMPILE_PASS";
  std::string MapId;
  std::string AttemptId;
  std::string InputFingerprint;
  std::string Disposition;
  std::string ArtifactDirectory;
};
VULDO_FIELDS(VuldoMapCompilePassEventV01, Utc, EventType, MapId, AttemptId, InputFingerprint, Disposition,
             ArtifactDirectory)

// A line of the progress journal for a map whose build failed; the procedural dungeons' lines carry the
// location id.
struct VuldoMapCompileFailEventV01 {
  std::string Utc;
  std::string EventType;
  std::string MapId;
  std::optional<std::string> LocationId;
  // The stable name of the error's kind.
  std::string Exception;
  std::string Message;
};
VULDO_FIELDS(VuldoMapCompileFailEventV01, Utc, EventType, MapId, VULDO_FIELD(LocationId, json::OmitEmpty),
             Exception, Message)

struct VuldoMapReviewDescriptorV01 {
  std::string Schema = "VULDO_MAP_REVIEW_DESCRIPTOR_V01";
  std::string MapId;
  std::string LocationId;
  std::string MapFamily;
  std::string PackageManifest = "VULDO_MAP_PACKAGE_MANIFEST_V01.json";
  std::string NormalizedMap;
  std::string PresentationCompiler = "VULDO_MAP_PRESENTATION_COMPILER_V02";
  bool ReviewSceneCreated = false;
  std::string ReviewSceneDisposition = "STAGE_12_FAMILY_PILOT_OR_ATLAS_REVIEW_TOOL";
  bool ProductionMapInstance = false;
};
VULDO_FIELDS(VuldoMapReviewDescriptorV01, Schema, MapId, LocationId, MapFamily, PackageManifest,
             NormalizedMap, PresentationCompiler, ReviewSceneCreated, ReviewSceneDisposition,
             ProductionMapInstance)

struct VuldoMapLootBindingV02 {
  std::string StableInstanceId;
  std::string SourceRecordId;
  std::string MapId;
  std::int32_t Level = 0;
  std::string ContainerFamilyId;
  std::string LootTableReference;
  std::string LootAuthorityStatus;
  std::string GenerationPolicy = "DETERMINISTIC_LAZY_FIRST_INTERACTION_NO_REROLL";
  std::string PersistenceProfileId;

  bool operator==(const VuldoMapLootBindingV02&) const = default;
};
VULDO_FIELDS(VuldoMapLootBindingV02, StableInstanceId, SourceRecordId, MapId, Level, ContainerFamilyId,
             LootTableReference, LootAuthorityStatus, GenerationPolicy, PersistenceProfileId)

struct VuldoMapLootBindingPackageV02 {
  std::string Schema = "VULDO_LOOT_BINDING_PACKAGE_V02";
  std::string CompilerId = "VULDO_LOOT_COMPILER_V02";
  std::string MapId;
  std::string MapFamily;
  std::string LootTableReference;
  std::string RandDatDisposition = "ENCOUNTER_POPULATION_AUTHORITY_NOT_ITEM_LOOT";
  // By stable instance id.
  std::vector<VuldoMapLootBindingV02> Containers;
  std::string SaveOwner = "VULDO_WORLD_MAP_PERSISTENT_STATE_BY_STABLE_CONTAINER_ID";
  std::string NewGamePolicy = "RECONSTRUCT_FROM_SOURCE_PACKAGE_AND_NEW_SESSION_RNG";
  std::int32_t MapSpecificBranches = 0;

  bool operator==(const VuldoMapLootBindingPackageV02&) const = default;
};
VULDO_FIELDS(VuldoMapLootBindingPackageV02, Schema, CompilerId, MapId, MapFamily, LootTableReference,
             RandDatDisposition, Containers, SaveOwner, NewGamePolicy, MapSpecificBranches)

struct VuldoMapTransitionBindingPackageV01 {
  std::string Schema = "VULDO_TRANSITION_PACKAGE_V01";
  std::string CompilerId = "VULDO_TRANSITION_COMPILER_V01";
  std::string MapId;
  std::string MapFamily;
  // By transition id.
  std::vector<VuldoMapTransitionBindingV01> Transitions;
  std::int32_t ReciprocalLevelPairCount = 0;
  std::int32_t UnresolvedTransitionCount = 0;
  std::string SaveOwner = "VULDO_WORLD_MAP_PERSISTENT_STATE_BY_TRANSITION_ID";
  std::string NewGamePolicy = "RECONSTRUCT_FROM_SOURCE_PACKAGE_FOR_NEW_SESSION";
  std::int32_t MapSpecificBranches = 0;
  std::int32_t SourceValidOneWayTransitionCount = 0;

  bool operator==(const VuldoMapTransitionBindingPackageV01&) const = default;
};
VULDO_FIELDS(VuldoMapTransitionBindingPackageV01, Schema, CompilerId, MapId, MapFamily, Transitions,
             ReciprocalLevelPairCount, UnresolvedTransitionCount, SaveOwner, NewGamePolicy,
             MapSpecificBranches, SourceValidOneWayTransitionCount)

}  // namespace vuldo
