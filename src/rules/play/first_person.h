// The weapon in the first-person view, the fatigue an action costs, and the rest hours typed in the rest
// dialog.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoFirstPersonFamilyV01 : std::int32_t {
  Unarmed = 0,
  Staff = 1,
  Sword = 2,
  Axe = 3,
  Mace = 4,
  Hammer = 5,
  Bow = 6,
  Spell = 7,
};
VULDO_ENUM(VuldoFirstPersonFamilyV01, Unarmed, Staff, Sword, Axe, Mace, Hammer, Bow, Spell)

enum class VuldoFirstPersonActionV01 : std::int32_t {
  Sheathed = 0,
  Ready = 1,
  Attack = 2,
  BowDraw = 3,
  BowRelease = 4,
  SpellReady = 5,
  SpellCast = 6,
};
VULDO_ENUM(VuldoFirstPersonActionV01, Sheathed, Ready, Attack, BowDraw, BowRelease, SpellReady, SpellCast)

namespace VuldoFirstPersonEquipmentResolverV01 {
// By the words of the item definition id (case-sensitive, first match): the three weapon artifacts, bows,
// war hammers, axes, maces and flails, staves, any other weapon a sword; anything else bare hands. Never
// `Spell`: the shell shows the spell hands through the action.
VuldoFirstPersonFamilyV01 Resolve(std::string_view item_definition_id);
}  // namespace VuldoFirstPersonEquipmentResolverV01

enum class VuldoFatigueActionV01 : std::int32_t { RunTick = 0, Attack = 1, Jump = 2, SwimTick = 3 };
VULDO_ENUM(VuldoFatigueActionV01, RunTick, Attack, Jump, SwimTick)

// Fatigue in the stored units of the character.
namespace VuldoFatigueActionRuntimeV01 {
inline constexpr std::int32_t AttackCostStored = 11;
inline constexpr std::int32_t JumpCostStored = 0;
inline constexpr std::int32_t SwimCostStored = 11;
inline constexpr std::int32_t RunTickCostStored = 30;
// current - cost - load penalty, at least 0. The penalty is max(0, 4 * encumbrance - 3 * capacity) /
// max(1, capacity / 4), none below a capacity of 1. Encumbrance and capacity are whole weight units.
std::int32_t Apply(std::int32_t current, VuldoFatigueActionV01 action, std::int32_t encumbrance,
                   std::int32_t capacity);
}  // namespace VuldoFatigueActionRuntimeV01

namespace VuldoRestDurationSequenceV01 {
inline constexpr std::array<std::int32_t, 24> Hours = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
// A decimal number of hours 1..24, white space and a sign allowed around it; otherwise `hours` is 0.
bool TryParseSourceEntry(std::string_view text, std::int32_t& hours);
}  // namespace VuldoRestDurationSequenceV01

}  // namespace vuldo
