// The classic rule data as immutable records: races, classes, spells and their effect slots, spell effects
// and their spellmaker subtypes, shields, magic item qualities and effect rows, artifacts, weapons and class
// equipment permissions.
//
// The rules registry (registry.h) reads them from the rule documents and validates the whole; a record checks
// nothing itself. The spellmaker builds effect slots and spell records of its own with the same types. Ids
// are the classic game's numbers; `StableId` is the text by which mods address races, classes, spells and
// artifacts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_set.h"
#include "rules/rpg/attributes.h"

namespace vuldo {

// How a spell reaches its target. A spell may hold any byte here, named or not.
enum class VuldoSpellTargetV01 : std::uint8_t {
  Caster = 0,
  Touch = 1,
  Ranged = 2,
  AreaCaster = 3,
  AreaRanged = 4,
  DestroySentinel = 255,
};
VULDO_ENUM(VuldoSpellTargetV01, Caster, Touch, Ranged, AreaCaster, AreaRanged, DestroySentinel)

// A spell's element. A spell may hold any byte here, named or not.
enum class VuldoSpellElementV01 : std::uint8_t {
  Fire = 0,
  Cold = 1,
  Poison = 2,
  Shock = 3,
  Magic = 4,
  None = 5,
};
VULDO_ENUM(VuldoSpellElementV01, Fire, Cold, Poison, Shock, Magic, None)

struct VuldoRaceDefinitionV01 {
  std::string StableId;
  // 0..7.
  std::int32_t OriginalId = 0;
  std::string OriginalName;
  // One encoded baseline per attribute for each sex variant (0 male, 1 female), keyed as the registry's
  // attribute names.
  std::vector<EncodedAttributeMap> VariantBaselines;

  bool operator==(const VuldoRaceDefinitionV01&) const = default;
};

struct VuldoClassDefinitionV01 {
  // Bit 0x20 of the class code marks a spellcasting class; the low five bits are the class number.
  static constexpr std::uint8_t SpellcasterBit = 0x20;

  std::string StableId;
  // 0..17.
  std::int32_t OriginalId = 0;
  std::string OriginalName;
  std::uint8_t FullClassCode = 0;
  std::uint8_t HitDie = 0;
  // The classic magicka formula selector; carried, no rule reads it.
  std::uint8_t MagickaDispatch = 0;
  std::uint16_t ExperienceThresholdSeed = 0;
  bool SpellCapable = false;

  bool operator==(const VuldoClassDefinitionV01&) const = default;
};

struct VuldoSpellEffectSlotV01 {
  // Effect ids from here on mark an empty slot.
  static constexpr std::uint8_t EmptyEffect = 25;

  // Slot number within the spell, 0..2.
  std::int32_t Slot = 0;
  std::uint8_t EffectId = 0xFF;
  std::uint8_t Subtype = 0;
  // A second selector that some effects use to pick a further subject; 0 where unused.
  std::uint8_t AuxiliarySelector = 0;
  // The six parameters; their meaning follows the subtype's formula.
  std::uint16_t P0 = 0;
  std::uint16_t P1 = 0;
  std::uint16_t P2 = 0;
  std::uint16_t P3 = 0;
  std::uint16_t P4 = 0;
  std::uint16_t P5 = 0;

  bool Active() const { return EffectId < EmptyEffect; }

  bool operator==(const VuldoSpellEffectSlotV01&) const = default;
};

struct VuldoSpellDefinitionV01 {
  std::string StableId;
  // 0..63 for a classic spell; custom spells use 0x80 + slot.
  std::uint8_t OriginalId = 0;
  std::string OriginalName;
  VuldoSpellTargetV01 Target = VuldoSpellTargetV01::Caster;
  VuldoSpellElementV01 Element = VuldoSpellElementV01::Fire;
  // The casting cost follows from it and the caster's level (rule_math.h).
  std::uint16_t StoredPointCost = 0;
  std::uint8_t BehaviorFlagsLow = 0;
  std::uint8_t BehaviorFlagsHigh = 0;
  // In document order; a classic spell has three.
  std::vector<VuldoSpellEffectSlotV01> Effects;

  bool operator==(const VuldoSpellDefinitionV01&) const = default;
};

struct VuldoSpellmakerSubtypeDefinitionV01 {
  // The minimum target of a subtype that has none.
  static constexpr std::uint16_t NoMinimumTarget = 65535;

  std::uint8_t OriginalId = 0;
  std::string OriginalName;
  // The spellmaker's formula profile, 1..17.
  std::uint8_t FormulaId = 0;
  // 0..4 as a spell target, or `NoMinimumTarget`; only the reach above it is priced.
  std::uint16_t MinimumTarget = NoMinimumTarget;
  std::uint16_t C0 = 0;
  std::uint16_t C1 = 0;
  std::uint16_t C2 = 0;
  std::int32_t DescriptionTemplateId = 0;

  bool operator==(const VuldoSpellmakerSubtypeDefinitionV01&) const = default;
};

struct VuldoEffectDefinitionV01 {
  std::string StableId;
  // 0..24.
  std::uint8_t OriginalId = 0;
  std::string OriginalName;
  // Carried, no rule reads it.
  std::int32_t SpellmakerDispatchRaw = 0;
  bool ElementSelectorRequired = false;
  // Ordered by id; in a loaded registry the subtype at position j has id j.
  std::vector<VuldoSpellmakerSubtypeDefinitionV01> Subtypes;

  bool operator==(const VuldoEffectDefinitionV01&) const = default;
};

struct VuldoShieldDefinitionV01 {
  std::string StableId;
  // The classic armour type by which items and class permissions name the shield.
  std::uint8_t OriginalType = 0;
  std::string OriginalName;
  // Added to each region the shield covers.
  std::int32_t DefenseContribution = 0;
  // Armour regions 0..6.
  OrderedSet<std::int32_t> CoveredRegions;

  bool operator==(const VuldoShieldDefinitionV01&) const = default;
};

struct VuldoMagicQualityDefinitionV01 {
  std::string StableId;
  // 0..7.
  std::uint8_t OriginalId = 0;
  std::string OriginalName;
  // Raises the armour value and the weapon damage of items of this quality.
  std::int32_t CombatModifier = 0;
  // An item's value becomes the low 16 bits of base value x this, shifted right by 2, at least 1.
  std::int32_t ValueMultiplierBeforeShift2 = 0;

  bool operator==(const VuldoMagicQualityDefinitionV01&) const = default;
};

// A magic item effect row. No game rule reads them; the magic proving ground casts the rows that name a
// spell.
struct VuldoMagicEffectRowDefinitionV01 {
  static constexpr const char* WeaponFamily = "WEAPON";
  static constexpr const char* AlternateFamily = "ALTERNATE";

  std::string Family;
  std::uint8_t Index = 0;
  std::uint8_t MinimumLevel = 0;
  std::uint16_t ValueAddition = 0;
  // The classic spell the item casts; absent for a secondary row.
  std::optional<std::uint8_t> DirectOriginalSpellId;
  // A secondary row's own index; absent for a row that casts a spell.
  std::optional<std::uint8_t> SecondaryRowIndex;

  bool operator==(const VuldoMagicEffectRowDefinitionV01&) const = default;
};

struct VuldoArtifactDefinitionV01 {
  // The only status under which an artifact may be acquired.
  static constexpr const char* ImplementedExact = "IMPLEMENTED_EXACT";

  // Quests name artifacts by it.
  std::string StableId;
  // The classic item number, 128..143.
  std::uint8_t ArtifactId = 0;
  std::string OriginalName;
  // The item type the artifact counts as for equipping.
  std::int32_t SemanticItemType = 0;
  // The spell of the same name, if any.
  std::optional<std::int32_t> OriginalSpellId;
  std::string AuthorityStatus;

  bool operator==(const VuldoArtifactDefinitionV01&) const = default;
};

struct VuldoWeaponDefinitionV01 {
  // 0..17.
  std::uint8_t OriginalId = 0;
  std::string OriginalName;
  // Carried, no rule reads it.
  std::uint8_t Hands = 0;

  bool operator==(const VuldoWeaponDefinitionV01&) const = default;
};

struct VuldoClassEquipmentPermissionV01 {
  std::int32_t ClassId = 0;
  OrderedSet<std::uint8_t> AllowedWeaponIds;
  // Every weapon, whatever `AllowedWeaponIds` holds.
  bool AllWeapons = false;
  // Shield types (`OriginalType`).
  OrderedSet<std::uint8_t> AllowedShieldIds;
  // Armour subtypes are 0 plate, 1 chain, 2 leather: this one or higher may be worn.
  std::uint8_t MinimumAllowedArmorSubtype = 0;
  // Refuses leather although it passes the minimum.
  bool KnightLeatherException = false;

  bool operator==(const VuldoClassEquipmentPermissionV01&) const = default;
};

}  // namespace vuldo
