/*
 * Decides whether a character's class may equip an item, changes the equipped flags, and derives
 * damage ranges, regional armour and wear from item state. CanEquip only judges; Equip calls it
 * first and alters the character's state only when it agrees. The armour and unarmed calculations
 * then count just the items that are equipped and not broken. Condition loss and repair write to
 * the item itself, and the percentage and its wording are worked out from the stored condition on
 * demand.
 */
#include "rules/rpg/equipment.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo::VuldoEquipmentRuntimeV01 {
namespace {

constexpr std::uint8_t kHandArmorType = 1;
// Indexed by material index: the percentage of incoming damage that wears the item, before halving
// or doubling.
constexpr std::array<std::int32_t, 8> kWearFactors = {20, 15, 10, 10, 8, 8, 5, 3};
// Inclusive upper limits in percent, in ascending order. There is one word more than there are
// limits, and the last word covers everything above 91.
constexpr std::array<std::int32_t, 7> kBandBounds = {1, 5, 15, 40, 60, 75, 91};
constexpr std::array<std::string_view, 8> kBandWords = {"Broken", "Useless",       "Battered", "Worn",
                                                        "Used",   "Slightly Used", "Good",     "New/perfect"};

// Exactly one record must exist for the class. The scan goes on after a match so that a second
// record is an error instead of being silently ignored.
const VuldoClassEquipmentPermissionV01& Permission(const VuldoGlobalRpgRegistryV01& registry,
                                                   std::int32_t class_id) {
  const VuldoClassEquipmentPermissionV01* found = nullptr;
  for (const auto& permission : registry.ClassEquipmentPermissions) {
    if (permission.ClassId != class_id) continue;
    RequireOperation(found == nullptr, "CLASS_EQUIPMENT_PERMISSION_AMBIGUOUS:{}", class_id);
    found = &permission;
  }
  RequireOperation(found != nullptr, "CLASS_EQUIPMENT_PERMISSION_NOT_FOUND:{}", class_id);
  return *found;
}

// Null when no shield has the type; CanEquip uses that to tell an artifact shield from artifact
// armour.
const VuldoShieldDefinitionV01* FindShield(const VuldoGlobalRpgRegistryV01& registry, std::int32_t type) {
  for (const auto& shield : registry.Shields)
    if (shield.OriginalType == type) return &shield;
  return nullptr;
}

// Both conditions are needed: body armour shares the category but has no shield type.
bool IsShield(const VuldoRpgItemStateV01& item) {
  return item.OriginalCategory == VuldoRpgItemCategoryV01::ArmorShield && item.ShieldType.has_value();
}

bool IsTwoHandedWeapon(const VuldoRpgItemStateV01& item) {
  return item.OriginalCategory == VuldoRpgItemCategoryV01::Weapon && item.Hands == 2;
}

// Returns false so that a caller can set the code and refuse in one statement.
bool Refuse(std::string& rejection, std::string_view code) {
  rejection = std::string(code);
  return false;
}

// The common test for whether an item counts in the armour and unarmed calculations.
bool Considered(const VuldoRpgItemStateV01& item) { return item.Equipped && !item.Broken(); }

// Sums wrap as signed 16-bit numbers: 32767 + 1 becomes -32768.
std::int32_t Add16(std::int32_t a, std::int32_t b) { return static_cast<std::int16_t>(a + b); }

}  // namespace

DamageRange CalculateUnarmedDamageRange(std::span<const VuldoRpgItemStateV01> items) {
  const auto hand = std::find_if(items.begin(), items.end(), [](const auto& item) {
    return Considered(item) && item.OriginalCategory == VuldoRpgItemCategoryV01::ArmorShield &&
           item.OriginalTypeId == kHandArmorType;
  });
  // The bare-handed range, which chain also gives below.
  if (hand == items.end()) return {2, 3};
  RequireOperation(hand->ArmorSubtype <= 2, "UNSUPPORTED_HAND_ARMOR_SUBTYPE");
  // Flipping the two low bits turns plate 0 into 3..4, chain 1 into 2..3 and leather 2 into 1..2.
  // A subtype of 3 would give 0, hence the check before it.
  const std::int32_t low = hand->ArmorSubtype ^ 3;
  return {low, low + 1};
}

DamageRange CalculateWeaponDamageRange(const VuldoGlobalRpgRegistryV01& registry,
                                       const VuldoRpgItemStateV01& weapon, std::int32_t base_low,
                                       std::int32_t base_high) {
  // Only a weapon with an explicit quality is adjusted; anything else keeps the base range.
  if (weapon.OriginalCategory != VuldoRpgItemCategoryV01::Weapon || !weapon.ExplicitQualityId)
    return {base_low, base_high};
  const std::uint8_t quality = *weapon.ExplicitQualityId;
  // Quality 0 lowers only the upper end, so 1..8 becomes 1..6. It and 255 are settled before the
  // registry is asked.
  if (quality == 0) return {base_low, static_cast<std::uint8_t>(base_high - 2)};
  if (quality == 255) return {base_low, base_high};
  // Whole division drops the remainder: a modifier of 10 or 12 adds 2 to both ends, turning 1..8
  // into 3..10.
  const std::int32_t m = registry.Quality(quality).CombatModifier / 5;
  return {static_cast<std::uint8_t>(base_low + m), static_cast<std::uint8_t>(base_high + m)};
}

std::int32_t BaseArmorContribution(std::int32_t original_type, const std::optional<std::string>& material,
                                   bool shield) {
  if (shield) {
    RequireInRange(original_type >= 7 && original_type <= 10, "originalType",
                   "Original Vuldo shield type must be 7..10.");
    // Types 7, 8, 9 and 10 give 5, 10, 15 and 20.
    return original_type * 5 - 30;
  }
  RequireInRange(original_type >= 0 && original_type <= 6, "originalType",
                 "Original Vuldo armor type must be 0..6.");
  // Letter case does not matter. A missing material becomes empty text and is refused like an
  // unknown one.
  const std::string name = ToUpper(material.value_or(""));
  if (name == "PLATE") return 45;
  if (name == "CHAIN") return 30;
  if (name == "LEATHER") return 15;
  RequireArgument(false, "material", "Original Vuldo armor material must be plate, chain, or leather.");
  return 0;
}

std::int32_t EffectiveArmorContribution(const VuldoGlobalRpgRegistryV01& registry,
                                        const VuldoRpgItemStateV01& item, std::int32_t base_contribution) {
  // The limit of 45, the value of plain plate, applies only to items with an explicit quality: 40
  // with a modifier of 10 gives 45, not 50.
  if (!item.ExplicitQualityId) return base_contribution;
  return std::min(45, base_contribution + registry.Quality(*item.ExplicitQualityId).CombatModifier);
}

// Changes nothing but `rejection`, which is empty on success. The class permission is looked up
// before the item's kind, so a class without a record fails even for items that every class may
// use.
bool CanEquip(const VuldoGlobalRpgRegistryV01& registry, const VuldoGlobalRpgStateV01& state,
              const VuldoRpgItemStateV01& item, std::string& rejection) {
  rejection.clear();
  if (item.Broken()) return Refuse(rejection, BrokenItem);
  const VuldoClassEquipmentPermissionV01& permission = Permission(registry, state.ClassId);

  std::optional<std::int32_t> artifact;
  // An explicit artifact id goes first. Without one, a constructed magic item is an artifact if
  // its type is 128..143, and otherwise open to every class.
  if (item.ArtifactId) {
    artifact = *item.ArtifactId;
  } else if (item.OriginalCategory == VuldoRpgItemCategoryV01::ConstructedMagicItem) {
    if (item.OriginalTypeId < 128 || item.OriginalTypeId > 143) return true;
    artifact = item.OriginalTypeId;
  }

  enum class Kind { Weapon, Shield, Armor, Miscellaneous, MagicItem } kind;
  std::int32_t type_id = item.OriginalTypeId;
  std::int32_t armor_subtype = item.ArmorSubtype;
  // Splits the artifact numbers: 128..131 are armour or shields, 132..136 weapons, 137..140 open
  // to every class, and 141..143 cannot be equipped. An artifact id outside the range is judged by
  // the item's category instead.
  if (artifact && *artifact >= 128 && *artifact <= 143) {
    if (*artifact >= 141) return Refuse(rejection, CategoryNotEquippable);
    if (*artifact >= 137) return true;
    const std::int32_t semantic = registry.Artifact(*artifact).SemanticItemType;
    // The type is compared below as a byte, so a larger value must fail here and not be cut to
    // another type's number.
    Require(semantic >= 0 && semantic <= 255, ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
    type_id = semantic;
    if (*artifact <= 131) {
      // Artifact armour counts as plate whatever the item says, so a class whose minimum subtype
      // is 1 or 2 is refused.
      armor_subtype = 0;
      kind = FindShield(registry, type_id) != nullptr ? Kind::Shield : Kind::Armor;
    } else {
      kind = Kind::Weapon;
    }
  } else {
    switch (item.OriginalCategory) {
      case VuldoRpgItemCategoryV01::Weapon:
        kind = Kind::Weapon;
        break;
      case VuldoRpgItemCategoryV01::ArmorShield:
        kind = item.ShieldType ? Kind::Shield : Kind::Armor;
        break;
      case VuldoRpgItemCategoryV01::PotionOrMiscellaneous:
        kind = Kind::Miscellaneous;
        break;
      default:
        kind = Kind::MagicItem;
        break;
    }
  }
  const auto id = static_cast<std::uint8_t>(type_id);
  switch (kind) {
    case Kind::Weapon:
      if (permission.AllWeapons || permission.AllowedWeaponIds.contains(id)) return true;
      return Refuse(rejection, ClassWeaponRestriction);
    case Kind::Shield:
      if (permission.AllowedShieldIds.contains(id)) return true;
      return Refuse(rejection, ClassShieldRestriction);
    case Kind::Miscellaneous:
      return Refuse(rejection, CategoryNotEquippable);
    case Kind::Armor:
      // With a minimum of 1, chain and leather pass and plate is refused; the exception then takes
      // leather away as well.
      if (armor_subtype < permission.MinimumAllowedArmorSubtype ||
          (permission.KnightLeatherException && armor_subtype == 2))
        return Refuse(rejection, ClassArmorRestriction);
      return true;
    case Kind::MagicItem:
      return true;
  }
  return true;
}

// A refused item leaves the state untouched. For an item already carried, pass the entry in
// `state.Items` itself, since the flag is set on the object given and no copy is written back.
bool Equip(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& state,
           VuldoRpgItemStateV01& item, std::string& rejection) {
  if (!CanEquip(registry, state, item, rejection)) return false;
  const bool carried = std::any_of(state.Items.begin(), state.Items.end(), [&](const auto& held) {
    return held.StableInstanceId == item.StableInstanceId;
  });
  // Shields and two-handed weapons exclude one another and their own kind, so either one takes off
  // every equipped item of both sorts.
  if (IsShield(item) || IsTwoHandedWeapon(item)) {
    for (auto& held : state.Items)
      if (held.Equipped && (IsShield(held) || IsTwoHandedWeapon(held))) held.Equipped = false;
  }
  // Set after the loop, which may just have cleared this same entry, and before the item is copied
  // into the state.
  item.Equipped = true;
  if (!carried) {
    // An artifact joins the state's artifact identities with its item.
    if (item.ArtifactId) state.ArtifactIdentities.insert(*item.ArtifactId);
    state.Items.push_back(item);
  }
  return true;
}

// Adds up per region: worn pieces first, then one shield over the regions it covers, then the
// bonuses common to all regions. The limit of 45 holds for single contributions with a quality,
// not for the sum.
std::array<std::int32_t, RegionCount> CalculateRegionalArmor(const VuldoGlobalRpgRegistryV01& registry,
                                                             std::span<const VuldoRpgItemStateV01> items,
                                                             const RegionDefence* ordinary_magic_defence,
                                                             const RegionDefence* special_artifact_defence) {
  std::array<std::int32_t, RegionCount> armor{};
  for (const auto& item : items) {
    if (!Considered(item) || item.ArmorRegion < 0 || item.ArmorRegion > 6) continue;
    auto& region = armor[static_cast<std::size_t>(item.ArmorRegion)];
    region = Add16(region, EffectiveArmorContribution(registry, item, item.ArmorContribution));
  }
  // Only the first usable shield in item order counts.
  const auto shield = std::find_if(items.begin(), items.end(), [](const auto& item) {
    return Considered(item) && item.ShieldType && *item.ShieldType >= 7 && *item.ShieldType <= 10;
  });
  if (shield != items.end()) {
    const VuldoShieldDefinitionV01* definition = FindShield(registry, *shield->ShieldType);
    RequireOperation(definition != nullptr, "SHIELD_DEFINITION_NOT_FOUND:{}", *shield->ShieldType);
    // A contribution stored on the item replaces the registry's; zero means that the item has none
    // of its own.
    const std::int32_t base =
        shield->ArmorContribution != 0 ? shield->ArmorContribution : definition->DefenseContribution;
    const std::int32_t contribution = EffectiveArmorContribution(registry, *shield, base);
    for (const std::int32_t region : definition->CoveredRegions)
      if (region >= 0 && region <= 6)
        armor[static_cast<std::size_t>(region)] =
            Add16(armor[static_cast<std::size_t>(region)], contribution);
  }
  std::int32_t common = 0;
  // Only the first worn item of each type 0..3 counts, so two of type 1 do not add up, while one
  // of type 1 and one of type 2 do. Artifacts are left to the next loop.
  for (std::uint8_t type = 0; type <= 3; ++type) {
    const auto magic = std::find_if(items.begin(), items.end(), [&](const auto& item) {
      return Considered(item) && item.OriginalCategory == VuldoRpgItemCategoryV01::ConstructedMagicItem &&
             item.OriginalTypeId == type && !item.ArtifactId;
    });
    // The low byte is read as signed, so 251 lowers armour by 5.
    if (magic != items.end()) common = Add16(common, static_cast<std::int8_t>(magic->ArmorContribution));
  }
  std::int32_t artifacts = 0;
  for (const auto& item : items) {
    if (!Considered(item) || !item.ArtifactId) continue;
    // Artifact 133 gives a fixed 15, whereas 138..140 bring the item's own signed byte.
    if (*item.ArtifactId == 133) artifacts = Add16(artifacts, 15);
    if (*item.ArtifactId >= 138 && *item.ArtifactId <= 140)
      artifacts = Add16(artifacts, static_cast<std::int8_t>(item.ArmorContribution));
  }
  const auto bonus = [](const RegionDefence* map, std::int32_t region) {
    // A missing map and a region absent from it both add nothing, so callers may pass null.
    if (map == nullptr) return 0;
    const auto it = map->find(region);
    return it == map->end() ? 0 : it->second;
  };
  for (std::int32_t region = 0; region < static_cast<std::int32_t>(RegionCount); ++region) {
    auto& value = armor[static_cast<std::size_t>(region)];
    value = Add16(value, common);
    value = Add16(value, bonus(ordinary_magic_defence, region));
    value = Add16(value, bonus(special_artifact_defence, region));
    value = Add16(value, artifacts);
  }
  return armor;
}

VuldoRpgItemStateV01 CreateItemWithCondition(IdSource& ids, const std::string& item_id,
                                             std::uint16_t condition,
                                             std::optional<std::uint16_t> maximum_condition) {
  VuldoRpgItemStateV01 item;
  item.StableInstanceId = ids.NewId().ToHex();
  item.ItemId = item_id;
  item.CurrentCondition = condition;
  // Without a given maximum the item starts at full condition. A given one is stored as it is, not
  // compared with the starting condition.
  item.MaximumCondition = maximum_condition.value_or(condition);
  return item;
}

std::uint16_t ApplyConditionLoss(VuldoRpgItemStateV01& item, std::int32_t incoming_damage,
                                 std::int32_t material_index, bool artifact_half, bool special_double) {
  RequireInRange(material_index >= 0 && material_index <= 7, "materialIndex");
  // The 50 rounds to the nearest hundredth part, and the sum is kept to its low 16 bits. Damage 30
  // at factor 20 gives 650.
  const std::uint32_t worn = static_cast<std::uint16_t>(
      static_cast<std::uint32_t>(incoming_damage) * kWearFactors[material_index] + 50);
  // Division comes before doubling, so the fraction is lost first: 650 gives a loss of 6, halved
  // 3, doubled 12, and with both flags 6.
  const std::uint32_t loss = worn / (artifact_half ? 200 : 100) * (special_double ? 2 : 1);
  auto condition = static_cast<std::uint16_t>(item.CurrentCondition - loss);
  // A loss greater than the condition wraps to a high number, which this turns into 0: 3 less 6 is
  // 65533. Real conditions must therefore stay at or below 50000.
  if (condition > 50000) condition = 0;
  item.CurrentCondition = condition;
  return condition;
}

bool IsBroken(const VuldoRpgItemStateV01& item) { return item.Broken(); }

// Wear does not lower a value by degrees: it stays whole until the item is broken, then drops to
// 0.
std::int32_t CalculateConditionAdjustedStats(const VuldoRpgItemStateV01& item, std::int32_t intact_value) {
  return item.Broken() ? 0 : intact_value;
}

void RepairItem(VuldoRpgItemStateV01& item, std::uint16_t result_condition) {
  // Sets the condition and does not add to it, so a result below the current condition lowers it.
  item.CurrentCondition = std::min(result_condition, item.MaximumCondition);
}

std::int32_t ConditionPercentage(const VuldoRpgItemStateV01& item) {
  // Avoids dividing by zero; such an item also falls into the lowest band.
  if (item.MaximumCondition == 0) return 0;
  // Rounded down, so 199 of 200 is 99.
  return item.CurrentCondition * 100 / item.MaximumCondition;
}

// Takes the first limit not exceeded: 300 of 2000 is 15 percent, "Battered", and 16 percent is
// "Worn". The word follows the percentage alone, so an item at 1 percent reads "Broken" whatever
// its Broken() says.
std::string_view ConditionBand(const VuldoRpgItemStateV01& item) {
  const std::int32_t percent = ConditionPercentage(item);
  for (std::size_t i = 0; i < kBandBounds.size(); ++i)
    if (percent <= kBandBounds[i]) return kBandWords[i];
  return kBandWords.back();
}

}  // namespace vuldo::VuldoEquipmentRuntimeV01
