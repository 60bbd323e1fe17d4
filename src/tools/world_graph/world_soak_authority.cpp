/*
 * Turns two JSON registry documents into validated game objects, an item catalog and a registry of
 * creature loot profiles. Both parsers build a strict JSON tree, pull their fields through small
 * helpers that each fix one policy for absent, null or mistyped keys, and validate the result
 * before handing it back. The item path has one step more: artifact weapons are bound while the
 * definitions are still a plain vector, before the catalog takes them over. The code here keeps no
 * state of its own between calls, so either parser can run without the other.
 */
#include "tools/world_graph/world_soak_authority.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/text/strings.h"
#include "rules/items/item_registry_loader.h"

namespace vuldo::VuldoWorldSoakAuthorityLoaderV01 {
namespace {

// Strict: no comments, no trailing commas.
constexpr json::ReadOptions Strict{};

// The reference points into the parsed tree, so the root must outlive its use; both parsers hold
// the root in a local. A key that is present with a null value passes here and is left to the
// caller's conversion.
const json::Value& Required(const json::Value& object, std::string_view name) {
  RequireOperation(object.IsObject(), "JSON_WRONG_TYPE: {} is read from an object", name);
  const json::Value* value = object.Find(name);
  RequireData(value != nullptr, "WORLD_SOAK_JSON_PROPERTY_MISSING:{}", name);
  return *value;
}

// Null is tested before the conversion so that the error names the key. An empty string is
// accepted.
std::string RequiredString(const json::Value& object, std::string_view name) {
  const json::Value& value = Required(object, name);
  RequireData(!value.IsNull(), "WORLD_SOAK_JSON_STRING_NULL:{}", name);
  return value.AsString();
}

// The range is tested on the 64-bit value because narrowing first would lose it: 2147483648 is
// refused here instead of turning into -2147483648.
std::int32_t Int32(const json::Value& value, std::string_view name) {
  const std::int64_t number = value.AsInt64();
  Require(number >= INT32_MIN && number <= INT32_MAX, ErrorKind::Overflow, "{} does not fit 32 bits", name);
  return static_cast<std::int32_t>(number);
}

std::int32_t RequiredInt(const json::Value& object, std::string_view name) {
  return Int32(Required(object, name), name);
}

bool RequiredBool(const json::Value& object, std::string_view name) {
  return Required(object, name).AsBool();
}

// Folds an absent key and a null into one nullptr. A value of another type is passed on untested.
const json::Value* Nullable(const json::Value& object, std::string_view name) {
  const json::Value* value = object.Find(name);
  return value != nullptr && !value->IsNull() ? value : nullptr;
}

// An absent key, a null and a non-number such as the text "5" all read as 0, but a number beyond
// 32 bits still raises the overflow error of Int32.
std::int32_t OptionalInt(const json::Value& object, std::string_view name) {
  const json::Value* value = object.Find(name);
  return value != nullptr && value->IsNumber() ? Int32(*value, name) : 0;
}

// Keeps "not given" apart from a real 0, which OptionalInt cannot do.
std::optional<std::int32_t> OptionalNullableInt(const json::Value& object, std::string_view name) {
  const json::Value* value = object.Find(name);
  if (value == nullptr || !value->IsNumber()) return std::nullopt;
  return Int32(*value, name);
}

double OptionalDouble(const json::Value& object, std::string_view name) {
  const json::Value* value = object.Find(name);
  return value != nullptr && value->IsNumber() ? value->AsDouble() : 0.0;
}

std::string OptionalString(const json::Value& object, std::string_view name) {
  const json::Value* value = object.Find(name);
  return value != nullptr && value->IsString() ? value->AsString() : std::string();
}

// A missing key or a non-array gives an empty list. Inside an array a null becomes an empty string
// instead of being dropped, so the other texts keep their positions.
std::vector<std::string> OptionalStrings(const json::Value& object, std::string_view name) {
  std::vector<std::string> texts;
  const json::Value* value = object.Find(name);
  if (value == nullptr || !value->IsArray()) return texts;
  for (const json::Value& item : value->Items())
    texts.push_back(item.IsNull() ? std::string() : item.AsString());
  return texts;
}

// Paired with OptionalInt, this makes an absent key, a null, a 0 and a negative number all end as
// unset, while 1 is kept.
std::optional<std::int32_t> AtLeastOne(std::int32_t value) {
  return value >= 1 ? std::optional<std::int32_t>(value) : std::nullopt;
}

// Units of 1/256, halves away from zero. A weight out of range is an overflow error under a message of our
// own, since the conversion itself reports nothing.
std::int32_t WeightRaw(double weight) {
  // A weight of 0.25 gives 64 and 1.5 gives 384; 0.001953125 is exactly half a unit and rounds up
  // to 1.
  const double raw = std::round(weight * 256.0);
  // The test runs on the double because casting one that is out of range to an integer is
  // undefined. A NaN fails both comparisons and is refused as well.
  Require(raw <= static_cast<double>(INT32_MAX) && raw >= static_cast<double>(INT32_MIN), ErrorKind::Overflow,
          "WORLD_SOAK_ITEM_WEIGHT_OUT_OF_RANGE");
  return static_cast<std::int32_t>(raw);
}

// Reads one record. The order of the reads decides which error a record with several bad keys
// reports: the family first, then the slot, then an overflow in one of the optional numbers, then
// the fields in the order they are filled.
VuldoItemDefinitionV01 ParseDefinition(const json::Value& record) {
  const auto family =
      TryParseEnum<VuldoItemFamilyV01>(RequiredString(record, "item_family"), NameMatch::IgnoreCase);
  RequireData(family.has_value(), "WORLD_SOAK_ITEM_FAMILY_INVALID");
  const auto slot =
      TryParseEnum<VuldoEquipmentSlotV01>(RequiredString(record, "equipment_slot"), NameMatch::IgnoreCase);
  RequireData(slot.has_value(), "WORLD_SOAK_ITEM_SLOT_INVALID");
  const json::Value* combat = Nullable(record, "combat_stat_reference");
  const std::int32_t value = OptionalInt(record, "value");
  const std::int32_t condition_maximum = OptionalInt(record, "condition_maximum");
  const std::int32_t minimum_level = OptionalInt(record, "minimum_generation_level");

  VuldoItemDefinitionV01 d;
  d.ItemDefinitionId = RequiredString(record, "item_definition_id");
  d.OriginalRecordIdentity = RequiredString(record, "original_record_identity");
  d.OriginalCategory = RequiredInt(record, "original_category");
  d.OriginalItemId = RequiredInt(record, "original_item_id");
  d.SourceName = RequiredString(record, "source_name");
  d.Family = *family;
  d.Subtype = OptionalString(record, "subtype");
  d.Material = OptionalString(record, "material");
  d.EquipmentSlot = *slot;
  d.Hands = RequiredInt(record, "handedness");
  d.WeightRaw = WeightRaw(OptionalDouble(record, "weight"));
  d.Value = AtLeastOne(value);
  d.MinimumGenerationLevel = AtLeastOne(minimum_level);
  d.ConditionMaximum = AtLeastOne(condition_maximum);
  d.CurrentConditionRule = OptionalString(record, "current_condition_rule");
  d.Stackable = RequiredBool(record, "stackable");
  d.MaximumQuantity = RequiredInt(record, "maximum_quantity");
  d.WorldSpriteId = OptionalString(record, "world_sprite");
  d.InventorySpriteId = OptionalString(record, "inventory_sprite");
  d.PaletteId = OptionalString(record, "palette");
  // Without a combat object the damage range, quality and reference id keep their defaults.
  if (combat != nullptr) {
    d.DamageMinimum = OptionalNullableInt(*combat, "damage_min");
    d.DamageMaximum = OptionalNullableInt(*combat, "damage_max");
    d.CombatQuality = OptionalNullableInt(*combat, "quality");
    // A missing bound prints as 0 here although the field above stays unset: item 113 with only a
    // damage_max of 6 gives "KVD.EXE:weapon:113:damage=0..6".
    d.CombatReferenceId = "KVD.EXE:weapon:" + std::to_string(d.OriginalItemId) +
                          ":damage=" + std::to_string(OptionalInt(*combat, "damage_min")) + ".." +
                          std::to_string(OptionalInt(*combat, "damage_max"));
  }
  d.SourceProvenance = Join(OptionalStrings(record, "implementation_authority"), " | ");
  d.UnresolvedAuthority = OptionalStrings(record, "unresolved_authority_disposition");
  return d;
}

}  // namespace

VuldoItemCatalogV01 ParseItemCatalog(std::string_view json) {
  const json::Value root = json::Parse(json, Strict);
  std::string registry_id = RequiredString(root, "registry_id");
  std::vector<VuldoItemDefinitionV01> definitions;
  for (const json::Value& record : Required(root, "records").Items())
    definitions.push_back(ParseDefinition(record));
  // Artifact weapons fight as the weapons they name, as the game's catalog has them; unbound, they fail the
  // catalog's check for damage ranges.
  VuldoItemPrismAdapterV01::BindArtifactWeapons(definitions);
  // Both locals are moved from here, so neither may be read afterwards.
  VuldoItemCatalogV01 catalog(std::move(definitions), std::move(registry_id));
  catalog.Validate();
  return catalog;
}

// Each field of a profile is required, and one bad profile ends the whole parse, so no partial
// registry is returned. The loop tests no range beyond 32 bits.
VuldoCreatureLootProfileRegistryV01 ParseCreatureProfiles(std::string_view json) {
  const json::Value root = json::Parse(json, Strict);
  VuldoCreatureLootProfileRegistryV01 registry;
  registry.RegistryId = RequiredString(root, "registry_id");
  for (const json::Value& p : Required(root, "profiles").Items()) {
    VuldoCreatureLootProfileV01 profile;
    profile.CreatureId = RequiredString(p, "creature_id");
    profile.ActorTemplateId = RequiredString(p, "actor_template_id");
    profile.OriginalCreatureIndex = RequiredInt(p, "original_creature_index");
    profile.RuntimeLevel = RequiredInt(p, "runtime_level");
    profile.GoldPercent = RequiredInt(p, "gold_percent");
    profile.MagicItemPercent = RequiredInt(p, "magic_item_percent");
    profile.NonMagicEquipmentPercent = RequiredInt(p, "non_magic_equipment_percent");
    profile.MagicEquipmentPercent = RequiredInt(p, "magic_equipment_percent");
    profile.StandardPathApplicable = RequiredBool(p, "standard_path_applicable");
    registry.Profiles.push_back(std::move(profile));
  }
  registry.Validate();
  return registry;
}

}  // namespace vuldo::VuldoWorldSoakAuthorityLoaderV01
