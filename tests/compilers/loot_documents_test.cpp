// The rules of the loot documents, each on a small module or record list made for it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compilers/canonical_json.h"
#include "compilers/loot/loot_contracts_v1.h"
#include "compilers/loot/loot_contracts_v2.h"
#include "compilers/loot/loot_graph_compiler.h"
#include "compilers/loot/loot_reading.h"
#include "compilers/loot/loot_registries.h"
#include "compilers/loot/rand_authority.h"
#include "compilers/loot/world_loot_table.h"
#include "source/executable/kvd_module.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Loot = VuldoInProcessLootGraphCompilerV01;
namespace V1 = VuldoLootContractsV1;
namespace V2 = VuldoLootContractsV2;
namespace Registries = VuldoLootRegistriesV1;
namespace Rand = VuldoRandDatAuthorityV01;
namespace Zones = VuldoLootZonesV01;
using json::Value;
using namespace VuldoLootGraphReadingV01;

// Gives a zeroed module of the full unpacked length, so that the fixed table offsets lie inside it
// and a test need only fill in the bytes it is about.
std::vector<std::uint8_t> EmptyModule() {
  return std::vector<std::uint8_t>(VuldoKvdModule::UnpackedKvdLength, 0);
}

// Writes the names one after another and moves on by the size plus one. The terminator itself is
// not written: the byte skipped must already be zero. With "Iron" at offset 0, "Steel" starts at
// 5. Nothing checks the end of the module.
void PutNames(std::vector<std::uint8_t>& module, std::int64_t offset, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::memcpy(module.data() + offset, name.data(), name.size());
    offset += static_cast<std::int64_t>(name.size()) + 1;
  }
}

// Eight material names, the supported thresholds, modifiers 0 to 7 with the last -1, values 1 to 8 with the
// first 0x1234.
std::vector<std::uint8_t> MaterialModule() {
  std::vector<std::uint8_t> module = EmptyModule();
  PutNames(module, V1::MaterialNamesOffset,
           {"Iron", "Steel", "Silver", "Elven", "Dwarven", "Mithril", "Adam", "Ebony"});
  const std::uint8_t thresholds[] = {11, 60, 76, 86, 92, 96, 98};
  std::memcpy(module.data() + V1::MaterialThresholdsOffset, thresholds, 7);
  // Modifiers take one byte each and values two, hence the doubled index. Only the low byte of a
  // value is written; the high one stays zero from the empty module.
  for (int i = 0; i < 8; ++i) {
    module[V1::MaterialModifiersOffset + i] = static_cast<std::uint8_t>(i);
    module[V1::MaterialValuesOffset + 2 * i] = static_cast<std::uint8_t>(i + 1);
  }
  // 0xFF is -1 when the byte is read as signed; an unsigned read would give 255 and fail the
  // modifier check.
  module[V1::MaterialModifiersOffset + 7] = 0xFF;
  // The low byte comes first, so 0x34 followed by 0x12 is 0x1234, or 4660.
  module[V1::MaterialValuesOffset] = 0x34;
  module[V1::MaterialValuesOffset + 1] = 0x12;
  return module;
}

TEST(LootMaterials, TheRollPartitionCountsEachStepAndMustCoverNinetyNineRolls) {
  const std::array<std::uint8_t, 7> supported = {11, 60, 76, 86, 92, 96, 98};
  // The first count is the first threshold less 1, the middle ones are the differences between
  // neighbours, and the last is 100 less the last threshold: 11 - 1 = 10, 60 - 11 = 49, up to 100
  // - 98 = 2. Together they make 99.
  EXPECT_EQ(V1::RollPartition(supported), (std::array<std::int32_t, 8>{10, 49, 16, 10, 6, 4, 2, 2}));
  // The narrowest split still accepted has counts of 1. The wide step from 7 to 99 gives the
  // seventh material 92 rolls, and the total is again 99.
  EXPECT_EQ(V1::RollPartition(std::array<std::uint8_t, 7>{2, 3, 4, 5, 6, 7, 99}),
            (std::array<std::int32_t, 8>{1, 1, 1, 1, 1, 1, 92, 1}));
  // Each row breaks the rule that every count is at least 1. A first threshold of 1 gives 1 - 1 =
  // 0, a last one of 100 gives 100 - 100 = 0, and the fall from 60 to 50 gives -10.
  const std::array<std::uint8_t, 7> refused[] = {
      {11, 60, 60, 86, 92, 96, 98},   // equal neighbours give a count of 0
      {1, 60, 76, 86, 92, 96, 98},    // the first material would never be rolled
      {11, 60, 76, 86, 92, 96, 100},  // nor the last
      {11, 60, 50, 86, 92, 96, 98},   // falling thresholds
  };
  for (const auto& thresholds : refused)
    EXPECT_VULDO_ERROR(V1::RollPartition(thresholds), ErrorKind::InvalidData,
                       "LOOT_GRAPH_MATERIAL_ROLL_PARTITION_INVALID");
}

// The expected values come from the module built above, whose first value and last modifier were
// chosen so that a wrong byte order or a lost sign would show.
TEST(LootMaterials, MaterialRecordsReadSignedModifiersAndLittleEndianValues) {
  const Value quality = V1::BuildQualityAuthority(MaterialModule());
  const std::vector<Value>& materials = quality.Find("materials")->Items();
  ASSERT_EQ(materials.size(), 8u);
  EXPECT_EQ(materials[0].Find("original_name")->AsString(), "Iron");
  // The probability is kept as text over 99 and is not reduced or rounded.
  EXPECT_EQ(materials[0].Find("roll_probability")->AsString(), "10/99");
  EXPECT_EQ(materials[1].Find("roll_probability")->AsString(), "49/99");
  EXPECT_EQ(materials[7].Find("roll_probability")->AsString(), "2/99");
  EXPECT_EQ(materials[0].Find("value_multiplier_before_shift2")->AsInt64(), 4660);
  EXPECT_EQ(materials[6].Find("combat_modifier")->AsInt64(), 6);
  EXPECT_EQ(materials[7].Find("combat_modifier")->AsInt64(), -1);
  EXPECT_EQ(quality.Find("weapon_effect_rows")->Items().size(), 14u);
  EXPECT_EQ(quality.Find("alternate_effect_rows")->Items().size(), 14u);

  std::vector<std::uint8_t> module = MaterialModule();
  // The old names must be cleared first, since writing names adds no terminators. "Steel" is one
  // byte longer than "Adam", so its end would fall on the old E of "Ebony" and the name would read
  // "SteelEEbony", which repeats nothing.
  std::fill_n(module.begin() + V1::MaterialNamesOffset, 57, 0);
  PutNames(module, V1::MaterialNamesOffset,
           {"Iron", "Steel", "Silver", "Elven", "Dwarven", "Mithril", "Steel", "Ebony"});
  EXPECT_VULDO_ERROR(V1::BuildQualityAuthority(module), ErrorKind::InvalidData,
                     "LOOT_GRAPH_CSTRING_DUPLICATE");
}

// Ids and levels take one byte a row and values two, so row 13 is found at byte 13 of the first
// two tables and at bytes 26 and 27 of the third.
TEST(LootMaterials, EffectRowsJoinTheThreeParallelTables) {
  std::vector<std::uint8_t> module = EmptyModule();
  module[V1::AlternateEffects.Ids + 13] = 200;
  module[V1::AlternateEffects.Levels + 13] = 19;
  // 0xBC and 0x02 make 0x02BC, which is 700. The high byte is set so that a reader taking one byte
  // would give 188.
  module[V1::AlternateEffects.Values + 26] = 0xBC;
  module[V1::AlternateEffects.Values + 27] = 0x02;
  const Value rows = V1::BuildEffectRows(module, V1::AlternateEffects);
  const Value& last = rows.Items()[13];
  EXPECT_EQ(last.Find("index")->AsInt64(), 13);
  EXPECT_EQ(last.Find("effect_or_secondary_id")->AsInt64(), 200);
  EXPECT_EQ(last.Find("minimum_level")->AsInt64(), 19);
  EXPECT_EQ(last.Find("value_addition")->AsInt64(), 700);
  // Fourteen values need 28 bytes. This module stops after the 27th, cutting the last value in
  // half, and the whole table is refused rather than shortened.
  const std::vector<std::uint8_t> short_module(V1::AlternateEffects.Values + 27, 0);
  EXPECT_VULDO_ERROR(V1::BuildEffectRows(short_module, V1::AlternateEffects), ErrorKind::InvalidData,
                     "LOOT_GRAPH_WORD_TABLE_OUT_OF_RANGE");
}

TEST(LootContracts, TheGenerationContractCarriesTheLevelGatesAndFourteenMembers) {
  std::vector<std::uint8_t> module = EmptyModule();
  // Setting the last of the 18 weapon gates and the first of the 11 armor gates checks both ends
  // of the ranges that are read.
  module[V1::WeaponLevelGatesOffset + 17] = 12;
  module[V1::ArmorLevelGatesOffset] = 3;
  const Value contract = V1::BuildGenerationV1(module, std::string(64, 'c'));
  EXPECT_EQ(contract.Members().size(), 14u);
  EXPECT_EQ(*contract.Find("unresolved_slots"), Value::EmptyObject());
  const Value& gates = *contract.Find("non_magic_branch");
  ASSERT_EQ(gates.Find("weapon_level_gates")->Items().size(), 18u);
  EXPECT_EQ(gates.Find("weapon_level_gates")->Items()[17].AsInt64(), 12);
  ASSERT_EQ(gates.Find("armor_level_gates")->Items().size(), 11u);
  EXPECT_EQ(gates.Find("armor_level_gates")->Items()[0].AsInt64(), 3);
  const Value& magic = *contract.Find("constructed_magic");
  EXPECT_EQ(magic.Find("charged_effect_ids")->Items()[2].Items().size(), 8u);
  // The module holds zeros apart from the two gates set above, so 800 here and 17 below cannot
  // have been read from it: the builder supplies them itself.
  EXPECT_EQ(magic.Find("charged_effect_values")->Items()[2].Items()[7].AsInt64(), 800);
  EXPECT_EQ(magic.Find("charged_effect_minimum_levels")->Items()[0].Items()[14].AsInt64(), 17);
  // The provenance names the module by the digest given.
  EXPECT_THAT(contract.Find("implementation_authority")->Items()[0].AsString(),
              ::testing::HasSubstr(std::string(64, 'c')));
}

// Builds a complete item record in which only the world sprite varies. The transparency index is
// present but null, which the projections accept. Category 0, item id 2, "chain" and "steel" are
// the four parts of the crosswalk key expected below.
Value ItemRecord(std::string_view world_sprite) {
  Value record = Value::EmptyObject();
  record.Add("item_definition_id", "VULDO-ITEM-ARMOR-CHAIN-02-V01");
  record.Add("source_name", "Mail");
  record.Add("world_sprite", world_sprite);
  record.Add("inventory_sprite", "INV");
  record.Add("palette", "SOURCE_ASSET_PALETTE");
  record.Add("transparency_index", nullptr);
  record.Add("original_record_identity", "KVD.EXE:armor:chain:2");
  record.Add("original_category", 0);
  record.Add("original_item_id", 2);
  record.Add("subtype", "chain");
  record.Add("material", "steel");
  record.Add("implementation_authority", Value::EmptyArray());
  record.Add("comparison_only_references", Value::EmptyArray());
  return record;
}

// Takes the record by value, so the caller's own copy is unchanged. A member that is not there is
// no error: the record simply comes back as it was.
Value Without(Value record, std::string_view member) {
  std::vector<json::Member>& members = record.Members();
  std::erase_if(members, [&](const json::Member& m) { return m.Name == member; });
  return record;
}

TEST(LootItemProjections, StatusFollowsTheWorldSpriteAndTheCrosswalkKeyJoinsFourMembers) {
  // The pending markers are matched by case: "SPRITE-PENDING" leaves the record pending, while the
  // same word in lower case is taken as an ordinary sprite name and counts as bound.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"VULDO-ITEM-VISUAL-UNRESOLVED-V01", "SOURCE_ASSET_BINDING_PENDING_FAIL_CLOSED"},
      {"SPRITE-PENDING", "SOURCE_ASSET_BINDING_PENDING_FAIL_CLOSED"},
      {"sprite-pending", "SOURCE_BOUND"},
      {"ITEM.CIF", "SOURCE_BOUND"},
  };
  for (const auto& [sprite, status] : cases) {
    SCOPED_TRACE(sprite);
    const VuldoLootDocumentMap documents = Registries::BuildItemProjections({ItemRecord(sprite)});
    // One call yields two documents from the same records, the presentation and the crosswalk,
    // with the presentation first in the map's order.
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents.begin()->first, Registries::PresentationName);
    const Value& presentation =
        documents.at(std::string(Registries::PresentationName)).Find("records")->Items()[0];
    EXPECT_EQ(presentation.Find("status")->AsString(), status);
    EXPECT_TRUE(presentation.Find("transparency_index")->IsNull());
    const Value& crosswalk = documents.at(std::string(Registries::CrosswalkName)).Find("records")->Items()[0];
    EXPECT_EQ(crosswalk.Find("category_local_key")->AsString(), "0:2:chain:steel");
  }
}

TEST(LootItemProjections, RefusesARecordThatIsNoObjectOrLacksAMember) {
  EXPECT_VULDO_ERROR(Registries::BuildItemProjections({Value("item")}), ErrorKind::InvalidData,
                     "LOOT_GRAPH_ITEM_RECORD_INVALID");
  // The transparency index may be null but not absent. The complete record above, which holds a
  // null there, is accepted, while this one without the member is refused by name.
  for (const std::string_view member :
       {"transparency_index", "world_sprite", "comparison_only_references", "original_item_id"})
    EXPECT_VULDO_ERROR(Registries::BuildItemProjections({Without(ItemRecord("S"), member)}),
                       ErrorKind::InvalidData, "LOOT_GRAPH_REQUIRED_FIELD_MISSING:" + std::string(member));
  // The first member missing in reading order is the one named: the sprite before the palette.
  EXPECT_VULDO_ERROR(
      Registries::BuildItemProjections({Without(Without(ItemRecord("S"), "palette"), "world_sprite")}),
      ErrorKind::InvalidData, "LOOT_GRAPH_REQUIRED_FIELD_MISSING:world_sprite");
  Value record = ItemRecord("S");
  // A member that is present with the wrong type is another kind of error than a missing one: the
  // text "0" is not converted to a number, and the JSON reader's own error comes through.
  record.Set("original_category", "0");
  EXPECT_VULDO_ERROR(Registries::BuildItemProjections({record}), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("JSON_WRONG_TYPE"));
}

// The loot table is read one entry further on than the creature's index, while the level table is
// read at the index itself. The made-up tables give each entry its own numbers, so a shift in
// either one shows up.
TEST(LootCreatureProfiles, CreatureITakesStorageEntryIPlusOneAndTheVillainNone) {
  std::vector<std::uint8_t> module = EmptyModule();
  for (int k = 0; k < 24; ++k) {
    // Entry k holds the percentages k, k + 1, k + 2 and k + 3, gold lowest.
    for (int b = 0; b < 4; ++b)
      module[Registries::CreatureLootOffset + 4 * k + b] = static_cast<std::uint8_t>(k + b);
    module[Registries::CreatureLevelsOffset + k] = static_cast<std::uint8_t>(30 + k);
  }
  const Value registry = Registries::BuildCreatureProfiles(module);
  const std::vector<Value>& profiles = registry.Find("profiles")->Items();
  ASSERT_EQ(profiles.size(), 24u);
  // Creature 5 takes entry 6, whose bytes are 6, 7, 8 and 9, lowest first: gold, magic items,
  // plain equipment, magic equipment. Its level is 30 + 5 = 35, from entry 5.
  const Value& orc = profiles[5];
  EXPECT_EQ(orc.Find("creature_id")->AsString(), "VULDO-CREATURE-05-ORC-V01");
  EXPECT_EQ(orc.Find("actor_template_id")->AsString(), "VULDO-ACTOR-ORC-V01");
  EXPECT_EQ(orc.Find("runtime_level")->AsInt64(), 35);
  EXPECT_EQ(orc.Find("storage_entry_index")->AsInt64(), 6);
  EXPECT_EQ(orc.Find("gold_percent")->AsInt64(), 6);
  EXPECT_EQ(orc.Find("magic_item_percent")->AsInt64(), 7);
  EXPECT_EQ(orc.Find("non_magic_equipment_percent")->AsInt64(), 8);
  EXPECT_EQ(orc.Find("magic_equipment_percent")->AsInt64(), 9);
  EXPECT_TRUE(orc.Find("nonstandard_disposition")->IsNull());
  EXPECT_EQ(profiles[2].Find("creature_id")->AsString(), "VULDO-CREATURE-02-LIZARD_MAN-V01");
  EXPECT_EQ(profiles[0].Find("gold_percent")->AsInt64(), 1);  // entry 1, never entry 0

  // Creature 23 would need entry 24, but the table ends at entry 23. Its percentages are therefore
  // 0 and its entry index null, and the disposition says why, so that the zeros are not mistaken
  // for values read from the module.
  const Value& villain = profiles[23];
  EXPECT_EQ(villain.Find("actor_template_id")->AsString(), "VULDO-ACTOR-KESSOK_MORVEK-V01");
  for (const char* member :
       {"gold_percent", "magic_item_percent", "non_magic_equipment_percent", "magic_equipment_percent"})
    EXPECT_EQ(villain.Find(member)->AsInt64(), 0) << member;
  EXPECT_FALSE(villain.Find("standard_path_applicable")->AsBool());
  EXPECT_TRUE(villain.Find("storage_entry_index")->IsNull());
  EXPECT_EQ(villain.Find("nonstandard_disposition")->AsString(),
            "FINAL_BOSS_STANDARD_CREATURE_LOOT_PATH_INAPPLICABLE_FAIL_CLOSED");

  // The table takes 24 times 4 = 96 bytes. With one byte missing, entry 23 can no longer be read
  // whole, and creature 22 needs it.
  const std::vector<std::uint8_t> short_module(Registries::CreatureLootOffset + 4 * 24 - 1, 0);
  EXPECT_VULDO_ERROR(Registries::BuildCreatureProfiles(short_module), ErrorKind::InvalidData,
                     "LOOT_GRAPH_INT32_OUT_OF_RANGE");
}

// Builds a file that passes every row check. The 85 rows of three bytes start at 1190 and end the
// file exactly: 1190 + 255 = 1445. The first byte of a row is the count and the second the entity,
// which the remainder keeps between 0 and 42.
std::vector<std::uint8_t> GoodRand() {
  std::vector<std::uint8_t> rand(1445, 0);
  for (int r = 0; r < 85; ++r) {
    rand[1190 + 3 * r] = 1;
    rand[1190 + 3 * r + 1] = static_cast<std::uint8_t>(r % 43);
  }
  return rand;
}

TEST(LootRandAuthority, EveryRowNeedsACountAndAnEntityBelowFortyThree) {
  EXPECT_NO_THROW(Rand::RequireRows(GoodRand()));
  // An empty code marks a change that must be accepted. The cases sit on the limits: a count of 0
  // is refused, entity 43 is refused and 42 accepted, and the third byte may be anything from 0 to
  // 255.
  const struct {
    int Row;
    int Field;
    std::uint8_t Value;
    std::string Code;
  } cases[] = {
      {7, 0, 0, "LOOT_GRAPH_RAND_ENCOUNTER_ROW_INVALID:7"},
      {84, 1, 43, "LOOT_GRAPH_RAND_ENCOUNTER_ROW_INVALID:84"},
      {3, 1, 200, "LOOT_GRAPH_RAND_ENCOUNTER_ROW_INVALID:3"},
      {0, 2, 0, ""},
      {0, 2, 255, ""},
      {5, 1, 42, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    // Each case starts from a fresh good file, so the one byte it changes is the sole reason for
    // the outcome.
    std::vector<std::uint8_t> rand = GoodRand();
    rand[1190 + 3 * c.Row + c.Field] = c.Value;
    if (c.Code.empty()) {
      EXPECT_NO_THROW(Rand::RequireRows(rand));
    } else {
      EXPECT_VULDO_ERROR(Rand::RequireRows(rand), ErrorKind::InvalidData, c.Code);
    }
  }
  // The first bad row is named, even with later ones bad too.
  std::vector<std::uint8_t> rand = GoodRand();
  rand[1190 + 3 * 7] = 0;
  rand[1190 + 3 * 9] = 0;
  EXPECT_VULDO_ERROR(Rand::RequireRows(rand), ErrorKind::InvalidData,
                     "LOOT_GRAPH_RAND_ENCOUNTER_ROW_INVALID:7");
  // Rows 7 and 9 are still bad here, yet the error is about the length: it is checked before any
  // row is read.
  rand.pop_back();
  EXPECT_VULDO_ERROR(Rand::RequireRows(rand), ErrorKind::InvalidData,
                     "LOOT_GRAPH_RAND_DAT_LENGTH_MISMATCH:1444");
}

// The two files differ in one byte before the rows and in the third byte of row 0, but give equal
// documents. The builder does not put file contents in its result, so the caller must pass digests
// that belong to the file.
TEST(LootRandAuthority, TheDocumentDependsOnlyOnTheDigestsItCites) {
  std::vector<std::uint8_t> other = GoodRand();
  other[5] = 9;
  other[1190 + 2] = 77;
  const Value a = Rand::BuildRandAuthority(GoodRand(), "f", "s", "r");
  EXPECT_EQ(Rand::BuildRandAuthority(other, "f", "s", "r"), a);
  EXPECT_EQ(a.Find("source_sha256")->AsString(), "f");
  const std::vector<Value>& regions = a.Find("regions")->Items();
  // The second digest argument goes to the first region and the third to the region at 1190;
  // swapping them would still build a document, but one that cites the wrong bytes.
  EXPECT_EQ(regions[0].Find("sha256")->AsString(), "s");
  EXPECT_EQ(regions[0].Find("shape")->Items()[0].AsInt64(), 14);
  EXPECT_EQ(regions[1].Find("offset")->AsInt64(), 1190);
  EXPECT_EQ(regions[1].Find("sha256")->AsString(), "r");
}

TEST(LootContractsV2, OnlyTheMaterialNamesAndTheMeasuredDigestsComeFromTheInputs) {
  const Value materials = A({O({{"original_name", "Oak"}}), O({{"original_name", "Ash"}})});
  const Value contract = V2::BuildConditionV2(materials);
  EXPECT_EQ(*contract.Find("materials"), A({"Oak", "Ash"}));
  EXPECT_VULDO_ERROR(V2::BuildConditionV2(A({O({{"name", "Oak"}})})), ErrorKind::InvalidData,
                     "LOOT_GRAPH_REQUIRED_FIELD_MISSING:original_name");

  // The catalog total is the sum of the five counts: 442 + 13 + 60 + 19 + 16 = 550. The coverage
  // rows keep the order of the counts, so row 2 has 60.
  const std::array<std::int32_t, 5> counts = {442, 13, 60, 19, 16};
  const std::string catalog(64, 'c');
  const Value mapping = V2::BuildSourceMappingV2(counts, catalog);
  EXPECT_EQ(mapping.Find("catalog_records")->AsInt64(), 550);
  EXPECT_EQ(mapping.Find("catalog_sha256")->AsString(), catalog);
  EXPECT_EQ(V2::BuildSourceMappingV2(counts, std::nullopt).Find("catalog_sha256")->AsString(),
            V2::NotRecordedSha256);
  EXPECT_EQ(mapping.Find("coverage")->Items()[2].Find("records")->AsInt64(), 60);
  const std::vector<Value>& rules = mapping.Find("rules")->Items();
  ASSERT_EQ(rules.size(), 5u);
  for (std::size_t r = 0; r < rules.size(); ++r) {
    SCOPED_TRACE(r);
    // Only rule 2 matches by an exact name and only rules 0 and 4 by a pattern member; rules 1 and
    // 3 carry neither. The members are left out, not set to null, which is why the lookup result
    // itself is compared.
    EXPECT_EQ(rules[r].Find("match_exact") != nullptr, r == 2);
    EXPECT_EQ(rules[r].Find("match") != nullptr, r == 0 || r == 4);
  }
  EXPECT_EQ(rules[2].Find("loot_table_id")->AsString(), "VULDO-LOOT-ZONE-1-PALACE-V01");

  // Each pilot quotes its own map's measured package by map id; a map that was not measured reads all zeros.
  const std::vector<ReleaseProfileDocument> packages = {
      {"VULDO-MAP-TEMPLATE-BS1", 10, std::string(64, 'b')},
      {"VULDO-MAP-STARTING-DUNGEON-0001", 20, std::string(64, 'a')},
  };
  // The packages are given in the opposite order to the pilots: the starting dungeon is listed
  // second but belongs to the first pilot, and the other to the fifth. A builder that paired them
  // by position would fail here.
  const Value differential = V2::BuildDifferentialV2(packages);
  std::int64_t containers = 0;
  std::vector<std::string> digests;
  for (const Value& pilot : differential.Find("pilot_packages")->Items()) {
    containers += pilot.Find("container_count")->AsInt64();
    digests.push_back(pilot.Find("package_sha256")->AsString());
  }
  const std::string zeros(V2::NotRecordedSha256);
  EXPECT_EQ(digests,
            (std::vector<std::string>{std::string(64, 'a'), zeros, zeros, zeros, std::string(64, 'b')}));
  // The pilots' container counts must add up to the total the same document states, so a change to
  // one pilot has to be carried into that total.
  EXPECT_EQ(containers, differential.Find("proven")->Find("pilot_source_proven_containers")->AsInt64());
  EXPECT_EQ(containers, 40);
}

TEST(LootWorldTable, CarriesTheVerifiedZoneRowsAndTheCoverageAddsUp) {
  Zones::VuldoLootZoneSourceV01 zones;
  // Rows 3 and 4 get different numbers, so swapped rows would be noticed. Only row 3 has its
  // condition flag set, and row 4 must come out false.
  zones.SlotChances[3] = {100, 60, 50, 25};
  zones.SlotChances[4] = {100, 15, 40, 5};
  zones.FavorableCondition[3] = true;
  const Value world = VuldoWorldLootTableV01::BuildCompleteWorld(zones, Zones::LocationSourceCounts, "m");
  const std::vector<Value>& tables = world.Find("tables")->Items();
  ASSERT_EQ(tables.size(), 5u);
  EXPECT_EQ(*tables[3].Find("slot_chance_percent"), Ints({100, 60, 50, 25}));
  EXPECT_TRUE(tables[3].Find("favorable_condition_selection")->AsBool());
  EXPECT_EQ(*tables[4].Find("slot_chance_percent"), Ints({100, 15, 40, 5}));
  EXPECT_FALSE(tables[4].Find("favorable_condition_selection")->AsBool());
  EXPECT_EQ(tables[4].Find("pilot_map_id")->AsString(), "VULDO-MAP-TEMPLATE-WCRYPT1");
  // The map count comes from the location counts passed in, not from the zone rows.
  EXPECT_EQ(tables[0].Find("source_map_records")->AsInt64(), 442);
  EXPECT_EQ(world.Find("generation")->Members().size(), 16u);

  const Value coverage = VuldoWorldLootTableV01::BuildPopulationCoverage("q", "m");
  EXPECT_EQ(coverage.Members().size(), 12u);
  const Value& denominators = *coverage.Find("source_denominators");
  EXPECT_EQ(denominators.Find("resolved_fixed_placements")->AsInt64(), 17077);
  // This is the same total of 550 that the source mapping above reaches by adding up its five
  // counts, so the two documents have to change together.
  EXPECT_EQ(denominators.Find("active_mif_records")->AsInt64(), 550);
  const std::vector<Value>& dispositions = coverage.Find("placement_dispositions")->Items();
  ASSERT_EQ(dispositions.size(), 13u);
  EXPECT_EQ(dispositions[12].Find("runtime_context")->AsString(),
            "SELECTED_LOCATION_OR_GENERATOR_INF_FLAT_TABLE");
  EXPECT_EQ(dispositions[7].Find("boundary")->AsString(), dispositions[6].Find("boundary")->AsString());
  // A disposition without a boundary lacks the member altogether; the lookup gives a null pointer,
  // not a null value.
  EXPECT_EQ(dispositions[0].Find("boundary"), nullptr);
  EXPECT_EQ(coverage.Find("authority")->Find("original_global_qda_sha256")->AsString(), "q");
}

// A key is compared after its backslashes are turned into slashes and leading slashes are dropped.
// Nothing else is forgiven: a leading space, a folder path in lower case, a document outside the
// set, the bare prefix and the empty key are all refused.
TEST(LootGraphCompiler, SupportsTheFifteenDocumentsAndTheAliasOnly) {
  const std::string rand = std::string(Loot::Prefix) + "VULDO_RAND_DAT_AUTHORITY_V01.json";
  std::string backslashed = rand;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  const std::pair<std::string, bool> cases[] = {
      {rand, true},
      {backslashed, true},
      {"//" + rand, true},
      {" " + rand, false},
      {"vuldo/classicoriginal/population/registries/VULDO_RAND_DAT_AUTHORITY_V01.json", false},
      {std::string(Loot::Prefix) + "VULDO_ITEM_DEFINITION_REGISTRY_V01.json", false},
      {std::string(Loot::Prefix), false},
      {std::string(Loot::CreatureAlias), true},
      {"\\" + std::string(Loot::CreatureAlias), true},
      {"", false},
  };
  for (const auto& [key, supported] : cases) EXPECT_EQ(Loot::SupportsAsset(key), supported) << key;
  // Fifteen documents and one alias make 16 keys; adding a document means changing this number
  // too.
  EXPECT_EQ(Loot::Keys().size(), 16u);
}

// The two values hold the same members in opposite order at three depths: at the top, inside "a",
// and in the object within the array. Sorting only the outer members would leave the bytes
// different. Bytes that are to be hashed and compared must not depend on the order in which a
// builder adds members.
TEST(LootGraphCompiler, CanonicalBytesDoNotDependOnTheOrderOfConstruction) {
  const Value a = O({{"b", 1}, {"a", O({{"y", 2}, {"x", A({O({{"d", 3}, {"c", 4}})})}})}});
  const Value b = O({{"a", O({{"x", A({O({{"c", 4}, {"d", 3}})})}, {"y", 2}})}, {"b", 1}});
  EXPECT_EQ(CompilerCanonicalBytes(a, VuldoMemberOrder::Sorted),
            CompilerCanonicalBytes(b, VuldoMemberOrder::Sorted));
}

}  // namespace
}  // namespace vuldo
