// What a caller asks of the importer: the folder of the classic data, the map's identity, the MIF and the INF
// files with the digests each must have, how flats are classified, which special assets lead where, the kind
// of source, and what the finished package must hold.
//
// Plain values: callers copy a request and replace fields. Texts are never absent (empty means none) and
// lists never absent (empty means no entries), but for the fields marked optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/distant_land.h"
#include "maps/model/encounter_environment.h"
#include "maps/model/package_root.h"
#include "maps/model/transitions.h"

namespace vuldo {

// An INF to read, as the caller wrote its name (case and a missing ".INF" do not matter), with its digest.
struct VuldoNormalizedSourceExpectation {
  std::string Filename;
  // 64 hex digits of either case.
  std::string Sha256;
  // Copied into the source record: "SUPPORTING_TABLE", "SUPPORTING_INTERIOR_TABLE" and the like.
  std::string Role;

  bool operator==(const VuldoNormalizedSourceExpectation&) const = default;
};
VULDO_FIELDS(VuldoNormalizedSourceExpectation, Filename, Sha256, Role)

// How flats become monster, loot, fixture and runtime anchors. The import reads only the fixture and runtime
// lists, ignoring case; the others travel with the request.
struct VuldoNormalizedEntityClassificationProfile {
  std::vector<std::string> MonsterAssetIds;
  std::vector<std::string> LootAssetIds;
  std::vector<std::string> LootFilenameFragments;
  std::vector<std::string> FixtureEligibleAssetIds;
  std::vector<std::string> RuntimeEligibleAssetIds;

  bool operator==(const VuldoNormalizedEntityClassificationProfile&) const = default;
};
VULDO_FIELDS(VuldoNormalizedEntityClassificationProfile, MonsterAssetIds, LootAssetIds, LootFilenameFragments,
             FixtureEligibleAssetIds, RuntimeEligibleAssetIds)

// Binds the cells of a special asset ("GATE.IMG") to transitions, optionally pinned to one level and cell.
struct VuldoNormalizedTransitionRule {
  std::string SourceAssetId;
  std::string Kind;
  std::string DestinationId;
  std::string Authority;
  std::optional<std::int32_t> LevelIndex;
  std::optional<std::int32_t> X;
  std::optional<std::int32_t> Y;
  std::string ActivationPolicy = "CONTACT_TRIGGER_ON_ENTER";
  std::optional<std::int32_t> SourceApproachX;
  std::optional<std::int32_t> SourceApproachY;
  std::string SourceApproachDirection;
  std::optional<std::vector<VuldoSourceApproachCellV01>> AdditionalSourceApproaches;
  std::int32_t HeadingDelta512 = 0;
  std::string ReciprocityPolicy = "RECIPROCAL_MARKER_REQUIRED";

  bool operator==(const VuldoNormalizedTransitionRule&) const = default;
};
VULDO_FIELDS(VuldoNormalizedTransitionRule, SourceAssetId, Kind, DestinationId, Authority, LevelIndex, X, Y,
             ActivationPolicy, SourceApproachX, SourceApproachY, SourceApproachDirection,
             VULDO_FIELD(AdditionalSourceApproaches, json::OmitEmpty), HeadingDelta512, ReciprocityPolicy)

struct VuldoNormalizedMapImportRequestV02 {
  // Made absolute; with a source session it must name the session's root.
  std::string VuldoDirectory;
  std::string MapId;
  std::string DisplayName;
  std::string PackageVersion;
  // The primary MIF's relative path, "START.MIF".
  std::string MifName;
  std::string ExpectedMifSha256;
  std::string ExpectedGlobalQdaSha256;
  std::vector<VuldoNormalizedSourceExpectation> InfSources;
  VuldoNormalizedEntityClassificationProfile EntityClassification;
  std::vector<VuldoNormalizedTransitionRule> TransitionRules;
  // "FIXED_MAP", "SOURCE_TEMPLATE" or "PROCEDURAL_MAP_INSTANCE".
  std::string SourceKind = "FIXED_MAP";
  std::string MapFamily = "UNSPECIFIED";
  // Empty: derived from the MIF name and the map family.
  std::string LootTableReference;
  VuldoNormalizedEncounterEnvironmentProfileV01 EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::FailClosed("UNSPECIFIED-REQUEST");
  std::optional<VuldoSettlementDistantLandProfileV01> DistantLandProfile;
  bool RequirePlayerStart = false;
  std::vector<std::string> RequiredTransitionKinds;
  std::string PlayerStartAnchorId;
  bool PreservePlayerStartSubcell = true;
  std::string PlayerStartFacingAuthority;
  std::string PlayerStartFacingCertification;
  bool AllowImplicitSingleLevelAsConcreteLocation = false;
  std::vector<VuldoNormalizedUnresolvedField> AdditionalUnresolvedFields;
  std::string TransitionCertification = "PASS_DESTINATIONS_PER_DESCRIPTOR";
  std::string DataBoundary = "source-safe derived facts only; no raw proprietary payload bytes";

  bool operator==(const VuldoNormalizedMapImportRequestV02&) const = default;
};
VULDO_FIELDS(VuldoNormalizedMapImportRequestV02, VuldoDirectory, MapId, DisplayName, PackageVersion, MifName,
             ExpectedMifSha256, ExpectedGlobalQdaSha256, InfSources, EntityClassification, TransitionRules,
             SourceKind, MapFamily, LootTableReference, EncounterEnvironmentProfile,
             VULDO_FIELD(DistantLandProfile, json::OmitEmpty), RequirePlayerStart, RequiredTransitionKinds,
             PlayerStartAnchorId, PreservePlayerStartSubcell, PlayerStartFacingAuthority,
             PlayerStartFacingCertification, AllowImplicitSingleLevelAsConcreteLocation,
             AdditionalUnresolvedFields, TransitionCertification, DataBoundary)

// The older request of a fixed map with one INF; the starting-dungeon import turns it into a V02 request.
struct VuldoNormalizedMapImportRequest {
  std::string VuldoDirectory;
  std::string MapId;
  std::string MifName;
  std::string ExpectedMifSha256;
  std::string ExpectedGlobalQdaSha256;
  std::string ExpectedInfName;
  std::string ExpectedInfSha256;

  bool operator==(const VuldoNormalizedMapImportRequest&) const = default;
};

}  // namespace vuldo
