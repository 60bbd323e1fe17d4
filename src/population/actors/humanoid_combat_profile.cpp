/*
 * Builds one humanoid's combat profile by replaying a fixed sequence of generator draws, so equal
 * inputs give an equal profile. A spawn request can first be resolved to a level, class and
 * prestate; Generate checks its inputs, draws sex, race and an extra roll, then attributes,
 * health, gold and equipment, and records the generator state along the way. The helpers share
 * nothing but the generator passed by reference, and each draw moves it for those that follow.
 * Adding, dropping or reordering a draw therefore changes later results and the recorded states.
 */
#include "population/actors/humanoid_combat_profile.h"

#include <algorithm>
#include <array>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/fnv1a.h"
#include "base/text/strings.h"
#include "population/actors/humanoid_class_tables.h"

namespace vuldo::VuldoHumanoidCombatProfileGeneratorV01 {
namespace {

namespace tables = VuldoHumanoidClassTablesV01;

constexpr std::string_view CombatExact =
    "SOURCE_CONSTRUCTOR_GOLD_EQUIPMENT_AND_BASE_WEAPON_DAMAGE_EXACT_GLOBAL_MAGIC_UNIQUENESS_BOUNDED";
constexpr std::string_view CombatFailClosed =
    "SOURCE_CONSTRUCTOR_GOLD_AND_ORDINARY_EQUIPMENT_EXACT_MAGIC_WEAPON_FAIL_CLOSED";
constexpr std::int32_t ExtraRollMaximum = 20;
constexpr std::int32_t AttributeRollMaximum = 20;
constexpr std::int32_t BaseHealth = 25;
// Searched by running sum with rolls 0..99: 0..60 gives level 0 and 61..99 level 1, as the first
// two already sum to 100.
constexpr std::array<std::int32_t, 3> SpawnLevelWeights{60, 40, 30};
// The running sums end at exactly 100, so each roll of 0..99 finds a class. Since a sum equal to
// the roll is enough, class 0 takes 0..6, seven rolls, and class 17 takes 95..99, five.
constexpr std::array<std::int32_t, tables::ClassCount> SpawnClassWeights{6, 6, 4, 4, 4, 4, 6, 6, 6,
                                                                         6, 6, 6, 6, 6, 6, 6, 6, 6};

// Which classic steps the profile reproduces, in the order they run.
const std::vector<std::string>& SourceAddresses() {
  // Built once, on the first call, and C++ makes that initialisation thread-safe. The live and
  // legacy profiles report this same list.
  static const std::vector<std::string> addresses{
      "humanoid constructor: sex from the first draw",
      "humanoid constructor: race from the second draw",
      "humanoid constructor: extra intelligence roll",
      "race and sex attribute base table",
      "percent to raw attribute conversion",
      "bounded maximum roll: single draw below nine",
      "bounded maximum roll: dice search and reroll",
      "attribute rolls of strength to luck",
      "attribute generator restarted at the prestate",
      "discarded first health roll",
      "health rolls by hit die, one per level and one more",
      "hit die table by class",
      "full class code table",
      "level boost of the attributes, capped at 255",
      "experience reward by level and class code",
      "gold chance and amount",
      "armour material and upgrade draw",
      "ordinary armour pieces by level",
      "weapon selection by class list",
      "magic weapon chance, quality and effect row",
      "shield selection for one-handed weapons",
      "weapon damage range table",
  };
  return addresses;
}

void RequireClass(std::int32_t original_class_id) {
  RequireInRange(original_class_id >= 0 && original_class_id < tables::ClassCount, "originalClassId",
                 "Vuldo humanoid class ID must be 0..17.");
}

// Narrowing to a byte would wrap, so a value above 255 fails instead. With the present table the
// highest sum is 128 + PercentToRaw(21) = 128 + 54 = 182; the test matters once a base or the roll
// maximum grows.
std::uint8_t CheckedAttribute(std::int32_t value) {
  if (value > 255) Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW:HumanoidAttribute");
  return static_cast<std::uint8_t>(value);
}

// Level 10 with code 0x20 gives 100 x 25 = 2500, and level 0 gives 0. Level 255 gives at most
// 1625625, well within 32 bits.
std::uint32_t ExperienceReward(std::int32_t level, std::int32_t full_class_code) {
  const std::uint32_t factor = full_class_code < 6 ? 15 : full_class_code < 12 ? 20 : 25;
  return static_cast<std::uint32_t>(level) * static_cast<std::uint32_t>(level) * factor;
}

// The first index whose running sum of weights reaches `roll`.
template <std::size_t N>
std::int32_t FirstReaching(const std::array<std::int32_t, N>& weights, std::int32_t roll) {
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < N; ++i) {
    sum += weights[i];
    if (sum >= roll) return static_cast<std::int32_t>(i);
  }
  // Reached when the weights sum to less than the roll; both tables here sum to at least 100 and
  // are searched with at most 99.
  Throw(ErrorKind::InvalidOperation, "SOURCE_HUMANOID_PRELUDE_TABLE_EXHAUSTED");
}

}  // namespace

std::int32_t NextBelow(SourceRng& rng, std::int32_t upper_exclusive) {
  // Checked before the draw, so a bad bound leaves the generator where it was.
  RequireInRange(upper_exclusive >= 1, "upperExclusive");
  return rng.NextUInt16() % upper_exclusive;
}

std::int32_t RollBoundedMaximum(SourceRng& rng, std::int32_t maximum, bool original_live_constructor) {
  RequireInRange(maximum >= 1, "maximum");
  if (maximum < 9) return NextBelow(rng, maximum);
  std::int32_t reach = maximum;
  std::int32_t die = 0;
  for (;; ++reach) {
    // For 20 the search stops at once with four dice of 0..5. For 14 it goes on to 15 and three
    // such dice, where a sum of 15 is rolled again. For 16 the live rule goes on to 18 and three
    // dice of 0..6, while the legacy rule stops at four dice of 0..4.
    die = reach % 6 == 0 ? 6 : reach % 5 == 0 ? 5 : 4;
    if (die != 4 || (!original_live_constructor && reach % 4 == 0)) break;
  }
  const std::int32_t dice = reach / die;
  for (;;) {
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < dice; ++i) sum += NextBelow(rng, die + 1);
    // A reroll repeats all the dice, so the number of draws depends on the results whenever the
    // reach exceeds the maximum.
    if (sum <= maximum) return sum;
  }
}

std::int32_t PercentToRaw(std::int32_t value) {
  // 2^23 x 256 is 2^31, one past the largest signed 32-bit value, so the limits keep the
  // multiplication below from overflowing.
  if (value <= -(1 << 23) || value >= (1 << 23))
    Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW:PercentToRaw");
  const std::int32_t scaled = value * 256;
  const std::int32_t quotient = scaled / 100;
  // 11 gives 2816, quotient 28 and remainder 16, so 28; 21 gives 5376, 53 and 76, so 54. The
  // remainder of a negative value is never above 0, so negatives are only cut toward zero.
  return scaled - quotient * 100 >= 50 ? quotient + 1 : quotient;
}

std::int32_t FullClassCode(std::int32_t original_class_id) {
  RequireClass(original_class_id);
  return tables::FullClassCodes[static_cast<std::size_t>(original_class_id)];
}

std::int32_t HitDieForClass(std::int32_t original_class_id) {
  RequireClass(original_class_id);
  // Holds for each present entry; it stops a changed code table from pairing one class's flags
  // with another's hit die.
  RequireOperation((FullClassCode(original_class_id) & 0x1F) == original_class_id,
                   "Vuldo class code no longer indexes the source hit-die table by class ID.");
  return tables::HitDieTable[static_cast<std::size_t>(original_class_id)];
}

std::int32_t BaseAttribute(std::int32_t race_id, VuldoHumanoidSexV01 sex, std::int32_t attribute) {
  RequireInRange(race_id >= 0 && race_id < 8, "raceId");
  RequireInRange(attribute >= 0 && attribute < AttributeCount, "attribute");
  const std::int32_t sex_index = sex == VuldoHumanoidSexV01::Female ? 1 : 0;
  // Race 3, female, attribute 1 reads entry 3 x 16 + 8 + 1 = 57, which holds 128.
  return tables::RaceSexAttributeBases[static_cast<std::size_t>(race_id * 16 + sex_index * 8 + attribute)];
}

std::int32_t GenerateGold(std::int32_t full_class_code, SourceRng& rng) {
  const std::int32_t threshold = (full_class_code & 0x80) != 0 ? 85 : 75;
  // The threshold itself still pays, which is why 85 means 86 chances in 100. A miss ends after
  // one draw, so the state that equipment starts from depends on this result.
  if (NextBelow(rng, 100) > threshold) return 0;
  return NextBelow(rng, 50) + 1;
}

std::uint32_t StableSeed(std::string_view stable_instance_id) {
  RequireArgument(!IsBlank(stable_instance_id), "stableInstanceId",
                  "Stable actor identity is required for deterministic bounded generation.");
  const std::uint32_t hash = Fnv1a32OverUtf16Units(stable_instance_id);
  // Ids that hash to 0 and to 1 therefore share one seed.
  return hash <= 1 ? 1 : hash;
}

VuldoHumanoidGenerationInputsV01 ResolveSourceSpawnRequest(std::int32_t original_class_id,
                                                           std::int32_t requested_source_level,
                                                           std::uint32_t rng_prestate) {
  RequireClass(original_class_id);
  RequireInRange(requested_source_level >= 0 && requested_source_level <= 255, "requestedSourceLevel");
  VuldoHumanoidGenerationInputsV01 inputs;
  inputs.GenerationProfileId = GeneratorId;
  if (requested_source_level != 0) {
    inputs.OriginalClassId = original_class_id;
    inputs.SourceActorLevel = requested_source_level;
    inputs.RngPrestate = rng_prestate;
    inputs.LevelAuthority = "SOURCE_FIXED_MAP_PLAYER_RECORD_LEVEL_NONZERO";
    return inputs;
  }
  SourceRng rng{rng_prestate};
  inputs.SourceActorLevel = FirstReaching(SpawnLevelWeights, NextBelow(rng, 100));
  inputs.OriginalClassId = FirstReaching(SpawnClassWeights, NextBelow(rng, 100));
  // Generate then starts where these two draws ended; with the original prestate, sex and race
  // would reuse the numbers that picked level and class.
  inputs.RngPrestate = rng.State;
  inputs.LevelAuthority = "SOURCE_FIXED_MAP_ZERO_REQUEST_LEVEL_AND_CLASS_DRAW";
  return inputs;
}

VuldoHumanoidCombatProfileV01 Generate(std::string_view stable_instance_id,
                                       const VuldoHumanoidGenerationInputsV01& inputs) {
  return Generate(stable_instance_id, inputs.OriginalClassId, inputs.SourceActorLevel, inputs.RngPrestate,
                  inputs.LevelAuthority, inputs.GenerationProfileId);
}

VuldoHumanoidCombatProfileV01 Generate(std::string_view stable_instance_id, std::int32_t original_class_id,
                                       std::int32_t source_actor_level, std::uint32_t rng_prestate,
                                       std::string_view level_authority_status, std::string_view profile_id) {
  RequireArgument(!IsBlank(stable_instance_id), "stableInstanceId", "Stable actor identity is required.");
  RequireInRange(source_actor_level >= 0 && source_actor_level <= 255, "sourceActorLevel",
                 "Resolved source humanoid actor level must be 0..255.");
  RequireArgument(!IsBlank(level_authority_status), "levelAuthorityStatus",
                  "Actor-level authority status is required.");
  RequireOperation(profile_id == GeneratorId || profile_id == LegacyGeneratorId,
                   "HUMANOID_GENERATION_PROFILE_UNKNOWN:{}", profile_id);
  const std::int32_t full_class_code = FullClassCode(original_class_id);
  const std::int32_t hit_die = HitDieForClass(original_class_id);
  const bool live = profile_id == GeneratorId;

  VuldoHumanoidCombatProfileV01 p;
  p.GeneratorId = profile_id;
  p.StableInstanceId = stable_instance_id;
  p.OriginalClassId = original_class_id;
  p.FullClassCode = full_class_code;
  p.HitDieTableByte = hit_die;
  p.SourceActorLevel = source_actor_level;
  p.LevelAuthorityStatus = level_authority_status;

  SourceRng main{rng_prestate};
  p.Sex = main.NextUInt16() % 100 < 25 ? VuldoHumanoidSexV01::Female : VuldoHumanoidSexV01::Male;
  p.RaceId = main.NextUInt16() & 7;
  const std::int32_t extra = RollBoundedMaximum(main, ExtraRollMaximum, live);
  // The live profile converts the roll as it is, the legacy one adds 1 first, as the attributes
  // below do. Only the live profile uses the result again, as the base of boosted attribute 1.
  p.SourceGeneratedByte08 = BaseAttribute(p.RaceId, p.Sex, 1) + PercentToRaw(extra + (live ? 0 : 1));

  SourceRng restarted{rng_prestate};
  // In the live profile the attributes reuse the numbers that chose sex, race and the extra roll,
  // while `main` stays after its six draws until gold. The legacy profile needs a reference to
  // `main`, not a copy, so that gold continues after the health rolls.
  SourceRng& attributes = live ? restarted : main;
  for (std::int32_t a = 0; a < AttributeCount; ++a) {
    const std::int32_t roll = RollBoundedMaximum(attributes, AttributeRollMaximum, live);
    p.BaseAttributesRaw[static_cast<std::size_t>(a)] =
        CheckedAttribute(BaseAttribute(p.RaceId, p.Sex, a) + PercentToRaw(roll + 1));
  }
  // The live constructor rolls health once before the rolls that count.
  if (live) RollBoundedMaximum(attributes, hit_die, true);
  std::int32_t health = BaseHealth;
  // The inclusive bound makes level 0 roll once. With hit die 6 that roll is 0..5, raised to 1..5,
  // so health is 26..30.
  for (std::int32_t i = 0; i <= source_actor_level; ++i)
    health += std::max(1, RollBoundedMaximum(attributes, hit_die, live));
  p.MaximumHealth = health;

  const std::int32_t boost = PercentToRaw(source_actor_level + 11);
  for (std::int32_t a = 0; a < AttributeCount; ++a) {
    // The rolled attribute 1 stays in BaseAttributesRaw, so in the live profile its boosted value
    // does not follow from the base recorded there.
    const std::int32_t base =
        live && a == 1 ? p.SourceGeneratedByte08 : p.BaseAttributesRaw[static_cast<std::size_t>(a)];
    p.BoostedAttributesRaw[static_cast<std::size_t>(a)] =
        static_cast<std::uint8_t>(std::min(255, base + boost));
  }
  p.SpeedRaw = p.BoostedAttributesRaw[SpeedAttributeIndex];
  p.SourceExperienceReward = ExperienceReward(source_actor_level, full_class_code);

  p.ConstructorCoreRngPrestate = rng_prestate;
  // Taken before gold and equipment, which only the full poststate further down includes. In the
  // live profile it leaves out the draws of the restarted generator.
  p.ConstructorCoreRngPoststate = main.State;
  p.ConstructorCoreRngConsumptionCount = main.ConsumptionCount;
  p.GeneratedGoldAmount = GenerateGold(full_class_code, main);
  VuldoHumanoidEquipmentV01 equipment =
      GenerateEquipment(original_class_id, full_class_code, source_actor_level, main);
  p.DamageMinimumInclusive = tables::WeaponDamageMinimum[static_cast<std::size_t>(equipment.WeaponId)];
  p.DamageMaximumExclusive =
      tables::WeaponDamageMaximumExclusive[static_cast<std::size_t>(equipment.WeaponId)];
  p.GeneratedEquipment = std::move(equipment.Items);
  p.FailClosedEquipmentSlots = std::move(equipment.FailClosedSlots);
  p.ConstructorFullRngPoststate = main.State;
  p.ConstructorFullRngConsumptionCount = main.ConsumptionCount;
  // Tests the profile's own list, since the one in `equipment` has just been moved from.
  p.CombatAuthorityStatus = p.FailClosedEquipmentSlots.empty() ? CombatExact : CombatFailClosed;
  p.SourceAddresses = SourceAddresses();
  return p;
}

}  // namespace vuldo::VuldoHumanoidCombatProfileGeneratorV01
