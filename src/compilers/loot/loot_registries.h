// The first-version loot registries: how each of the 92 item definitions is drawn and where it comes from in
// the classic tables, the loot tables of the five location zones, and the loot profile of each of the 24
// creature kinds, which the item runtime looks up by actor template id when a creature dies.
//
// `BuildV1Documents` also adds the three first-version contracts, so its map holds all eight first-version
// documents by file name in the order the compiler writes them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "compilers/loot/loot_zones.h"

namespace vuldo::VuldoLootRegistriesV1 {

inline constexpr std::string_view PresentationName = "VULDO_ITEM_PRESENTATION_REGISTRY_V01.json";
inline constexpr std::string_view CrosswalkName = "VULDO_ITEM_SOURCE_CROSSWALK_V01.json";
inline constexpr std::string_view LootTableName = "VULDO_LOOT_TABLE_REGISTRY_V01.json";
inline constexpr std::string_view CreatureProfileName = "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01.json";
inline constexpr std::string_view SourceMappingName = "VULDO_LOOT_SOURCE_MAPPING_V01.json";
inline constexpr std::string_view ConditionName = "VULDO_LOOT_CONDITION_QUALITY_CONTRACT_V01.json";
inline constexpr std::string_view DifferentialName = "VULDO_LOOT_DIFFERENTIAL_V01.json";
inline constexpr std::string_view GenerationName = "VULDO_LOOT_GENERATION_CONTRACT_V01.json";

// The creature loot storage table: 24 entries of four percentages, gold lowest. Creature i takes entry i + 1,
// so entry 0 feeds no one and the final adversary takes none.
inline constexpr std::int64_t CreatureLootOffset = 0x37605;
inline constexpr std::int64_t CreatureLevelsOffset = 0x3E66A;

// The presentation registry and the crosswalk, in that order. A record that is not an object fails with
// "LOOT_GRAPH_ITEM_RECORD_INVALID", a missing member with "LOOT_GRAPH_REQUIRED_FIELD_MISSING:" + its name.
VuldoLootDocumentMap BuildItemProjections(const std::vector<json::Value>& item_records);

json::Value BuildLootTables(const VuldoLootZonesV01::VuldoLootZoneSourceV01& zones);
json::Value BuildCreatureProfiles(std::span<const std::uint8_t> module);
json::Value BuildSourceMappingV1();

// All eight first-version documents. `quality` is the material and effect tables of the loot contracts.
VuldoLootDocumentMap BuildV1Documents(std::span<const std::uint8_t> module, std::string_view module_sha256,
                                      const std::vector<json::Value>& item_records,
                                      const VuldoLootZonesV01::VuldoLootZoneSourceV01& zones,
                                      const json::Value& quality);

}  // namespace vuldo::VuldoLootRegistriesV1
