// The records that bind the dungeons of the world map to their locations: each story dungeon to its DISKS.BAK
// alias and CITYDATA.65 location, each procedural dungeon to its location and generator seed, the dungeons
// forced to four levels, and what one procedural dungeon needs to be built on demand.
//
// Plain values that compare field by field; their JSON is the canonical text of the location compiler.
// Validation fails closed with one invalid-data message per kind of fault. The expected digests of DISKS.BAK
// and CITYDATA.65 come from the release profile, so the checks take them as arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "maps/dungeons/random_dungeon_records.h"
#include "maps/providers/source_catalog.h"

namespace vuldo {

struct VuldoFixedStoryLocationBindingV01 {
  // "VULDO-FIXED-STORY-BINDING-P03-S32".
  std::string BindingId;
  std::string SourceRecordId;
  // Eight digits and ".MIF", as DISKS.BAK names it.
  std::string NumericMifName;
  std::string NumericMifSha256;
  // The alias in upper case and ".MIF".
  std::string SemanticMifName;
  // 1-based line of the copy command.
  std::int32_t DisksBakLine = 0;
  // 0 to 7.
  std::int32_t ProvinceIndex = 0;
  std::string ProvinceId;
  // 32 or 33.
  std::int32_t SourceSlot = 0;
  std::string LocationId;
  std::string SourceName;
  std::string DestinationMapId;
  std::string ArrivalAnchorId;
  // "DISKS.BAK:<line>;CITYDATA.65:P<province>:S<slot>".
  std::string Authority;

  bool operator==(const VuldoFixedStoryLocationBindingV01&) const = default;
};
VULDO_FIELDS(VuldoFixedStoryLocationBindingV01, BindingId, SourceRecordId, NumericMifName, NumericMifSha256,
             SemanticMifName, DisksBakLine, ProvinceIndex, ProvinceId, SourceSlot, LocationId, SourceName,
             DestinationMapId, ArrivalAnchorId, Authority)

struct VuldoFixedStoryLocationBindingRegistryV01 {
  // "VULDO_FIXED_STORY_LOCATION_BINDING_REGISTRY_V01".
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string DisksBakSha256;
  std::string CityDataSha256;
  std::string GlobalQdaSha256;
  // 16.
  std::int32_t BindingCount = 0;
  // By province, then slot.
  std::vector<VuldoFixedStoryLocationBindingV01> Bindings;

  // Invalid data unless sound; the two digests must equal the expected ones exactly.
  void Validate(std::string_view expected_disks_bak_sha256, std::string_view expected_city_data_sha256) const;

  bool operator==(const VuldoFixedStoryLocationBindingRegistryV01&) const = default;
};
VULDO_FIELDS(VuldoFixedStoryLocationBindingRegistryV01, Schema, Result, CompilerId, DisksBakSha256,
             CityDataSha256, GlobalQdaSha256, BindingCount, Bindings)

struct VuldoProceduralDungeonLocationBindingV01 {
  // "VULDO-PROCEDURAL-DUNGEON-BINDING-P03-S40".
  std::string BindingId;
  std::string BaseSourceRecordId;
  std::string TemplateSourceRecordId;
  // 0 to 8.
  std::int32_t ProvinceIndex = 0;
  std::string ProvinceId;
  // 34 to 47.
  std::int32_t SourceSlot = 0;
  std::string LocationId;
  // Always empty: the classic data names no procedural dungeon.
  std::string SourceName;
  std::int32_t WorldX = 0;
  std::int32_t WorldY = 0;
  std::int32_t AuthoredFlags = 0;
  // The seed of the province and world position.
  std::uint32_t InitialRngState = 0;
  std::string DestinationMapId;
  std::string ArrivalAnchorId;
  // A dungeon entered from the world map has one block row.
  bool HasSecondBlockRow = false;
  std::string SeedAuthority;
  std::string DirectFootprintAuthority;
  std::string FourLevelOverrideAuthority;

  bool operator==(const VuldoProceduralDungeonLocationBindingV01&) const = default;
};
VULDO_FIELDS(VuldoProceduralDungeonLocationBindingV01, BindingId, BaseSourceRecordId, TemplateSourceRecordId,
             ProvinceIndex, ProvinceId, SourceSlot, LocationId, SourceName, WorldX, WorldY, AuthoredFlags,
             InitialRngState, DestinationMapId, ArrivalAnchorId, HasSecondBlockRow, SeedAuthority,
             DirectFootprintAuthority, FourLevelOverrideAuthority)

struct VuldoProceduralDungeonLocationBindingRegistryV01 {
  // "VULDO_PROCEDURAL_DUNGEON_LOCATION_BINDING_REGISTRY_V01".
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string CityDataSha256;
  std::string GlobalQdaSha256;
  std::string BaseMifSha256;
  std::string TemplateMifSha256;
  std::string InfoSha256;
  // 126.
  std::int32_t BindingCount = 0;
  // 14 a province, by province, then slot.
  std::vector<VuldoProceduralDungeonLocationBindingV01> Bindings;

  void Validate(std::string_view expected_city_data_sha256) const;

  bool operator==(const VuldoProceduralDungeonLocationBindingRegistryV01&) const = default;
};
VULDO_FIELDS(VuldoProceduralDungeonLocationBindingRegistryV01, Schema, Result, CompilerId, CityDataSha256,
             GlobalQdaSha256, BaseMifSha256, TemplateMifSha256, InfoSha256, BindingCount, Bindings)

// A procedural dungeon that must have four levels.
struct VuldoProceduralDungeonFourLevelOverrideKeyV01 {
  std::int32_t ProvinceIndex = 0;
  std::int32_t SourceSlot = 0;

  bool operator==(const VuldoProceduralDungeonFourLevelOverrideKeyV01&) const = default;
};
VULDO_FIELDS(VuldoProceduralDungeonFourLevelOverrideKeyV01, ProvinceIndex, SourceSlot)

struct VuldoProceduralDungeonFourLevelOverrideStateV01 {
  // "VULDO_PROCEDURAL_DUNGEON_FOUR_LEVEL_OVERRIDE_STATE_V01".
  std::string Schema;
  // At most two, none twice.
  std::vector<VuldoProceduralDungeonFourLevelOverrideKeyV01> Keys;

  // The state with no keys, for callers that are given none.
  static const VuldoProceduralDungeonFourLevelOverrideStateV01& Empty();

  void Validate() const;

  bool operator==(const VuldoProceduralDungeonFourLevelOverrideStateV01&) const = default;
};
VULDO_FIELDS(VuldoProceduralDungeonFourLevelOverrideStateV01, Schema, Keys)

// What one procedural dungeon needs to be built on demand.
struct VuldoProceduralDungeonOnDemandSourceV01 {
  VuldoProceduralDungeonLocationBindingV01 Binding;
  // The selected catalog of BLANK.MIF and RANDOM1.MIF.
  VuldoWorldMapSourceCatalogV01 SourceCatalog;
  // One record: the descriptor.
  VuldoWorldMapSourceCatalogV01 ProductionCatalog;
  VuldoWorldMapSourceRecordV01 Descriptor;
  VuldoRandomDungeonCompositionRequestV01 CompositionRequest;

  bool operator==(const VuldoProceduralDungeonOnDemandSourceV01&) const = default;
};

}  // namespace vuldo
