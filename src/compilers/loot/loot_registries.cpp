/*
 * Turns item records, parsed zone tables and the executable's creature tables into the
 * first-version loot documents. `BuildV1Documents` drives the work: it starts from the map of the
 * two item projections, builds the remaining registries and the contracts, and then adds them
 * under their file names. The zone data arrives already parsed in `zones`, while the creature
 * profiles are read straight from the module by offset. The builders share no mutable state, but
 * several rely on parallel arrays that must keep the same zone or creature order.
 */
#include "compilers/loot/loot_registries.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "base/error.h"
#include "compilers/items/item_definition_registry.h"
#include "compilers/loot/loot_contracts_v1.h"
#include "compilers/loot/loot_reading.h"
#include "source/executable/creature_table.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoLootRegistriesV1 {
namespace {

using json::Value;
using namespace VuldoLootGraphReadingV01;
namespace Zones = VuldoLootZonesV01;
namespace Items = VuldoItemDefinitionRegistryV01;

// Indexed by zone, in the same order as `ZoneIds` and `ZoneNames`. The size is tied to the zone
// count, but an entry left out would compile and leave an empty formula for the last zone.
constexpr std::array<std::string_view, Zones::ZoneCount> GoldFormulas = {
    "U[2,11), non-hard doubled/hard halved", "difficulty table [20000,15000,10000]", "generic formula x10",
    "U[1,101)+level^2", "U[1,101)+level^2"};

constexpr std::string_view ZoneTableText = "unpacked KVD.EXE zone table at module offset 0x4075A";
// The end offset is inclusive: 0x40772 - 0x4075A is 24, which makes 25 bytes, twenty chances and
// five flags. The text is only quoted in the documents, so editing it does not change what is
// read.
constexpr std::string_view ZoneBytesText =
    "unpacked KVD.EXE bytes 0x4075A-0x40772: twenty slot chances, then five favourable-condition flags";
constexpr std::string_view NonMagicText =
    "weapon or armor with equal chance, drawn again while the item's level gate is above the level; level "
    "gates at unpacked KVD.EXE 0x3DCE6 (weapons) and 0x3DF41 (armor)";

Value Texts(std::span<const std::string_view> texts) {
  Value array = Value::EmptyArray();
  for (const std::string_view text : texts) array.Append(text);
  return array;
}

// Matches either marker anywhere in the sprite text, and case counts. The status is therefore
// derived from the sprite name alone; no asset is looked up.
std::string PresentationStatus(const std::string& world_sprite) {
  const bool pending = world_sprite.find("UNRESOLVED") != std::string::npos ||
                       world_sprite.find("PENDING") != std::string::npos;
  return pending ? "SOURCE_ASSET_BINDING_PENDING_FAIL_CLOSED" : "SOURCE_BOUND";
}

Value Registry(std::string_view id, Value records) {
  return O({{"registry_id", id}, {"records", std::move(records)}});
}

}  // namespace

VuldoLootDocumentMap BuildItemProjections(const std::vector<Value>& item_records) {
  Value presentation = Value::EmptyArray();
  Value crosswalk = Value::EmptyArray();
  // One pass fills both arrays, so row n of the presentation registry and row n of the crosswalk
  // describe the same item. An empty input gives two registries with empty record arrays.
  for (const Value& record : item_records) {
    RequireData(record.IsObject(), "LOOT_GRAPH_ITEM_RECORD_INVALID");
    const std::string& world_sprite = RequiredString(record, "world_sprite");
    // The transparency index may be null but must be present; the other members read here must
    // also be non-null.
    presentation.Append(O({{"item_definition_id", Required(record, "item_definition_id")},
                           {"source_name", Required(record, "source_name")},
                           {"world_sprite", world_sprite},
                           {"inventory_sprite", Required(record, "inventory_sprite")},
                           {"palette", Required(record, "palette")},
                           {"transparency_index", RequiredNullable(record, "transparency_index")},
                           {"status", PresentationStatus(world_sprite)}}));
    const Value& id = Required(record, "item_definition_id");
    const Value& identity = Required(record, "original_record_identity");
    const std::int32_t category = RequiredInt(record, "original_category");
    const std::int32_t item = RequiredInt(record, "original_item_id");
    const std::string& subtype = RequiredString(record, "subtype");
    const std::string& material = RequiredString(record, "material");
    // The local key joins four members with colons: category 2, item 5, subtype "A" and material
    // "B" give "2:5:A:B".
    crosswalk.Append(O({{"item_definition_id", id},
                        {"original_record_identity", identity},
                        {"category_local_key", fmt::format("{}:{}:{}:{}", category, item, subtype, material)},
                        {"source_name", Required(record, "source_name")},
                        {"implementation_authority", Required(record, "implementation_authority")},
                        {"comparison_only_references", Required(record, "comparison_only_references")}}));
  }
  // Filled only after the last record has passed, so a bad record throws before any document
  // exists.
  VuldoLootDocumentMap documents;
  documents[std::string(PresentationName)] =
      Registry("VULDO_ITEM_PRESENTATION_REGISTRY_V01", std::move(presentation));
  documents[std::string(CrosswalkName)] = Registry("VULDO_ITEM_SOURCE_CROSSWALK_V01", std::move(crosswalk));
  return documents;
}

Value BuildLootTables(const Zones::VuldoLootZoneSourceV01& zones) {
  const std::array<std::string_view, 3> provenance = {Items::MagicQualityAuthority,
                                                      Items::LootConditionAuthority, ZoneBytesText};
  Value tables = Value::EmptyArray();
  // The one index z picks the id, name, chances, condition flag and gold formula, so reordering
  // any one of those arrays alone would mix zones without an error. The other members are the same
  // in each table.
  for (std::size_t z = 0; z < Zones::ZoneCount; ++z)
    tables.Append(O({
        {"loot_table_id", Zones::ZoneIds[z]},
        {"authority_status", "ACCEPTED_WITH_CATEGORY_FAIL_CLOSED_FIELDS"},
        {"zone_kind", Zones::ZoneNames[z]},
        {"source_offset", ZoneTableText},
        {"slot_order", Texts(Zones::SlotOrder)},
        {"slot_chance_percent", Ints(zones.SlotChances[z])},
        {"favorable_condition_selection", zones.FavorableCondition[z]},
        {"condition_percentages", Ints(Zones::ConditionPercentages)},
        {"non_magic_generator", NonMagicText},
        {"magic_generator", "material/effect mix U[1,11), quality thresholds [11,60,76,86,92,96,98]"},
        {"magic_item_generator", "SOURCE_EXACT_POTION_OR_CONSTRUCTED_MAGIC_ITEM"},
        {"gold_formula", GoldFormulas[z]},
        {"reroll_boundary", "ONCE_PER_CONTAINER_MAP_GENERATION"},
        {"source_provenance", Texts(provenance)},
    }));
  return O({{"registry_id", "VULDO_LOOT_TABLE_REGISTRY_V01"}, {"tables", std::move(tables)}});
}

// Names are taken from the creature table by creature index, so a change in either count must stop
// the build.
static_assert(VuldoCreatureTable::Creatures.size() == VuldoLootZonesV01::CreatureCount);

// Joins three sources by creature index: the packed percentages, one level byte per creature, and
// the display name. The first is shifted by one entry, the other two are not.
Value BuildCreatureProfiles(std::span<const std::uint8_t> module) {
  // Loads 24 words, 96 bytes from 0x37605 up to but not including 0x37665. Entry 0 is read too
  // although no profile uses it, and a module that is too short fails here before any profile is
  // built.
  std::array<std::uint32_t, Zones::CreatureCount> storage{};
  for (std::size_t k = 0; k < storage.size(); ++k)
    storage[k] =
        static_cast<std::uint32_t>(ReadInt32(module, CreatureLootOffset + 4 * static_cast<std::int64_t>(k)));
  const std::vector<std::uint8_t> levels =
      VuldoKvdModule::Slice(module, CreatureLevelsOffset, static_cast<std::int64_t>(Zones::CreatureCount));
  Value profiles = Value::EmptyArray();
  for (std::size_t i = 0; i < Zones::CreatureCount; ++i) {
    const bool standard = i != Zones::FinalAdversaryIndex;
    // Creature 0 takes entry 1 and creature 22 takes entry 23, the last one. The final adversary
    // must therefore be creature 23: the condition is also what keeps entry 24, past the end of
    // the array, from being read. Its word of 0 makes all four percentages 0.
    const std::uint32_t word = standard ? storage[i + 1] : 0;
    // The creatures' names are those of the executable's creature table, which the actor templates share.
    const std::string name = Zones::CreatureIdName(VuldoCreatureTable::Creatures[i].DisplayName);
    // Picks one byte of the packed word. For 0x0A140532, shift 0 gives 50 for gold, 8 gives 5 for
    // magic items, 16 gives 20 for non-magic equipment and 24 gives 10 for magic equipment.
    const auto percent = [word](int shift) { return static_cast<std::int32_t>((word >> shift) & 0xFF); };
    // The creature id carries the index padded to two digits, so creature 7 starts with
    // "VULDO-CREATURE-07-". The actor template id has the name only, and the item runtime finds
    // the profile by it, so a changed name breaks that lookup. For the final adversary the entry
    // index is null and the disposition is set; for the others it is the reverse.
    profiles.Append(O({
        {"creature_id", fmt::format("VULDO-CREATURE-{:02}-{}-V01", i, name)},
        {"actor_template_id", fmt::format("VULDO-ACTOR-{}-V01", name)},
        {"original_creature_index", static_cast<std::int32_t>(i)},
        {"runtime_level", std::int32_t{levels[i]}},
        {"gold_percent", percent(0)},
        {"magic_item_percent", percent(8)},
        {"non_magic_equipment_percent", percent(16)},
        {"magic_equipment_percent", percent(24)},
        {"standard_path_applicable", standard},
        {"storage_entry_index", standard ? Value(static_cast<std::int32_t>(i + 1)) : Value()},
        {"source_record", fmt::format("{} loot record {}", Items::CreatureAuthority, i)},
        {"source_authority", Items::CreatureAuthority},
        {"nonstandard_disposition",
         standard ? Value() : Value("FINAL_BOSS_STANDARD_CREATURE_LOOT_PATH_INAPPLICABLE_FAIL_CLOSED")},
    }));
  }
  const std::array<std::string_view, 2> provenance = {
      Items::CreatureAuthority,
      "unpacked KVD.EXE creature loot storage table at 0x37605, entry i + 1 for creature i; creature index "
      "to "
      "actor template id by the canonical identity crosswalk"};
  return O({{"registry_id", "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01"},
            {"profile_count", static_cast<std::int32_t>(Zones::CreatureCount)},
            {"profiles", std::move(profiles)},
            {"source_provenance", Texts(provenance)}});
}

// The counts are literals, 23 standard plus 1 nonstandard making 24, and nothing here derives
// them; they must be changed together with the creature count and the standard flag in
// `BuildCreatureProfiles`. The starting dungeon is likewise the fourth zone by position, so it
// depends on the order of `ZoneIds`.
Value BuildSourceMappingV1() {
  return O({{"mapping_id", "VULDO_LOOT_SOURCE_MAPPING_V01"},
            {"starting_dungeon", Zones::ZoneIds[3]},
            {"corpse_mapping", "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01"},
            {"corpse_profile_count", 24},
            {"standard_creature_profiles", 23},
            {"nonstandard_profiles", 1},
            {"unresolved_policy", "FAIL_CLOSED_PER_SOURCE-INAPPLICABLE_PATH_NOT_WHOLE_CONTAINER"}});
}

VuldoLootDocumentMap BuildV1Documents(std::span<const std::uint8_t> module, std::string_view module_sha256,
                                      const std::vector<Value>& item_records,
                                      const Zones::VuldoLootZoneSourceV01& zones, const Value& quality) {
  namespace Contracts = VuldoLootContractsV1;
  // The builders run one after another, so when several inputs are bad the first failing builder
  // decides which error the caller sees. `quality` reaches only the condition contract, and the
  // module digest only the condition and generation contracts.
  VuldoLootDocumentMap documents = BuildItemProjections(item_records);
  Value tables = BuildLootTables(zones);
  Value profiles = BuildCreatureProfiles(module);
  Value mapping = BuildSourceMappingV1();
  Value condition = Contracts::BuildConditionV1(quality, module_sha256);
  Value differential = Contracts::BuildDifferentialV1();
  Value generation = Contracts::BuildGenerationV1(module, module_sha256);
  // Added after all the builders have succeeded, and in the order of the compiler's
  // `DocumentNames`, following the two item documents already in the map. Keep the two lists in
  // step when a document is added or moved.
  documents[std::string(LootTableName)] = std::move(tables);
  documents[std::string(CreatureProfileName)] = std::move(profiles);
  documents[std::string(SourceMappingName)] = std::move(mapping);
  documents[std::string(ConditionName)] = std::move(condition);
  documents[std::string(DifferentialName)] = std::move(differential);
  documents[std::string(GenerationName)] = std::move(generation);
  return documents;
}

}  // namespace vuldo::VuldoLootRegistriesV1
