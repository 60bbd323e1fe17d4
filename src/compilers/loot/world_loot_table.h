// The world-wide view of loot: the complete loot table of the five location zones with their slot chances,
// condition flags, gold formulas, how many map sources resolve to each and their pilot maps, and the
// population coverage matrix, a fixed account of how every placement record of the classic maps is disposed
// of by the population and loot pipelines.
#pragma once

#include <span>
#include <string_view>

#include "base/json/value.h"
#include "compilers/loot/loot_zones.h"

namespace vuldo::VuldoWorldLootTableV01 {

inline constexpr std::string_view CompleteWorldName = "VULDO_COMPLETE_WORLD_LOOT_TABLE_REGISTRY_V01.json";
inline constexpr std::string_view CoverageName = "VULDO_POPULATION_COVERAGE_MATRIX_V01.json";

json::Value BuildCompleteWorld(const VuldoLootZonesV01::VuldoLootZoneSourceV01& zones,
                               std::span<const std::int32_t> location_source_counts,
                               std::string_view module_sha256);
// Every count is fixed; only the two digests it cites come from the copy.
json::Value BuildPopulationCoverage(std::string_view global_qda_sha256, std::string_view module_sha256);

}  // namespace vuldo::VuldoWorldLootTableV01
