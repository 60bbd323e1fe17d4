// The weapon in the first-person view, the fatigue an action costs, and the rest hours typed in the rest
// dialog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"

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

// The saved first-person session. It belongs to one item state generation; after a new game or a load it is
// rebuilt from the live item state.
struct VuldoFirstPersonSessionStateV01 {
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t CharacterGenerationId = 0;
  std::string EquippedItemInstanceId;
  std::string EquippedItemDefinitionId;
  VuldoFirstPersonFamilyV01 Family = VuldoFirstPersonFamilyV01::Unarmed;
  VuldoFirstPersonActionV01 Action = VuldoFirstPersonActionV01::Sheathed;
  // -1: no frame.
  std::int32_t Frame = -1;
  std::optional<std::uint8_t> SelectedSpellId;
  // Counts reconstructions.
  std::int64_t InputGenerationId = 0;
  std::string ActiveTransactionId;

  // The weapon hand of the item state, sheathed, with no frame. Two inventory items with the hand's instance
  // id are an invalid-data error.
  void Reconstruct(const VuldoItemRuntimeStateV01& items, std::optional<std::uint8_t> selected_spell_id);
  bool BelongsTo(const VuldoItemRuntimeStateV01& items) const;

  bool operator==(const VuldoFirstPersonSessionStateV01&) const = default;
};
VULDO_FIELDS(VuldoFirstPersonSessionStateV01, GameSessionGenerationId, CharacterGenerationId,
             EquippedItemInstanceId, EquippedItemDefinitionId, Family, Action, Frame, SelectedSpellId,
             InputGenerationId, ActiveTransactionId)

// The weapon in hand as combat sees it.
struct VuldoWeaponCombatBindingV01 {
  std::string ItemInstanceId;
  std::string ItemDefinitionId;
  VuldoFirstPersonFamilyV01 Family = VuldoFirstPersonFamilyV01::Unarmed;
  std::int32_t DamageMinimumInclusive = 0;
  std::int32_t DamageMaximumExclusive = 0;
  std::int32_t Quality = 0;
  std::optional<std::int32_t> CurrentCondition;
  std::optional<std::int32_t> MaximumCondition;

  bool operator==(const VuldoWeaponCombatBindingV01&) const = default;
};

namespace VuldoEquipmentCombatBindingV01 {
// Bare hands deal 1..8. A weapon must be a weapon or artifact of the weapon hand with both damage bounds,
// else "EQUIPPED_WEAPON_COMBAT_BINDING_INVALID"; the hand's instance must be in the inventory exactly once.
// Nothing in play calls it: an attack takes its range from the equipment rules
// (gameplay/combat/player_combat).
VuldoWeaponCombatBindingV01 Resolve(const VuldoItemRuntimeStateV01& items,
                                    const VuldoItemCatalogV01& catalog);
}  // namespace VuldoEquipmentCombatBindingV01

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
