// The telemetry texts of casts, item uses and potions: what the shell, the controller and the developer rooms
// log about an outcome. Players never read them.
#pragma once

#include <string_view>

namespace vuldo::MagicTelemetry {

// The part before the colon groups related outcomes: the three rejections here share
// REJECT_BEFORE_DEBIT, so one search of a log finds them all. Rewording a prefix in one constant
// drops that outcome from its group.
inline constexpr std::string_view RejectSilenced = "REJECT_BEFORE_DEBIT:SILENCED";
inline constexpr std::string_view RejectInsufficientMagicka = "REJECT_BEFORE_DEBIT:INSUFFICIENT_MAGICKA";
inline constexpr std::string_view RejectInvalidTarget = "REJECT_BEFORE_DEBIT:INVALID_TARGET";
inline constexpr std::string_view PreparedAfterDebit = "PREPARED_AFTER_DEBIT";
// Differs from the rejections above in the word AFTER: by its text the debit has already happened,
// so a log reader must not count it among the casts that cost nothing.
inline constexpr std::string_view ProjectileNoRecipient = "REJECT_AFTER_DEBIT:PROJECTILE_NO_RECIPIENT";
inline constexpr std::string_view AreaSingleDebit = "ORIGINAL_AREA_21_TILE_MASK:SINGLE_DEBIT";
inline constexpr std::string_view TerrainRequiresConsumer = "TERRAIN_MAGIC_REQUIRES_MAP_MUTATION_CONSUMER";
// Carries no INTERCEPTED prefix, unlike SpellAbsorption below, so a search for that prefix leaves
// this kind of absorption out.
inline constexpr std::string_view IntrinsicAbsorption = "CLASS_INTRINSIC_ABSORPTION_CAPPED";
inline constexpr std::string_view SpellResistance = "INTERCEPTED:SPELL_RESISTANCE";
inline constexpr std::string_view SpellAbsorption = "INTERCEPTED:SPELL_ABSORPTION_CAPPED";
inline constexpr std::string_view SpellReflection = "INTERCEPTED:SPELL_REFLECTION";
inline constexpr std::string_view DisintegrateChanceFailed = "SOURCE_DISINTEGRATE_CHANCE_FAILED";
inline constexpr std::string_view NonTargetChanceFailed = "SOURCE_NON_TARGET_CHANCE_FAILED";
inline constexpr std::string_view PermanentConditionImmunity =
    "SOURCE_CAUSE_SUBTYPE_TABLE:PERMANENT_CONDITION_IMMUNITY";
inline constexpr std::string_view CauseChanceFailed = "SOURCE_CAUSE_CHANCE_FAILED_WITHOUT_STATE_MUTATION";
inline constexpr std::string_view CureChanceFailed = "SOURCE_CURE_CHANCE_FAILED";
inline constexpr std::string_view EffectApplication = "FOUNDATION_AUTHORITATIVE_EFFECT_APPLICATION";

inline constexpr std::string_view ItemNeedsHandler = "DEDICATED_NON_SPELL_ARTIFACT_HANDLER_REQUIRED";
inline constexpr std::string_view ItemTargetRequired = "MAGIC_ITEM_TARGET_REQUIRED";
inline constexpr std::string_view DirectChargeEmpty = "DIRECT_CHARGE_FAMILY_EMPTY";
inline constexpr std::string_view ItemCastPrepared = "SOURCE_MAGIC_ITEM_CAST:ZERO_MAGICKA_DEBIT_PREPARED";
// The three ITEM_COST texts name different ways of paying for an item use, while ItemCastPrepared
// above has the prefix ITEM_CAST, one letter apart.
inline constexpr std::string_view ItemArtifactHalfCost = "SOURCE_MAGIC_ITEM_COST:ARTIFACT_HALF_POINT_COST";
inline constexpr std::string_view ItemDirectCharge = "SOURCE_MAGIC_ITEM_COST:DIRECT_CHARGE";
inline constexpr std::string_view ItemConditionFifteenths =
    "SOURCE_MAGIC_ITEM_COST:CONDITION_FIFTEENTH_POINT_COST";
inline constexpr std::string_view PotionPreparedCast = "SOURCE_POTION_LEVEL16_NO_MAGICKA_DEBIT";
inline constexpr std::string_view PotionLevel16 = "SOURCE_POTION_LEVEL16_CAST";
// The 25 is part of the literal. It does not follow the amount that is really granted, so a change
// to that amount needs a new text here too.
inline constexpr std::string_view PowerPotion = "SOURCE_POWER_POTION_PLUS_25_MAGICKA";

}  // namespace vuldo::MagicTelemetry
