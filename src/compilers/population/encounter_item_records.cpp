// The classic random encounter rows, the weapons, armour, key and gold of the item registry, and the six
// entity kinds.

#include <fmt/format.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_graph.h"
#include "compilers/population/population_values.h"
#include "source/executable/weapon_tables.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// Decodes tables at fixed offsets of the module image into encounter and item records, and adds
// the records that have no table: the key, the gold and the entity kinds. Each item attribute sits
// in a table of its own, so a builder first reads the parallel tables and then joins them by index
// into one record per piece. Encounter rows refer to creature templates by position, so those have
// to be built first and kept in entity order. AttachLevelSelectors works on a registry that
// already exists and extends it with data from a second source file.
constexpr std::int64_t kEncounterRows = 224446;
constexpr std::int32_t kEncounters = 85;
// Entity numbers 1 to 23 are creatures, and 24 to 41 are the 18 humanoid classes, counted from 0.
constexpr std::int32_t kLastCreatureEntity = 23;
constexpr std::int32_t kLastEntity = 41;

// These offsets and the weapon count come from the shared weapon table definition, so this reader
// and other users of that definition cannot drift apart.
constexpr std::int64_t kWeaponNames = VuldoWeaponTables::NamesOffset;
constexpr std::int64_t kWeaponHands = VuldoWeaponTables::HandsOffset;
constexpr std::int64_t kWeaponWeights = VuldoWeaponTables::WeightsOffset;
constexpr std::int64_t kWeaponPrices = VuldoWeaponTables::PricesOffset;
constexpr std::int64_t kWeaponQualities = VuldoWeaponTables::QualitiesOffset;
constexpr std::int64_t kWeaponDamage = VuldoWeaponTables::DamageOffset;
constexpr std::int32_t kWeapons = VuldoWeaponTables::Count;
// Weapons from this index on shoot.
constexpr std::int32_t kFirstRangedWeapon = 16;

// Offsets into the module for one armour family. Names points to consecutive C strings, Qualities
// and Prices to one byte per piece, and Weights to one 16-bit word per piece.
struct ArmourFamily {
  std::string_view Name;
  std::int64_t Names;
  std::int64_t Qualities;
  std::int64_t Prices;
  std::int64_t Weights;
};
// The tables of the families adjoin, which helps to check an offset: leather prices at 253662 plus
// 11 bytes give chain prices at 253673, and leather weights at 253695 plus 11 words, or 22 bytes,
// give chain weights at 253717. The order of the entries is also the order of the armour records.
constexpr ArmourFamily kArmourFamilies[] = {
    {"plate", 254094, 254245, 253684, 253739},
    {"chain", 254256, 254407, 253673, 253717},
    {"leather", 254418, 254583, 253662, 253695},
};
constexpr std::int32_t kArmourPieces = 11;
// Pieces from this index on are shields.
constexpr std::int32_t kFirstShield = 8;
// Three armour families of 11 pieces, the key and the gold make 35, so the total holds only with
// 18 weapons.
constexpr std::size_t kItems = 53;

// Stands in the visual members of items that have no picture assigned, so those members are never
// left out.
constexpr std::string_view kUnresolvedVisual = "VULDO-ITEM-VISUAL-UNRESOLVED-V01";

// Turns a display name into the upper-case, hyphen-separated form that the stable ids use.
std::string IdWord(std::string_view name) { return ReplaceAll(ToUpper(Slug(name)), "_", "-"); }

// Joins the entries that the parallel weapon tables hold for index j. The index is part of the
// stable id beside the name, so two weapons of the same name would still get different ids.
json::Value WeaponRecord(std::int32_t j, const std::string& name, std::uint8_t hands, std::uint16_t weight,
                         std::uint8_t price, std::uint8_t quality, std::uint8_t damage_min,
                         std::uint8_t damage_max, std::string_view module_sha256) {
  json::Value statistics = json::Value::EmptyObject();
  // The byte values in these records are widened to int32, the integer type used for the other
  // numbers, so that they are not taken for characters.
  statistics.Add("damage_min", static_cast<std::int32_t>(damage_min));
  statistics.Add("damage_max", static_cast<std::int32_t>(damage_max));
  statistics.Add("weight_kg", NumberFromFixed256(weight));
  statistics.Add("base_price", static_cast<std::int32_t>(price));
  statistics.Add("quality", static_cast<std::int32_t>(quality));
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", fmt::format("VULDO-ITEM-WEAPON-{:02}-{}", j, IdWord(name)));
  record.Add("original_item_id", j);
  record.Add("category", "WEAPON");
  // Index 15 is the last melee weapon and 16 the first ranged one. The split rests on the order of
  // the table alone, as no table entry is consulted for it.
  record.Add("subcategory", j < kFirstRangedWeapon ? "melee" : "ranged");
  record.Add("display_identity", name);
  record.Add("world_visual_id", kUnresolvedVisual);
  record.Add("inventory_visual_id", kUnresolvedVisual);
  // Only the value 2 selects the two-hand slot; any other value in the hands table falls to the
  // main hand.
  record.Add("equipment_slot_id", hands == 2 ? "VULDO-SLOT-TWO-HAND-V01" : "VULDO-SLOT-MAIN-HAND-V01");
  record.Add("base_statistics", std::move(statistics));
  record.Add("use_behavior", "EQUIP");
  record.Add("source_provenance", Strings({WeaponReference(module_sha256)}));
  record.Add("authority_confidence", "high");
  record.Add("unresolved_behavior_fields", json::Value::EmptyArray());
  return record;
}

// The piece index i serves as type id, as part of the stable id and as slot number. Piece 3 of
// plate and piece 3 of leather therefore share the slot VULDO-SLOT-ARMOR-03-V01 and exclude each
// other only through that id.
json::Value ArmourRecord(const ArmourFamily& family, std::int32_t i, const std::string& name,
                         std::uint8_t quality, std::uint8_t price, std::uint16_t weight,
                         std::string_view module_sha256) {
  // The index repeats in each family, so the original id of a piece is an object of family and
  // index, where a weapon has a plain number.
  json::Value original = json::Value::EmptyObject();
  original.Add("armor_family", family.Name);
  original.Add("armor_type_id", i);
  json::Value statistics = json::Value::EmptyObject();
  statistics.Add("quality", static_cast<std::int32_t>(quality));
  statistics.Add("base_price", static_cast<std::int32_t>(price));
  statistics.Add("weight_kg", NumberFromFixed256(weight));
  std::vector<std::string> unresolved = {"race_restrictions"};
  // Pieces 8, 9 and 10 list one more open question than the rest.
  if (i >= kFirstShield) unresolved.emplace_back("shield_aggregation");
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", fmt::format("VULDO-ITEM-ARMOR-{}-{:02}-V01", ToUpper(family.Name), i));
  record.Add("original_item_id", std::move(original));
  record.Add("category", "ARMOR");
  record.Add("subcategory", family.Name);
  record.Add("display_identity", name);
  record.Add("world_visual_id", kUnresolvedVisual);
  record.Add("inventory_visual_id", kUnresolvedVisual);
  record.Add("equipment_slot_id", fmt::format("VULDO-SLOT-ARMOR-{:02}-V01", i));
  record.Add("base_statistics", std::move(statistics));
  record.Add("source_provenance", Strings({ArmorReference(module_sha256)}));
  record.Add("authority_confidence", "high");
  record.Add("unresolved_behavior_fields", Strings(unresolved));
  return record;
}

// The original id 1 is also the index of a weapon, so an original id identifies an item only
// together with its category.
json::Value KeyRecord() {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "VULDO-ITEM-KEY-RUBY-V01");
  record.Add("original_item_id", 1);
  record.Add("category", "KEY");
  record.Add("subcategory", "PROGRESSION");
  record.Add("display_identity", "Ruby Key");
  // The frame catalog files item pictures by the part between the fixed prefix and suffix of such
  // an id, here KEY.
  record.Add("world_visual_id", "VULDO-ITEM-VISUAL-KEY-V01");
  record.Add("inventory_visual_id", "VULDO-ITEM-VISUAL-KEY-V01");
  // Written as null rather than left out, so that the member exists for items that cannot be worn
  // too.
  record.Add("equipment_slot_id", nullptr);
  record.Add("quantity_stack_behavior", "UNIQUE");
  record.Add("use_behavior", "KEY_HOOK");
  record.Add("key_quest_flags", Strings({"KEY", "ONE_TIME"}));
  record.Add("source_provenance", Strings({"START.INF ItemId 1", "START.MIF MAP1 flat KEY.IMG"}));
  record.Add("authority_confidence", "HIGH");
  record.Add("unresolved_behavior_fields", Strings({"original_key_to_door_binding"}));
  return record;
}

json::Value GoldRecord() {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "VULDO-ITEM-GOLD-V01");
  record.Add("original_item_id", "GOLD");
  record.Add("category", "CURRENCY");
  record.Add("subcategory", "GOLD");
  record.Add("display_identity", "Gold");
  record.Add("world_visual_id", "VULDO-ITEM-VISUAL-TREASRE2-V01");
  record.Add("inventory_visual_id", kUnresolvedVisual);
  record.Add("equipment_slot_id", nullptr);
  record.Add("quantity_stack_behavior", "STACK");
  record.Add("use_behavior", "CURRENCY");
  record.Add("source_provenance", Strings({"KVD.EXE item/loot authority"}));
  record.Add("authority_confidence", "HIGH_IDENTITY_QUANTITY_GENERATION_DISABLED");
  record.Add("unresolved_behavior_fields", Strings({"random_quantity_generation"}));
  return record;
}

// The views refer to string literals, which live as long as the program, so the table owns no
// text.
struct EntityKind {
  std::string_view Id;
  std::string_view SemanticType;
  std::string_view Interaction;
  std::string_view Collision;
  std::string_view Persistence;
  std::string_view Status;
};
// Records are written in this order. Several kinds share a profile id: the creature and humanoid
// rows differ only in id, semantic type and status.
constexpr EntityKind kEntities[] = {
    {"VULDO-ENTITY-TRIGGER-HOOK-V01", "SCRIPTED_TRIGGER_HOOK", "VULDO-INTERACTION-TRIGGER-HOOK-V01",
     "VULDO-COLLISION-NONE-V01", "VULDO-PERSISTENCE-MAP-HOOK-V01", "SOURCE_PLACEMENT_ACTION_UNRESOLVED"},
    {"VULDO-ENTITY-CREATURE-V01", "ACTOR", "VULDO-INTERACTION-CREATURE-COMBAT-V01",
     "VULDO-COLLISION-CREATURE-V01", "VULDO-PERSISTENCE-ACTOR-V01", "P2_7_ACCEPTED_MONSTER_AI"},
    {"VULDO-ENTITY-HUMANOID-CLASS-ACTOR-V01", "HUMANOID_ACTOR", "VULDO-INTERACTION-CREATURE-COMBAT-V01",
     "VULDO-COLLISION-CREATURE-V01", "VULDO-PERSISTENCE-ACTOR-V01", "CLASS_ID_EXACT_MATERIALIZATION_PENDING"},
    {"VULDO-ENTITY-CITIZEN-NPC-V01", "CITIZEN_NPC", "VULDO-INTERACTION-NPC-CONTENT-DEFERRED-V01",
     "VULDO-COLLISION-CREATURE-V01", "VULDO-PERSISTENCE-NPC-V01",
     "BB_NPC_04_PRESENTATION_AND_MOVEMENT_READY_LIFECYCLE_PENDING"},
    {"VULDO-ENTITY-SERVICE-NPC-V01", "SERVICE_NPC", "VULDO-INTERACTION-NPC-CONTENT-DEFERRED-V01",
     "VULDO-COLLISION-CREATURE-V01", "VULDO-PERSISTENCE-NPC-V01",
     "SOURCE_PLACEMENT_AND_VISUAL_EXACT_SERVICE_BEHAVIOR_DEFERRED"},
    {"VULDO-ENTITY-GUARD-NPC-V01", "GUARD_NPC", "VULDO-INTERACTION-NPC-CONTENT-DEFERRED-V01",
     "VULDO-COLLISION-CREATURE-V01", "VULDO-PERSISTENCE-NPC-V01",
     "SOURCE_PLACEMENT_AND_VISUAL_EXACT_P2_7_LIFECYCLE_PENDING"},
};

}  // namespace

// The offsets in this text are written out and not derived from the table constants, so a moved
// table has to be changed in both places.
std::string WeaponReference(std::string_view module_sha256) {
  return fmt::format("unpacked KVD module {} weapon tables at 252932 to 253214", module_sha256);
}

// The range runs from the first leather price, 253662, to the last leather quality, 254583 + 11 -
// 1 = 254593, and is written out by hand.
std::string ArmorReference(std::string_view module_sha256) {
  return fmt::format("unpacked KVD module {} armour tables at 253662 to 254593", module_sha256);
}

// Resolves each row to the stable id of what it spawns. Creature rows take it from the templates
// given, humanoid rows format it from the class number. The first bad row stops the build, and its
// index is part of the error.
std::vector<json::Value> BuildEncounterRecords(const PopulationSources& sources,
                                               const std::vector<json::Value>& creature_templates) {
  const std::vector<std::uint8_t> rows = Slice(sources.Module, kEncounterRows, 3 * kEncounters);
  std::vector<json::Value> records;
  for (std::int32_t r = 0; r < kEncounters; ++r) {
    // A row is three bytes: count, entity and level. Row 2 is read from bytes 6, 7 and 8.
    const std::int32_t count = rows[3 * r];
    const std::int32_t entity = rows[3 * r + 1];
    const std::int32_t level = rows[3 * r + 2];
    // Refuses an empty group and entity numbers outside 1 to 41, which keeps both index
    // calculations below from going negative. The level is passed on unchecked.
    RequireData(count != 0 && entity >= 1 && entity <= kLastEntity, "POPULATION_ENCOUNTER_ROW_INVALID:{}", r);
    const bool creature = entity <= kLastCreatureEntity;
    std::string selector;
    if (creature) {
      // Entity numbers start at 1 and the list at 0, so entity 23 reads element 22 and needs at
      // least 23 templates.
      RequireData(static_cast<std::size_t>(entity) <= creature_templates.size(),
                  "POPULATION_STRING_MISSING:{}", "stable_id");
      selector = StableId(creature_templates[static_cast<std::size_t>(entity - 1)]);
    } else {
      // The first humanoid entity, 24, becomes class 000 and the last, 41, becomes class 017.
      selector = fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", entity - 24);
    }
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", fmt::format("VULDO-ENCOUNTER-ROW-{:03}-V01", r));
    record.Add("original_row_index", r);
    record.Add("entity_id", entity);
    record.Add("count", count);
    record.Add("level", level);
    record.Add("selection_rule", "ORIGINAL_TABLE_ROW_SELECTION");
    record.Add("selector_kind", creature ? "CREATURE_CLASS" : "HUMANOID_CLASS");
    record.Add("resolved_selector_id", selector);
    record.Add("authority_status", "BB_MON_03_ACCEPTED");
    records.push_back(std::move(record));
  }
  return records;
}

// Emits weapons, then armour family by family, then the key and the gold. The tables are read in
// full before the loop that joins them, so each vector holds one entry per piece.
std::vector<json::Value> BuildItemRecords(const PopulationSources& sources) {
  const std::span<const std::uint8_t> module = sources.Module;
  std::vector<json::Value> records;
  const std::vector<std::string> names = ReadCStrings(module, kWeaponNames, kWeapons);
  const std::vector<std::uint8_t> hands = Slice(module, kWeaponHands, kWeapons);
  const std::vector<std::uint16_t> weights = ReadWords(module, kWeaponWeights, kWeapons);
  const std::vector<std::uint8_t> prices = Slice(module, kWeaponPrices, kWeapons);
  const std::vector<std::uint8_t> qualities = Slice(module, kWeaponQualities, kWeapons);
  // Holds minimum and maximum side by side, two bytes per weapon: weapon 3 uses entries 6 and 7.
  const std::vector<std::uint8_t> damage = Slice(module, kWeaponDamage, 2 * kWeapons);
  for (std::int32_t j = 0; j < kWeapons; ++j)
    records.push_back(WeaponRecord(j, names[j], hands[j], weights[j], prices[j], qualities[j], damage[2 * j],
                                   damage[2 * j + 1], sources.ModuleSha256));
  for (const ArmourFamily& family : kArmourFamilies) {
    const std::vector<std::string> pieces = ReadCStrings(module, family.Names, kArmourPieces);
    const std::vector<std::uint8_t> piece_qualities = Slice(module, family.Qualities, kArmourPieces);
    const std::vector<std::uint8_t> piece_prices = Slice(module, family.Prices, kArmourPieces);
    const std::vector<std::uint16_t> piece_weights = ReadWords(module, family.Weights, kArmourPieces);
    for (std::int32_t i = 0; i < kArmourPieces; ++i)
      records.push_back(ArmourRecord(family, i, pieces[i], piece_qualities[i], piece_prices[i],
                                     piece_weights[i], sources.ModuleSha256));
  }
  records.push_back(KeyRecord());
  records.push_back(GoldRecord());
  // Catches a changed weapon count or family table here, before the records reach a registry.
  RequireData(records.size() == kItems, "POPULATION_ITEM_RECORD_COUNT_CHANGED");
  return records;
}

json::Value BuildEntityRegistry(std::string_view registry_id, std::string_view version) {
  std::vector<json::Value> records;
  for (const EntityKind& kind : kEntities) {
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", kind.Id);
    record.Add("semantic_type", kind.SemanticType);
    record.Add("interaction_profile_id", kind.Interaction);
    record.Add("collision_profile_id", kind.Collision);
    record.Add("persistence_profile_id", kind.Persistence);
    record.Add("authority_status", kind.Status);
    records.push_back(std::move(record));
  }
  return Registry(registry_id, std::move(records),
                  {std::string(CreatureProvenance), std::string(CitizenProvenance)}, version);
}

// Adds the selector rows and their digest to a registry that was built earlier, which is changed
// in place. The data has to have the exact expected length; a longer file is refused like a
// shorter one.
void AttachLevelSelectors(json::Value& registry, std::span<const std::uint8_t> rand_dat) {
  RequireData(static_cast<std::int64_t>(rand_dat.size()) == RandLength, "POPULATION_RAND_IDENTITY_MISMATCH");
  // Taken only after the length check, because first() needs at least that many bytes in the span.
  const std::span<const std::uint8_t> selectors =
      rand_dat.first(static_cast<std::size_t>(RandSelectorLength));
  // The selector span is fixed at 14 rows of 85, so the row count needs no check of its own.
  json::Value levels = json::Value::EmptyArray();
  // Steps from row start to row start: row 1 begins at 85 and covers bytes 85 to 169. Each row is
  // as wide as the encounter table has rows.
  for (std::size_t row = 0; row < selectors.size(); row += 85) {
    json::Value values = json::Value::EmptyArray();
    for (std::size_t i = row; i < row + 85; ++i) values.Append(static_cast<std::int32_t>(selectors[i]));
    levels.Append(std::move(values));
  }
  registry.Set("encounter_table_level_selectors", std::move(levels));
  // The digest covers the selector bytes alone, not the whole file, so it will not match a digest
  // of the file itself.
  registry.Set("encounter_table_level_selectors_sha256", Sha256HexLower(selectors));
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
