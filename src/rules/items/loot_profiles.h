// Creature loot profiles: how likely a slain creature of one kind leaves gold, a magic item, mundane
// equipment and magic equipment, with the level its loot is rolled at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoCreatureLootProfileV01 {
  std::string CreatureId;
  // The actor template the profile is found by.
  std::string ActorTemplateId;
  // Index in the classic creature tables.
  std::int32_t OriginalCreatureIndex = 0;
  std::int32_t RuntimeLevel = 0;
  std::int32_t GoldPercent = 0;
  std::int32_t MagicItemPercent = 0;
  std::int32_t NonMagicEquipmentPercent = 0;
  std::int32_t MagicEquipmentPercent = 0;
  // Whether the standard corpse loot applies; only the final adversary is off it.
  bool StandardPathApplicable = true;

  bool operator==(const VuldoCreatureLootProfileV01&) const = default;
};
VULDO_FIELDS(VuldoCreatureLootProfileV01, CreatureId, ActorTemplateId, OriginalCreatureIndex, RuntimeLevel,
             GoldPercent, MagicItemPercent, NonMagicEquipmentPercent, MagicEquipmentPercent,
             StandardPathApplicable)

struct VuldoCreatureLootProfileRegistryV01 {
  static constexpr std::string_view DefaultRegistryId = "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01";
  static constexpr std::size_t ProfileCount = 24;
  static constexpr std::int32_t FinalAdversaryIndex = 23;

  std::string RegistryId = std::string(DefaultRegistryId);
  std::vector<VuldoCreatureLootProfileV01> Profiles;

  // The one profile whose template id matches ignoring case, or null; two matches are an invalid-operation
  // error.
  const VuldoCreatureLootProfileV01* FindByTemplateId(std::string_view template_id) const;
  // Exactly 24 profiles of distinct indexes, only index 23 off the standard path, and every profile with a
  // creature, a template and a level of at least 1.
  void Validate() const;

  bool operator==(const VuldoCreatureLootProfileRegistryV01&) const = default;
};
VULDO_FIELDS(VuldoCreatureLootProfileRegistryV01, RegistryId, Profiles)

}  // namespace vuldo
