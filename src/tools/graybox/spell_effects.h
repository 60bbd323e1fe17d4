// The spells of the graybox play harness: plain definitions of what a spell does, and the nine shared proof
// spells, six for the test player's spellbook and three for the enemy caster. The definitions have no
// behaviour; the player and the enemy interpret them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoGrayboxSpellEffectDefinition {
  std::string Name;
  std::string EffectKind;
  // "Enemy", "Self" or "Player".
  std::string TargetKind;
  std::string DeliveryKind = "Raycast";
  float ManaCost = 0.0f;
  float Magnitude = 0.0f;
  float InstantDamage = 0.0f;
  float InstantHealing = 0.0f;
  float DurationSeconds = 0.0f;
  // "DamageReduction" or "MoveSpeed" for timed buffs.
  std::string BuffKind;
  float BuffDamageReductionFraction = 0.0f;
  float BuffMoveSpeedMultiplier = 1.0f;
  std::int32_t ComponentCount = 0;
  std::string ComponentSummary;

  static VuldoGrayboxSpellEffectDefinition CreateInstantDamage(std::string name, std::string effect_kind,
                                                               float mana_cost, float magnitude,
                                                               std::string target_kind);
  static VuldoGrayboxSpellEffectDefinition CreateInstantHealing(std::string name, std::string effect_kind,
                                                                float mana_cost, float magnitude,
                                                                std::string target_kind);
  static VuldoGrayboxSpellEffectDefinition CreateTimedSelfBuff(std::string name, std::string effect_kind,
                                                               float mana_cost, float magnitude,
                                                               float duration_seconds, std::string buff_kind,
                                                               float damage_reduction_fraction,
                                                               float move_speed_multiplier);
  static VuldoGrayboxSpellEffectDefinition CreateTimedTargetBuff(
      std::string name, std::string effect_kind, float mana_cost, float magnitude, float duration_seconds,
      std::string buff_kind, std::string target_kind, float move_speed_multiplier);

  bool operator==(const VuldoGrayboxSpellEffectDefinition&) const = default;
};
VULDO_FIELDS(VuldoGrayboxSpellEffectDefinition, Name, EffectKind, TargetKind, DeliveryKind, ManaCost,
             Magnitude, InstantDamage, InstantHealing, DurationSeconds, BuffKind, BuffDamageReductionFraction,
             BuffMoveSpeedMultiplier, ComponentCount, ComponentSummary)

// The shared proof spells, made once on first use and never changed.
namespace VuldoGrayboxProofSpells {

inline constexpr std::string_view DefaultProofSpellName = "Fire Dart";
inline constexpr std::string_view DefaultProofSpellEffectKind = "FireDamage";
inline constexpr float DefaultProofSpellManaCost = 8.0f;
inline constexpr float DefaultProofSpellDamage = 6.0f;
inline constexpr std::string_view DefaultFrostSpellName = "Frost Dart";
inline constexpr std::string_view DefaultShockSpellName = "Shock Dart";
inline constexpr std::string_view DefaultHealSpellName = "Heal Self";
inline constexpr std::string_view DefaultShieldSpellName = "Shield Self";
inline constexpr std::string_view DefaultSwiftSpellName = "Swift Self";
inline constexpr std::string_view EnemyCasterProofSpellName = "Enemy Spark";
inline constexpr std::string_view EnemyCasterProofSpellEffectKind = "ShockDamage";
inline constexpr std::string_view EnemyCasterWardProofSpellName = "Enemy Ward";
inline constexpr std::string_view EnemyCasterWardProofSpellEffectKind = "ShieldSelf";
inline constexpr std::string_view EnemyCasterSnareProofSpellName = "Enemy Snare";
inline constexpr std::string_view EnemyCasterSnareProofSpellEffectKind = "SnareMove";

const VuldoGrayboxSpellEffectDefinition& DefaultProofSpell();
const VuldoGrayboxSpellEffectDefinition& FrostProofSpell();
const VuldoGrayboxSpellEffectDefinition& ShockProofSpell();
const VuldoGrayboxSpellEffectDefinition& HealSelfProofSpell();
const VuldoGrayboxSpellEffectDefinition& ShieldSelfProofSpell();
const VuldoGrayboxSpellEffectDefinition& SwiftSelfProofSpell();
const VuldoGrayboxSpellEffectDefinition& EnemyCasterProofSpell();
const VuldoGrayboxSpellEffectDefinition& EnemyCasterWardProofSpell();
const VuldoGrayboxSpellEffectDefinition& EnemyCasterSnareProofSpell();
// "Fire Dart" to "Swift Self".
const std::array<VuldoGrayboxSpellEffectDefinition, 6>& DefaultSpellbook();
// The spellbook's names joined by ",".
const std::string& DefaultSpellbookSummary();

}  // namespace VuldoGrayboxProofSpells

// Numbers with at most `decimals` decimals, no trailing zeros and a point: 0.35, 8, 1.4.
std::string FormatGrayboxNumber(double value, int decimals);

}  // namespace vuldo
