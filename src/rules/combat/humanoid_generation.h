// The records of a generated humanoid opponent: the inputs that fully determine one generation, the combat
// profile generated from them and each generated item. A given input always yields the same profile.
//
// All three are values: equal when every member is equal, copied whole, never changed after construction.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"

namespace vuldo {

struct VuldoHumanoidGenerationInputsV01 {
  static constexpr std::string_view ProfileV01 = "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V01";
  // The live profile; callers that want it set it on a fresh copy.
  static constexpr std::string_view ProfileV02 = "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V02";

  // 0..17, an index of the classic humanoid class table.
  std::int32_t OriginalClassId = 0;
  // 0..255.
  std::int32_t SourceActorLevel = 0;
  // State of the classic generator before the generation.
  std::uint32_t RngPrestate = 0;
  // Where the level came from, such as "SOURCE_BB_MON_03_LEVEL_EXACT".
  std::string LevelAuthority;
  // Not one of the positional members: constructing from those four sets `ProfileV01`.
  std::string GenerationProfileId = std::string(ProfileV01);

  VuldoHumanoidGenerationInputsV01() = default;
  VuldoHumanoidGenerationInputsV01(std::int32_t original_class_id, std::int32_t source_actor_level,
                                   std::uint32_t rng_prestate, std::string level_authority)
      : OriginalClassId(original_class_id),
        SourceActorLevel(source_actor_level),
        RngPrestate(rng_prestate),
        LevelAuthority(std::move(level_authority)) {}

  bool operator==(const VuldoHumanoidGenerationInputsV01&) const = default;
};
VULDO_FIELDS(VuldoHumanoidGenerationInputsV01, OriginalClassId, SourceActorLevel, RngPrestate, LevelAuthority,
             GenerationProfileId)

enum class VuldoHumanoidSexV01 : std::int32_t { Male = 0, Female = 1 };
VULDO_ENUM(VuldoHumanoidSexV01, Male, Female)

struct VuldoGeneratedHumanoidItemV01 {
  // The family, "-" and the item id in two digits: "ARMOR-06", "SHIELD-08", "WEAPON-03".
  std::string SourceSlotId;
  std::string ItemDefinitionId;
  // "ARMOR", "SHIELD" or "WEAPON".
  std::string ItemFamily;
  // Armour piece 0..6, shield 7..10, weapon 0..17.
  std::int32_t OriginalItemId = 0;
  // 0..2 (PLATE, CHAIN, LEATHER) for armour and shields, -1 for weapons.
  std::int32_t MaterialIndex = -1;
  // "NOT_APPLICABLE" for weapons.
  std::string Material = "NOT_APPLICABLE";
  std::int32_t Quantity = 1;
  std::int32_t ConditionPercent = 100;
  bool Magical = false;
  // Set only for a magical weapon.
  std::optional<std::string> QualityId;
  std::optional<std::string> MagicEffectId;
  std::string AuthorityStatus;

  bool operator==(const VuldoGeneratedHumanoidItemV01&) const = default;
};
VULDO_FIELDS(VuldoGeneratedHumanoidItemV01, SourceSlotId, ItemDefinitionId, ItemFamily, OriginalItemId,
             MaterialIndex, Material, Quantity, ConditionPercent, Magical, QualityId, MagicEffectId,
             AuthorityStatus)

struct VuldoHumanoidCombatProfileV01 {
  std::string GeneratorId;
  std::string StableInstanceId;
  std::int32_t OriginalClassId = 0;
  std::int32_t FullClassCode = 0;
  std::int32_t HitDieTableByte = 0;
  std::int32_t SourceActorLevel = 0;
  VuldoHumanoidSexV01 Sex = VuldoHumanoidSexV01::Male;
  // 0..7.
  std::int32_t RaceId = 0;
  // The separately generated copy of Intelligence.
  std::int32_t SourceGeneratedByte08 = 0;
  // Raw 0..255 attributes in the order of the character attributes: Strength, Intelligence, Willpower,
  // Agility, Speed, Endurance, Personality, Luck.
  std::array<std::uint8_t, 8> BaseAttributesRaw{};
  // After the level boost, capped at 255.
  std::array<std::uint8_t, 8> BoostedAttributesRaw{};
  std::uint8_t SpeedRaw = 0;
  std::int32_t MaximumHealth = 0;
  std::uint32_t SourceExperienceReward = 0;
  std::int32_t DamageMinimumInclusive = 0;
  std::int32_t DamageMaximumExclusive = 0;
  // 0, or 1..50.
  std::int32_t GeneratedGoldAmount = 0;
  // Armour, exactly one weapon and at most one shield, in generation order.
  std::vector<VuldoGeneratedHumanoidItemV01> GeneratedEquipment;
  std::vector<std::string> FailClosedEquipmentSlots;
  std::uint32_t ConstructorCoreRngPrestate = 0;
  // Before gold and equipment.
  std::uint32_t ConstructorCoreRngPoststate = 0;
  std::uint64_t ConstructorCoreRngConsumptionCount = 0;
  // After gold and equipment.
  std::uint32_t ConstructorFullRngPoststate = 0;
  std::uint64_t ConstructorFullRngConsumptionCount = 0;
  std::string LevelAuthorityStatus;
  std::string CombatAuthorityStatus;
  // Which classic routines and tables each step reproduces; informative only.
  std::vector<std::string> SourceAddresses;

  // The attribute arrays and lists are values, so equal contents make equal profiles.
  bool operator==(const VuldoHumanoidCombatProfileV01&) const = default;
};
VULDO_FIELDS(VuldoHumanoidCombatProfileV01, GeneratorId, StableInstanceId, OriginalClassId, FullClassCode,
             HitDieTableByte, SourceActorLevel, Sex, RaceId, SourceGeneratedByte08, BaseAttributesRaw,
             BoostedAttributesRaw, SpeedRaw, MaximumHealth, SourceExperienceReward, DamageMinimumInclusive,
             DamageMaximumExclusive, GeneratedGoldAmount, GeneratedEquipment, FailClosedEquipmentSlots,
             ConstructorCoreRngPrestate, ConstructorCoreRngPoststate, ConstructorCoreRngConsumptionCount,
             ConstructorFullRngPoststate, ConstructorFullRngConsumptionCount, LevelAuthorityStatus,
             CombatAuthorityStatus, SourceAddresses)

}  // namespace vuldo
