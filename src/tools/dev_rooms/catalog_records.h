// The records of the developer rooms' catalog: the document that says which exhibits the rooms show, in which
// families, zones and pages, the frozen contract that pins its identity and counts, and the settings and
// report of the step that builds the rooms from it.
//
// Plain values read from and written to JSON with snake_case keys; a key that is absent keeps the default.
// This asset record is the catalog's; the asset registry has its own (dev_room_registry).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"

namespace vuldo::dev_room_catalog {

struct DevRoomRegistryContract {
  std::string ContractId;
  std::string ContractVersion;
  std::string OriginalV01ManifestSha256;
  std::string FrozenManifestSha256;
  std::string RegistrySha256;
  std::string FamilyRegistrySha256;
  std::string AssetSchemaVersion;
  std::string FamilySchemaVersion;
  std::string ZoneSchemaVersion;
  std::string PageSchemaVersion;
  std::int32_t AssetCount = 0;
  std::int32_t ExhibitCount = 0;
  std::int32_t FamilyCount = 0;
  std::int32_t FamilyNodeCount = 0;
  std::int32_t LeafFamilyCount = 0;
  std::int32_t GroupFamilyCount = 0;
  std::int32_t ZoneCount = 0;
  std::int32_t PageCount = 0;
  std::int32_t PlaceholderCount = 0;
  std::int32_t PrismReadyCount = 0;
  // Carried; no rule reads them.
  std::int32_t CoveredFamilyCount = 0;
  std::int32_t BlockedFamilyCount = 0;
  std::int32_t RuntimePaginationPageCount = 0;
  std::int32_t IntentionalEmptyPageCount = 0;
  std::int32_t UnqualifiedCandidateCount = 0;
  std::int32_t CandidatePromotions = 0;
  std::int32_t SourceSealCount = 0;
  bool QuestItemsBlocksFirstDungeon = false;
  // 1 to 256.
  std::int32_t DefaultBoundedPageSize = 0;
  std::string ApprovedPrismReadyRoot;
  std::string GenerationScope;

  bool operator==(const DevRoomRegistryContract&) const = default;
};
VULDO_FIELDS(DevRoomRegistryContract, ContractId, ContractVersion, OriginalV01ManifestSha256,
             FrozenManifestSha256, RegistrySha256, FamilyRegistrySha256, AssetSchemaVersion,
             FamilySchemaVersion, ZoneSchemaVersion, PageSchemaVersion, AssetCount, ExhibitCount, FamilyCount,
             FamilyNodeCount, LeafFamilyCount, GroupFamilyCount, ZoneCount, PageCount, PlaceholderCount,
             PrismReadyCount, CoveredFamilyCount, BlockedFamilyCount, RuntimePaginationPageCount,
             IntentionalEmptyPageCount, UnqualifiedCandidateCount, CandidatePromotions, SourceSealCount,
             QuestItemsBlocksFirstDungeon, DefaultBoundedPageSize, ApprovedPrismReadyRoot, GenerationScope)

struct DevRoomAssetRecord {
  std::string AssetId;
  std::string ExhibitId;
  std::vector<std::string> Aliases;
  std::string Family;
  // The LEAF family, and the GROUP above it.
  std::string FamilyId;
  std::string ParentGroupId;
  std::string Zone;
  std::string Page;
  // The order inside a page.
  std::string SortKey;
  std::string DisplayName;
  std::string PrimaryDisposition;
  bool PlaceholderRequired = false;
  // A placeholder class name (diagnostic_policy.h).
  std::string PlaceholderClass;
  // Not blank when the asset is ready.
  std::optional<std::string> PrismReadyRelativePath;
  std::optional<std::string> PrismReadyAssetSha256;
  std::string ResolutionAuthority;
  // Always false: a same-name path candidate is never promoted.
  bool CandidatePathPromoted = false;
  std::optional<std::string> StagedAssetProjectPath;
  // The first is the exact blocker.
  std::vector<std::string> BlockerSummary;
  // The first is the next validation.
  std::vector<std::string> ValidationRequirements;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::optional<std::string> Format;
  std::optional<std::string> SourceRecordIdentity;

  bool operator==(const DevRoomAssetRecord&) const = default;
};
VULDO_FIELDS(DevRoomAssetRecord, AssetId, ExhibitId, Aliases, Family, FamilyId, ParentGroupId, Zone, Page,
             SortKey, DisplayName, PrimaryDisposition, PlaceholderRequired, PlaceholderClass,
             PrismReadyRelativePath, PrismReadyAssetSha256, ResolutionAuthority, CandidatePathPromoted,
             StagedAssetProjectPath, BlockerSummary, ValidationRequirements, Width, Height, Format,
             SourceRecordIdentity)

struct DevRoomFamilyRecord {
  std::string FamilyId;
  std::string CanonicalName;
  std::string Zone;
  // "GROUP" or "LEAF".
  std::string NodeType;
  // The GROUP parent of a LEAF; blank for a GROUP.
  std::optional<std::string> ParentFamily;
  std::vector<std::string> ChildFamilyIds;
  bool ExhibitGeneration = false;
  bool BlocksFirstDungeon = false;
  bool MixedReadiness = false;
  // Such as "COVERED".
  std::string CoverageStatus;
  std::string AggregateDisposition;
  std::int32_t BlockerCount = 0;
  std::int32_t AssetIdentityCount = 0;
  std::int32_t ReadyMemberCount = 0;
  std::int32_t PlaceholderMemberCount = 0;
  std::int32_t BlockedMemberCount = 0;
  std::string BestAvailableDisposition;
  std::string WorstCaseDisposition;
  std::vector<std::string> SourceAliases;

  bool operator==(const DevRoomFamilyRecord&) const = default;
};
VULDO_FIELDS(DevRoomFamilyRecord, FamilyId, CanonicalName, Zone, NodeType, ParentFamily, ChildFamilyIds,
             ExhibitGeneration, BlocksFirstDungeon, MixedReadiness, CoverageStatus, AggregateDisposition,
             BlockerCount, AssetIdentityCount, ReadyMemberCount, PlaceholderMemberCount, BlockedMemberCount,
             BestAvailableDisposition, WorstCaseDisposition, SourceAliases)

struct DevRoomZoneRecord {
  std::string Zone;
  std::int32_t AssetCount = 0;
  std::vector<std::string> FamilyIds;
  bool Implemented = false;

  bool operator==(const DevRoomZoneRecord&) const = default;
};
VULDO_FIELDS(DevRoomZoneRecord, Zone, AssetCount, FamilyIds, Implemented)

struct DevRoomPageRecord {
  std::string PageKey;
  // The page's LEAF family.
  std::string FamilyId;
  std::string Zone;
  std::string DisplayName;
  std::int32_t AssetCount = 0;
  // Equal to `AssetCount`.
  std::int32_t DeclaredAssetCount = 0;
  bool PlaceholderRequired = false;
  bool PlaceholderOnly = false;
  bool PageRequiresRuntimePagination = false;
  // Equal to `BoundedPageSize`.
  std::int32_t RecommendedPageSize = 0;
  // An empty page holds no assets and says why.
  bool IntentionalEmptyPage = false;
  std::optional<std::string> EmptyPageReason;
  std::string FutureImplementationStatus;
  // Exhibits per bounded page, 1 to 256.
  std::int32_t BoundedPageSize = 0;
  // max(1, ceiling of AssetCount / BoundedPageSize).
  std::int32_t BoundedPageCount = 0;
  bool Implemented = false;

  bool operator==(const DevRoomPageRecord&) const = default;
};
VULDO_FIELDS(DevRoomPageRecord, PageKey, FamilyId, Zone, DisplayName, AssetCount, DeclaredAssetCount,
             PlaceholderRequired, PlaceholderOnly, PageRequiresRuntimePagination, RecommendedPageSize,
             IntentionalEmptyPage, EmptyPageReason, FutureImplementationStatus, BoundedPageSize,
             BoundedPageCount, Implemented)

struct DevRoomCatalogDocument {
  // "dev-room-prism-catalog-v01.1".
  std::string SchemaVersion;
  DevRoomRegistryContract Contract;
  std::vector<DevRoomAssetRecord> Assets;
  std::vector<DevRoomFamilyRecord> Families;
  std::vector<DevRoomZoneRecord> Zones;
  std::vector<DevRoomPageRecord> Pages;

  bool operator==(const DevRoomCatalogDocument&) const = default;
};
VULDO_FIELDS(DevRoomCatalogDocument, SchemaVersion, Contract, Assets, Families, Zones, Pages)

// How the step that builds the rooms lays out exhibits.
struct DevRoomGenerationSettings {
  static constexpr std::int32_t ConservativeDefaultPageSize = 256;

  std::int32_t BoundedPageSize = ConservativeDefaultPageSize;
  float HorizontalSpacing = 4.25F;
  float VerticalSpacing = 4.5F;
  std::int32_t Columns = 8;
  float PreviewScale = 2.2F;
  std::string GroundPageKey = "FAM-ENV-FLOOR";
  std::string WallPageKey = "FAM-ENV-WALL";
  std::string PlaceholderDiagnosticPageKey = "FAM-DATA-INTERACTION";

  // An invalid-operation error for a page size outside 1..256 or columns outside 1..page size.
  void Validate() const;
};

// What the step that builds the rooms made, and whether it passed.
struct DevRoomValidationReport {
  std::string SchemaVersion = "vuldo.dev_room.prism_generation_validation.v01.1";
  std::string Result = "FAIL";
  std::string PrismVersion;
  std::string RegistrySha256;
  std::int32_t Assets = 0;
  std::int32_t Exhibits = 0;
  std::int32_t Families = 0;
  std::int32_t LeafFamilies = 0;
  std::int32_t GroupFamilies = 0;
  std::int32_t GroupGeneratedPages = 0;
  std::int32_t GroupGeneratedExhibits = 0;
  std::int32_t Zones = 0;
  std::int32_t Pages = 0;
  std::int32_t PlaceholderRecords = 0;
  std::int32_t PrismReadyRecords = 0;
  std::int32_t RuntimePaginationPages = 0;
  std::int32_t IntentionalEmptyPages = 0;
  std::int32_t UnqualifiedCandidatePromotions = 0;
  bool QuestItemsBlocksFirstDungeon = false;
  std::int32_t GeneratedScenes = 0;
  std::int32_t GeneratedObjectTemplates = 0;
  std::int32_t GeneratedExhibitObjects = 0;
  std::int32_t PlaceholderObjects = 0;
  std::int32_t ResolvedAssetObjects = 0;
  std::int32_t MaximumActiveExhibitsInAnyPage = 0;
  std::int32_t MissingScriptReferences = 0;
  std::int32_t BrokenSerializedReferences = 0;
  std::vector<std::string> ScenePaths;
  std::vector<std::string> ObjectTemplatePaths;
  std::vector<std::string> HierarchyFingerprints;
  std::vector<std::string> Errors;

  bool operator==(const DevRoomValidationReport&) const = default;
};
VULDO_FIELDS(DevRoomValidationReport, SchemaVersion, Result, PrismVersion, RegistrySha256, Assets, Exhibits,
             Families, LeafFamilies, GroupFamilies, GroupGeneratedPages, GroupGeneratedExhibits, Zones, Pages,
             PlaceholderRecords, PrismReadyRecords, RuntimePaginationPages, IntentionalEmptyPages,
             UnqualifiedCandidatePromotions, QuestItemsBlocksFirstDungeon, GeneratedScenes,
             GeneratedObjectTemplates, GeneratedExhibitObjects, PlaceholderObjects, ResolvedAssetObjects,
             MaximumActiveExhibitsInAnyPage, MissingScriptReferences, BrokenSerializedReferences, ScenePaths,
             ObjectTemplatePaths, HierarchyFingerprints, Errors)

// No operation reads it; it names how a room shows its exhibits.
enum class DevRoomGalleryOrientation { Floor = 0, Wall = 1, Diagnostic = 2 };

}  // namespace vuldo::dev_room_catalog
