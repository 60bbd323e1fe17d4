// The item definition registry: every kind of item the game knows, read from the executable's tables.
//
// Armour and shields in three materials, the gold and the starting dungeon's key, the weapons, the potions,
// the forms of magical items and the artifacts, 92 records in that order. The document keeps its members in
// the order in which it is built and is written in the router's canonical form, so the same module always
// gives the same bytes. Table faults are those of the module readers; nothing is skipped or invented.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/json/value.h"
#include "source/archive/source_file.h"

namespace vuldo::VuldoItemDefinitionRegistryV01 {

inline constexpr std::string_view ItemDefinitionKey =
    "ItemRuntime/Resources/VULDO_ITEM_DEFINITION_REGISTRY_V01.json";
inline constexpr std::string_view PopulationItemDefinitionKey =
    "Vuldo/ClassicOriginal/Population/Registries/VULDO_ITEM_DEFINITION_REGISTRY_V01.json";
inline constexpr std::int32_t RecordCount = 92;

// The ids under which the compiled documents cite the executable's tables.
inline constexpr std::string_view ItemIdAuthority = "VULDO_ITEM_ID_REGISTRY_V01";
inline constexpr std::string_view LootConditionAuthority = "VULDO_LOOT_CONDITION_TABLES_V01";
inline constexpr std::string_view MagicQualityAuthority = "VULDO_MAGIC_QUALITY_TABLES_V01";
inline constexpr std::string_view WeaponAuthority = "VULDO_WEAPON_TABLES_V01";
inline constexpr std::string_view ArmorAuthority = "VULDO_ARMOR_TABLES_V01";
inline constexpr std::string_view CreatureAuthority = "VULDO_CLASSIC_1_07_CREATURE_TABLE_V01";

// The text that names the unpacked module by its digest.
std::string ModuleAuthorityText(std::string_view unpacked_sha256);
// That text, then the six table ids above, as every record's `implementation_authority`.
json::Value ImplementationAuthority(std::string_view unpacked_sha256);

// The weight in kilograms of a classic weight word (1/256 kg), and the highest condition it gives: 25 for a
// quarter kilogram, 50 for a half, otherwise the whole kilograms times 100.
double WeightKilograms(std::uint16_t weight_word);
std::int32_t ConditionMaximum(std::uint16_t weight_word);

// The document's bytes. `unpacked_sha256` is the module's digest as the release profile measures it.
// "ITEM_DEFINITION_POPULATION_CHANGED:" + count when the families do not add up to 92.
VuldoBytes BuildItemDefinitionRegistry(const VuldoBytes& module, std::string_view unpacked_sha256);

}  // namespace vuldo::VuldoItemDefinitionRegistryV01
