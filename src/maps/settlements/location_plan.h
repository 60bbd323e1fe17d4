// The plan of one city, town or village, and the whole world's catalog of plans.
//
// A plan says how the classic city generator lays a settlement out: its base map, where the grid of 20 x 20
// building blocks starts on it, which block category and block map each macro cell takes, its climate and
// distant land, and the generator's state after its last draw. Everything built later for a settlement (its
// exterior, interiors, building names and wilderness) follows its plan. Plans and catalogs are plain values
// that compare field by field; their JSON is indented with snake-case names in declaration order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/model/distant_land.h"

namespace vuldo {

// The cell of the base map at which the macro grid starts: x first, then y.
struct VuldoSettlementSourcePairV01 {
  std::int32_t FirstByte = 0;
  std::int32_t SecondByte = 0;
  // Always "EXACT_SETTLEMENT_COMPOSITOR_ORIGIN_X_Y_BYTES".
  std::string SemanticDisposition;

  bool operator==(const VuldoSettlementSourcePairV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementSourcePairV01, FirstByte, SecondByte, SemanticDisposition)

// One classic source that a settlement product consumed.
struct VuldoSettlementSourceAuthorityV01 {
  // A file name, "GLOBAL.QDA#" and an archive member, or a schema id.
  std::string SourceIdentity;
  // 64 hex digits.
  std::string Sha256;
  // How the product used the source.
  std::string ConsumerDisposition;

  bool operator==(const VuldoSettlementSourceAuthorityV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementSourceAuthorityV01, SourceIdentity, Sha256, ConsumerDisposition)

// One macro cell of the grid: a reserved cell (category 1), where the base map keeps its own geometry, or a
// block cell (2 to 8) with the block map copied over it. The template fields of a reserved cell are empty.
struct VuldoSettlementMacroCellBindingV01 {
  // The map id, ":interior:macro:", y and x as two digits each.
  std::string StableInstanceId;
  std::int32_t CellIndex = 0;
  std::int32_t MacroX = 0;
  std::int32_t MacroY = 0;
  std::int32_t CategoryId = 0;
  std::string CategorySourceDisposition;
  // As the source catalog spells it: "TVBD7C.MIF".
  std::string SourceTemplateMifName;
  std::string SourceTemplateMapId;
  std::string SourceTemplateRecordId;
  std::string SourceTemplateSha256;
  // "EQBD", "MGBD", "NBBD", "TPBD", "TVBD", "TSBD" or "BSBD".
  std::string SourceTemplateFamily;
  std::optional<std::int32_t> SourceTemplateOrdinal;
  // "A" to "D".
  std::string SourceOrientation;
  std::string BindingDisposition;
  std::string ExteriorGeometryDisposition;

  bool operator==(const VuldoSettlementMacroCellBindingV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementMacroCellBindingV01, StableInstanceId, CellIndex, MacroX, MacroY, CategoryId,
             CategorySourceDisposition, SourceTemplateMifName, SourceTemplateMapId, SourceTemplateRecordId,
             SourceTemplateSha256, SourceTemplateFamily, SourceTemplateOrdinal, SourceOrientation,
             BindingDisposition, ExteriorGeometryDisposition)

// One climate INF file of a settlement.
struct VuldoSettlementInfSourceV01 {
  // The climate group, "C", the weather suffix and ".INF": "TCR.INF".
  std::string InfName;
  // Lower case; empty when the file is absent.
  std::string Sha256;
  // "N", "R", "S" or "W".
  std::string WeatherSuffix;
  bool SourceAvailable = false;
  std::string SourceDisposition;

  bool operator==(const VuldoSettlementInfSourceV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementInfSourceV01, InfName, Sha256, WeatherSuffix, SourceAvailable, SourceDisposition)

// A settlement's climate, read from TERRAIN.IMG at its world position, and its four climate INF files.
struct VuldoSettlementEnvironmentProfileV01 {
  // "VULDO-SETTLEMENT-ENV-" and the climate group and "C".
  std::string ProfileId;
  // Province index * 4, plus 1 east of world x 159, plus 2 south of world y 99.
  std::int32_t GeographicBand = 0;
  std::int32_t TerrainX = 0;
  std::int32_t TerrainY = 0;
  // 0xF8 to 0xFE.
  std::int32_t TerrainSourceByte = 0;
  // 0 to 6.
  std::int32_t ClimateClass = 0;
  // "T", "M" or "D".
  std::string ClimateGroup;
  std::string NeutralInfName;
  // In the order of the suffixes N, R, S, W.
  std::vector<VuldoSettlementInfSourceV01> InfSources;
  bool SnowSuffixRemapsToWinter = false;
  std::string TerrainAuthority;
  std::string InfSelectionAuthority;

  bool operator==(const VuldoSettlementEnvironmentProfileV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementEnvironmentProfileV01, ProfileId, GeographicBand, TerrainX, TerrainY,
             TerrainSourceByte, ClimateClass, ClimateGroup, NeutralInfName, InfSources,
             SnowSuffixRemapsToWinter, TerrainAuthority, InfSelectionAuthority)

struct VuldoSettlementLocationPlanV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string LocationId;
  // The composed exterior's map id.
  std::string MapId;
  std::string ProvinceId;
  std::int32_t ProvinceIndex = 0;
  // 0-7 city-states, 8-15 towns, 16-31 villages.
  std::int32_t SourceSlot = 0;
  std::string SourceName;
  // "CITYSTATE", "TOWN" or "VILLAGE".
  std::string LocationClass;
  std::int32_t WorldX = 0;
  std::int32_t WorldY = 0;
  std::int32_t AuthoredFlags = 0;
  // (province * 32 + slot) modulo 256: province 8 packs onto the values of province 0.
  std::int32_t PackedLocationSelector = 0;
  // The selector is one of the walled-family selectors.
  bool SpecialSelector = false;
  std::string BaseMifName;
  std::string BaseMapId;
  std::string BaseSourceRecordId;
  std::string BaseMifSha256;
  // The number in the base map's name: the base variant + 1.
  std::int32_t BaseTemplateOrdinal = 0;
  // 6, 5 or 4.
  std::int32_t MacroDimension = 0;
  VuldoSettlementSourcePairV01 SourcePair;
  std::int32_t ExteriorOriginX = 0;
  std::int32_t ExteriorOriginY = 0;
  // ExteriorOriginY * 256 + ExteriorOriginX * 2.
  std::int32_t ExteriorOriginByteOffset = 0;
  std::int32_t SourceSeedListIndex = 0;
  // The whole row of reserved cells, also indexes beyond the grid.
  std::vector<std::int32_t> SourceReservedCellIndices;
  // MacroDimension squared categories, row by row.
  std::vector<std::int32_t> CategoryGrid;
  std::vector<VuldoSettlementMacroCellBindingV01> MacroCells;
  std::uint32_t GeneratorSeed = 0;
  std::uint32_t GeneratorPostState = 0;
  std::int32_t GeneratorDrawCount = 0;
  std::string GeneratorIsolationPolicy;
  std::string ExteriorGeometryPolicy;
  VuldoSettlementEnvironmentProfileV01 Environment;
  VuldoSettlementDistantLandProfileV01 DistantLand;
  std::vector<VuldoSettlementSourceAuthorityV01> SourceAuthority;

  bool operator==(const VuldoSettlementLocationPlanV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementLocationPlanV01, Schema, Result, CompilerId, LocationId, MapId, ProvinceId,
             ProvinceIndex, SourceSlot, SourceName, LocationClass, WorldX, WorldY, AuthoredFlags,
             PackedLocationSelector, SpecialSelector, BaseMifName, BaseMapId, BaseSourceRecordId,
             BaseMifSha256, BaseTemplateOrdinal, MacroDimension, SourcePair, ExteriorOriginX, ExteriorOriginY,
             ExteriorOriginByteOffset, SourceSeedListIndex, SourceReservedCellIndices, CategoryGrid,
             MacroCells, GeneratorSeed, GeneratorPostState, GeneratorDrawCount, GeneratorIsolationPolicy,
             ExteriorGeometryPolicy, Environment, DistantLand, SourceAuthority)

// A settlement slot whose classic record is all zero. Its map id takes part in the catalog's uniqueness
// check, though no map is ever composed for it.
struct VuldoSettlementUnusedSlotV01 {
  std::string LocationId;
  std::string MapId;
  std::string ProvinceId;
  std::int32_t ProvinceIndex = 0;
  std::int32_t SourceSlot = 0;
  std::string SourceDisposition;

  bool operator==(const VuldoSettlementUnusedSlotV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementUnusedSlotV01, LocationId, MapId, ProvinceId, ProvinceIndex, SourceSlot,
             SourceDisposition)

// The 288 settlement slots of the world: a plan for each settlement and a record for each empty slot, both
// by province index and then slot.
struct VuldoSettlementLocationCatalogV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string CityDataSha256;
  std::string TerrainSha256;
  std::string GlobalQdaSha256;
  std::int32_t SettlementSlotDenominator = 0;
  std::int32_t ActivePlanCount = 0;
  std::int32_t UnusedSlotCount = 0;
  std::vector<VuldoSettlementLocationPlanV01> Plans;
  std::vector<VuldoSettlementUnusedSlotV01> UnusedSlots;

  bool operator==(const VuldoSettlementLocationCatalogV01&) const = default;

  // Invalid data with the message of the first broken rule: identity, counts (288 slots, 257 plans, 31
  // unused), distinct location and map ids, then every plan's own checks.
  void Validate() const;
  // The single plan of that location id (ordinal); invalid operation for none or several. Unused slots are
  // never returned.
  const VuldoSettlementLocationPlanV01& Require(std::string_view location_id) const;
};
VULDO_FIELDS(VuldoSettlementLocationCatalogV01, Schema, Result, CompilerId, CityDataSha256, TerrainSha256,
             GlobalQdaSha256, SettlementSlotDenominator, ActivePlanCount, UnusedSlotCount, Plans, UnusedSlots)

}  // namespace vuldo
