/*
 * Chooses a humanoid's armour, weapon and shield from the class tables, drawing from the caller's
 * generator. GenerateEquipment runs the steps in a fixed order: one material, the pieces, the
 * weapon id, the magic test and last a shield, which depends on the weapon's hands. Whether a step
 * draws depends on class, level and earlier results, so callers must carry on from the state left
 * behind rather than skip a set count. The class id has to be 0..17, as Generate ensures, because
 * it indexes the tables directly.
 */
#include <fmt/core.h>

#include "population/actors/humanoid_class_tables.h"
#include "population/actors/humanoid_combat_profile.h"

namespace vuldo::VuldoHumanoidCombatProfileGeneratorV01 {
namespace {

namespace tables = VuldoHumanoidClassTablesV01;

constexpr std::string_view ArmorAuthority =
    "SOURCE_ORDINARY_ARMOR_CONSTRUCTOR_EXACT_UNREACHABLE_MAGIC_BRANCH_PRESERVED";
constexpr std::string_view WeaponAuthority = "SOURCE_ORDINARY_FIXED_WEAPON_CONSTRUCTOR_EXACT";
constexpr std::string_view MagicalWeaponAuthority =
    "SOURCE_MAGICAL_FIXED_WEAPON_LEVEL20_EXACT_GLOBAL_UNIQUENESS_COLLISION_BOUNDED";
constexpr std::int32_t MagicChancePercent = 3;
constexpr std::int32_t MagicEffectRows = 14;

std::string EffectRow(std::int32_t row) { return fmt::format("SOURCE-WEAPON-EFFECT-ROW-{:02}", row); }

}  // namespace

std::int32_t SelectArmorMaterial(std::int32_t full_class_code, std::int32_t level, SourceRng& rng) {
  std::int32_t base = tables::Leather;
  std::int32_t upgrade = tables::Leather;
  // These are whole class codes, not ids: 14, 33, 230 and 77 belong to classes 14, 1, 6 and 13.
  // Other codes return leather without a draw.
  switch (full_class_code) {
    case 14:
    case 33:
    case 230:
    case 77:
      base = tables::Leather;
      upgrade = tables::Chain;
      break;
    case 16:
    case 17:
      base = tables::Chain;
      upgrade = tables::Plate;
      break;
    default:
      return tables::Leather;
  }
  const std::int32_t roll = NextBelow(rng, 100);
  // At level 3 the rolls 0..30 upgrade, 31 in 100; level 0 upgrades only on a roll of 0, and from
  // level 10 on every roll does.
  return level * 10 >= roll ? upgrade : base;
}

void AddOrdinaryArmor(std::vector<VuldoGeneratedHumanoidItemV01>& items, SourceRng& rng,
                      std::int32_t material_index, std::int32_t item_id, std::string_view family) {
  // The constructor's magic branch for armour is never taken, but its draw is.
  rng.NextUInt16();
  const std::string_view material = tables::ArmorMaterials[static_cast<std::size_t>(material_index)];
  VuldoGeneratedHumanoidItemV01 item;
  item.SourceSlotId = fmt::format("{}-{:02}", family, item_id);
  // Shields take the ARMOR prefix here too: shield 7 has slot SHIELD-07 but definition
  // VULDO-ITEM-ARMOR-PLATE-07-V01.
  item.ItemDefinitionId = fmt::format("VULDO-ITEM-ARMOR-{}-{:02}-V01", material, item_id);
  item.ItemFamily = family;
  item.OriginalItemId = item_id;
  item.MaterialIndex = material_index;
  item.Material = material;
  item.AuthorityStatus = ArmorAuthority;
  items.push_back(std::move(item));
}

std::int32_t SelectWeapon(std::int32_t original_class_id, SourceRng& rng) {
  // This fixed choice makes no draw, so the magic test comes one draw earlier than for a class
  // that picks.
  if (original_class_id == tables::LongBowClass) return tables::LongBow;
  const auto allowed = tables::AllowedWeaponIds[static_cast<std::size_t>(original_class_id)];
  // The 15 outcomes become 2..16, which leaves out ids 0, 1 and 17.
  if (allowed.empty()) return NextBelow(rng, 15) + 2;
  return allowed[static_cast<std::size_t>(NextBelow(rng, static_cast<std::int32_t>(allowed.size())))];
}

VuldoGeneratedHumanoidItemV01 OrdinaryWeapon(std::int32_t weapon_id) {
  VuldoGeneratedHumanoidItemV01 item;
  item.SourceSlotId = fmt::format("WEAPON-{:02}", weapon_id);
  item.ItemDefinitionId = tables::WeaponDefinitionIds[static_cast<std::size_t>(weapon_id)];
  item.ItemFamily = "WEAPON";
  item.OriginalItemId = weapon_id;
  item.AuthorityStatus = WeaponAuthority;
  return item;
}

VuldoGeneratedHumanoidItemV01 GenerateMagicalWeapon(SourceRng& rng, std::int32_t weapon_id) {
  VuldoGeneratedHumanoidItemV01 item = OrdinaryWeapon(weapon_id);
  item.Magical = true;
  item.AuthorityStatus = MagicalWeaponAuthority;
  // Of the ten values, 0..4 set a quality, 5..7 an effect and 8 or 9 both, with the quality drawn
  // first.
  const std::int32_t branch = NextBelow(rng, 10);
  if (branch >= 5 && branch <= 7) {
    item.MagicEffectId = EffectRow(NextBelow(rng, MagicEffectRows));
    return item;
  }
  const std::int32_t quality = NextBelow(rng, 99) + 1;
  std::size_t index = 0;
  // A quality of 60 passes 11 and 60 and stops at 76, so index 2, SILVER. The size test comes
  // first so that 98 and 99 do not read past the last threshold.
  while (index < tables::MagicQualityThresholds.size() && tables::MagicQualityThresholds[index] <= quality)
    ++index;
  item.QualityId = tables::MagicQualityNames[index];
  if (branch >= 8) item.MagicEffectId = EffectRow(NextBelow(rng, MagicEffectRows));
  return item;
}

VuldoHumanoidEquipmentV01 GenerateEquipment(std::int32_t original_class_id, std::int32_t full_class_code,
                                            std::int32_t level, SourceRng& rng) {
  const auto class_index = static_cast<std::size_t>(original_class_id);
  VuldoHumanoidEquipmentV01 equipment;
  if (tables::ClassArmorThresholds[class_index] != tables::NoArmorThreshold) {
    const std::int32_t material = SelectArmorMaterial(full_class_code, level, rng);
    for (const std::uint8_t piece : tables::ArmorPieceIds)
      AddOrdinaryArmor(equipment.Items, rng, material, piece, "ARMOR");
    // At level 12 the pieces come out as 0, 1, 2, 6, 3, 4, all of the one material drawn above.
    if (level >= 5) AddOrdinaryArmor(equipment.Items, rng, material, 3, "ARMOR");
    if (level >= 10) AddOrdinaryArmor(equipment.Items, rng, material, 4, "ARMOR");
    if (level >= 15) AddOrdinaryArmor(equipment.Items, rng, material, 5, "ARMOR");
  }

  const std::int32_t weapon = SelectWeapon(original_class_id, rng);
  // Drawn for ordinary weapons too; 0, 1 and 2 succeed.
  const bool magical = NextBelow(rng, 100) < MagicChancePercent;
  equipment.Items.push_back(magical ? GenerateMagicalWeapon(rng, weapon) : OrdinaryWeapon(weapon));

  const auto shields = tables::AllowedShieldIds[class_index];
  // A shield costs two draws, the index and the one AddOrdinaryArmor discards; without a shield
  // neither is made.
  if (tables::WeaponHands[static_cast<std::size_t>(weapon)] != 2 && !shields.empty()) {
    const std::int32_t index = NextBelow(rng, static_cast<std::int32_t>(shields.size()));
    AddOrdinaryArmor(equipment.Items, rng, tables::Plate, shields[static_cast<std::size_t>(index)], "SHIELD");
  }
  equipment.WeaponId = weapon;
  return equipment;
}

}  // namespace vuldo::VuldoHumanoidCombatProfileGeneratorV01
