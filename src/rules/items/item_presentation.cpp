/*
 * Builds the item names and short messages a player reads, from two separate models of an item. In
 * the first namespace DisplayName joins a quality word, the definition's name and a suffix that
 * MagicSuffix looks up by the numbers inside the effect id. In the second, SourceItemDisplayName
 * names an RPG item from registry tables, and the line, weapon and equip functions build on it.
 * ResolvePickedUpItemDisplayName links the two by calling DisplayName for a carried item. Apart
 * from EquipOrUnequipSelectedItem, which changes the RPG state it is given, the functions here
 * just read their arguments.
 */
#include "rules/items/item_presentation.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "rules/rpg/equipment.h"

namespace vuldo {

namespace VuldoSourceItemPresentationV01 {

namespace {

constexpr std::string_view kChargedPrefix = "SOURCE-MAGIC-FAMILY-";

// Gives the offset just past the row number: the next hyphen, or the end of the id when the row
// comes last.
std::size_t RowEnd(std::string_view identity, std::size_t start) {
  const auto end = identity.find('-', start);
  return end == std::string_view::npos ? identity.size() : end;
}

}  // namespace

// The family alone is enough, so a magical or charged item counts as magic even with a blank
// effect id.
bool HasMagicIdentity(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition) {
  return !IsBlank(item.MagicEffectId) || definition.Family == VuldoItemFamilyV01::MagicalItem ||
         definition.Family == VuldoItemFamilyV01::ChargedItem;
}

bool IsIdentifiedMagic(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition) {
  return item.Identified && HasMagicIdentity(item, definition);
}

std::string SourceCase(std::string_view text) {
  if (text.empty()) return {};
  return ToUpper(text.substr(0, 1)) + ToLower(text.substr(1));
}

// A leading material is replaced, so "Iron Dagger" with quality "EBONY" becomes "Ebony Dagger". A
// name that opens with no known material keeps all its words and gets the quality in front.
std::string ApplyKnownQuality(std::string_view source_name, std::string_view quality_id) {
  if (IsBlank(quality_id)) return std::string(source_name);
  const std::string word = SourceCase(quality_id);
  for (const auto material : MaterialNames) {
    // The material must be a whole word followed by more text: "Ironwood Staff" is not cut. The
    // size test comes first because it also keeps the index of the space inside the name.
    if (source_name.size() > material.size() && StartsWithIgnoreCase(source_name, material) &&
        source_name[material.size()] == ' ')
      return word + " " + std::string(source_name.substr(material.size() + 1));
  }
  return word + " " + std::string(source_name);
}

std::optional<std::int32_t> TryRow(std::string_view identity, std::size_t start) {
  // substr throws when its start lies past the end, so that case is turned into "no row" here. A
  // start equal to the size is allowed and hands the parser an empty text.
  if (start > identity.size()) return std::nullopt;
  return TryParseInteger<std::int32_t>(identity.substr(start, RowEnd(identity, start) - start));
}

// The table index is the row written after the prefix: "SOURCE-WEAPON-EFFECT-ROW-3" with the
// weapon table gives "of Agility". A row outside the table gives none, not an error.
std::optional<std::string_view> TrySuffix(std::string_view identity, std::string_view prefix,
                                          std::span<const std::string_view> table) {
  if (!StartsWithIgnoreCase(identity, prefix)) return std::nullopt;
  const auto row = TryRow(identity, prefix.size());
  if (!row || *row < 0 || *row >= static_cast<std::int32_t>(table.size())) return std::nullopt;
  return table[static_cast<std::size_t>(*row)];
}

// Charged ids carry two numbers, a family that picks the table and a row within it:
// "SOURCE-MAGIC-FAMILY-1-ROW-3" gives "of Healing". The other kinds carry a row alone and go
// through TrySuffix. An id that cannot be resolved ends as an empty string, which DisplayName
// takes as "no suffix".
std::string MagicSuffix(std::string_view identity) {
  if (StartsWithIgnoreCase(identity, kChargedPrefix)) {
    const std::string upper = ToUpper(identity);
    const auto row_at = upper.find("-ROW-", kChargedPrefix.size());
    // When "-ROW-" follows the prefix directly there is no family number between them to parse.
    if (row_at == std::string::npos || row_at == kChargedPrefix.size()) return {};
    const auto family =
        TryParseInteger<std::int32_t>(identity.substr(kChargedPrefix.size(), row_at - kChargedPrefix.size()));
    // 5 is the length of "-ROW-". TryRow stops at the next hyphen, so a trailing part such as
    // "-EFFECT-12" does not disturb the row.
    const auto row = TryRow(identity, row_at + 5);
    if (!family || *family < 0 || *family > 2 || !row) return {};
    const auto table = ChargedEffectSuffixes[static_cast<std::size_t>(*family)];
    // The three tables differ in length (15, 9 and 8), so the row is checked against the chosen
    // one: row 9 exists in family 0 but not in family 1.
    if (*row < 0 || *row >= static_cast<std::int32_t>(table.size())) return {};
    return std::string(table[static_cast<std::size_t>(*row)]);
  }
  for (const auto& [prefix, table] : {std::pair<std::string_view, std::span<const std::string_view>>{
                                          "SOURCE-CONSTANT-EFFECT-", ConstantEffectSuffixes},
                                      {"SOURCE-WEAPON-EFFECT-ROW-", WeaponEffectSuffixes},
                                      {"SOURCE-ALTERNATE-EFFECT-ROW-", AlternateEffectSuffixes}}) {
    if (const auto suffix = TrySuffix(identity, prefix, table)) return std::string(*suffix);
  }
  return {};
}

std::string DisplayName(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition) {
  // A potion with a number from 0 to 14 is named by its table entry alone, whether identified or
  // not, and without quality word or suffix. Other potion numbers fall through to the general
  // naming.
  if (definition.Family == VuldoItemFamilyV01::Potion && definition.OriginalItemId >= 0 &&
      definition.OriginalItemId < static_cast<std::int32_t>(PotionNames.size()))
    return std::string(PotionNames[static_cast<std::size_t>(definition.OriginalItemId)]);
  std::string name = ApplyKnownQuality(definition.SourceName, item.QualityId);
  // The quality word shows on unidentified items too; what identification reveals is the suffix.
  if (!item.Identified || IsBlank(item.MagicEffectId)) return name;
  const std::string suffix = MagicSuffix(item.MagicEffectId);
  if (!suffix.empty()) name += " " + suffix;
  return name;
}

}  // namespace VuldoSourceItemPresentationV01

namespace VuldoRpgItemPresentationV01 {

// The checks run from the most specific to the most general: artifact, weapon, shield, then
// category. An artifact id the registry does not hold falls through, so the item is still named by
// its kind.
std::string SourceItemDisplayName(const VuldoGlobalRpgRegistryV01& registry,
                                  const VuldoRpgItemStateV01& item) {
  if (item.ArtifactId) {
    for (const auto& artifact : registry.Artifacts) {
      if (artifact.ArtifactId == *item.ArtifactId) return artifact.OriginalName;
    }
  }
  if (item.OriginalCategory == VuldoRpgItemCategoryV01::Weapon) {
    for (const auto& weapon : registry.Weapons) {
      // An entry with an empty name is passed over, which lets the search end in the plain
      // "Weapon".
      if (weapon.OriginalId == item.OriginalTypeId && !weapon.OriginalName.empty())
        return weapon.OriginalName;
    }
    return "Weapon";
  }
  if (item.ShieldType) {
    for (const auto& shield : registry.Shields) {
      if (shield.OriginalType == *item.ShieldType) return shield.OriginalName;
    }
    return "Shield";
  }
  switch (item.OriginalCategory) {
    case VuldoRpgItemCategoryV01::PotionOrMiscellaneous:
      return "Potion";
    case VuldoRpgItemCategoryV01::ArmorShield:
      if (item.ExplicitQualityId) {
        for (const auto& quality : registry.Qualities) {
          if (quality.OriginalId == *item.ExplicitQualityId) return quality.OriginalName + " Armor";
        }
      }
      return "Armor";
    default:
      return "Item";
  }
}

// An unequipped item gets a space where the star would be, so names start in the same column. The
// maximum decides whether condition is shown, so a broken item still reads "0/60".
std::string SourceItemLine(const VuldoGlobalRpgRegistryV01& registry, const VuldoRpgItemStateV01& item) {
  std::string line = item.Equipped ? "*" : " ";
  line += SourceItemDisplayName(registry, item);
  if (item.MaximumCondition != 0) line += fmt::format(" {}/{}", item.CurrentCondition, item.MaximumCondition);
  if (item.Charges != 0) line += fmt::format(" Ch {}", item.Charges);
  return line;
}

std::string_view SourceItemCategory(const VuldoRpgItemStateV01& item) {
  switch (item.OriginalCategory) {
    case VuldoRpgItemCategoryV01::ArmorShield:
      return item.ShieldType ? "Shield" : "Armor";
    case VuldoRpgItemCategoryV01::Weapon:
      return item.Hands >= 2 ? "Heavy Weapon" : "Light Weapon";
    case VuldoRpgItemCategoryV01::PotionOrMiscellaneous:
      return "Potion";
    default:
      return "Item";
  }
}

// Compares with ItemId, which instances of the same definition share after a projection, so the
// first match in list order supplies the name.
std::string SourceWeaponDisplayName(const VuldoGlobalRpgRegistryV01& registry,
                                    const VuldoGlobalRpgStateV01* rpg, std::string_view item_id) {
  if (IsBlank(item_id) || rpg == nullptr) return "Hands";
  for (const auto& item : rpg->Items) {
    if (item.ItemId == item_id) return SourceItemDisplayName(registry, item);
  }
  return "Weapon";
}

// Toggles one item and reports the outcome without touching the player's wielded weapon id itself.
// The caller applies EquippedWeaponId: unset means keep the id, empty means clear it, and a value
// means wield that instance.
VuldoEquipToggleResultV01 EquipOrUnequipSelectedItem(const VuldoGlobalRpgRegistryV01& registry,
                                                     VuldoGlobalRpgStateV01& rpg, std::int32_t selected_row,
                                                     std::string_view equipped_weapon_id) {
  // Must come before the clamp, whose upper bound would be -1 for an empty list. With three items,
  // row 9 selects index 2.
  if (rpg.Items.empty()) return {};
  const auto index =
      static_cast<std::size_t>(std::clamp(selected_row, 0, static_cast<std::int32_t>(rpg.Items.size()) - 1));
  auto& item = rpg.Items[index];
  const std::string name = SourceItemDisplayName(registry, item);
  VuldoEquipToggleResultV01 result;
  if (item.Equipped) {
    item.Equipped = false;
    // The wielded id may be held as an instance id or as an item id, so both are compared.
    // Unequipping something else leaves the result's id unset.
    if (equipped_weapon_id == item.StableInstanceId || equipped_weapon_id == item.ItemId)
      result.EquippedWeaponId = "";
    result.Message = name + " unequipped.";
    return result;
  }
  std::string rejection;
  // The name, id and category are read before Equip, which receives the whole state, so the result
  // does not depend on the item after that call.
  const std::string instance_id = item.StableInstanceId;
  const bool weapon = item.OriginalCategory == VuldoRpgItemCategoryV01::Weapon;
  if (!VuldoEquipmentRuntimeV01::Equip(registry, rpg, item, rejection)) {
    result.Message = rejection;
    return result;
  }
  if (weapon) result.EquippedWeaponId = instance_id;
  result.Message = name + " equipped.";
  return result;
}

// Takes the trimmed text after the first colon as a definition id. What stands before the colon is
// not examined, so picking out the right kind of status is up to the caller.
std::string ResolvePickedUpItemDisplayName(std::string_view status, const VuldoItemCatalogV01* catalog,
                                           const VuldoItemRuntimeStateV01* items) {
  if (IsBlank(status) || catalog == nullptr) return {};
  const auto colon = status.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view id = Trim(status.substr(colon + 1));
  if (id.empty()) return {};
  const auto* definition = catalog->Find(id);
  if (definition == nullptr) return {};
  if (items == nullptr) return definition->SourceName;
  const auto& carried = items->Inventory.Items;
  // Searching from the back picks the last listed instance of the definition, so with two alike
  // the later one's quality and suffix are shown. With no such instance the definition's plain
  // name is used.
  const auto last = std::find_if(carried.rbegin(), carried.rend(),
                                 [&](const auto& item) { return item.ItemDefinitionId == id; });
  if (last == carried.rend()) return definition->SourceName;
  return VuldoSourceItemPresentationV01::DisplayName(*last, *definition);
}

std::string EnemyImpactMessageFor(std::string_view actor_display_name) {
  if (IsBlank(actor_display_name)) return "Your foe strikes you.";
  // The name opens the sentence, so its first letter is raised: "person" reads "Person".
  return UpperFirst(actor_display_name) + " strikes you.";
}

}  // namespace VuldoRpgItemPresentationV01
}  // namespace vuldo
