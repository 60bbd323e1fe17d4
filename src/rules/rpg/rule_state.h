// The rule state of one character: the player, or a creature or humanoid taking part in magic and combat.
//
// Plain values with defaults and a few derived properties; the rule runtimes read and change them. The
// member order of each record is the key order of the saved document (persistence.h), and only the members of
// the field lists are saved: the derived properties never are.
//
// A valid state keeps these invariants, which loading enforces and every runtime keeps:
//  1. `SchemaId` is exactly `VuldoGlobalRpgStateV01::Schema`.
//  2. Item instance ids are non-blank and unique; `ArtifactIdentities` is the set of the items' artifact ids.
//  3. At most 32 custom spell records, each 85 bytes once decoded.
//  4. A timed effect pulses every 0..65536 minutes, is due in no more than that, and has 0 or 13 periodic
//     condition modifiers.
//  5. Intoxication numbers its effects from a sequence that is not negative; each effect has a unique,
//     non-blank id, strength 1..3, 1..120 minutes left and 0 or 1 minutes until its primary effect.
//  6. A pending level-up gained at least one level, granted at least one point, keeps 1..granted points and
//     a baseline of eight attributes.
//  7. A pending tome allocation names its transaction and its consumed tome (no longer carried), grants
//     1..50 points and keeps 0..granted; its baseline and draft hold eight attributes, every draft lies
//     between its baseline and 100 %, and the drafted gains add up to the points spent.
//
// Attribute maps hold encoded bytes keyed by attribute name (attributes.h). Levels are stored 0-based: the
// displayed level is one more. Fatigue is kept in 1/64 units of an encoded point.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "base/ids/guid.h"
#include "base/json/fields.h"
#include "rules/rpg/attributes.h"

namespace vuldo {

struct VuldoDerivedStatsV01 {
  std::int32_t StrengthDamageAddend = 0;
  // Carrying capacity: five times Strength in percent.
  std::int32_t Encumbrance = 0;
  std::int32_t MaximumHealth = 0;
  std::int32_t MaximumMagicka = 0;
  std::int32_t MaximumFatigueStored = 0;
  std::int32_t MaximumFatigueDisplay = 0;

  bool operator==(const VuldoDerivedStatsV01&) const = default;
};
VULDO_FIELDS(VuldoDerivedStatsV01, StrengthDamageAddend, Encumbrance, MaximumHealth, MaximumMagicka,
             MaximumFatigueStored, MaximumFatigueDisplay)

// One timed effect on a character; conditions are effects with id 0 (conditions.h).
struct VuldoActiveSpellEffectV01 {
  static constexpr const char* SpellSource = "SPELL";
  static constexpr std::size_t ConditionModifierCount = 13;

  // Given by the id source of the rule that creates the effect.
  Guid InstanceId;
  std::uint8_t SourceSpellId = 0;
  std::uint8_t EffectId = 0;
  std::uint8_t ResourceSubtype = 0;
  std::uint8_t ElementId = 0;
  std::int32_t Magnitude = 0;
  std::int32_t RemainingTicks = 0;
  // Interval of a recurring pulse in world minutes, 0..65536.
  std::int32_t PeriodicIntervalMinutes = 0;
  std::int32_t MinutesUntilNextPulse = 0;
  // The attribute before an attribute-modifying effect changed it.
  std::optional<std::int32_t> AttributeBaselineEncoded;
  std::int32_t SecondaryMagnitude = 0;
  bool PrimaryPulseApplied = false;
  bool RecoveryPhase = false;
  // Classic condition id of a disease, poison or curse.
  std::optional<std::uint8_t> OriginalConditionId;
  std::int32_t ConditionRoundsRemaining = 0;
  // Empty, or exactly `ConditionModifierCount` entries.
  std::vector<std::int32_t> ConditionPeriodicModifiers;
  std::string SourceKind = SpellSource;

  bool operator==(const VuldoActiveSpellEffectV01&) const = default;
};
VULDO_FIELDS(VuldoActiveSpellEffectV01, InstanceId, SourceSpellId, EffectId, ResourceSubtype, ElementId,
             Magnitude, RemainingTicks, PeriodicIntervalMinutes, MinutesUntilNextPulse,
             AttributeBaselineEncoded, SecondaryMagnitude, PrimaryPulseApplied, RecoveryPhase,
             OriginalConditionId, ConditionRoundsRemaining, ConditionPeriodicModifiers, SourceKind)

enum class VuldoRpgItemCategoryV01 : std::uint8_t {
  ArmorShield = 0,
  Weapon = 1,
  ConstructedMagicItem = 2,
  PotionOrMiscellaneous = 3,
};
VULDO_ENUM(VuldoRpgItemCategoryV01, ArmorShield, Weapon, ConstructedMagicItem, PotionOrMiscellaneous)

// One carried or equipped item.
struct VuldoRpgItemStateV01 {
  // Non-blank and unique within the character's items.
  std::string StableInstanceId;
  // The item definition (the item catalog's id).
  std::string ItemId;
  // 0 is broken.
  std::uint16_t CurrentCondition = 0;
  std::uint16_t MaximumCondition = 0;
  std::optional<std::uint8_t> ExplicitQualityId;
  std::optional<std::int32_t> ExplicitMagicEffectId;
  std::optional<std::string> MagicEffectFamily;
  std::optional<std::uint8_t> MagicEffectRowIndex;
  // Saved only when present.
  std::optional<std::uint8_t> EquippedAttributeGainPercent;
  std::optional<std::uint8_t> OriginalSecondaryEffectIndex;
  std::uint16_t Charges = 0;
  std::optional<std::uint8_t> ArtifactId;
  bool Identified = true;
  bool Equipped = false;
  // Armour region 0..6, or -1 for an item that is no armour piece.
  std::int32_t ArmorRegion = -1;
  std::int32_t ArmorContribution = 0;
  std::optional<std::uint8_t> ShieldType;
  VuldoRpgItemCategoryV01 OriginalCategory = VuldoRpgItemCategoryV01::ArmorShield;
  std::uint8_t OriginalTypeId = 0;
  // 0 plate, 1 chain, 2 leather.
  std::uint8_t ArmorSubtype = 0;
  std::uint8_t Hands = 1;
  // Day token of the last use of a once-a-day artifact; -1 for never.
  std::int32_t LastArtifactTimeToken = -1;

  bool Broken() const { return CurrentCondition == 0; }

  bool operator==(const VuldoRpgItemStateV01&) const = default;
};
VULDO_FIELDS(VuldoRpgItemStateV01, StableInstanceId, ItemId, CurrentCondition, MaximumCondition,
             ExplicitQualityId, ExplicitMagicEffectId, MagicEffectFamily, MagicEffectRowIndex,
             VULDO_FIELD(EquippedAttributeGainPercent, json::OmitEmpty), OriginalSecondaryEffectIndex,
             Charges, ArtifactId, Identified, Equipped, ArmorRegion, ArmorContribution, ShieldType,
             OriginalCategory, OriginalTypeId, ArmorSubtype, Hands, LastArtifactTimeToken)

// A door spell cast and waiting for the next door.
struct VuldoPendingDoorSpellV01 {
  // The open chance that the key artifact gives.
  static constexpr std::uint16_t SkeletonKeyOpenChance = 2000;

  std::uint16_t OpenChance = 0;
  std::uint16_t OpenCasterLevel = 0;
  std::uint16_t WizardLockLevel = 0;
  // Returned when the spell is cancelled.
  std::int32_t RefundableMagicka = 0;

  bool Active() const { return OpenChance != 0 || WizardLockLevel != 0; }

  bool operator==(const VuldoPendingDoorSpellV01&) const = default;
};
VULDO_FIELDS(VuldoPendingDoorSpellV01, OpenChance, OpenCasterLevel, WizardLockLevel, RefundableMagicka)

// A level-up whose bonus points are not all spent yet.
struct VuldoLevelUpAllocationStateV01 {
  // "LEVELUP:" + display level before + ":" + display level after + ":" + experience.
  std::string TransactionId;
  std::uint8_t StoredLevelBefore = 0;
  std::uint8_t StoredLevelAfter = 0;
  std::int32_t LevelsGained = 0;
  std::int32_t InitialPoints = 0;
  std::int32_t RemainingPoints = 0;
  std::uint32_t ExperienceAtTrigger = 0;
  // No attribute may be lowered below these.
  EncodedAttributeMap BaselineAttributesEncoded;

  bool operator==(const VuldoLevelUpAllocationStateV01&) const = default;
};
VULDO_FIELDS(VuldoLevelUpAllocationStateV01, TransactionId, StoredLevelBefore, StoredLevelAfter, LevelsGained,
             InitialPoints, RemainingPoints, ExperienceAtTrigger, BaselineAttributesEncoded)

// An attribute allocation opened by the level-up tome.
struct VuldoUlmaraAllocationStateV01 {
  std::string TransactionId;
  // The tome, which has left the items.
  std::string ConsumedItemInstanceId;
  // 1..50.
  std::int32_t InitialPoints = 0;
  std::int32_t RemainingPoints = 0;
  EncodedAttributeMap BaselineAttributesEncoded;
  EncodedAttributeMap DraftAttributesEncoded;

  bool operator==(const VuldoUlmaraAllocationStateV01&) const = default;
};
VULDO_FIELDS(VuldoUlmaraAllocationStateV01, TransactionId, ConsumedItemInstanceId, InitialPoints,
             RemainingPoints, BaselineAttributesEncoded, DraftAttributesEncoded)

struct VuldoIntoxicationEffectV01 {
  // "DRUNK:" + sequence number.
  std::string InstanceId;
  std::uint8_t SourceDrinkOriginalId = 0;
  // 1..3.
  std::uint8_t Strength = 0;
  // 1..120.
  std::int32_t RemainingMinutes = 0;
  // 0 or 1.
  std::int32_t MinutesUntilPrimary = 1;
  bool PrimaryApplied = false;

  bool operator==(const VuldoIntoxicationEffectV01&) const = default;
};
VULDO_FIELDS(VuldoIntoxicationEffectV01, InstanceId, SourceDrinkOriginalId, Strength, RemainingMinutes,
             MinutesUntilPrimary, PrimaryApplied)

struct VuldoIntoxicationStateV01 {
  // Minutes left of the window of recent drinks; a purchase sets it to 60.
  std::uint8_t RecentDrinkTimerMinutes = 0;
  std::uint8_t RecentDrinkCount = 0;
  // Numbers the effects; never negative.
  std::int64_t EffectSequence = 0;
  std::vector<VuldoIntoxicationEffectV01> ActiveEffects;

  bool Active() const { return !ActiveEffects.empty(); }

  bool operator==(const VuldoIntoxicationStateV01&) const = default;
};
VULDO_FIELDS(VuldoIntoxicationStateV01, RecentDrinkTimerMinutes, RecentDrinkCount, EffectSequence,
             VULDO_FIELD(ActiveEffects, json::NullKeepsDefault))

struct VuldoGlobalRpgStateV01 {
  static constexpr const char* Schema = "VULDO_GLOBAL_RPG_SAVE_SCHEMA_V01";
  static constexpr std::size_t MaximumCustomSpells = 32;
  static constexpr std::size_t ElementCount = 5;
  // The key artifact's effect word, turned into a pending door spell (persistence.h, item_use.h).
  static constexpr std::int32_t SkeletonKeyEffectWord = 2000;

  std::string SchemaId = Schema;
  // The race's and the class's `OriginalId` in the registry.
  std::int32_t RaceId = 0;
  std::int32_t ClassId = 0;
  // True for a female character: picks the race's baseline variant.
  bool SexVariant = false;
  std::string PortraitMetadata;
  EncodedAttributeMap AttributesEncoded;
  // Rest recovers each attribute up to here; level-ups raise them with the attributes.
  EncodedAttributeMap AttributeRecoveryCeilingsEncoded;
  VuldoDerivedStatsV01 Derived;
  std::uint8_t StoredLevel = 0;
  std::uint32_t Experience = 0;
  std::int32_t Health = 0;
  std::int32_t Magicka = 0;
  // 64 units an encoded point; the maximum is 64 x (Strength + Endurance).
  std::int32_t FatigueStored = 0;
  // What is left of a magical shield.
  std::uint16_t MagicalShieldPoints = 0;
  // Ticks of 1/14 s during which an invisible character stays exposed after a hit, and the fraction of a tick
  // carried between updates.
  std::int32_t InvisibilityExposureTicks = 0;
  double InvisibilityExposureFraction = 0;
  std::uint32_t Gold = 0;
  // Bought as a temple blessing; reset when the world clock enters a new week.
  std::uint16_t TempleBlessingHitThresholdAdjustment = 0;
  // `SkeletonKeyEffectWord` after a use of the key artifact, until it becomes a pending door spell; else 0.
  std::int32_t SkeletonKeyInteractionEffectWord = 0;
  std::optional<VuldoPendingDoorSpellV01> PendingDoorSpell;
  // Ids of known classic spells in learned order. A deque, because a byte vector is saved as base64 and this
  // list is saved as numbers.
  std::deque<std::uint8_t> Spellbook;
  OrderedSet<std::string> FavoriteItemInstanceIds;
  OrderedSet<std::uint8_t> FavoriteSpellIds;
  // Each the base64 text of one 85-byte custom spell record (custom_spells.h).
  std::vector<std::string> CustomSpellRecordsBase64;
  // In the order applied.
  std::vector<VuldoActiveSpellEffectV01> ActiveEffects;
  std::vector<VuldoRpgItemStateV01> Items;
  // Always the set of the items' artifact ids.
  OrderedSet<std::uint8_t> ArtifactIdentities;
  // One byte per element 0..4, read by the elemental damage and condition rules.
  std::vector<std::uint8_t> ElementalFullDamageChance = std::vector<std::uint8_t>(ElementCount);
  // Condition subtypes never contracted: 0 disease, 2 paralysis.
  OrderedSet<std::uint8_t> PermanentConditionImmunities;
  // The classic actor type of a creature or humanoid; none for the player.
  std::optional<std::uint8_t> OriginalDynamicActorType;
  OrderedMap<std::uint8_t, std::int32_t> PermanentResistancePercent;
  OrderedSet<std::uint8_t> PermanentImmunities;
  // The character's classic random stream (base/random/rpg_rng.h).
  std::uint32_t RngState = 0;
  std::uint64_t RngConsumptionCount = 0;
  bool Silenced = false;
  VuldoIntoxicationStateV01 Intoxication;
  std::optional<VuldoLevelUpAllocationStateV01> PendingLevelUp;
  std::optional<VuldoUlmaraAllocationStateV01> PendingUlmaraAllocation;

  std::int32_t DisplayLevel() const { return std::int32_t{StoredLevel} + 1; }
  bool HasPendingDoorSpell() const { return PendingDoorSpell.has_value() && PendingDoorSpell->Active(); }

  bool operator==(const VuldoGlobalRpgStateV01&) const = default;
};
VULDO_FIELDS(VuldoGlobalRpgStateV01, SchemaId, RaceId, ClassId, SexVariant, PortraitMetadata,
             AttributesEncoded, AttributeRecoveryCeilingsEncoded, Derived, StoredLevel, Experience, Health,
             Magicka, FatigueStored, MagicalShieldPoints, InvisibilityExposureTicks,
             InvisibilityExposureFraction, Gold, TempleBlessingHitThresholdAdjustment,
             SkeletonKeyInteractionEffectWord, PendingDoorSpell, Spellbook,
             VULDO_FIELD(FavoriteItemInstanceIds, json::NullKeepsDefault),
             VULDO_FIELD(FavoriteSpellIds, json::NullKeepsDefault), CustomSpellRecordsBase64, ActiveEffects,
             Items, ArtifactIdentities, ElementalFullDamageChance, PermanentConditionImmunities,
             OriginalDynamicActorType, PermanentResistancePercent, PermanentImmunities, RngState,
             RngConsumptionCount, Silenced, VULDO_FIELD(Intoxication, json::NullKeepsDefault), PendingLevelUp,
             PendingUlmaraAllocation)

}  // namespace vuldo
