// The names items are shown under: an item of the item state named from its definition (potion names, a
// quality word in front, a magic suffix behind), and the older naming of the character's RPG items from the
// rules registry, with the few messages built from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

namespace VuldoSourceItemPresentationV01 {

inline constexpr std::array<std::string_view, 15> ChargedEffectSuffixes0 = {
    "of Wizard's Fire", "of Shocking",    "of Curse",        "of Far Silence", "of Poison Dart",
    "of Fireball",      "of Ice Storm",   "of Lightning",    "of Pitfall",     "of Fire Storm",
    "of Life Steal",    "of Toxic Cloud", "of Paralyzation", "of Wildfire",    "of Free Action"};
inline constexpr std::array<std::string_view, 9> ChargedEffectSuffixes1 = {
    "of Stamina",    "of Sanctuary",  "of Shielding", "of Healing", "of Levitation",
    "of Force Bolt", "of Force Wall", "of Silence",   "of Passwall"};
inline constexpr std::array<std::string_view, 8> ChargedEffectSuffixes2 = {
    "of Light",   "of Wanderlight", "of Wizard Lock", "of Opening",
    "of Healing", "of Cure Poison", "of Heal True",   "of Purification"};
inline constexpr std::array<std::span<const std::string_view>, 3> ChargedEffectSuffixes = {
    ChargedEffectSuffixes0, ChargedEffectSuffixes1, ChargedEffectSuffixes2};
inline constexpr std::array<std::string_view, 8> ConstantEffectSuffixes = {
    "of Strength", "of Intelligence", "of Willpower",   "of Agility",
    "of Speed",    "of Endurance",    "of Personality", "of Luck"};
inline constexpr std::array<std::string_view, 14> WeaponEffectSuffixes = {
    "of Strength",  "of Shock Resistance", "of Will",         "of Agility",   "of Speed",
    "of Endurance", "of Fire Resistance",  "of Luck",         "of Lightning", "of Frost Resistance",
    "of Passwall",  "of Life Steal",       "of Paralyzation", "of Firestorm"};
inline constexpr std::array<std::string_view, 14> AlternateEffectSuffixes = {
    "of Strength",         "of Intelligence", "of Willpower",
    "of Agility",          "of Speed",        "of Endurance",
    "of Personality",      "of Luck",         "of Jumping",
    "of Levitation",       "of Passwall",     "of Invisibility",
    "of Spell Reflection", "of Regeneration"};
inline constexpr std::array<std::string_view, 15> PotionNames = {
    "Potion of Stamina",     "Potion of Strength",     "Potion of Healing",       "Potion of Restore Power",
    "Potion of Resist Fire", "Potion of Resist Cold",  "Potion of Resist Shock",  "Potion of Cure Disease",
    "Potion of Heal True",   "Potion of Levitation",   "Potion of Resist Poison", "Potion of Free Action",
    "Potion of Cure Poison", "Potion of Invisibility", "Potion of Purification"};
inline constexpr std::array<std::string_view, 8> MaterialNames = {
    "Iron", "Steel", "Silver", "Elven", "Dwarven", "Mithril", "Adamantium", "Ebony"};

bool HasMagicIdentity(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition);
bool IsIdentifiedMagic(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition);
std::string DisplayName(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition);
// The quality word in place of a leading material, or in front.
std::string ApplyKnownQuality(std::string_view source_name, std::string_view quality_id);
// "of Strength" and the like, or empty.
std::string MagicSuffix(std::string_view magic_effect_id);
// The first character in upper case and the rest in lower case.
std::string SourceCase(std::string_view text);
// The row number after `start`, up to the next hyphen.
std::optional<std::int32_t> TryRow(std::string_view identity, std::size_t start);
std::optional<std::string_view> TrySuffix(std::string_view identity, std::string_view prefix,
                                          std::span<const std::string_view> table);

}  // namespace VuldoSourceItemPresentationV01

// The naming of the character's RPG items, from the rules registry.
namespace VuldoRpgItemPresentationV01 {

std::string SourceItemDisplayName(const VuldoGlobalRpgRegistryV01& registry,
                                  const VuldoRpgItemStateV01& item);
// "*" for an equipped item, the name, then " current/maximum" and " Ch charges" when not 0.
std::string SourceItemLine(const VuldoGlobalRpgRegistryV01& registry, const VuldoRpgItemStateV01& item);
std::string_view SourceItemCategory(const VuldoRpgItemStateV01& item);
// "Hands" for a blank id or no character.
std::string SourceWeaponDisplayName(const VuldoGlobalRpgRegistryV01& registry,
                                    const VuldoGlobalRpgStateV01* rpg, std::string_view item_id);

struct VuldoEquipToggleResultV01 {
  // Empty when nothing happened.
  std::string Message;
  // The equipped weapon's item id after the toggle, when it changed; an empty id clears it.
  std::optional<std::string> EquippedWeaponId;

  bool operator==(const VuldoEquipToggleResultV01&) const = default;
};
// Equips or unequips the RPG item of the selected row (clamped); `equipped_weapon_id` is the player's wielded
// weapon.
VuldoEquipToggleResultV01 EquipOrUnequipSelectedItem(const VuldoGlobalRpgRegistryV01& registry,
                                                     VuldoGlobalRpgStateV01& rpg, std::int32_t selected_row,
                                                     std::string_view equipped_weapon_id);

// The item name of a "PICKED_UP:" status, or empty; `items` is null without a loaded game.
std::string ResolvePickedUpItemDisplayName(std::string_view status, const VuldoItemCatalogV01* catalog,
                                           const VuldoItemRuntimeStateV01* items);
std::string EnemyImpactMessageFor(std::string_view actor_display_name);

}  // namespace VuldoRpgItemPresentationV01
}  // namespace vuldo
