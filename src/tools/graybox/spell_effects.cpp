/*
 * Builds spell definitions through four factories and keeps one shared set of them. The factories
 * start from OneComponent, which holds cost and magnitude at zero or above, then fill the fields
 * of their own kind and derive ComponentSummary last, from the limited values. TheBook calls them
 * on first use, and the accessors return references into that one static object.
 * FormatGrayboxNumber supplies the numbers inside the summaries.
 */
#include "tools/graybox/spell_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/text/strings.h"

namespace vuldo {
namespace {

using Spell = VuldoGrayboxSpellEffectDefinition;

// Shows the multiplier for "MoveSpeed" and the reduction fraction for any other kind, so the buff
// fields and the duration must be set before the call. Shield Self gives
// "ShieldSelf:TimedBuff:DamageReduction:0.35:8s" and Swift Self gives
// "SwiftSelf:TimedBuff:MoveSpeed:1.4:6s".
std::string TimedSummary(const Spell& spell) {
  const float shown =
      spell.BuffKind == "MoveSpeed" ? spell.BuffMoveSpeedMultiplier : spell.BuffDamageReductionFraction;
  return spell.EffectKind + ":TimedBuff:" + spell.BuffKind + ":" + FormatGrayboxNumber(shown, 2) + ":" +
         FormatGrayboxNumber(spell.DurationSeconds, 2) + "s";
}

// What every spell of the proof sets alike: one component, and no cost or magnitude below zero.
Spell OneComponent(std::string name, std::string effect_kind, float mana_cost, float magnitude) {
  Spell spell;
  spell.Name = std::move(name);
  spell.EffectKind = std::move(effect_kind);
  spell.ManaCost = std::max(0.0f, mana_cost);
  spell.Magnitude = std::max(0.0f, magnitude);
  spell.ComponentCount = 1;
  return spell;
}

}  // namespace

std::string FormatGrayboxNumber(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  // Zeros go only when there is a point: "1.40" becomes "1.4", but 10 at no decimals prints "10"
  // and must not shrink to "1".
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    // 8 at two decimals has gone from "8.00" to "8." by now, so the bare point is dropped as well.
    if (result.back() == '.') result.pop_back();
  }
  // A small negative such as -0.001 at two decimals prints "-0.00" and is cut to "-0"; this gives
  // zero a single spelling.
  if (result == "-0") result = "0";
  return result;
}

Spell Spell::CreateInstantDamage(std::string name, std::string effect_kind, float mana_cost, float magnitude,
                                 std::string target_kind) {
  Spell spell = OneComponent(std::move(name), std::move(effect_kind), mana_cost, magnitude);
  spell.TargetKind = std::move(target_kind);
  // Copies the limited Magnitude, not the argument, so a negative input gives zero here and in the
  // summary alike.
  spell.InstantDamage = spell.Magnitude;
  spell.ComponentSummary = spell.EffectKind + ":InstantDamage:" + FormatGrayboxNumber(spell.Magnitude, 2);
  return spell;
}

Spell Spell::CreateInstantHealing(std::string name, std::string effect_kind, float mana_cost, float magnitude,
                                  std::string target_kind) {
  Spell spell = OneComponent(std::move(name), std::move(effect_kind), mana_cost, magnitude);
  spell.TargetKind = std::move(target_kind);
  spell.InstantHealing = spell.Magnitude;
  spell.ComponentSummary = spell.EffectKind + ":InstantHealing:" + FormatGrayboxNumber(spell.Magnitude, 2);
  return spell;
}

Spell Spell::CreateTimedSelfBuff(std::string name, std::string effect_kind, float mana_cost, float magnitude,
                                 float duration_seconds, std::string buff_kind,
                                 float damage_reduction_fraction, float move_speed_multiplier) {
  // Magnitude does not feed the buff: Shield Self stores 35 beside a separate fraction of 0.35,
  // and changing one leaves the other as it was.
  Spell spell = OneComponent(std::move(name), std::move(effect_kind), mana_cost, magnitude);
  // This is the only factory that sets DeliveryKind; spells from the other three keep the
  // "Raycast" default.
  spell.TargetKind = spell.DeliveryKind = "Self";
  spell.DurationSeconds = std::max(0.0f, duration_seconds);
  spell.BuffKind = std::move(buff_kind);
  // The cap keeps a reduction below the whole: 1.0 is stored as 0.95, and a negative fraction as
  // 0.
  spell.BuffDamageReductionFraction = std::clamp(damage_reduction_fraction, 0.0f, 0.95f);
  // The floor keeps the multiplier above zero, and 5 would be stored as 3. A buff that leaves
  // speed alone passes 1.
  spell.BuffMoveSpeedMultiplier = std::clamp(move_speed_multiplier, 0.1f, 3.0f);
  spell.ComponentSummary = TimedSummary(spell);
  return spell;
}

Spell Spell::CreateTimedTargetBuff(std::string name, std::string effect_kind, float mana_cost,
                                   float magnitude, float duration_seconds, std::string buff_kind,
                                   std::string target_kind, float move_speed_multiplier) {
  Spell spell = OneComponent(std::move(name), std::move(effect_kind), mana_cost, magnitude);
  // An empty or blank target falls back to "Player", so a target buff does not end up without a
  // target.
  spell.TargetKind = IsBlank(target_kind) ? std::string("Player") : std::move(target_kind);
  spell.DurationSeconds = std::max(0.0f, duration_seconds);
  spell.BuffKind = std::move(buff_kind);
  // No reduction fraction is taken here, so it stays 0, and the summary of a kind other than
  // "MoveSpeed" would show 0.
  spell.BuffMoveSpeedMultiplier = std::clamp(move_speed_multiplier, 0.1f, 3.0f);
  spell.ComponentSummary = TimedSummary(spell);
  return spell;
}

namespace VuldoGrayboxProofSpells {
namespace {

struct Book {
  std::array<Spell, 6> Player;
  Spell Spark;
  Spell Ward;
  Spell Snare;
  std::string Summary;
};

// The local static is initialised once, even if several threads make the first call together, and
// lives until the program exits, so callers may keep the references they get.
const Book& TheBook() {
  static const Book book = [] {
    Book b;
    b.Player = {
        Spell::CreateInstantDamage(std::string(DefaultProofSpellName),
                                   std::string(DefaultProofSpellEffectKind), DefaultProofSpellManaCost,
                                   DefaultProofSpellDamage, "Enemy"),
        Spell::CreateInstantDamage(std::string(DefaultFrostSpellName), "FrostDamage", 9, 5, "Enemy"),
        Spell::CreateInstantDamage(std::string(DefaultShockSpellName), "ShockDamage", 10, 7, "Enemy"),
        Spell::CreateInstantHealing(std::string(DefaultHealSpellName), "HealHealth", 7, 12, "Self"),
        Spell::CreateTimedSelfBuff(std::string(DefaultShieldSpellName), "ShieldSelf", 11, 35, 8,
                                   "DamageReduction", 0.35f, 1),
        Spell::CreateTimedSelfBuff(std::string(DefaultSwiftSpellName), "SwiftSelf", 4, 40, 6, "MoveSpeed", 0,
                                   1.4f),
    };
    b.Spark = Spell::CreateInstantDamage(std::string(EnemyCasterProofSpellName),
                                         std::string(EnemyCasterProofSpellEffectKind), 0, 7, "Player");
    b.Ward = Spell::CreateTimedSelfBuff(std::string(EnemyCasterWardProofSpellName),
                                        std::string(EnemyCasterWardProofSpellEffectKind), 0, 25, 5,
                                        "DamageReduction", 0.25f, 1);
    b.Snare = Spell::CreateTimedTargetBuff(std::string(EnemyCasterSnareProofSpellName),
                                           std::string(EnemyCasterSnareProofSpellEffectKind), 0, 35, 4,
                                           "MoveSpeed", "Player", 0.65f);
    // Player must be filled before this runs. Summary is empty only at the first name, so the
    // comma goes in front of the later ones: "Fire Dart,Frost Dart,Shock Dart" and so on.
    for (const Spell& spell : b.Player) b.Summary += (b.Summary.empty() ? "" : ",") + spell.Name;
    return b;
  }();
  return book;
}

}  // namespace

// These indexes follow the initialiser order in TheBook. Moving an entry there makes a named
// accessor return another spell and also reorders the summary.
const Spell& DefaultProofSpell() { return TheBook().Player[0]; }
const Spell& FrostProofSpell() { return TheBook().Player[1]; }
const Spell& ShockProofSpell() { return TheBook().Player[2]; }
const Spell& HealSelfProofSpell() { return TheBook().Player[3]; }
const Spell& ShieldSelfProofSpell() { return TheBook().Player[4]; }
const Spell& SwiftSelfProofSpell() { return TheBook().Player[5]; }
const Spell& EnemyCasterProofSpell() { return TheBook().Spark; }
const Spell& EnemyCasterWardProofSpell() { return TheBook().Ward; }
const Spell& EnemyCasterSnareProofSpell() { return TheBook().Snare; }
const std::array<Spell, 6>& DefaultSpellbook() { return TheBook().Player; }
const std::string& DefaultSpellbookSummary() { return TheBook().Summary; }

}  // namespace VuldoGrayboxProofSpells
}  // namespace vuldo
