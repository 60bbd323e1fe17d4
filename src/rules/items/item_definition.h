// Item definitions: the immutable rules of one kind of item, and the catalog of a game session.
//
// The catalog is built once, when the item registry is loaded, and read-only afterwards. It indexes its
// definitions by id, so that every runtime that meets an item resolves its definition in one lookup, and it
// remembers a passed validation, so that the runtimes that validate it on construction pay once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/text/text_map.h"
#include "rules/items/item_family.h"

namespace vuldo {

// The one slot an item is worn or wielded in. Saves write it by name.
enum class VuldoEquipmentSlotV01 : std::int32_t {
  None = 0,
  WeaponHand = 1,
  Shield = 2,
  Head = 3,
  Torso = 4,
  Hands = 5,
  Legs = 6,
  Feet = 7,
  LeftPauldron = 8,
  RightPauldron = 9,
  Cloak = 10,
  Belt = 11,
  BraceletLeft = 12,
  BraceletRight = 13,
  RingLeft = 14,
  RingRight = 15,
  Amulet = 16,
  Torc = 17,
};
VULDO_ENUM(VuldoEquipmentSlotV01, None, WeaponHand, Shield, Head, Torso, Hands, Legs, Feet, LeftPauldron,
           RightPauldron, Cloak, Belt, BraceletLeft, BraceletRight, RingLeft, RingRight, Amulet, Torc)

struct VuldoItemDefinitionV01 {
  // Unique in the catalog, compared byte by byte ("VULDO-ITEM-GOLD-V01").
  std::string ItemDefinitionId;
  std::string OriginalRecordIdentity;
  // 0 armour or shield, 1 weapon, 2 constructed magic item, 3 potion or miscellaneous (gold and keys too).
  std::int32_t OriginalCategory = 0;
  // The classic id within the category; an artifact's artifact id; a weapon's classic weapon id.
  std::int32_t OriginalItemId = 0;
  // Never blank.
  std::string SourceName;
  VuldoItemFamilyV01 Family = VuldoItemFamilyV01::Weapon;
  // For artifact weapons, the decimal classic weapon id the artifact fights as.
  std::string Subtype;
  // Material or armour class: "plate", "chain" or "leather" for armour, any letter case.
  std::string Material;
  VuldoEquipmentSlotV01 EquipmentSlot = VuldoEquipmentSlotV01::None;
  // Above 1 is two-handed.
  std::int32_t Hands = 0;
  // Decimal class and race ids; an empty allowed list allows everyone.
  std::vector<std::string> AllowedClassIds;
  std::vector<std::string> ForbiddenClassIds;
  std::vector<std::string> AllowedRaceIds;
  std::vector<std::string> ForbiddenRaceIds;
  // Units of 1/256.
  std::optional<std::int32_t> WeightRaw;
  std::optional<std::int32_t> Value;
  std::optional<std::int32_t> MinimumGenerationLevel;
  std::optional<std::int32_t> ConditionMaximum;
  // "ARTIFACT_RUNTIME" marks artifacts.
  std::string CurrentConditionRule;
  std::optional<std::int32_t> MaximumCharges;
  bool Stackable = false;
  std::int32_t MaximumQuantity = 1;
  std::string WorldSpriteId;
  std::string InventorySpriteId;
  std::string PaletteId;
  std::optional<std::int32_t> TransparencyIndex;
  std::string CombatReferenceId;
  std::string StatReferenceId;
  std::optional<std::int32_t> DamageMinimum;
  std::optional<std::int32_t> DamageMaximum;
  std::optional<std::int32_t> CombatQuality;
  std::string MagicQualityReferenceId;
  // The record's provenance notes joined with " | ".
  std::string SourceProvenance;
  std::vector<std::string> UnresolvedAuthority;

  static constexpr std::string_view ArtifactConditionRule = "ARTIFACT_RUNTIME";

  bool IsEquippable() const { return EquipmentSlot != VuldoEquipmentSlotV01::None; }

  bool operator==(const VuldoItemDefinitionV01&) const = default;
};

class VuldoItemCatalogV01 {
 public:
  static constexpr std::string_view DefaultRegistryId = "VULDO_ITEM_DEFINITION_REGISTRY_V01";

  VuldoItemCatalogV01() = default;
  // Keeps the definitions in the given order. A repeated id keeps the first one in the index; `Validate`
  // refuses such a catalog.
  explicit VuldoItemCatalogV01(std::vector<VuldoItemDefinitionV01> definitions,
                               std::string registry_id = std::string(DefaultRegistryId));

  const std::string& RegistryId() const { return registry_id_; }
  // In registry order.
  const std::vector<VuldoItemDefinitionV01>& Definitions() const { return definitions_; }

  // A new map from definition id to definition, in registry order.
  OrderedMap<std::string, const VuldoItemDefinitionV01*> ById() const;
  // The definition of exactly that id, or null.
  const VuldoItemDefinitionV01* Find(std::string_view id) const;
  // The definition of exactly that id; an unknown id is the invalid-operation error "Unknown item definition:
  // " followed by the id.
  const VuldoItemDefinitionV01& Require(std::string_view id) const;

  // Refuses an empty catalog, blank ids or names, repeated ids, inconsistent stack rules, weapons and
  // artifact weapons without a damage range whose maximum exceeds its minimum, and two definitions of one
  // original item, as invalid-operation errors with the rule's sentence. A catalog that passed once passes
  // again without being checked.
  void Validate() const;

 private:
  std::string registry_id_ = std::string(DefaultRegistryId);
  std::vector<VuldoItemDefinitionV01> definitions_;
  TextMap<std::size_t> index_;
  mutable bool validated_ = false;
};

}  // namespace vuldo
