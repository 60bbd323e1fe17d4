// The second-version loot contracts: beside the classic tables they state how the game's own loot pipeline is
// bound (which classes generate loot, when and how often, what one generation commits and a save keeps, how
// map names resolve to the five zones, and which pilot maps proved it).
//
// Apart from the material names every value is fixed here. Package digests of the pilot maps and the source
// catalog's digest are recorded as zeros: nothing compares them.
#pragma once

#include <span>
#include <string_view>

#include "base/json/value.h"

namespace vuldo::VuldoLootContractsV2 {

inline constexpr std::string_view ConditionName = "VULDO_LOOT_CONDITION_MATERIAL_QUALITY_CONTRACT_V02.json";
inline constexpr std::string_view DifferentialName = "VULDO_LOOT_DIFFERENTIAL_V02.json";
inline constexpr std::string_view GenerationName = "VULDO_LOOT_GENERATION_CONTRACT_V02.json";
inline constexpr std::string_view SourceMappingName = "VULDO_LOOT_SOURCE_MAPPING_V02.json";

// The package digest written for each pilot map, and the digest of the source catalog that the mapping
// quotes.
inline constexpr std::string_view ZeroSha256 =
    "0000000000000000000000000000000000000000000000000000000000000000";
inline constexpr std::string_view Stage8CatalogSha256 = ZeroSha256;

// `materials` are the material records of the loot contracts; each must carry `original_name`
// ("LOOT_GRAPH_REQUIRED_FIELD_MISSING:original_name").
json::Value BuildConditionV2(const json::Value& materials);
json::Value BuildDifferentialV2();
json::Value BuildGenerationV2(std::string_view module_sha256);
json::Value BuildSourceMappingV2(std::span<const std::int32_t> location_source_counts);

}  // namespace vuldo::VuldoLootContractsV2
