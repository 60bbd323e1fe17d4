// The settlement location compiler's names, fixed texts and the checks that every plan passes.
//
// Every check is ordinal and fails with invalid data whose text is the check's message followed by the
// plan's map id and ".", so a catalog's failure names the settlement at fault.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/location_plan.h"
#include "source/world/world_locations.h"

namespace vuldo::VuldoSettlementLocationCompilerV01 {

inline constexpr std::string_view CompilerId = "VULDO_SETTLEMENT_LOCATION_COMPILER_V03";
inline constexpr std::string_view PlanSchema = "VULDO_SETTLEMENT_LOCATION_PLAN_V03";
inline constexpr std::string_view CatalogSchema = "VULDO_SETTLEMENT_LOCATION_CATALOG_V03";
inline constexpr std::string_view ProductionCatalogBuilderId =
    "VULDO_SETTLEMENT_PRODUCTION_MAP_CATALOG_BUILDER_V03";
inline constexpr std::string_view CompositeExteriorGeometryPolicy =
    "SOURCE_BASE_PLUS_20X20_DETAIL_LAYER_COMPOSITION_EXACT";
inline constexpr std::string_view BaseGeometryDisposition = "SOURCE_BASE_RESERVED_NO_DETAIL_OVERLAY";
inline constexpr std::string_view DetailGeometryDisposition = "SOURCE_DETAIL_MIF_20X20_LAYER_OVERLAY";
inline constexpr std::string_view SourcePairDisposition = "EXACT_SETTLEMENT_COMPOSITOR_ORIGIN_X_Y_BYTES";
inline constexpr std::string_view GeneratorIsolationPolicy =
    "LOCAL_LOCATION_RNG_CALLER_STATE_RESTORED_BY_ORIGINAL_COMPOSER";
inline constexpr std::string_view ReservedDisposition = "SOURCE_BASE_RESERVED";
inline constexpr std::string_view CategoryGridDisposition = "SOURCE_CATEGORY_GRID_EXACT";
inline constexpr std::string_view BlockBindingDisposition =
    "SOURCE_BUILDING_DETAIL_GEOMETRY_AND_POPULATION_BINDING";
inline constexpr std::string_view UnusedSlotDisposition =
    "SOURCE_UNUSED_WITH_AUTHORITY_CITYDATA_65_ZERO_RECORD";

// The shape of the world's settlement slots: 9 provinces of 32 slots, of which the supported release leaves
// 31 empty.
inline constexpr std::int32_t SettlementSlotCount = 288;
inline constexpr std::int32_t SettlementCount = 257;
inline constexpr std::int32_t UnusedSettlementSlotCount = 31;
inline constexpr std::int32_t SettlementSlotsPerProvince = 32;

// Distant land.
inline constexpr std::int32_t DistantLandRadiusVuldoUnits = 20000;
inline constexpr std::int32_t QeldmoorVolcanoFrameRate = 18;
inline constexpr std::string_view DistantLandTransparencyMode = "INDEX_0_BINARY_CUTOUT";
inline constexpr std::string_view DistantLandGeneratorIsolationPolicy =
    "ORIGINAL_SKY_RNG_CALLER_STATE_SAVED_AND_RESTORED";
inline constexpr std::string_view DistantLandPlacementPolicy =
    "CAMERA_RELATIVE_HORIZON_PRESERVE_ANGLE_AND_SOURCE_PIXEL_ANGULAR_SIZE";

// Environment.
inline constexpr std::string_view InfPresentDisposition = "SOURCE_ARCHIVE_MEMBER_PRESENT";
inline constexpr std::string_view InfAbsentDisposition =
    "LOGICAL_EXECUTABLE_TABLE_ENTRY_SOURCE_ARCHIVE_MEMBER_ABSENT";
// The one climate INF that the supported release lacks: a desert has no snow table.
inline constexpr std::string_view AbsentDesertSnowInf = "DCS.INF";

// A cell search of the generator gives up after this many draws. The classic generator never finds a free
// cell for a city or village at world y 0 or any settlement at (0, 0); every other place of the map takes
// at most a few hundred.
inline constexpr std::int32_t MaximumCellDraws = 65536;

// One macro cell of a layout. A reserved cell (category 1) has no family, ordinal, orientation or name.
struct LayoutCell {
  std::int32_t CellIndex = 0;
  std::int32_t Category = 0;
  std::string Family;
  std::optional<std::int32_t> Ordinal;
  std::string Orientation;
  // Family, ordinal, orientation and ".MIF": "TVBD7C.MIF".
  std::string MifName;

  bool operator==(const LayoutCell&) const = default;
};

// What the classic city generator makes of a place, before any file is read: base map, origin, categories,
// block maps, and the generator's state after its last draw.
struct Layout {
  std::int32_t PackedSelector = 0;
  bool Special = false;
  // "CITY", "CITYW", "TOWN", "TOWNW", "VILLAGE" or "VILLAGW".
  std::string BaseFamily;
  // 0-based; the base map's number is one more.
  std::int32_t BaseVariant = 0;
  std::string BaseMifName;
  std::int32_t MacroDimension = 0;
  std::int32_t OriginX = 0;
  std::int32_t OriginY = 0;
  std::int32_t SeedListIndex = 0;
  std::vector<std::int32_t> ReservedCells;
  std::vector<std::int32_t> CategoryGrid;
  std::vector<LayoutCell> Cells;
  std::uint32_t Seed = 0;
  std::uint32_t PostState = 0;
  std::int32_t DrawCount = 0;

  bool operator==(const Layout&) const = default;
};

// The layout of a settlement location, by its class, province, slot and world position alone. Invalid data
// "Location class {0} is not a settlement class." for another class, and invalid data naming the location
// when a cell search runs out of draws (`MaximumCellDraws`).
Layout GenerateLayout(const VuldoWorldLocationDefinitionV02& location);

// The map files a plan of this location needs, the base map and each block map once (the first spelling
// wins, ignoring case), sorted ordinal; no file is read. Invalid operation
// "SETTLEMENT_EXACT_LOCATION_NOT_ACTIVE" for an inactive location or a slot of 32 or more.
std::vector<std::string> ResolveRequiredSourceMifNames(const VuldoWorldLocationDefinitionV02& location);
// The generator's state after the plan's last draw, which seeds the settlement's tavern names; the same
// failures.
std::uint32_t ResolveGeneratorPostState(const VuldoWorldLocationDefinitionV02& location);

// Reads one classic file by name: its bytes, or nothing when the copy has no such file.
using SourceReader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>;

// A source catalog's records by MIF name, ignoring case.
using SourcesByMif = SortedIgnoreCaseMap<const VuldoWorldMapSourceRecordV01*>;
// Invalid argument "SOURCE_CATALOG_DUPLICATE_MIF:<name>" for two records of one name.
SourcesByMif KeySourcesByMif(const VuldoWorldMapSourceCatalogV01& catalog);

// What a plan is built from besides its location: the copy's digests (lower case), its TERRAIN.IMG, a
// reader for the climate INF files and the catalog of its map files.
struct PlanSources {
  const VuldoWorldMapSourceCatalogV01* SourceCatalog = nullptr;
  const SourcesByMif* Records = nullptr;
  SourceReader ReadSource;
  std::span<const std::uint8_t> Terrain;
  std::string CityDataSha256;
  std::string TerrainSha256;
  // The unpacked executable's digest, recorded in the plan and never compared.
  std::string ExecutableSha256;
};

// The plan of one active settlement. Invalid data "Settlement source MIF is missing from the canonical map
// catalog: <name>." for a base or block map the catalog lacks, and the failures of the environment and the
// distant land.
VuldoSettlementLocationPlanV01 BuildPlan(const VuldoWorldLocationDefinitionV02& location,
                                         const VuldoProvinceDefinitionV01& province,
                                         const PlanSources& sources);

// The climate of the place from TERRAIN.IMG and its four climate INF files.
VuldoSettlementEnvironmentProfileV01 BuildEnvironment(const VuldoWorldLocationDefinitionV02& location,
                                                      const SourceReader& read_source,
                                                      std::span<const std::uint8_t> terrain);
// The horizon cards and, in province 3, the volcano, from a generator of their own seeded by the continental
// position.
VuldoSettlementDistantLandProfileV01 BuildDistantLand(
    const VuldoWorldLocationDefinitionV02& location, const VuldoProvinceDefinitionV01& province,
    const VuldoSettlementEnvironmentProfileV01& environment);
// The direction from the current point to the target in 512 steps a turn.
std::int32_t ExactAngle512(std::int32_t current_x, std::int32_t current_y, std::int32_t target_x,
                           std::int32_t target_y);

// The plan's checks, in their order: structure, category grid, origin, cell geometry, block bindings,
// reserved cells, environment, distant land, its climate family, the volcano's owner and the volcano.
void ValidatePlan(const VuldoSettlementLocationPlanV01& plan);

}  // namespace vuldo::VuldoSettlementLocationCompilerV01
