// The RPG side of items: which items a class may equip, how equipping frees the shield and the second hand,
// the armour of the seven body regions, weapon and bare-hand damage, and an item's condition (wear, repair
// and the words the panels show).
//
// Artifacts are ids 128..143: 141..143 are used from the inventory and never equipped, 137..140 suit every
// class, and 128..136 are judged by the item type they count as (128..131 armour or shield, 132..136
// weapons). Refusals are codes; broken data fails in the registry's lookups.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/containers/ordered_map.h"
#include "base/ids/guid.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoEquipmentRuntimeV01 {

inline constexpr std::string_view BrokenItem = "BROKEN_ITEM";
inline constexpr std::string_view CategoryNotEquippable = "CATEGORY_NOT_EQUIPPABLE";
inline constexpr std::string_view ClassWeaponRestriction = "CLASS_WEAPON_RESTRICTION";
inline constexpr std::string_view ClassShieldRestriction = "CLASS_SHIELD_RESTRICTION";
inline constexpr std::string_view ClassArmorRestriction = "CLASS_ARMOR_RESTRICTION";
inline constexpr std::size_t RegionCount = 7;

using DamageRange = std::pair<std::int32_t, std::int32_t>;
// Region 0..6 to a defence bonus.
using RegionDefence = OrderedMap<std::int32_t, std::int32_t>;

// Decided by the one equipped, unbroken hand armour: none (2, 3), plate (3, 4), chain (2, 3), leather (1, 2).
DamageRange CalculateUnarmedDamageRange(std::span<const VuldoRpgItemStateV01> items);
// A weapon's quality shifts its range.
DamageRange CalculateWeaponDamageRange(const VuldoGlobalRpgRegistryV01& registry,
                                       const VuldoRpgItemStateV01& weapon, std::int32_t base_low,
                                       std::int32_t base_high);
// Shields 7..10 give 5..20; body armour 0..6 gives 45 of plate, 30 of chain, 15 of leather.
std::int32_t BaseArmorContribution(std::int32_t original_type, const std::optional<std::string>& material,
                                   bool shield);
// A quality raises it, to at most 45.
std::int32_t EffectiveArmorContribution(const VuldoGlobalRpgRegistryV01& registry,
                                        const VuldoRpgItemStateV01& item, std::int32_t base_contribution);

// `rejection` is empty unless refused.
bool CanEquip(const VuldoGlobalRpgRegistryV01& registry, const VuldoGlobalRpgStateV01& state,
              const VuldoRpgItemStateV01& item, std::string& rejection);
// Equips the item, first unequipping every shield and two-handed weapon when it is one of those, and adds it
// to the items, with its artifact identity, when it is not among them.
bool Equip(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& state,
           VuldoRpgItemStateV01& item, std::string& rejection);
std::array<std::int32_t, RegionCount> CalculateRegionalArmor(const VuldoGlobalRpgRegistryV01& registry,
                                                             std::span<const VuldoRpgItemStateV01> items,
                                                             const RegionDefence* ordinary_magic_defence,
                                                             const RegionDefence* special_artifact_defence);

VuldoRpgItemStateV01 CreateItemWithCondition(IdSource& ids, const std::string& item_id,
                                             std::uint16_t condition,
                                             std::optional<std::uint16_t> maximum_condition = std::nullopt);
// Wear by a hit of `incoming_damage`: half for an artifact, double when special; never below 0.
std::uint16_t ApplyConditionLoss(VuldoRpgItemStateV01& item, std::int32_t incoming_damage,
                                 std::int32_t material_index, bool artifact_half, bool special_double);
bool IsBroken(const VuldoRpgItemStateV01& item);
std::int32_t CalculateConditionAdjustedStats(const VuldoRpgItemStateV01& item, std::int32_t intact_value);
void RepairItem(VuldoRpgItemStateV01& item, std::uint16_t result_condition);
std::int32_t ConditionPercentage(const VuldoRpgItemStateV01& item);
// "Broken", "Useless", "Battered", "Worn", "Used", "Slightly Used", "Good" or "New/perfect".
std::string_view ConditionBand(const VuldoRpgItemStateV01& item);

}  // namespace vuldo::VuldoEquipmentRuntimeV01
