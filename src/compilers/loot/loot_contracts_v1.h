// The classic loot generator's tables as data: the eight materials with their roll partition, the two
// families of magic effect rows, and the three first-version contracts that publish them with the condition
// percentages, the potion and constructed magic tables and the gold formulas.
//
// Nothing in the game binds to the contracts' members; they are served on request. The material names,
// modifiers, thresholds, value words, effect rows and level gates come from the unpacked module, the rest is
// fixed by the classic rules. Each document is a JSON tree written later in the compilers' sorted form.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/json/value.h"
#include "source/executable/weapon_tables.h"

namespace vuldo::VuldoLootContractsV1 {

// The module offsets of the tables read here.
inline constexpr std::int64_t MaterialNamesOffset = 0x3E03F;
inline constexpr std::int64_t MaterialModifiersOffset = 0x3E078;
inline constexpr std::int64_t MaterialThresholdsOffset = 0x3E080;
inline constexpr std::int64_t MaterialValuesOffset = 0x3E282;
inline constexpr std::int64_t WeaponLevelGatesOffset = VuldoWeaponTables::QualitiesOffset;
inline constexpr std::int64_t ArmorLevelGatesOffset = 0x3DF41;
inline constexpr std::int32_t MaterialCount = 8;
inline constexpr std::int32_t EffectRowCount = 14;
inline constexpr std::int32_t WeaponCount = VuldoWeaponTables::Count;
inline constexpr std::int32_t ArmorCount = 11;

// Where one family of effect rows keeps its ids, minimum levels and values.
struct EffectTables {
  std::int64_t Ids = 0;
  std::int64_t Levels = 0;
  std::int64_t Values = 0;
};
inline constexpr EffectTables WeaponEffects{0x3DDDB, 0x3DDE9, 0x3DDF7};
inline constexpr EffectTables AlternateEffects{0x3E007, 0x3E015, 0x3E023};

// Counts of the eight materials out of 99 rolls from the seven rising thresholds: t0 - 1, each step between
// two neighbours, 100 - t6. "LOOT_GRAPH_MATERIAL_ROLL_PARTITION_INVALID" unless every count is at least 1 and
// they sum to 99.
std::array<std::int32_t, 8> RollPartition(std::span<const std::uint8_t, 7> thresholds);

// An object of `materials`, `weapon_effect_rows` and `alternate_effect_rows`.
json::Value BuildQualityAuthority(std::span<const std::uint8_t> module);
json::Value BuildEffectRows(std::span<const std::uint8_t> module, const EffectTables& tables);

// The seven provenance texts that the contracts cite, those of the item definitions: the module's text and
// six table ids. A fresh array on every call.
json::Value PublicImplementationAuthority(std::string_view module_sha256);

json::Value BuildConditionV1(const json::Value& quality, std::string_view module_sha256);
json::Value BuildDifferentialV1();
json::Value BuildGenerationV1(std::span<const std::uint8_t> module, std::string_view module_sha256);

}  // namespace vuldo::VuldoLootContractsV1
