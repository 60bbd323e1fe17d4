// The classic per-type values of the 24 creatures that the compiled population data does not carry: raw
// speed (movement), raw level and agility (hit resolution) and the spells a type may cast.
//
// Rows are found by template id ("VULDO-ACTOR-TROLL-V01", case ignored) or by classic dynamic actor type
// 0..23; an unknown key is an invalid-operation error.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rules/combat/ai_geometry.h"

namespace vuldo {

struct VuldoCreatureMovementAuthorityV01 {
  std::string ActorTemplateId;
  std::uint8_t OriginalDynamicActorType = 0;
  std::uint8_t SpeedRaw = 0;
  std::string SourceProvenance;

  // The pursuit step of this speed.
  std::int32_t StoredStep() const { return VuldoOriginalAiMath::StoredMovementStep(SpeedRaw); }
  bool operator==(const VuldoCreatureMovementAuthorityV01&) const = default;
};

struct VuldoCreatureCombatAuthorityV01 {
  std::string ActorTemplateId;
  std::uint8_t OriginalDynamicActorType = 0;
  std::uint8_t LevelRaw = 0;
  std::uint8_t AgilityRaw = 0;
  std::string SourceProvenance;

  bool operator==(const VuldoCreatureCombatAuthorityV01&) const = default;
};

namespace VuldoCreatureMovementAuthorityRegistryV01 {
// In type order.
const std::array<VuldoCreatureMovementAuthorityV01, 24>& Entries();
const VuldoCreatureMovementAuthorityV01& Require(std::string_view actor_template_id);
const VuldoCreatureMovementAuthorityV01& Require(std::uint8_t original_dynamic_actor_type);
}  // namespace VuldoCreatureMovementAuthorityRegistryV01

namespace VuldoCreatureCombatAuthorityRegistryV01 {
// In type order.
const std::array<VuldoCreatureCombatAuthorityV01, 24>& Entries();
const VuldoCreatureCombatAuthorityV01& Require(std::string_view actor_template_id);
const VuldoCreatureCombatAuthorityV01& Require(std::uint8_t original_dynamic_actor_type);
}  // namespace VuldoCreatureCombatAuthorityRegistryV01

namespace VuldoOriginalCreatureSpellAuthorityV01 {

// The spells of each casting type.
inline constexpr std::array<std::uint8_t, 1> SnowWolf = {12};
inline constexpr std::array<std::uint8_t, 1> HellHound = {16};
inline constexpr std::array<std::uint8_t, 1> Ghost = {63};
inline constexpr std::array<std::uint8_t, 1> Wraith = {16};
inline constexpr std::array<std::uint8_t, 1> Homonculus = {28};
inline constexpr std::array<std::uint8_t, 1> StoneGolem = {28};
inline constexpr std::array<std::uint8_t, 1> FireDaemon = {35};
inline constexpr std::array<std::uint8_t, 1> Medusa = {42};
inline constexpr std::array<std::uint8_t, 1> Vampire = {16};
inline constexpr std::array<std::uint8_t, 1> Lich = {28};
inline constexpr std::array<std::uint8_t, 6> KessokMorvek = {6, 12, 20, 28, 32, 63};

// Spell ids 0..63 of the rules' spell definitions; empty for types without spells and above 23.
std::span<const std::uint8_t> SpellIdsFor(std::uint8_t original_dynamic_actor_type);
bool ProductionEligible(std::uint8_t original_dynamic_actor_type);
// The spell to cast on this update, or -1: an eligible type draws once and casts when the draw divides by
// 22, drawing again for the spell. A type without spells draws nothing.
std::int32_t Select(std::uint8_t original_dynamic_actor_type, VuldoRuntimeRng& rng);

}  // namespace VuldoOriginalCreatureSpellAuthorityV01

}  // namespace vuldo
