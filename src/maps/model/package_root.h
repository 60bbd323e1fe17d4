// The root records of a normalized map package: identity, provenance, source records, levels, dimensions,
// coordinate system, certification, and the source fields left unresolved.
//
// Records are plain values; a step that refines one replaces it by a changed copy. Their JSON members follow
// the field lists, named in snake case (`PrimarySha256` is primary_sha256). A member written as its default
// is also what a stored package that lacks it reads back as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/distant_land.h"
#include "maps/model/encounter_environment.h"

namespace vuldo {

inline constexpr std::string_view kNormalizedMapPackageSchemaId = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01";

struct VuldoNormalizedMapIdentity {
  std::string MapId;
  std::string SchemaId;
  std::string DisplayName;
  std::string PackageVersion;
  // "FIXED_MAP", "SOURCE_TEMPLATE" or "PROCEDURAL_MAP_INSTANCE".
  std::string SourceKind = "UNSPECIFIED";
  std::string MapFamily = "UNSPECIFIED";
  std::string LootTableReference;
  VuldoNormalizedEncounterEnvironmentProfileV01 EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::FailClosed("LEGACY-PACKAGE");
  std::optional<VuldoSettlementDistantLandProfileV01> DistantLandProfile;

  bool operator==(const VuldoNormalizedMapIdentity&) const = default;
};
VULDO_FIELDS(VuldoNormalizedMapIdentity, MapId, SchemaId, DisplayName, PackageVersion, SourceKind, MapFamily,
             LootTableReference, EncounterEnvironmentProfile,
             VULDO_FIELD(DistantLandProfile, json::OmitEmpty))

// One input file of the package.
struct VuldoNormalizedSourceRecord {
  // "VULDO_ORIGINAL/" and the upper-case file name; "VULDO_ORIGINAL/GLOBAL.QDA#" and the member name for an
  // archive member; "VULDO_ORIGINAL/GLOBAL.QDA" for the archive itself.
  std::string SourceId;
  // "PRIMARY_MAP", "ASSET_BINDING_CONTAINER", or the role declared for an INF or supplemental input.
  std::string Role;
  // 64 lower-case hex digits.
  std::string Sha256;
  std::int64_t Length = 0;
  // The member's index in the archive's directory; absent for a loose file.
  std::optional<std::int32_t> RecordIndex;
  // The member's offset in the archive; 0 for a loose file.
  std::optional<std::int64_t> Offset;

  bool operator==(const VuldoNormalizedSourceRecord&) const = default;
};
VULDO_FIELDS(VuldoNormalizedSourceRecord, SourceId, Role, Sha256, Length, RecordIndex, Offset)

struct VuldoNormalizedMapProvenance {
  std::string DecoderId;
  std::string PrimarySource;
  std::string PrimarySha256;
  // The package's own source record list.
  std::vector<VuldoNormalizedSourceRecord> SourceRecords;
  std::string DataBoundary;

  bool operator==(const VuldoNormalizedMapProvenance&) const = default;
};
VULDO_FIELDS(VuldoNormalizedMapProvenance, DecoderId, PrimarySource, PrimarySha256, SourceRecords,
             DataBoundary)

struct VuldoNormalizedLevel {
  std::string LevelId;
  std::int32_t LevelIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool IsStartingLevel = false;
  // The normalized name of the level's INF; empty when it has none. Left out of the JSON when absent, and
  // read back as empty when the JSON lacks it.
  std::optional<std::string> SourceInfoName = std::string();

  bool operator==(const VuldoNormalizedLevel&) const = default;
};
VULDO_FIELDS(VuldoNormalizedLevel, LevelId, LevelIndex, Width, Height, IsStartingLevel,
             VULDO_FIELD(SourceInfoName, json::OmitEmpty))

struct VuldoNormalizedDimensions {
  std::string LevelId;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  bool operator==(const VuldoNormalizedDimensions&) const = default;
};
VULDO_FIELDS(VuldoNormalizedDimensions, LevelId, Width, Height)

// The same for every package: cells with integer X east and Y south, 128 classic units a side.
struct VuldoNormalizedCoordinateSystem {
  std::string Units = "normalized_cell";
  std::string Origin = "northwest cell corner; integer X/Y identify cells";
  std::string XAxis = "+X east";
  std::string YAxis = "+Y south";
  double VuldoUnitsPerCell = 128;

  bool operator==(const VuldoNormalizedCoordinateSystem&) const = default;
};
VULDO_FIELDS(VuldoNormalizedCoordinateSystem, Units, Origin, XAxis, YAxis, VuldoUnitsPerCell)

struct VuldoNormalizedCertification {
  std::string SourceIdentity;
  std::string DecodeDeterminism;
  std::string StableIdDeterminism;
  std::string Topology;
  std::string Geometry;
  std::string Collision;
  std::string Doors;
  std::string PlayerStart;
  std::string Transitions;
  std::string RawPayloadEmbedded;

  bool operator==(const VuldoNormalizedCertification&) const = default;
};
VULDO_FIELDS(VuldoNormalizedCertification, SourceIdentity, DecodeDeterminism, StableIdDeterminism, Topology,
             Geometry, Collision, Doors, PlayerStart, Transitions, RawPayloadEmbedded)

// One source field that the import leaves unresolved, and what would resolve it.
struct VuldoNormalizedUnresolvedField {
  // "unresolved:", the map or level id, and a suffix naming the field.
  std::string FieldId;
  std::string SourceRecordId;
  std::string Field;
  std::string ObservedValue;
  std::string Reason;
  std::string RequiredValidation;

  bool operator==(const VuldoNormalizedUnresolvedField&) const = default;
};
VULDO_FIELDS(VuldoNormalizedUnresolvedField, FieldId, SourceRecordId, Field, ObservedValue, Reason,
             RequiredValidation)

}  // namespace vuldo
