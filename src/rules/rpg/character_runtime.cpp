/*
 * Rolls new characters and carries them through level-ups. Creation rolls attributes over the
 * race's baseline, derives the maxima from them and copies the generator's final state into the
 * character, where later level-ups pick it up. TryBeginLevelUp raises level and maximum health at
 * once and parks the bonus points in PendingLevelUp; AdjustPendingLevelUp writes each point
 * straight into the attributes, and CommitPendingLevelUp drops the record once none remain. While
 * that record exists no further level-up opens. Recomputing derived statistics leaves maximum
 * health alone, because it was rolled and cannot be rebuilt from the attributes.
 */
#include "rules/rpg/character_runtime.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "rules/rpg/character_stream.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoCharacterRuntimeV01 {
namespace {

namespace math = VuldoGlobalRpgMathV01;

// These two are compared with a class's FullClassCode, while kHalfMagickaClass is compared with
// the class id; the two numberings must not be mixed.
constexpr std::uint8_t kBarbarianCode = 15;
constexpr std::uint8_t kKnightCode = 17;
constexpr std::int32_t kHalfMagickaClass = 3;
constexpr std::int32_t kParalysisImmuneRace = 4;
// Condition numbers as stored in PermanentConditionImmunities.
constexpr std::uint8_t kDiseaseCondition = 0;
constexpr std::uint8_t kParalysisCondition = 2;

// The map must hold the attribute: at() throws on a missing key instead of supplying a default.
std::uint8_t Attribute(const EncodedAttributeMap& attributes, VuldoAttributeIdV01 id) {
  return attributes.at(AttributeKey(id));
}

std::int32_t EnduranceBonus(const EncodedAttributeMap& attributes) {
  return math::EnduranceHealModifier(Attribute(attributes, VuldoAttributeIdV01::Endurance));
}

// Each fraction is truncated on its own, so the order of the divisions matters: for class 2 and 51
// percent the sum is 51 + 12 + 25 = 88. Classes not listed have no magicka. The result is cut to
// 16 bits and so is never negative.
std::int32_t MaximumMagicka(std::int32_t class_id, std::uint8_t intelligence) {
  const std::int32_t p = math::EncodedToPercentSigned(intelligence);
  std::int32_t magicka = 0;
  switch (class_id) {
    case 0:
    case 4:
      magicka = 2 * p;
      break;
    case 1:
    case 5:
      magicka = p + p / 2;
      break;
    case 2:
      magicka = p + p / 4 + p / 2;
      break;
    case 3:
      magicka = 3 * p;
      break;
    case 6:
      magicka = p;
      break;
    default:
      break;
  }
  return std::max(0, std::int32_t{static_cast<std::uint16_t>(magicka)});
}

std::int32_t HitRoll(const VuldoClassDefinitionV01& character_class, VuldoRpgRngV01& rng) {
  if (character_class.HitDie > 8) return RollLargeDie(character_class.HitDie, rng);
  return rng.NextBelow(std::max<std::int32_t>(1, character_class.HitDie));
}

// The test is made in percent, so different bytes that read as 100 percent all count as full. An
// empty map counts as full too.
bool AllAttributesAtMaximum(const EncodedAttributeMap& attributes) {
  return std::all_of(attributes.begin(), attributes.end(),
                     [](const auto& entry) { return math::EncodedToPercentUnsigned(entry.second) > 99; });
}

// Both flags are false in a refusal; callers tell refusals apart by the code.
VuldoLevelUpAdjustmentResultV01 Refused(std::string_view code, VuldoAttributeIdV01 attribute,
                                        std::int32_t display_value, std::int32_t remaining) {
  return {false, false, std::string(code), attribute, display_value, remaining};
}

}  // namespace

VuldoGlobalRpgStateV01 CreateCharacterRpgState(const VuldoGlobalRpgRegistryV01& registry,
                                               std::int32_t race_id, std::int32_t class_id, bool sex_variant,
                                               VuldoRpgRngV01& rng, const std::string& portrait_metadata) {
  const VuldoRaceDefinitionV01& race = registry.Race(race_id);
  const VuldoClassDefinitionV01& character_class = registry.Class(class_id);
  const std::size_t variant = sex_variant ? 1 : 0;
  // Checked before indexing, so a race without a baseline for this variant fails by name and
  // before anything is drawn.
  Require(variant < race.VariantBaselines.size(), ErrorKind::IndexOutOfRange, "RACE_VARIANT_MISSING:{}",
          race.StableId);
  const EncodedAttributeMap& baselines = race.VariantBaselines[variant];

  EncodedAttributeMap attributes;
  // The registry's attribute order decides which draws go to which attribute; reordering it
  // changes the character a given seed produces.
  for (const std::string& name : registry.Attributes) {
    std::int32_t faces = 0;
    for (int die = 0; die < 4; ++die) faces += rng.NextBelow(6);
    // Four faces of 0..5 plus one make 1..21 percent, converted to the encoded scale before it is
    // added to the baseline byte.
    const std::int32_t amount = math::PercentToEncodedSigned(faces + 1);
    attributes.insert_or_assign(name, static_cast<std::uint8_t>(baselines.at(name) + amount));
  }

  VuldoGlobalRpgStateV01 state;
  state.RaceId = race_id;
  state.ClassId = class_id;
  state.SexVariant = sex_variant;
  state.PortraitMetadata = portrait_metadata;
  // Draws the hit die, so it must come after the attribute rolls and before the generator's state
  // is copied below.
  state.Derived = CalculateDerivedStats(character_class, attributes, rng);
  state.AttributesEncoded = attributes;
  // A new character's recovery ceilings equal its attributes. The map is moved here, so this has
  // to be its last use.
  state.AttributeRecoveryCeilingsEncoded = std::move(attributes);
  state.Health = state.Derived.MaximumHealth;
  state.Magicka =
      class_id == kHalfMagickaClass ? state.Derived.MaximumMagicka / 2 : state.Derived.MaximumMagicka;
  state.FatigueStored = state.Derived.MaximumFatigueStored;
  state.RngState = rng.State;
  state.RngConsumptionCount = rng.ConsumptionCount;

  const std::uint8_t endurance = Attribute(state.AttributesEncoded, VuldoAttributeIdV01::Endurance);
  const std::uint8_t willpower = Attribute(state.AttributesEncoded, VuldoAttributeIdV01::Willpower);
  // A quarter of the encoded endurance: 200 gives 50. A byte shifted right by two is at most 63.
  state.ElementalFullDamageChance[2] = static_cast<std::uint8_t>((endurance >> 2) & 63);
  state.ElementalFullDamageChance[4] = static_cast<std::uint8_t>(128 - willpower);
  if (character_class.FullClassCode == kBarbarianCode)
    state.PermanentConditionImmunities.insert(kDiseaseCondition);
  // Race and class are alternatives here, and having both adds nothing more.
  if (race_id == kParalysisImmuneRace || character_class.FullClassCode == kKnightCode)
    state.PermanentConditionImmunities.insert(kParalysisCondition);
  return state;
}

// The local generator is discarded, but its final state and draw count live on in the returned
// character.
VuldoGlobalRpgStateV01 CreateCharacterRpgState(const VuldoGlobalRpgRegistryV01& registry,
                                               std::int32_t race_id, std::int32_t class_id, bool sex_variant,
                                               std::uint32_t seed, const std::string& portrait_metadata) {
  VuldoRpgRngV01 rng(seed);
  return CreateCharacterRpgState(registry, race_id, class_id, sex_variant, rng, portrait_metadata);
}

// Starts from a copy of `derived`, so whatever is not reassigned below, maximum health included,
// passes through unchanged.
VuldoDerivedStatsV01 DerivedStatsKeepingHealth(std::int32_t class_id, std::uint8_t strength,
                                               std::uint8_t endurance, std::uint8_t intelligence,
                                               const VuldoDerivedStatsV01& derived) {
  VuldoDerivedStatsV01 result = derived;
  result.MaximumMagicka = MaximumMagicka(class_id, intelligence);
  // Integer division truncates toward zero, so encoded strengths 110..134 all give 0; 135 gives 1
  // and 109 gives -1.
  result.StrengthDamageAddend = (std::int32_t{strength} - 122) / 13;
  result.Encumbrance = 5 * math::EncodedToPercentUnsigned(strength);
  result.MaximumFatigueStored = math::FatigueStored(strength, endurance);
  result.MaximumFatigueDisplay = math::FatigueDisplay(strength, endurance);
  return result;
}

VuldoDerivedStatsV01 RecalculateDerivedStatsKeepingHealth(const VuldoClassDefinitionV01& character_class,
                                                          const EncodedAttributeMap& attributes,
                                                          const VuldoDerivedStatsV01& derived) {
  return DerivedStatsKeepingHealth(character_class.OriginalId,
                                   Attribute(attributes, VuldoAttributeIdV01::Strength),
                                   Attribute(attributes, VuldoAttributeIdV01::Endurance),
                                   Attribute(attributes, VuldoAttributeIdV01::Intelligence), derived);
}

// The endurance bonus counts twice, once on the base of 25 and once on the roll, whose share is at
// least 1. A bonus of 2 and a roll of 5 give 25 + 2 + 7 = 34; a bonus and roll of 0 give 26.
VuldoDerivedStatsV01 CalculateDerivedStats(const VuldoClassDefinitionV01& character_class,
                                           const EncodedAttributeMap& attributes, VuldoRpgRngV01& rng) {
  const std::int32_t bonus = EnduranceBonus(attributes);
  const std::int32_t roll = HitRoll(character_class, rng);
  VuldoDerivedStatsV01 derived;
  derived.MaximumHealth = std::max(1, 25 + bonus + std::max(1, roll + bonus));
  return RecalculateDerivedStatsKeepingHealth(character_class, attributes, derived);
}

// Finds the smallest total at or above the bound that divides by 6, 5 or 4, trying them in that
// order. A bound of 12 uses two dice of 0..6; 13 moves up to 15 and uses three dice of 0..5,
// rolling again on 14 or 15.
std::int32_t RollLargeDie(std::int32_t original_bound, VuldoRpgRngV01& rng) {
  RequireInRange(original_bound > 8, "originalBound");
  // Held in 64 bits so that stepping up from a bound near the 32-bit limit cannot overflow.
  std::int64_t reach = original_bound;
  std::int32_t die = 0;
  while (die == 0) {
    if (reach % 6 == 0) {
      die = 6;
    } else if (reach % 5 == 0) {
      die = 5;
    } else if (reach % 4 == 0) {
      die = 4;
    } else {
      ++reach;
    }
  }
  const std::int64_t dice = reach / die;
  // Each rejected total has already consumed its draws, so the number of draws depends on the
  // results. Clamping instead of rolling again would pile the excess onto the bound.
  while (true) {
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < dice; ++i) sum += rng.NextBelow(die + 1);
    if (sum <= original_bound) return static_cast<std::int32_t>(sum);
  }
}

// Tests only that both ids are registered; any known race passes with any known class. An unknown
// id gives false rather than an error.
bool ValidateRaceClassCombination(const VuldoGlobalRpgRegistryV01& registry, std::int32_t race_id,
                                  std::int32_t class_id) {
  const auto race = std::find_if(registry.Races.begin(), registry.Races.end(),
                                 [&](const auto& r) { return r.OriginalId == race_id; });
  const auto found = std::find_if(registry.Classes.begin(), registry.Classes.end(),
                                  [&](const auto& c) { return c.OriginalId == class_id; });
  return race != registry.Races.end() && found != registry.Classes.end();
}

void AddExperience(VuldoGlobalRpgStateV01& state, std::uint32_t amount) { state.Experience += amount; }

void AwardExperience(VuldoGlobalRpgStateV01& state, const VuldoClassDefinitionV01& character_class,
                     std::uint32_t amount) {
  // Experience is added even while an allocation is pending. The levels it earns wait until
  // TryBeginLevelUp is called again after the commit.
  AddExperience(state, amount);
  (void)TryBeginLevelUp(state, character_class);
}

// The 8-bit sum wraps at 256: 42 levels reach at most 252, but 43 levels of 6 points would give
// 258, stored as 2.
std::int32_t GenerateAttributePool(VuldoRpgRngV01& rng, std::int32_t terms) {
  std::uint8_t pool = 0;
  for (std::int32_t i = 0; i < terms; ++i) pool = static_cast<std::uint8_t>(pool + rng.NextBelow(3) + 4);
  return pool;
}

std::int32_t GenerateCreationAttributePool(VuldoRpgRngV01& rng) { return rng.NextInclusive(0, 25); }

VuldoLevelUpBeginResultV01 TryBeginLevelUp(VuldoGlobalRpgStateV01& state,
                                           const VuldoClassDefinitionV01& character_class) {
  // Repeating the call during an allocation reports the open one, without new draws or another
  // rise in health.
  if (state.PendingLevelUp) {
    const auto& pending = *state.PendingLevelUp;
    return {false,
            true,
            std::string(AllocationAlreadyPending),
            pending.StoredLevelBefore + 1,
            pending.StoredLevelAfter + 1,
            pending.LevelsGained,
            pending.RemainingPoints};
  }
  const std::uint8_t target =
      math::LevelForExperience(character_class.ExperienceThresholdSeed, state.Experience);
  const std::int32_t before = state.DisplayLevel();
  // A stored level above the target is also left alone, so levels are never taken away here.
  if (state.StoredLevel >= target)
    return {false, false, std::string(LevelThresholdNotReached), before, before, 0, 0};

  // Saved before the loop raises the level, for the pending record.
  const std::uint8_t stored_before = state.StoredLevel;
  std::int32_t points = 0;
  std::int32_t levels = 0;
  {
    // The block spans all the level-up's draws: one hit die per level, then the points. Changing
    // that order changes the outcome for a given stream.
    CharacterStream stream(state);
    const std::int32_t bonus = EnduranceBonus(state.AttributesEncoded);
    while (state.StoredLevel < target) {
      ++state.StoredLevel;
      ++levels;
      // Uses the plain bound for hit dice of every size, unlike the roll at creation. A hit die of
      // 8 with a bonus of 2 adds 3..10 health.
      const std::int32_t roll = stream.Rng().NextBelow(std::max<std::int32_t>(1, character_class.HitDie));
      state.Derived.MaximumHealth =
          static_cast<std::uint16_t>(state.Derived.MaximumHealth + roll + bonus + 1);
    }
    // The pool is capped by the percent points still missing below 100 over all attributes. With
    // one attribute at 98 and the rest full, a pool of 5 becomes 2.
    const std::int32_t pool = GenerateAttributePool(stream.Rng(), levels);
    std::int32_t room = 0;
    for (const auto& [name, value] : state.AttributesEncoded)
      room += std::max(0, 100 - math::EncodedToPercentUnsigned(value));
    points = std::min(pool, room);
  }

  const std::int32_t after = state.DisplayLevel();
  if (points > 0) {
    // Initial and remaining points start equal. The attribute copy is the floor below which points
    // cannot be taken back.
    state.PendingLevelUp =
        VuldoLevelUpAllocationStateV01{"LEVELUP:" + std::to_string(before) + ":" + std::to_string(after) +
                                           ":" + std::to_string(state.Experience),
                                       stored_before,
                                       state.StoredLevel,
                                       levels,
                                       points,
                                       points,
                                       state.Experience,
                                       state.AttributesEncoded};
    return {true, true, std::string(LevelAdvancedAllocationRequired), before, after, levels, points};
  }
  // No allocation is left pending on this path, so the level-up is complete without a commit.
  state.Health = state.Derived.MaximumHealth;
  return {true, false, std::string(LevelAdvancedAllAttributesMaximum), before, after, levels, 0};
}

// All refusals come before the first write, so a refused request leaves attributes, ceilings and
// points as they were.
VuldoLevelUpAdjustmentResultV01 AdjustPendingLevelUp(VuldoGlobalRpgStateV01& state,
                                                     const VuldoClassDefinitionV01& character_class,
                                                     VuldoAttributeIdV01 attribute, std::int32_t delta) {
  const std::string key = AttributeKey(attribute);
  if (!state.PendingLevelUp) return Refused(NoLevelUpPending, attribute, 0, 0);
  auto& pending = *state.PendingLevelUp;
  const auto current_entry = state.AttributesEncoded.find(key);
  const auto base_entry = pending.BaselineAttributesEncoded.find(key);
  if ((delta != 1 && delta != -1) || current_entry == state.AttributesEncoded.end() ||
      base_entry == pending.BaselineAttributesEncoded.end())
    return Refused(InvalidLevelUpAdjustment, attribute, 0, pending.RemainingPoints);

  // Points are whole percents, so limits are compared in percent and not in encoded bytes.
  const std::int32_t current = math::EncodedToPercentUnsigned(current_entry->second);
  const std::int32_t base = math::EncodedToPercentUnsigned(base_entry->second);
  // Taking back needs both an attribute above its baseline and at least one point already spent.
  if (delta == -1 && !(base < current && pending.RemainingPoints < pending.InitialPoints))
    return Refused(AttributeEntryBaseline, attribute, current, pending.RemainingPoints);
  if (delta == 1 && !(current + 1 <= 100 && pending.RemainingPoints != 0))
    return Refused(AttributeOrPoolMaximum, attribute, current, pending.RemainingPoints);

  StoreSpentAttributePoints(
      state, key, static_cast<std::uint8_t>(std::min(255, math::PercentToEncodedUnsigned(current + delta))),
      delta);
  pending.RemainingPoints -= delta;
  // With nothing left to raise, leftover points could never be spent and would block the commit,
  // so they are dropped.
  if (AllAttributesAtMaximum(state.AttributesEncoded)) pending.RemainingPoints = 0;
  const std::int32_t remaining = pending.RemainingPoints;
  // Must follow the store, because it reads the new value from the state's attributes.
  RecalculateAfterLevelAttributeEdit(state, character_class, attribute);
  return {true,
          remaining == 0,
          std::string(remaining == 0 ? LevelUpAllocationReadyToCommit : LevelUpPointAllocated),
          attribute,
          current + delta,
          remaining};
}

void StoreSpentAttributePoints(VuldoGlobalRpgStateV01& state, const std::string& key, std::uint8_t value,
                               std::int32_t points) {
  state.AttributesEncoded.insert_or_assign(key, value);
  auto& ceilings = state.AttributeRecoveryCeilingsEncoded;
  const auto ceiling = ceilings.find(key);
  if (ceiling == ceilings.end()) {
    ceilings.insert_or_assign(key, value);
    return;
  }
  // With attribute 50 and ceiling 60 percent, a point spent gives 51 and 61. Zero points leave the
  // ceiling in place unless the new value is higher.
  const std::int32_t moved =
      points == 0 ? ceiling->second
                  : std::min(255, math::PercentToEncodedUnsigned(
                                      math::EncodedToPercentUnsigned(ceiling->second) + points));
  ceiling->second = static_cast<std::uint8_t>(std::max<std::int32_t>(value, moved));
}

// `character_class` must be the class named by the state's ClassId: the maximum comes from the
// first, the class 3 exception from the second.
void RecalculateAfterLevelAttributeEdit(VuldoGlobalRpgStateV01& state,
                                        const VuldoClassDefinitionV01& character_class,
                                        VuldoAttributeIdV01 changed_attribute) {
  // The new maxima are needed first, since magicka and fatigue are refilled or clamped to them
  // below.
  state.Derived =
      RecalculateDerivedStatsKeepingHealth(character_class, state.AttributesEncoded, state.Derived);
  const std::int32_t maximum_fatigue = state.Derived.MaximumFatigueStored;
  if (changed_attribute == VuldoAttributeIdV01::Intelligence) {
    // Happens on any change of Intelligence, also when a point is taken back.
    state.Magicka = state.ClassId == kHalfMagickaClass ? 0 : state.Derived.MaximumMagicka;
    state.FatigueStored = std::min(state.FatigueStored, maximum_fatigue);
    return;
  }
  state.Magicka = std::min(state.Magicka, state.Derived.MaximumMagicka);
  if (changed_attribute == VuldoAttributeIdV01::Strength ||
      changed_attribute == VuldoAttributeIdV01::Endurance) {
    state.FatigueStored = maximum_fatigue;
  } else {
    state.FatigueStored = std::min(state.FatigueStored, maximum_fatigue);
  }
}

// The attributes already hold the spent points. Dropping the record discards the baseline, so they
// can no longer be taken back, and lets the next level-up open.
VuldoLevelUpCommitResultV01 CommitPendingLevelUp(VuldoGlobalRpgStateV01& state) {
  if (!state.PendingLevelUp) return {false, std::string(NoLevelUpPending), 0};
  if (state.PendingLevelUp->RemainingPoints > 0)
    return {false, std::string(LevelUpPointsRemaining), state.PendingLevelUp->RemainingPoints};
  state.PendingLevelUp.reset();
  return {true, std::string(LevelUpAllocationCommitted), 0};
}

// A negative delta returns points to the pool: value 40, pool 3 and delta -5 end as 35 and 8. A
// refusal changes neither.
bool AllocateAttributes(EncodedAttributeMap& attributes, const std::string& attribute, std::int32_t delta,
                        std::int32_t& pool) {
  const auto entry = attributes.find(attribute);
  if (delta == 0 || entry == attributes.end()) return false;
  const std::int32_t value = entry->second;
  if (delta > 0 ? !(value <= 99 && pool >= delta) : value + delta < 0) return false;
  // Checked before both writes, so the error leaves value and pool untouched.
  Require(value + delta < 256, ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  entry->second = static_cast<std::uint8_t>(value + delta);
  pool -= delta;
  return true;
}

}  // namespace vuldo::VuldoCharacterRuntimeV01
