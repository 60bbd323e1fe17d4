// What kind of thing an item is. Saves and documents write the family by name.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoItemFamilyV01 : std::int32_t {
  Weapon = 0,
  Ammunition = 1,
  Armor = 2,
  Shield = 3,
  Clothing = 4,
  Potion = 5,
  Key = 6,
  QuestItem = 7,
  Gold = 8,
  Miscellaneous = 9,
  Artifact = 10,
  MagicalItem = 11,
  ChargedItem = 12,
  Material = 13,
};
VULDO_ENUM(VuldoItemFamilyV01, Weapon, Ammunition, Armor, Shield, Clothing, Potion, Key, QuestItem, Gold,
           Miscellaneous, Artifact, MagicalItem, ChargedItem, Material)

}  // namespace vuldo
