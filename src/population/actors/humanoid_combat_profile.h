// Generated humanoid opponents: from a stable id, a class, a level and a classic generator state, the sex,
// race, attributes, health, experience, gold and equipment that the classic humanoid constructor made from
// the same state.
//
// The order and number of draws are part of the contract: callers chain the generator from one humanoid to
// the next and keep the pre- and post-states. Two profiles exist. The live one (`GeneratorId`) draws
// attributes and health from a second generator restarted at the prestate, discards one health roll and
// uses only six- and five-sided dice; the legacy one draws everything from one generator. Every generator
// here reduces a draw modulo its bound, unlike `VuldoRpgRngV01::NextBelow`.
//
// Pure and stateless apart from the generator handed in; safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/random/rpg_rng.h"
#include "rules/combat/humanoid_generation.h"

namespace vuldo {

struct VuldoHumanoidEquipmentV01 {
  std::vector<VuldoGeneratedHumanoidItemV01> Items;  // armour pieces, the weapon, a shield
  std::vector<std::string> FailClosedSlots;          // always empty
  std::int32_t WeaponId = 0;

  bool operator==(const VuldoHumanoidEquipmentV01&) const = default;
};

namespace VuldoHumanoidCombatProfileGeneratorV01 {

using SourceRng = VuldoRpgRngV01;

inline constexpr std::string_view GeneratorId = VuldoHumanoidGenerationInputsV01::ProfileV02;
inline constexpr std::string_view LegacyGeneratorId = VuldoHumanoidGenerationInputsV01::ProfileV01;
inline constexpr std::int32_t AttributeCount = 8;
inline constexpr std::int32_t SpeedAttributeIndex = 4;
// Written into instances as provenance only; nothing compares it.
inline constexpr std::string_view SourceModuleSha256 =
    "0000000000000000000000000000000000000000000000000000000000000000";

// Fails, in order: a blank id ("Stable actor identity is required."), a level outside 0..255, a blank level
// authority, an unknown profile ("HUMANOID_GENERATION_PROFILE_UNKNOWN:" + id) and a class outside 0..17,
// all before any draw.
VuldoHumanoidCombatProfileV01 Generate(std::string_view stable_instance_id, std::int32_t original_class_id,
                                       std::int32_t source_actor_level, std::uint32_t rng_prestate,
                                       std::string_view level_authority_status, std::string_view profile_id);
VuldoHumanoidCombatProfileV01 Generate(std::string_view stable_instance_id,
                                       const VuldoHumanoidGenerationInputsV01& inputs);

// FNV-1a over the id's UTF-16 units; 0 and 1 become 1. A blank id is an argument error.
std::uint32_t StableSeed(std::string_view stable_instance_id);

// A fixed-map or quest spawn. A requested level other than 0 is kept; level 0 draws the level (0 or 1) and
// the class from a generator at the prestate and hands on the state after those two draws.
VuldoHumanoidGenerationInputsV01 ResolveSourceSpawnRequest(std::int32_t original_class_id,
                                                           std::int32_t requested_source_level,
                                                           std::uint32_t rng_prestate);

std::int32_t HitDieForClass(std::int32_t original_class_id);
std::int32_t FullClassCode(std::int32_t original_class_id);
std::int32_t BaseAttribute(std::int32_t race_id, VuldoHumanoidSexV01 sex, std::int32_t attribute);

// One draw modulo `upper_exclusive` (at least 1).
std::int32_t NextBelow(SourceRng& rng, std::int32_t upper_exclusive);
// Below 9 one draw modulo the maximum; else dice (six- or five-sided, four-sided too under the legacy rule)
// whose reach is the first multiple at or above the maximum, rolled again while above it. 0..maximum.
std::int32_t RollBoundedMaximum(SourceRng& rng, std::int32_t maximum, bool original_live_constructor);
// v x 256 / 100, truncated, plus one when the remainder is 50 or more.
std::int32_t PercentToRaw(std::int32_t value);
// 1..50 with a chance of 86 in 100 (bit 0x80 of the code) or 76, else 0; one or two draws.
std::int32_t GenerateGold(std::int32_t full_class_code, SourceRng& rng);

// Armour (one material, an unused draw for each piece), exactly one weapon, possibly magical, and for a
// one-handed weapon maybe a shield.
VuldoHumanoidEquipmentV01 GenerateEquipment(std::int32_t original_class_id, std::int32_t full_class_code,
                                            std::int32_t level, SourceRng& rng);
std::int32_t SelectArmorMaterial(std::int32_t full_class_code, std::int32_t level, SourceRng& rng);
void AddOrdinaryArmor(std::vector<VuldoGeneratedHumanoidItemV01>& items, SourceRng& rng,
                      std::int32_t material_index, std::int32_t item_id, std::string_view family);
std::int32_t SelectWeapon(std::int32_t original_class_id, SourceRng& rng);
VuldoGeneratedHumanoidItemV01 OrdinaryWeapon(std::int32_t weapon_id);
VuldoGeneratedHumanoidItemV01 GenerateMagicalWeapon(SourceRng& rng, std::int32_t weapon_id);

}  // namespace VuldoHumanoidCombatProfileGeneratorV01
}  // namespace vuldo
