/*
 * Builds the item catalog and the creature loot registry from JSON text that a caller's source
 * supplies. For the catalog, the text is parsed into plain records, each record becomes a
 * definition, artifact weapons then borrow combat data from weapon definitions, and validation
 * comes last. Loot profiles are parsed straight into their final type and validated. A refusal
 * leaves by exception, so no half-built catalog reaches a caller. The remaining functions find a
 * registry through injected file operations, or pass item state and catalog on to the character
 * projection and the name lookup.
 */
#include "rules/items/item_registry_loader.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/numbers/rounding.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "rules/items/item_projection.h"

namespace vuldo::VuldoItemPrismAdapterV01 {

namespace {

// The members of a registry record that the game reads; the document carries more.
struct CombatStatRecord {
  std::optional<std::int32_t> DamageMin;
  std::optional<std::int32_t> DamageMax;
  std::optional<std::int32_t> Quality;
};
VULDO_FIELDS(CombatStatRecord, DamageMin, DamageMax, Quality)

struct RegistryRecord {
  std::string ItemDefinitionId;
  std::string OriginalRecordIdentity;
  std::int32_t OriginalCategory = 0;
  std::int32_t OriginalItemId = 0;
  std::string SourceName;
  std::string ItemFamily;
  std::optional<std::string> Subtype;
  std::optional<std::string> Material;
  std::string EquipmentSlot;
  // Becomes `Hands` in the definition; the transactions treat a value above 1 as two-handed.
  std::int32_t Handedness = 0;
  std::optional<double> Weight;
  std::optional<std::int32_t> Value;
  std::optional<std::int32_t> ConditionMaximum;
  std::optional<std::int32_t> MinimumGenerationLevel;
  std::optional<std::string> CurrentConditionRule;
  bool Stackable = false;
  std::int32_t MaximumQuantity = 0;
  std::optional<std::string> WorldSprite;
  std::optional<std::string> InventorySprite;
  std::optional<std::string> Palette;
  std::optional<CombatStatRecord> CombatStatReference;
  std::vector<std::string> ImplementationAuthority;
  std::vector<std::string> UnresolvedAuthorityDisposition;
};
VULDO_FIELDS(RegistryRecord, ItemDefinitionId, OriginalRecordIdentity, OriginalCategory, OriginalItemId,
             SourceName, ItemFamily, Subtype, Material, EquipmentSlot, Handedness, Weight, Value,
             ConditionMaximum, MinimumGenerationLevel, CurrentConditionRule, Stackable, MaximumQuantity,
             WorldSprite, InventorySprite, Palette, CombatStatReference, ImplementationAuthority,
             UnresolvedAuthorityDisposition)

struct RegistryDocument {
  std::string RegistryId;
  std::vector<RegistryRecord> Records;
};
VULDO_FIELDS(RegistryDocument, RegistryId, Records)

// The weapons an artifact may fight as.
constexpr std::int32_t kArtifactWeaponIds[] = {0, 6, 9, 13, 17};
// Both ends are inclusive and are compared with the classic item id, so 132 and 136 are bound
// while 131 and 137 are left alone.
constexpr std::int32_t kFirstArtifactWeapon = 132;
constexpr std::int32_t kLastArtifactWeapon = 136;

// Parses the text and gives a failure the caller's own code. The parser's error is attached as the
// cause, so the detail behind a code such as ITEM_REGISTRY_JSON_INVALID is kept.
template <typename Document>
Document ParseDocument(const std::string& text, std::string_view invalid_code) {
  try {
    return json::Read<Document>(text);
  } catch (const Error& error) {
    // Argument errors pass through unchanged and do not get the invalid-document code.
    if (error.IsArgument()) throw;
    Error refusal(ErrorKind::InvalidOperation, std::string(invalid_code));
    refusal.CausedBy(error);
    throw refusal;
  }
}

// Folds zero and negative numbers into "absent": 0 and -1 give none, 1 stays 1. Later code can
// therefore take a present value as at least 1.
std::optional<std::int32_t> PositiveOrAbsent(const std::optional<std::int32_t>& value) {
  return value && *value >= 1 ? value : std::nullopt;
}

// Converts one record and consumes it: its strings are moved out, so the caller must not read them
// afterwards. Family and slot are parsed before anything is moved, which keeps the original text
// available for their error messages.
VuldoItemDefinitionV01 BuildDefinition(RegistryRecord&& record) {
  const auto family = TryParseEnum<VuldoItemFamilyV01>(record.ItemFamily, NameMatch::IgnoreCase);
  RequireOperation(family.has_value(), "ITEM_FAMILY_INVALID:{}", record.ItemFamily);
  const auto slot = TryParseEnum<VuldoEquipmentSlotV01>(record.EquipmentSlot, NameMatch::IgnoreCase);
  RequireOperation(slot.has_value(), "ITEM_SLOT_INVALID:{}", record.EquipmentSlot);

  VuldoItemDefinitionV01 definition;
  definition.ItemDefinitionId = std::move(record.ItemDefinitionId);
  definition.OriginalRecordIdentity = std::move(record.OriginalRecordIdentity);
  definition.OriginalCategory = record.OriginalCategory;
  definition.OriginalItemId = record.OriginalItemId;
  definition.SourceName = std::move(record.SourceName);
  definition.Family = *family;
  // Absent text becomes an empty string here and in the fields below, so a definition no longer
  // shows whether the record lacked the member or held empty text.
  definition.Subtype = std::move(record.Subtype).value_or("");
  definition.Material = std::move(record.Material).value_or("");
  definition.EquipmentSlot = *slot;
  definition.Hands = record.Handedness;
  if (record.Weight) {
    // Single precision, as the registry's consumers have always read it.
    const float raw = static_cast<float>(*record.Weight) * 256.0f;
    // The raw weight counts 1/256 units: a weight of 1.25 becomes 320. A record without a weight
    // leaves `WeightRaw` at its default.
    definition.WeightRaw = static_cast<std::int32_t>(RoundHalfToEven(raw));
  }
  definition.Value = PositiveOrAbsent(record.Value);
  definition.ConditionMaximum = PositiveOrAbsent(record.ConditionMaximum);
  definition.MinimumGenerationLevel = PositiveOrAbsent(record.MinimumGenerationLevel);
  definition.CurrentConditionRule = std::move(record.CurrentConditionRule).value_or("");
  definition.Stackable = record.Stackable;
  definition.MaximumQuantity = record.MaximumQuantity;
  definition.WorldSpriteId = std::move(record.WorldSprite).value_or("");
  definition.InventorySpriteId = std::move(record.InventorySprite).value_or("");
  definition.PaletteId = std::move(record.Palette).value_or("");
  if (record.CombatStatReference) {
    const auto& combat = *record.CombatStatReference;
    // Damage and quality are copied as they stand, without `PositiveOrAbsent`, so a recorded 0
    // stays 0 and remains distinct from an absent value.
    definition.DamageMinimum = combat.DamageMin;
    definition.DamageMaximum = combat.DamageMax;
    definition.CombatQuality = combat.Quality;
    const auto text = [](const std::optional<std::int32_t>& value) {
      return value ? std::to_string(*value) : std::string();
    };
    // Item 6 with damage 2 to 12 ends in "weapon:6:damage=2..12". A missing bound prints as
    // nothing, so without a maximum the text ends in "damage=2..".
    definition.CombatReferenceId = fmt::format("KVD.EXE:weapon:{}:damage={}..{}", definition.OriginalItemId,
                                               text(combat.DamageMin), text(combat.DamageMax));
  }
  definition.SourceProvenance = Join(record.ImplementationAuthority, " | ");
  definition.UnresolvedAuthority = std::move(record.UnresolvedAuthorityDisposition);
  return definition;
}

}  // namespace

// Needs the complete list, because a weapon may stand after the artifact that refers to it. The
// vector is neither grown nor reordered here, so the loop reference and the found iterator stay
// valid while fields are copied. A second run gives the same result, since the fields it reads are
// not the ones it changes.
void BindArtifactWeapons(std::vector<VuldoItemDefinitionV01>& definitions) {
  for (auto& artifact : definitions) {
    if (artifact.Family != VuldoItemFamilyV01::Artifact || artifact.OriginalItemId < kFirstArtifactWeapon ||
        artifact.OriginalItemId > kLastArtifactWeapon)
      continue;
    // The subtype must be an integer and also one of the listed weapon ids: "6" passes, while "5"
    // parses but is refused.
    const auto weapon_id = TryParseInteger<std::int32_t>(artifact.Subtype);
    RequireOperation(weapon_id && std::find(std::begin(kArtifactWeaponIds), std::end(kArtifactWeaponIds),
                                            *weapon_id) != std::end(kArtifactWeaponIds),
                     "ARTIFACT_WEAPON_SEMANTIC_INVALID:{}", artifact.ItemDefinitionId);
    const auto weapon = std::find_if(definitions.begin(), definitions.end(), [&](const auto& definition) {
      // The family test is needed because the id alone does not identify a weapon; definitions of
      // other families may carry the same number.
      return definition.Family == VuldoItemFamilyV01::Weapon && definition.OriginalItemId == *weapon_id;
    });
    RequireOperation(weapon != definitions.end(), "ARTIFACT_WEAPON_PROFILE_MISSING:{}",
                     artifact.ItemDefinitionId);
    artifact.EquipmentSlot = VuldoEquipmentSlotV01::WeaponHand;
    artifact.DamageMinimum = weapon->DamageMinimum;
    artifact.DamageMaximum = weapon->DamageMaximum;
    artifact.CombatQuality = weapon->CombatQuality;
    artifact.Hands = weapon->Hands;
    // Replaces the artifact's own combat reference with a chain from its record identity to the
    // weapon's reference, so the origin of the borrowed numbers stays visible.
    artifact.CombatReferenceId = artifact.OriginalRecordIdentity + "->" + weapon->CombatReferenceId;
  }
}

std::string RelativePath(std::string_view resource_id) {
  return fmt::format("{}/{}.json", HydratedResourceRoot, resource_id);
}

// Missing text is refused before parsing. The order of the later steps matters: binding needs
// every definition built, and validation must see the artifacts with their final slot, hands and
// damage.
VuldoItemCatalogV01 LoadCatalog(const RegistrySource& source) {
  const auto text = source(ResourceId);
  RequireOperation(text.has_value(), "ITEM_REGISTRY_RESOURCE_MISSING");
  auto document = ParseDocument<RegistryDocument>(*text, "ITEM_REGISTRY_JSON_INVALID");
  std::vector<VuldoItemDefinitionV01> definitions;
  definitions.reserve(document.Records.size());
  for (auto& record : document.Records) definitions.push_back(BuildDefinition(std::move(record)));
  BindArtifactWeapons(definitions);
  VuldoItemCatalogV01 catalog(std::move(definitions), std::move(document.RegistryId));
  catalog.Validate();
  return catalog;
}

// Has no record conversion step: the registry type is read directly from the document, and
// `Validate` is the only check after parsing.
VuldoCreatureLootProfileRegistryV01 LoadCreatureLootProfiles(const RegistrySource& source) {
  const auto text = source(CreatureLootResourceId);
  RequireOperation(text.has_value(), "CREATURE_LOOT_REGISTRY_RESOURCE_MISSING");
  auto registry =
      ParseDocument<VuldoCreatureLootProfileRegistryV01>(*text, "CREATURE_LOOT_REGISTRY_JSON_INVALID");
  registry.Validate();
  return registry;
}

// `path` is what gets tested and read, while `relative_path` serves only to request the asset, so
// the caller must pass two names for the same file.
std::optional<std::string> MaterializeAndLoadDirectRegistry(
    std::string_view path, std::string_view relative_path,
    const std::function<bool(std::string_view)>& exists,
    const std::function<std::string(std::string_view)>& read_all_text,
    const std::function<void(std::string_view)>& require_asset) {
  if (!exists(path)) {
    require_asset(relative_path);
    // The request returns nothing, so a second existence test is the only way to learn whether it
    // produced the file. There is no further retry.
    if (!exists(path)) return std::nullopt;
  }
  return read_all_text(path);
}

std::optional<std::string> MaterializeAndLoadDirectItemRegistry(
    std::string_view path, const std::function<bool(std::string_view)>& exists,
    const std::function<std::string(std::string_view)>& read_all_text,
    const std::function<void(std::string_view)>& require_asset) {
  return MaterializeAndLoadDirectRegistry(path, DirectItemRegistryRelativePath, exists, read_all_text,
                                          require_asset);
}

void ProjectToAcceptedRpg(const VuldoItemRuntimeStateV01& items, const VuldoItemCatalogV01& catalog,
                          VuldoGlobalRpgStateV01& rpg) {
  VuldoItemRpgProjectionV01::Project(items, catalog, rpg);
}

// The result refers to the string inside the catalog, so it must not be kept longer than the
// catalog.
const std::string& SourceDisplayName(const VuldoItemCatalogV01& catalog, const VuldoItemInstanceV01& item) {
  return catalog.Require(item.ItemDefinitionId).SourceName;
}

}  // namespace vuldo::VuldoItemPrismAdapterV01
