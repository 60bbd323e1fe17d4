/*
 * Turns the item tables of the unpacked executable, read at fixed offsets, into one JSON registry
 * with a record for each item. Each family has an Add function that reads its tables, fills a
 * Definition for each entry and passes it to Record, which writes the same set of members whatever
 * the family. The functions append to one shared array, so the order in which
 * BuildItemDefinitionRegistry calls them is the order of the records. The total is checked before
 * the array is wrapped with the coverage summary and the module's hash.
 */
#include "compilers/items/item_definition_registry.h"

#include <fmt/format.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/json/value.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/router/content_router.h"
#include "source/executable/kvd_module.h"
#include "source/executable/weapon_tables.h"

namespace vuldo::VuldoItemDefinitionRegistryV01 {
namespace {

using json::Value;

// Default for both sprites; a family with a known or pending picture overrides it in its
// Definition.
constexpr std::string_view kUnresolvedSprite = "VULDO-ITEM-VISUAL-UNRESOLVED-V01";

Value Strings(std::initializer_list<std::string_view> texts) {
  Value array = Value::EmptyArray();
  for (std::string_view text : texts) array.Append(text);
  return array;
}

// Takes lists put together at run time, such as the armour restrictions, which the overload for
// literal lists cannot accept.
Value Strings(const std::vector<std::string>& texts) {
  Value array = Value::EmptyArray();
  for (const std::string& text : texts) array.Append(text);
  return array;
}

// A whole number of kilograms is written as an integer.
Value Weight(std::uint16_t word) {
  // A word counts 1/256 kg: 768 is written as the integer 3, while 128 leaves a remainder and is
  // written as 0.5.
  if (word % 256 == 0) return Value(std::int64_t{word / 256});
  return Value(WeightKilograms(word));
}

// The record values that differ between families, in the record's member order.
struct Definition {
  // The Add functions fill this type with designated initializers, which must follow the
  // declaration order, so moving a field here means moving it in those lists too.
  std::string Id;
  std::string RecordIdentity;
  std::int32_t Category = 0;
  // Local to its table, so category and item id together do not identify a record: gold and potion
  // 0 are both category 3, id 0, and each armour material restarts at 0. Id and RecordIdentity
  // tell them apart.
  std::int32_t ItemId = 0;
  std::string SourceName;
  // The string_view fields own no text. They are given literals or static names, which outlive the
  // Record call; text read from the module goes into the std::string fields.
  std::string_view Family;
  std::string Subtype;
  std::string Material;
  std::string_view Slot = "None";
  std::int32_t Hands = 0;
  Value RaceRestrictions = Value::EmptyArray();
  // Families without a source for a Value field leave it default-constructed, and Record still
  // writes the member. Potions and artifacts do so with the weight.
  Value WeightKg;
  Value Price;
  Value Condition;
  // Has no useful default, so each family sets it.
  std::string_view ConditionRule;
  Value Charges;
  bool Stackable = false;
  // Goes with Stackable: gold is the one record that changes either of them.
  std::int32_t MaximumQuantity = 1;
  std::string_view WorldSprite = kUnresolvedSprite;
  std::string_view InventorySprite = kUnresolvedSprite;
  Value Combat = Value::EmptyObject();
  Value Quality;
  Value MinimumLevel;
  Value Comparison = Value::EmptyArray();
  Value Unresolved = Value::EmptyArray();
};

// Takes the definition by value so that its strings and arrays can be moved into the record. The
// authority list is shared by the whole registry and is therefore only read here and added to each
// record.
Value Record(Definition d, const Value& authority) {
  Value record = Value::EmptyObject();
  record.Add("item_definition_id", std::move(d.Id));
  record.Add("original_record_identity", std::move(d.RecordIdentity));
  record.Add("original_category", d.Category);
  record.Add("original_item_id", d.ItemId);
  record.Add("source_name", std::move(d.SourceName));
  record.Add("item_family", d.Family);
  record.Add("subtype", std::move(d.Subtype));
  record.Add("material", std::move(d.Material));
  record.Add("equipment_slot", d.Slot);
  record.Add("handedness", d.Hands);
  // Empty for each record, since Definition has no field for class restrictions.
  record.Add("class_restrictions", Value::EmptyArray());
  record.Add("race_restrictions", std::move(d.RaceRestrictions));
  record.Add("weight", std::move(d.WeightKg));
  record.Add("value", std::move(d.Price));
  record.Add("condition_maximum", std::move(d.Condition));
  record.Add("current_condition_rule", d.ConditionRule);
  record.Add("charges", std::move(d.Charges));
  record.Add("stackable", d.Stackable);
  record.Add("maximum_quantity", d.MaximumQuantity);
  record.Add("world_sprite", d.WorldSprite);
  record.Add("inventory_sprite", d.InventorySprite);
  record.Add("palette", "SOURCE_ASSET_PALETTE");
  record.Add("transparency_index", nullptr);
  record.Add("combat_stat_reference", std::move(d.Combat));
  record.Add("magical_quality_reference", std::move(d.Quality));
  record.Add("minimum_generation_level", std::move(d.MinimumLevel));
  record.Add("implementation_authority", authority);
  record.Add("comparison_only_references", std::move(d.Comparison));
  record.Add("unresolved_authority_disposition", std::move(d.Unresolved));
  return record;
}

// One armour material and the places of its four tables in the unpacked module: 11 zero-terminated
// names, 11 quality bytes, 11 price bytes and 11 weight words.
struct Material {
  std::string_view Name;
  std::int64_t Names, Quality, Price, Weight;
};
// The offsets can be checked against each other, as the tables adjoin. Prices run leather 0x3DEDE,
// chain 0x3DEE9, plate 0x3DEF4, 11 bytes apart; the weights follow from 0x3DEFF in steps of 22 and
// end at 0x3DF41, where the level table starts. The order of the rows here decides the order of
// the records, not the order in the executable.
constexpr std::array<Material, 3> kMaterials = {{
    {"chain", 0x3E130, 0x3E1C7, 0x3DEE9, 0x3DF15},
    {"leather", 0x3E1D2, 0x3E277, 0x3DEDE, 0x3DEFF},
    {"plate", 0x3E08E, 0x3E125, 0x3DEF4, 0x3DF2B},
}};
// A single table of 11 levels serves all three materials, so a piece has the same minimum level in
// each.
constexpr std::int64_t kArmorMinimumLevel = 0x3DF41;
// Indexed by piece number: 0 to 6 are worn armour and 7 to 10 are shields, the same split that
// AddArmor uses for the family.
constexpr std::array<std::string_view, 11> kArmorSlots = {"Torso",         "Hands",  "Legs",  "LeftPauldron",
                                                          "RightPauldron", "Head",   "Feet",  "Shield",
                                                          "Shield",        "Shield", "Shield"};

// Appends 3 * 11 = 33 records, material by material, with the piece number as index into each
// table and as item id.
void AddArmor(Value& records, const VuldoBytes& module, const Value& authority) {
  const std::vector<std::uint8_t> levels = VuldoKvdModule::Slice(module, kArmorMinimumLevel, 11);
  for (const Material& material : kMaterials) {
    const std::vector<std::string> names = VuldoKvdModule::ReadCStrings(module, material.Names, 11);
    const std::vector<std::uint8_t> quality = VuldoKvdModule::Slice(module, material.Quality, 11);
    const std::vector<std::uint8_t> prices = VuldoKvdModule::Slice(module, material.Price, 11);
    const std::vector<std::uint16_t> weights = VuldoKvdModule::ReadWords(module, material.Weight, 11);
    for (std::int32_t j = 0; j < 11; ++j) {
      const auto at = static_cast<std::size_t>(j);
      // Pieces 8 to 10 carry a second mark. The list is used twice below, as the race restrictions
      // and as the unresolved points, so both members name the same things.
      const auto restrictions = j >= 8 ? std::vector<std::string>{"race_restrictions", "shield_aggregation"}
                                       : std::vector<std::string>{"race_restrictions"};
      Value combat = Value::EmptyObject();
      combat.Add("base_price", prices[at]);
      combat.Add("quality", quality[at]);
      combat.Add("weight_kg", Weight(weights[at]));
      // The id takes the material in capitals and a two-digit piece number: chain piece 0 becomes
      // VULDO-ITEM-ARMOR-CHAIN-00-V01. The comparison text prints the offsets from the same
      // Material row that was read, so the two cannot drift apart.
      records.Append(Record({.Id = fmt::format("VULDO-ITEM-ARMOR-{}-{:02}-V01", ToUpper(material.Name), j),
                             .RecordIdentity = fmt::format("KVD.EXE:armor:{}:{}", material.Name, j),
                             .Category = 0,
                             .ItemId = j,
                             .SourceName = names[at],
                             .Family = j <= 6 ? "Armor" : "Shield",
                             .Subtype = std::string(material.Name),
                             .Material = std::string(material.Name),
                             .Slot = kArmorSlots[at],
                             .RaceRestrictions = Strings(restrictions),
                             .WeightKg = Weight(weights[at]),
                             .Price = Value(prices[at]),
                             .Condition = Value(ConditionMaximum(weights[at])),
                             .ConditionRule = "INITIAL_EQUALS_MAXIMUM",
                             .Combat = std::move(combat),
                             .MinimumLevel = Value(levels[at]),
                             .Comparison = Strings({fmt::format(
                                 "Classic release 1.07 unpacked executable, {} armour tables: names "
                                 "0x{:X}, quality 0x{:X}, price 0x{:X}, weight 0x{:X}, level 0x{:X}",
                                 material.Name, material.Names, material.Quality, material.Price,
                                 material.Weight, kArmorMinimumLevel)}),
                             .Unresolved = Strings(restrictions)},
                            authority));
    }
  }
}

// Gold and the ruby key are written out by hand, as they have no table to read; this is why the
// function takes no module.
void AddFixedItems(Value& records, const Value& authority) {
  records.Append(Record({.Id = "VULDO-ITEM-GOLD-V01",
                         .RecordIdentity = "KVD.EXE:gold",
                         .Category = 3,
                         .ItemId = 0,
                         .SourceName = "Gold",
                         .Family = "Gold",
                         .Subtype = "GOLD",
                         .RaceRestrictions = Strings({"random_quantity_generation"}),
                         .ConditionRule = "SOURCE_RECORD_DEPENDENT",
                         .Stackable = true,
                         .MaximumQuantity = std::numeric_limits<std::int32_t>::max(),
                         .WorldSprite = "VULDO-ITEM-VISUAL-TREASRE2-V01",
                         .Comparison = Strings({"KVD.EXE item/loot authority"}),
                         .Unresolved = Strings({"random_quantity_generation"})},
                        authority));
  // Keeps the defaults for stacking and quantity, so a key is a single item.
  records.Append(Record({.Id = "VULDO-ITEM-KEY-RUBY-V01",
                         .RecordIdentity = "START.INF:ruby-key",
                         .Category = 3,
                         .ItemId = 1,
                         .SourceName = "Ruby Key",
                         .Family = "Key",
                         .Subtype = "PROGRESSION",
                         .RaceRestrictions = Strings({"original_key_to_door_binding"}),
                         .ConditionRule = "SOURCE_RECORD_DEPENDENT",
                         .WorldSprite = "VULDO-ITEM-VISUAL-KEY-V01",
                         .InventorySprite = "VULDO-ITEM-VISUAL-KEY-V01",
                         .Comparison = Strings({"START.INF ItemId 1", "START.MIF MAP1 flat KEY.IMG"}),
                         .Unresolved = Strings({"original_key_to_door_binding"})},
                        authority));
}

// Appends 18 records from parallel tables, all indexed by the weapon number, which is also the
// item id.
void AddWeapons(Value& records, const VuldoBytes& module, const Value& authority) {
  namespace Weapons = VuldoWeaponTables;
  const std::vector<std::string> names =
      VuldoKvdModule::ReadCStrings(module, Weapons::NamesOffset, Weapons::Count);
  const std::vector<std::uint8_t> hands = VuldoKvdModule::Slice(module, Weapons::HandsOffset, Weapons::Count);
  const std::vector<std::uint16_t> weights =
      VuldoKvdModule::ReadWords(module, Weapons::WeightsOffset, Weapons::Count);
  const std::vector<std::uint8_t> prices =
      VuldoKvdModule::Slice(module, Weapons::PricesOffset, Weapons::Count);
  const std::vector<std::uint8_t> quality =
      VuldoKvdModule::Slice(module, Weapons::QualitiesOffset, Weapons::Count);
  // Two bytes for each weapon, minimum first and then maximum: weapon 3 uses bytes 6 and 7.
  const std::vector<std::uint8_t> damage =
      VuldoKvdModule::Slice(module, Weapons::DamageOffset, 2 * Weapons::Count);
  // The bound is written as a number and must agree with Weapons::Count, which sizes the tables
  // read above.
  for (std::int32_t i = 0; i < 18; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Value combat = Value::EmptyObject();
    combat.Add("base_price", prices[at]);
    combat.Add("damage_max", damage[2 * at + 1]);
    combat.Add("damage_min", damage[2 * at]);
    combat.Add("quality", quality[at]);
    combat.Add("weight_kg", Weight(weights[at]));
    // The name becomes part of the id in capitals with spaces as hyphens, so a name "Short Bow" at
    // 16 would give VULDO-ITEM-WEAPON-16-SHORT-BOW. The starting loadouts refer to weapons by ids
    // of this form, so a change of pattern breaks that link. The quality byte also serves as the
    // minimum level, and the offsets in the comparison text are typed in, so they must be kept in
    // step with VuldoWeaponTables.
    records.Append(
        Record({.Id = fmt::format("VULDO-ITEM-WEAPON-{:02}-{}", i, ReplaceAll(ToUpper(names[at]), " ", "-")),
                .RecordIdentity = fmt::format("KVD.EXE:weapon:{}", i),
                .Category = 1,
                .ItemId = i,
                .SourceName = names[at],
                .Family = "Weapon",
                .Subtype = i <= 15 ? "melee" : "ranged",
                .Slot = "WeaponHand",
                .Hands = hands[at],
                .WeightKg = Weight(weights[at]),
                .Price = Value(prices[at]),
                .Condition = Value(ConditionMaximum(weights[at])),
                .ConditionRule = "INITIAL_EQUALS_MAXIMUM",
                .Combat = std::move(combat),
                .MinimumLevel = Value(quality[at]),
                .Comparison =
                    Strings({"Classic release 1.07 unpacked executable, weapon tables: names 0x3DC04, hands "
                             "0x3DC9E, weight 0x3DCB0, price 0x3DCD4, quality 0x3DCE6, damage 0x3DCFB"})},
               authority));
  }
}

// Appends 15 records. The names are read at an offset into the module, the other two tables at
// data-segment offsets, to which DGroup is added.
void AddPotions(Value& records, const VuldoBytes& module, const Value& authority) {
  const std::vector<std::string> names = VuldoKvdModule::ReadCStrings(module, 0x3E2CD, 15);
  // The effect bytes end where the value words begin: 0x2A11 + 15 = 0x2A20.
  const std::vector<std::uint8_t> effects =
      VuldoKvdModule::Slice(module, VuldoKvdModule::DGroup + 0x2A11, 15);
  const std::vector<std::uint16_t> values =
      VuldoKvdModule::ReadWords(module, VuldoKvdModule::DGroup + 0x2A20, 15);
  for (std::int32_t i = 0; i < 15; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Value combat = Value::EmptyObject();
    combat.Add("effect_id", effects[at]);
    // Gives the data-segment offset as text, without DGroup, so it must be changed by hand
    // together with the reads above.
    combat.Add("value_table_offset", "KVD.EXE DS:2A20");
    combat.Add("effect_table_offset", "KVD.EXE DS:2A11");
    // The weight stays unset and is named among the unresolved points instead of being given a
    // made-up number.
    records.Append(Record({.Id = fmt::format("VULDO-ITEM-POTION-{:02}-V01", i),
                           .RecordIdentity = fmt::format("KVD.EXE:category3:potion:{}", i),
                           .Category = 3,
                           .ItemId = i,
                           .SourceName = names[at],
                           .Family = "Potion",
                           .Subtype = "potion",
                           .Price = Value(values[at]),
                           .ConditionRule = "NOT_APPLICABLE",
                           .WorldSprite = "SOURCE_POTION_ASSET_PENDING_BINDING",
                           .InventorySprite = "SOURCE_POTION_ASSET_PENDING_BINDING",
                           .Combat = std::move(combat),
                           .Unresolved = Strings({"weight", "exact visual member"})},
                          authority));
  }
}

// Compares the whole name, including case, so a name with anything added falls through to "None".
// Bracelets and rings are given the left slot.
std::string_view MagicSlot(std::string_view name) {
  if (name == "Bracelet") return "BraceletLeft";
  if (name == "Belt") return "Belt";
  if (name == "Torc") return "Torc";
  if (name == "Ring") return "RingLeft";
  if (name == "Amulet") return "Amulet";
  return "None";
}

// Appends 8 records from two lists of four names.
void AddMagicItems(Value& records, const VuldoBytes& module, const Value& authority) {
  const std::vector<std::string> lists[2] = {VuldoKvdModule::ReadCStrings(module, 0x3D7D1, 4),
                                             VuldoKvdModule::ReadCStrings(module, 0x3DA28, 4)};
  // The entry number is the outer loop, so the lists alternate: A 0, B 0, A 1, B 1 and so on.
  // Swapping the loops would reorder the records.
  for (std::int32_t i = 0; i < 4; ++i) {
    for (int list = 0; list < 2; ++list) {
      const char letter = list == 0 ? 'A' : 'B';
      const std::string& name = lists[list][static_cast<std::size_t>(i)];
      // Both lists number their entries from 0, so the letter is needed in the id and the identity
      // to keep A 2 and B 2 apart.
      records.Append(
          Record({.Id = fmt::format("VULDO-ITEM-MAGIC-{}-{:02}-V01", letter, i),
                  .RecordIdentity = fmt::format("KVD.EXE:category2:{}:{}", letter, i),
                  .Category = 2,
                  .ItemId = i,
                  .SourceName = name,
                  .Family = "MagicalItem",
                  .Subtype = std::string(1, letter),
                  .Slot = MagicSlot(name),
                  .ConditionRule = "CHARGE_FAMILY_DEPENDENT",
                  .Charges = Value("VULDO_MAGIC_ITEM_CHARGE_FORMULAS_V01"),
                  .WorldSprite = "SOURCE_MAGIC_ITEM_ASSET_PENDING_BINDING",
                  .InventorySprite = "SOURCE_MAGIC_ITEM_ASSET_PENDING_BINDING",
                  .Quality = Value("VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01"),
                  .Unresolved = Strings({"exact family selector at construction", "visual member"})},
                 authority));
    }
  }
}

// Maps the artifact's type byte to a slot; a type not listed gives "None" and no error. Types 6,
// 13 and 17 appear again in AddArtifacts, where they get two hands, so the two lists must change
// together.
std::string_view ArtifactSlot(std::uint8_t type) {
  switch (type) {
    case 0:
      return "Torso";
    case 3:
      return "RingLeft";
    case 6:
    case 13:
    case 17:
      return "WeaponHand";
    case 9:
    case 10:
      return "Shield";
    default:
      return "None";
  }
}

// Appends 16 records from the name table and a parallel table of type bytes.
void AddArtifacts(Value& records, const VuldoBytes& module, const Value& authority) {
  const std::vector<std::string> names =
      VuldoKvdModule::ReadCStrings(module, KvdArtifactNamesOffset, KvdArtifactCount);
  const std::vector<std::uint8_t> types = VuldoKvdModule::Slice(module, 0x3F0DD, 16);
  for (std::int32_t i = 0; i < 16; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Artifacts share category 2 with the magic items, whose ids are 0 to 3, so they are numbered
    // from 128: entry 5 is 133, written 0x85 in the id and the identity.
    const std::int32_t id = 128 + i;
    const std::uint8_t type = types[at];
    Value combat = Value::EmptyObject();
    combat.Add("semantic_item_type", type);
    // The type byte is kept twice, as a number in the combat data and as decimal text in the
    // subtype.
    records.Append(Record({.Id = fmt::format("VULDO-ITEM-ARTIFACT-{:02X}-V01", id),
                           .RecordIdentity = fmt::format("KVD.EXE:artifact:0x{:02X}", id),
                           .Category = 2,
                           .ItemId = id,
                           .SourceName = names[at],
                           .Family = "Artifact",
                           .Subtype = std::to_string(type),
                           .Slot = ArtifactSlot(type),
                           .Hands = type == 6 || type == 13 || type == 17 ? 2 : 0,
                           .ConditionRule = "ARTIFACT_RUNTIME",
                           .Charges = Value("VULDO_ARTIFACT_RUNTIME_V01"),
                           .WorldSprite = "SOURCE_ARTIFACT_ASSET_PENDING_BINDING",
                           .InventorySprite = "SOURCE_ARTIFACT_ASSET_PENDING_BINDING",
                           .Combat = std::move(combat),
                           .Quality = Value("VULDO_ARTIFACT_REGISTRY_V01"),
                           .Unresolved = Strings({"visual member", "acquisition quest deferred"})},
                          authority));
  }
}

// A missing count or an empty disposition leaves its member out altogether, so a reader can tell
// "no count given" from a count of 0.
Value Coverage(std::string_view family, std::string_view status, std::optional<int> count,
               std::string_view disposition = {}) {
  Value entry = Value::EmptyObject();
  entry.Add("family", family);
  entry.Add("status", status);
  if (count) entry.Add("count", *count);
  if (!disposition.empty()) entry.Add("disposition", disposition);
  return entry;
}

// The counts are typed in, not taken from the records, so a change to a family's table needs a
// change here too. Armour is 3 * 7 = 21 and shields 3 * 4 = 12; weapons split into 16 melee and 2
// ranged at index 15, as in AddWeapons.
Value FamilyCoverage() {
  Value coverage = Value::EmptyArray();
  coverage.Append(Coverage("melee_weapons", "SOURCE_BACKED", 16));
  coverage.Append(Coverage("ranged_weapons", "SOURCE_BACKED", 2));
  coverage.Append(
      Coverage("ammunition", "NO_DISTINCT_CATEGORY_LOCAL_RECORD_PROVEN", std::nullopt, "FAIL_CLOSED"));
  coverage.Append(Coverage("armor", "SOURCE_BACKED", 21));
  coverage.Append(Coverage("shields", "SOURCE_BACKED", 12));
  coverage.Append(Coverage("clothing", "REPRESENTED_ONLY_WHERE_PROVEN_BY_MAGIC_FORM_OR_ARTIFACT",
                           std::nullopt, "NO_INVENTED_RECORDS"));
  coverage.Append(Coverage("potions", "SOURCE_BACKED", 15));
  coverage.Append(Coverage("keys", "SOURCE_BACKED_FIXED_CONTENT", 1));
  coverage.Append(Coverage("quest_items", "ARTIFACT_AND_FIXED_PROGRESSION_IDENTITIES_PRESERVED", std::nullopt,
                           "QUEST_ACQUISITION_DEFERRED"));
  coverage.Append(Coverage("gold", "SOURCE_BACKED", 1));
  coverage.Append(Coverage("miscellaneous", "NO_DISTINCT_LOCATION_LOOT_CHANNEL_PROVEN", std::nullopt,
                           "NO_INVENTED_CHANNEL"));
  coverage.Append(Coverage("artifacts", "SOURCE_BACKED", 16));
  coverage.Append(Coverage("magical_items", "SOURCE_BACKED_FORMS", 8));
  coverage.Append(Coverage("charged_items", "COVERED_BY_MAGIC_AND_ARTIFACT_RUNTIME", std::nullopt));
  // Counts tiers and not records, so it is left out when the counts are summed; the others come to
  // 92.
  coverage.Append(Coverage("materials_quality_tiers", "SOURCE_BACKED", 8));
  return coverage;
}

}  // namespace

std::string ModuleAuthorityText(std::string_view unpacked_sha256) {
  return fmt::format("KVD.EXE unpacked load image, SHA-256 {}", unpacked_sha256);
}

// The entry naming the module's hash comes first, followed by six fixed texts. The hash is
// whatever the caller passes in; it is not computed here.
Value ImplementationAuthority(std::string_view unpacked_sha256) {
  const std::string module = ModuleAuthorityText(unpacked_sha256);
  return Strings({module, ItemIdAuthority, LootConditionAuthority, MagicQualityAuthority, WeaponAuthority,
                  ArmorAuthority, CreatureAuthority});
}

// Divides by a floating-point 256 so that fractions survive: 384 gives 1.5.
double WeightKilograms(std::uint16_t weight_word) { return weight_word / 256.0; }

// 100 points for each whole kilogram. The integer division comes first, so 384 gives 100, not 150,
// and 1536 gives 600. The two exceptions catch quarter and half a kilogram, which the division
// would turn into 0; other words below 256 do give 0.
std::int32_t ConditionMaximum(std::uint16_t weight_word) {
  if (weight_word == 64) return 25;
  if (weight_word == 128) return 50;
  return weight_word / 256 * 100;
}

// The module must be the unpacked image, because the table offsets count from its start.
VuldoBytes BuildItemDefinitionRegistry(const VuldoBytes& module, std::string_view unpacked_sha256) {
  // Built once and reused, so all records carry the same authority list.
  const Value authority = ImplementationAuthority(unpacked_sha256);
  Value records = Value::EmptyArray();
  AddArmor(records, module, authority);
  AddFixedItems(records, authority);
  AddWeapons(records, module, authority);
  AddPotions(records, module, authority);
  AddMagicItems(records, module, authority);
  AddArtifacts(records, module, authority);
  // Taken before the array is moved into the document below. The families add up to 33 + 2 + 18 +
  // 15 + 8 + 16 = 92.
  const std::size_t count = records.Items().size();
  // Stops the build when a family gains or loses entries without RecordCount being changed to
  // match; the error carries the number found.
  RequireData(count == RecordCount, "ITEM_DEFINITION_POPULATION_CHANGED:{}", count);

  Value hashes = Value::EmptyObject();
  hashes.Add("unpacked_kvd_exe", unpacked_sha256);
  Value document = Value::EmptyObject();
  document.Add("registry_id", "VULDO_ITEM_DEFINITION_REGISTRY_V01");
  document.Add("schema_version", 1);
  document.Add("record_size_bytes", 19);
  document.Add("player_record_capacity", 40);
  document.Add("category_local_ids", true);
  document.Add("records", std::move(records));
  document.Add("family_coverage", FamilyCoverage());
  document.Add("source_hashes", std::move(hashes));
  return VuldoInProcessRegistryContentProviderV01::CanonicalPretty(document);
}

}  // namespace vuldo::VuldoItemDefinitionRegistryV01
