// The second-version loot contracts: beside the classic tables they state how the game's own loot pipeline is
// bound (which classes generate loot, when and how often, what one generation commits and a save keeps, how
// map names resolve to the five zones, and which pilot maps proved it).
//
// Apart from the material names every value is fixed here, except the digests that the release measured: each
// pilot map's package and the world's map source catalog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/json/value.h"
#include "source/release_profile.h"

namespace vuldo::VuldoLootContractsV2 {

inline constexpr std::string_view ConditionName = "VULDO_LOOT_CONDITION_MATERIAL_QUALITY_CONTRACT_V02.json";
inline constexpr std::string_view DifferentialName = "VULDO_LOOT_DIFFERENTIAL_V02.json";
inline constexpr std::string_view GenerationName = "VULDO_LOOT_GENERATION_CONTRACT_V02.json";
inline constexpr std::string_view SourceMappingName = "VULDO_LOOT_SOURCE_MAPPING_V02.json";

// Written for a digest that the release did not measure (the copy lacks that pilot map), and by older packs
// for every digest: all zeros reads as "not recorded".
inline constexpr std::string_view NotRecordedSha256 =
    "0000000000000000000000000000000000000000000000000000000000000000";

// The pilot maps in the differential's order: map id, zone index and proven containers.
struct VuldoLootPilotV2 {
  std::string_view MapId;
  std::size_t Zone;
  std::int32_t Containers;
};
inline constexpr std::array<VuldoLootPilotV2, 5> Pilots = {{
    {"VULDO-MAP-STARTING-DUNGEON-0001", 3, 15},
    {"VULDO-MAP-TEMPLATE-WCRYPT1", 4, 25},
    {"VULDO-MAP-TEMPLATE-PALACE3", 1, 0},
    {"VULDO-MAP-TEMPLATE-NBBD09A", 2, 0},
    {"VULDO-MAP-TEMPLATE-BS1", 0, 0},
}};

// `materials` are the material records of the loot contracts; each must carry `original_name`
// ("LOOT_GRAPH_REQUIRED_FIELD_MISSING:original_name").
json::Value BuildConditionV2(const json::Value& materials);
// `pilot_packages` are the measured packages by map id (`Key`); the digests are release measurements, so they
// come in here rather than being fixed.
json::Value BuildDifferentialV2(std::span<const ReleaseProfileDocument> pilot_packages);
json::Value BuildGenerationV2(std::string_view module_sha256);
// `catalog_sha256` is the measured digest of the map source catalog, or absent.
json::Value BuildSourceMappingV2(std::span<const std::int32_t> location_source_counts,
                                 const std::optional<std::string>& catalog_sha256);

}  // namespace vuldo::VuldoLootContractsV2
