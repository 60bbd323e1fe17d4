// The settlement location compiler's names, fixed texts and the checks that every plan passes.
//
// Every check is ordinal and fails with invalid data whose text is the check's message followed by the
// plan's map id and ".", so a catalog's failure names the settlement at fault.
#pragma once

#include <cstdint>
#include <string_view>

#include "maps/settlements/location_plan.h"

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

// The plan's checks, in their order: structure, category grid, origin, cell geometry, block bindings,
// reserved cells, environment, distant land, its climate family, the volcano's owner and the volcano.
void ValidatePlan(const VuldoSettlementLocationPlanV01& plan);

}  // namespace vuldo::VuldoSettlementLocationCompilerV01
