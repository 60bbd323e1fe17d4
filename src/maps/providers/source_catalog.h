// The world map source catalog's records: one classic map file of the player's data that can become a
// map package, with its ids, where it came from, its digests, its levels and the policy its import follows.
// A record is the descriptor that every in-process map compile starts from, and after the import the one
// its manifest is built from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/encounter_environment.h"
#include "maps/model/import_request.h"
#include "maps/model/package_root.h"

namespace vuldo {

struct VuldoWorldMapSourceLevelV01 {
  std::int32_t LevelIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Upper case with ".INF", distinct ignoring case, sorted ordinal.
  std::vector<std::string> InfoReferences;
  bool operator==(const VuldoWorldMapSourceLevelV01&) const = default;
};
VULDO_FIELDS(VuldoWorldMapSourceLevelV01, LevelIndex, Width, Height, InfoReferences)

struct VuldoWorldMapSourceRecordV01 {
  std::string SourceRecordId;
  std::string MapId;
  std::string LocationId;
  std::string DisplayName;
  // Upper case: "START.MIF".
  std::string MifName;
  std::string MifSha256;
  // "GLOBAL.QDA" or "LOOSE".
  std::string SourceContainer;
  std::optional<std::int32_t> ArchiveRecordIndex;
  std::optional<std::int64_t> ArchiveOffset;
  std::string MapFamily;
  // "FIXED_MAP" or "SOURCE_TEMPLATE".
  std::string SourceKind;
  std::string SourceDisposition;
  std::string PresentationProfile;
  std::string PackageVersion;
  std::string LocationBindingDisposition;
  std::vector<VuldoNormalizedSourceExpectation> InfSources;
  std::vector<VuldoWorldMapSourceLevelV01> Levels;
  std::vector<VuldoNormalizedTransitionRule> TransitionRules;
  VuldoNormalizedEntityClassificationProfile EntityClassification;
  std::vector<VuldoNormalizedUnresolvedField> AdditionalUnresolvedFields;
  bool RequirePlayerStart = false;
  std::vector<std::string> RequiredTransitionKinds;
  std::string TransitionCertification;
  std::string LootTableReference;
  VuldoNormalizedEncounterEnvironmentProfileV01 EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::FailClosed("UNSPECIFIED-SOURCE-RECORD");
  // Empty: the importer picks the start anchor.
  std::string PlayerStartAnchorId;
  bool PreservePlayerStartSubcell = true;
  std::string PlayerStartFacingAuthority;
  std::string PlayerStartFacingCertification;
  bool AllowImplicitSingleLevelAsConcreteLocation = false;

  bool operator==(const VuldoWorldMapSourceRecordV01&) const = default;
};
VULDO_FIELDS(VuldoWorldMapSourceRecordV01, SourceRecordId, MapId, LocationId, DisplayName, MifName, MifSha256,
             SourceContainer, ArchiveRecordIndex, ArchiveOffset, MapFamily, SourceKind, SourceDisposition,
             PresentationProfile, PackageVersion, LocationBindingDisposition, InfSources, Levels,
             TransitionRules, EntityClassification, AdditionalUnresolvedFields, RequirePlayerStart,
             RequiredTransitionKinds, TransitionCertification, LootTableReference,
             EncounterEnvironmentProfile, PlayerStartAnchorId, PreservePlayerStartSubcell,
             PlayerStartFacingAuthority, PlayerStartFacingCertification,
             AllowImplicitSingleLevelAsConcreteLocation)

// A catalog of source records, sorted by map id, with its counts.
struct VuldoWorldMapSourceCatalogV01 {
  std::string Schema;
  std::string Result;
  std::string CatalogBuilderId;
  // The whole GLOBAL.QDA, 64 lower-case hex digits.
  std::string GlobalQdaSha256;
  std::int32_t SourceRecordCount = 0;
  std::int32_t FixedMapCount = 0;
  std::int32_t TemplateCount = 0;
  // Distinct map families.
  std::int32_t FamilyCount = 0;
  std::vector<VuldoWorldMapSourceRecordV01> Records;

  bool operator==(const VuldoWorldMapSourceCatalogV01&) const = default;

  // Invalid data with the message of the first rule the catalog breaks; the loot table and encounter profile
  // checks' own failures pass through.
  void Validate() const;
};
VULDO_FIELDS(VuldoWorldMapSourceCatalogV01, Schema, Result, CatalogBuilderId, GlobalQdaSha256,
             SourceRecordCount, FixedMapCount, TemplateCount, FamilyCount, Records)

}  // namespace vuldo
