/*
 * Rebuilds the RPG view of the inventory from the item state and applies a class's daily repair
 * through item transactions. Project first withdraws attribute gains whose item no longer earns
 * them, then rebuilds the list in inventory order, granting new gains as it goes, and last
 * refreshes derived values and the artifact set. ApplyMagicIdentity and ProjectArmor fill in parts
 * of each rebuilt item. ApplyKnightRepair works on a clone of the item state, copies it back once
 * the repairs have succeeded, and then calls Project so that both states show the new conditions.
 */
#include "rules/items/item_projection.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "rules/items/artifact_acquisition.h"
#include "rules/items/item_transactions.h"
#include "rules/items/loot_tables.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

namespace VuldoItemRpgProjectionV01 {

namespace {

// ApplyMagicIdentity writes this text and Project compares against it before granting a gain, so
// both must use the same constant.
constexpr std::string_view kConstantFamily = "CONSTANT";

std::string AttributeName(std::uint8_t attribute) {
  return AttributeKey(static_cast<VuldoAttributeIdV01>(attribute));
}

// Attributes are stored as encoded bytes, while gains are reckoned in percent; this and
// SetAttributePercent convert on the way in and out.
std::int32_t AttributePercent(const VuldoGlobalRpgStateV01& rpg, std::uint8_t attribute) {
  return VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(
      EncodedAttributeOr(rpg.AttributesEncoded, AttributeName(attribute)));
}

void SetAttributePercent(VuldoGlobalRpgStateV01& rpg, std::uint8_t attribute, std::int32_t percent) {
  // The cap must precede the narrowing cast, because 256 would wrap to 0 in a byte.
  const std::int32_t encoded = std::min(255, VuldoGlobalRpgMathV01::PercentToEncodedUnsigned(percent));
  rpg.AttributesEncoded.insert_or_assign(AttributeName(attribute), static_cast<std::uint8_t>(encoded));
}

// A missing value counts as 0 and a large one is cut to the field's limit: 70000 becomes 65535.
std::uint16_t Clamp16(const std::optional<std::int32_t>& value) {
  return static_cast<std::uint16_t>(std::clamp(value.value_or(0), 0, 65535));
}

// Used for identifying numbers, where clamping or wrapping would silently turn one type into
// another, so a value outside 0..255 throws.
std::uint8_t ByteOrOverflow(std::int32_t value) {
  if (value < 0 || value > 255) Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  return static_cast<std::uint8_t>(value);
}

// Parses into a wider integer first, so that 256 is seen as out of range and gives none.
std::optional<std::uint8_t> ParseByte(std::string_view text) {
  const auto value = TryParseInteger<std::int32_t>(text);
  if (!value || *value < 0 || *value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

// Finds `needle` ignoring case, from `from`.
std::size_t FindIgnoreCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
  const std::string upper = ToUpper(text);
  return upper.find(ToUpper(needle), from);
}

std::size_t FindLastIgnoreCase(std::string_view text, std::string_view needle) {
  return ToUpper(text).rfind(ToUpper(needle));
}

// Works in three layers, later ones overriding earlier ones: values by family, then the fixed
// rules for artifacts 128 to 131, then the subtype by material. It reads ArtifactId and
// ExplicitQualityId from the item, so Project must have set them before calling.
void ProjectArmor(const VuldoItemDefinitionV01& definition, const VuldoItemInstanceV01& instance,
                  VuldoRpgItemStateV01& item) {
  using Family = VuldoItemFamilyV01;
  // -1 stands for "covers no armour region".
  item.ArmorRegion =
      definition.Family == Family::Armor && definition.OriginalItemId < 7 ? definition.OriginalItemId : -1;
  item.ShieldType = definition.Family == Family::Shield
                        ? std::optional(ByteOrOverflow(definition.OriginalItemId))
                        : std::nullopt;
  switch (definition.Family) {
    case Family::Armor:
    case Family::Shield:
      item.ArmorContribution = VuldoEquipmentRuntimeV01::BaseArmorContribution(
          definition.OriginalItemId, definition.Material, definition.Family == Family::Shield);
      break;
    case Family::Artifact:
      item.ArmorContribution =
          item.ArtifactId
              ? VuldoArtifactAcquisitionRuntimeV01::OriginalAllSlotDefenseContribution(*item.ArtifactId)
              : 0;
      break;
    case Family::MagicalItem: {
      const bool applies = EqualsIgnoreCase(definition.Subtype, "B") || definition.IsEquippable();
      const auto quality = item.ExplicitQualityId;
      // For qualities 3 to 7 this gives 5, 10, 15, 20 and 25. A magic effect id rules the
      // contribution out, as does a quality outside that range.
      item.ArmorContribution =
          applies && quality && *quality >= 3 && *quality <= 7 && instance.MagicEffectId.empty()
              ? *quality * 5 - 10
              : 0;
      break;
    }
    default:
      item.ArmorContribution = 0;
  }
  // Ids 128 and 129 are body armour with a subtype of 0 to 6; 130 and 131 are shields with a
  // subtype of 7 to 10. Their definition's Subtype holds that number as text, and a missing or
  // mismatched one throws, since region and shield type are derived from it below.
  if (definition.Family == Family::Artifact && item.ArtifactId && *item.ArtifactId >= 128 &&
      *item.ArtifactId <= 131) {
    const auto type = TryParseInteger<std::int32_t>(definition.Subtype);
    const bool body = *item.ArtifactId <= 129;
    RequireOperation(type && (body ? *type >= 0 && *type <= 6 : *type >= 7 && *type <= 10),
                     "ARTIFACT_ARMOR_SEMANTIC_INVALID:{}", definition.ItemDefinitionId);
    item.ArmorRegion = body ? *type : -1;
    item.ShieldType = body ? std::nullopt : std::optional(static_cast<std::uint8_t>(*type));
    item.ArmorContribution =
        VuldoEquipmentRuntimeV01::BaseArmorContribution(*type, std::string("PLATE"), !body);
    item.ArmorSubtype = 0;
  }
  // Another material leaves the subtype as it was, which for a reused RPG item is the value from
  // the previous projection.
  const std::string material = ToUpper(definition.Material);
  if (material == "PLATE") item.ArmorSubtype = 0;
  if (material == "CHAIN") item.ArmorSubtype = 1;
  if (material == "LEATHER") item.ArmorSubtype = 2;
}

}  // namespace

std::optional<std::uint8_t> ConstantAttribute(std::string_view magic_effect_id) {
  if (!StartsWithIgnoreCase(magic_effect_id, ConstantEffectPrefix)) return std::nullopt;
  const auto value = ParseByte(magic_effect_id.substr(ConstantEffectPrefix.size()));
  if (!value || *value >= 8) return std::nullopt;
  return value;
}

// The position in the materials table is the id itself, so the order of that table matters.
std::optional<std::uint8_t> QualityId(std::string_view quality_id) {
  const auto& materials = VuldoSourceLootTablesV01::Materials;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (EqualsIgnoreCase(materials[i], quality_id)) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> ParseArtifactId(std::string_view artifact_id) {
  // Allows one or two digits after the prefix, so the value cannot exceed 255 and the cast at the
  // end loses nothing: "0x8A" is 8 * 16 + 10 = 138.
  if (artifact_id.size() < 3 || !StartsWithIgnoreCase(artifact_id, "0x") || artifact_id.size() > 4)
    return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : artifact_id.substr(2)) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::uint8_t>(value);
}

// Reads up to three facts from the id: "SOURCE-MAGIC-FAMILY-1-ROW-3-EFFECT-12" sets effect 12,
// family "1" and row 3. The fields are cleared first because Project passes reused items, which
// would otherwise keep the facts of an earlier effect.
void ApplyMagicIdentity(VuldoRpgItemStateV01& item, std::string_view id) {
  item.ExplicitMagicEffectId.reset();
  item.MagicEffectFamily.reset();
  item.MagicEffectRowIndex.reset();
  if (id.empty()) return;
  if (StartsWithIgnoreCase(id, ConstantEffectPrefix)) {
    if (const auto attribute = ConstantAttribute(id)) {
      item.MagicEffectFamily = std::string(kConstantFamily);
      item.MagicEffectRowIndex = attribute;
    }
    // Returns even when the attribute number is invalid. The prefix itself contains "-EFFECT-", so
    // going on would read the number as an explicit effect id.
    return;
  }
  std::optional<std::string_view> effect_text;
  // The last "-EFFECT-" is taken, and 8 is its length.
  if (const auto at = FindLastIgnoreCase(id, "-EFFECT-"); at != std::string::npos) {
    effect_text = id.substr(at + 8);
  } else if (StartsWithIgnoreCase(id, "SOURCE-EFFECT-")) {
    effect_text = id.substr(14);
  }
  if (effect_text) {
    // The text after the marker need not be a number: "SOURCE-WEAPON-EFFECT-ROW-3" yields "ROW-3",
    // and the effect id stays unset.
    const auto effect = ParseByte(*effect_text);
    if (effect) item.ExplicitMagicEffectId = *effect;
  }
  const auto family_at = FindIgnoreCase(id, "SOURCE-MAGIC-FAMILY-");
  const auto row_at = FindIgnoreCase(id, "-ROW-");
  // The family marker may stand anywhere before the row marker. The family is kept as text and not
  // checked against a range, unlike in the naming code, which accepts 0 to 2.
  if (family_at != std::string::npos && row_at != std::string::npos && family_at < row_at) {
    const auto family_start = family_at + 20;
    item.MagicEffectFamily = std::string(id.substr(family_start, row_at - family_start));
    const auto row_start = row_at + 5;
    const auto row_end = id.find('-', row_start);
    item.MagicEffectRowIndex = ParseByte(id.substr(
        row_start, row_end == std::string_view::npos ? std::string_view::npos : row_end - row_start));
  }
}

// The order of the steps matters: old gains are withdrawn before new ones are granted, and the
// list is replaced before derived values and artifact ids are computed from the state. From the
// first step on rpg is being changed, so an exception midway leaves its item list unusable.
void Project(const VuldoItemRuntimeStateV01& items, const VuldoItemCatalogV01& catalog,
             VuldoGlobalRpgStateV01& rpg) {
  // Checked before the cast, since -1 would become 4294967295 as an unsigned number.
  RequireOperation(items.Inventory.Gold >= 0, "NEGATIVE_GOLD_STATE");
  rpg.Gold = static_cast<std::uint32_t>(items.Inventory.Gold);

  // Moves the old items out, keyed by instance id, so that each inventory item can find its
  // earlier self whatever its new position.
  std::unordered_map<std::string, VuldoRpgItemStateV01> previous;
  for (auto& item : rpg.Items) previous.emplace(item.StableInstanceId, std::move(item));
  bool changed = false;

  // Walks the old items, not the inventory, so a gain is also taken back from an item that has
  // been sold or dropped. Running before the rebuild, it lets a newly equipped item compute its
  // gain from the attribute without the old bonus.
  for (auto& [id, item] : previous) {
    if (!item.EquippedAttributeGainPercent || !item.MagicEffectRowIndex || *item.MagicEffectRowIndex >= 8)
      continue;
    const auto* instance = items.Inventory.Find(id);
    // The gain stays while the same instance has the same definition, is still equipped and still
    // names the same attribute. One failed condition withdraws it.
    const bool holds = instance && instance->ItemDefinitionId == item.ItemId &&
                       items.Equipment.IsEquipped(id) &&
                       ConstantAttribute(instance->MagicEffectId) == item.MagicEffectRowIndex;
    if (holds) continue;
    const std::uint8_t attribute = *item.MagicEffectRowIndex;
    SetAttributePercent(rpg, attribute,
                        std::max(0, AttributePercent(rpg, attribute) - *item.EquippedAttributeGainPercent));
    // Clearing the record allows the rebuild below to grant a fresh gain, for example when the
    // equipped item now names another attribute.
    item.EquippedAttributeGainPercent.reset();
    changed = true;
  }

  std::vector<VuldoRpgItemStateV01> projected;
  projected.reserve(items.Inventory.Items.size());
  for (const auto& instance : items.Inventory.Items) {
    const auto& definition = catalog.Require(instance.ItemDefinitionId);
    VuldoRpgItemStateV01 item;
    // Starting from the earlier item keeps fields that are not assigned below, among them the
    // recorded attribute gain that prevents a second grant.
    if (auto found = previous.find(instance.ItemInstanceId); found != previous.end()) item = found->second;
    item.StableInstanceId = instance.ItemInstanceId;
    item.ItemId = instance.ItemDefinitionId;
    item.CurrentCondition = Clamp16(instance.CurrentCondition);
    item.MaximumCondition = Clamp16(instance.MaximumCondition);
    item.Charges = Clamp16(instance.CurrentCharges);
    item.ExplicitQualityId = QualityId(instance.QualityId);
    item.ArtifactId = ParseArtifactId(instance.ArtifactId);
    item.Equipped = items.Equipment.IsEquipped(instance.ItemInstanceId);
    item.Identified = instance.Identified;
    item.OriginalCategory =
        static_cast<VuldoRpgItemCategoryV01>(std::clamp(definition.OriginalCategory, 0, 3));
    item.OriginalTypeId = ByteOrOverflow(definition.OriginalItemId);
    item.Hands = ByteOrOverflow(std::max(1, definition.Hands));
    std::string effect_id = instance.MagicEffectId;
    // A potion without an effect id is given one built from its potion number, so that its effect
    // passes through ApplyMagicIdentity like the others.
    if (definition.Family == VuldoItemFamilyV01::Potion && effect_id.empty()) {
      effect_id = fmt::format("SOURCE-EFFECT-{:03}",
                              VuldoSourceLootTablesV01::OriginalPotionEffectId(definition.OriginalItemId));
    }
    ApplyMagicIdentity(item, effect_id);
    // An empty gain record is what makes this happen once for each time the item is equipped. The
    // family and row tested here come from the ApplyMagicIdentity call just above, so that call
    // must stay first.
    if (item.Equipped && !item.EquippedAttributeGainPercent && item.MagicEffectFamily == kConstantFamily &&
        item.MagicEffectRowIndex && definition.Family == VuldoItemFamilyV01::MagicalItem &&
        EqualsIgnoreCase(definition.Subtype, "B") && definition.OriginalItemId <= 3) {
      const std::uint8_t attribute = *item.MagicEffectRowIndex;
      const std::int32_t percent = AttributePercent(rpg, attribute);
      // Item numbers 0 to 3 give 10, 15, 20 and 25 percent, limited to what is left up to 100.
      // Number 2 on an attribute of 85 gives min(15, 20) = 15.
      const std::int32_t gain = std::max(0, std::min(100 - percent, definition.OriginalItemId * 5 + 10));
      SetAttributePercent(rpg, attribute, percent + gain);
      // Records the gain after the limit, so that withdrawal subtracts what was really added. A
      // gain of 0 is recorded as well and also counts as granted.
      item.EquippedAttributeGainPercent = static_cast<std::uint8_t>(gain);
      changed = true;
    }
    ProjectArmor(definition, instance, item);
    projected.push_back(std::move(item));
  }
  rpg.Items = std::move(projected);
  // Must follow the replacement of rpg.Items, which holds moved-from items until then, and is
  // needed only when an attribute was written.
  if (changed) VuldoMagicRuntimeV01::RefreshDerivedFromEffectiveAttributes(rpg);

  // Built anew from the projected items, so an artifact that has left the inventory leaves the set
  // too.
  rpg.ArtifactIdentities.clear();
  for (const auto& item : rpg.Items) {
    if (item.ArtifactId) rpg.ArtifactIdentities.insert(*item.ArtifactId);
  }
}

}  // namespace VuldoItemRpgProjectionV01

namespace VuldoClassDayChangeRuntimeV01 {

namespace {
constexpr std::uint8_t kKnightClassCode = 17;
constexpr std::int64_t kMinutesPerDay = 1440;
}  // namespace

// Repairs are made as condition transactions on a clone, so a failure at the third item does not
// leave the first two mended in the caller's state. The return value counts items, not points.
std::int32_t ApplyKnightRepair(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                               const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                               std::int64_t starting_minutes, std::int64_t ending_minutes) {
  RequireInRange(starting_minutes >= 0 && ending_minutes >= starting_minutes, "endingMinutes");
  // Counts day boundaries, not elapsed time: from minute 1439 to 1440 is one day, while from 0 to
  // 1439 is none.
  const std::int64_t days = ending_minutes / kMinutesPerDay - starting_minutes / kMinutesPerDay;
  if (days == 0 || registry.Class(rpg.ClassId).FullClassCode != kKnightClassCode) return 0;
  // At level 4 this is 40 points a day. It is a divisor below, so the level must be at least 1.
  const std::int64_t per_day = std::int64_t{rpg.DisplayLevel()} * 10;

  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoInventoryTransactionRuntimeV01 runtime(catalog, permissions);
  auto working = items.Clone();
  std::vector<std::string> ids;
  // The ids are collected up front because Execute changes the working state during the loop; for
  // the same reason each turn looks its item up afresh.
  for (const auto& item : working.Inventory.Items) ids.push_back(item.ItemInstanceId);
  std::int32_t repaired = 0;
  for (const auto& id : ids) {
    const auto* item = working.Inventory.Find(id);
    const auto category = catalog.Require(item->ItemDefinitionId).OriginalCategory;
    // Items of other categories, without a condition or already at full condition are skipped, so
    // the damage below is at least 1.
    if ((category != 0 && category != 1) || !item->CurrentCondition || !item->MaximumCondition ||
        *item->CurrentCondition >= *item->MaximumCondition)
      continue;
    const std::int64_t damage = *item->MaximumCondition - *item->CurrentCondition;
    // Rounds up: damage 95 at 40 a day needs (95 + 39) / 40 = 3 days. With 3 days or more the
    // whole 95 is mended, with 2 days 80. The product is taken only when days fall short, so it
    // stays below the damage and fits the 32-bit amount.
    const std::int64_t days_needed = (damage + per_day - 1) / per_day;
    const std::int64_t amount = days >= days_needed ? damage : CheckedMultiply(days, per_day);
    const auto result = runtime.Execute(
        working, {.TransactionId = fmt::format("KNIGHT-DAY:{}:{}:{}:{}", working.GameSessionGenerationId,
                                               starting_minutes, ending_minutes, id),
                  .Kind = VuldoItemTransactionKindV01::ModifyCondition,
                  .ItemInstanceId = id,
                  .Amount = static_cast<std::int32_t>(amount)});
    RequireOperation(result.Committed, "KNIGHT_REPAIR_TRANSACTION_FAILED:{}", result.Code);
    ++repaired;
  }
  // The item state is updated first because Project reads the new conditions from it. With nothing
  // repaired, neither state is touched.
  if (repaired > 0) {
    items.CopyFrom(std::move(working));
    VuldoItemRpgProjectionV01::Project(items, catalog, rpg);
  }
  return repaired;
}

}  // namespace VuldoClassDayChangeRuntimeV01
}  // namespace vuldo
