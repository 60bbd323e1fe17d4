// The actor templates, humanoid classes, animations, encounters and items of a population build.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compilers/compiler_fixture.h"
#include "compilers/population/population_builders.h"
#include "compilers/population_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::Document;
using testing::DocumentText;
using testing::PopulationInputs;
using testing::PutWord;
using testing::Population::Build;

// Searches in record order and returns a reference into the registry, so the registry must outlive
// the result. An unknown id marks the test as failed but does not stop it.
const json::Value& Record(const json::Value& registry, std::string_view stable_id) {
  for (const json::Value& record : registry.Find("records")->Items())
    if (record.Find("stable_id")->AsString() == stable_id) return record;
  // Static, because the function returns a reference that has to stay valid after it ends.
  static const json::Value none;
  ADD_FAILURE() << "no record " << stable_id;
  return none;
}

// Keeps the order of the records, which lets the tests check sorting as well as content.
std::vector<std::string> Ids(const json::Value& registry) {
  std::vector<std::string> ids;
  for (const json::Value& record : registry.Find("records")->Items())
    ids.push_back(record.Find("stable_id")->AsString());
  return ids;
}

// The expected numbers come from the fixture's formulas with i counted from 0: the rat is i = 0
// and the goblin i = 1.
TEST(PopulationActors, ReadsEachCreaturesStatsAndScale) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value registry = Document(output, "Registries/VULDO_ACTOR_TEMPLATE_REGISTRY_V01.json");
  // 24 creatures and 18 classes. It is an ASSERT because the fixed positions 23 and 24 are indexed
  // further down.
  ASSERT_EQ(registry.Find("records")->Items().size(), 42u);
  const json::Value& rat = Record(registry, "VULDO-ACTOR-RAT-V01");
  // A scale word of 0 is kept as read, but the effective scale becomes 256, which is 256 / 256 =
  // 1.0 in the world.
  EXPECT_EQ(rat.Find("scale_256ths")->NumberText(), "0");
  EXPECT_EQ(rat.Find("effective_scale_256ths")->NumberText(), "256");
  EXPECT_EQ(rat.Find("world_scale")->NumberText(), "1.0");
  EXPECT_EQ(rat.Find("hit_points")->Find("minimum")->AsInt64(), 10);
  EXPECT_EQ(rat.Find("hit_points")->Find("maximum")->AsInt64(), 20);
  // The rat's corpse flag is 0 and the goblin's is 1; the flag picks between a corpse and removal.
  EXPECT_EQ(rat.Find("corpse_remnant_result")->AsString(), "CORPSE_TRANSITION");
  EXPECT_EQ(rat.Find("original_animation_resource_identity")->AsString(), "c1@.cfa");
  EXPECT_EQ(rat.Members().size(), 25u);
  const json::Value& goblin = Record(registry, "VULDO-ACTOR-GOBLIN-V01");
  // 192 / 256 = 0.75.
  EXPECT_EQ(goblin.Find("world_scale")->NumberText(), "0.75");
  EXPECT_EQ(goblin.Find("corpse_remnant_result")->AsString(), "REMOVAL");
  EXPECT_EQ(goblin.Find("damage")->Find("maximum")->AsInt64(), 3);
  const json::Value& villain = Record(registry, "VULDO-ACTOR-KESSOK_MORVEK-V01");
  // The module names the last creature "Mage", yet the record shows the display name from the
  // creature table.
  EXPECT_EQ(villain.Find("display_name")->AsString(), "Kessok Morvek");
  EXPECT_EQ(villain.Find("source_flat_asset_id")->AsString(), "KMORVEK");
  // Creatures first, then the classes, each in ordinal order of the id.
  const std::vector<std::string> ids = Ids(registry);
  EXPECT_EQ(ids.front(), "VULDO-ACTOR-FIRE_DAEMON-V01");
  EXPECT_EQ(ids[23], "VULDO-ACTOR-ZOMBIE-V01");
  EXPECT_EQ(ids[24], "VULDO-HUMANOID-CLASS-000-V01");
  EXPECT_EQ(ids.back(), "VULDO-HUMANOID-CLASS-017-V01");
}

// The number at the end of a code counts creatures from 1, while the offsets count from 0: the
// damage pair at 255882 + 2 belongs to index 1 and is reported as 2.
TEST(PopulationActors, RefusesACreatureOutsideItsNameOrStatDomain) {
  const struct {
    std::int64_t Offset;
    std::vector<std::uint8_t> Bytes;
    const char* Code;
  } cases[] = {
      // The goblin's damage 1 to 1, the wolf's corpse flag 2, the orc's hit points 26 to 25.
      {255882 + 2, {1, 1}, "POPULATION_ACTOR_STAT_DOMAIN_INVALID:2"},
      {255522 + 3, {2}, "POPULATION_ACTOR_STAT_DOMAIN_INVALID:4"},
      {255666 + 4 * 5, {26, 0, 25, 0}, "POPULATION_ACTOR_STAT_DOMAIN_INVALID:6"},
      // "Rbt" in place of "Rat".
      {224702 + 1, {'b'}, "POPULATION_ACTOR_SOURCE_NAME_MISMATCH:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // Fresh inputs for each case, so that an earlier patch cannot cause a later refusal.
    PopulationInputs inputs;
    std::copy(c.Bytes.begin(), c.Bytes.end(), inputs.Module.begin() + c.Offset);
    EXPECT_VULDO_ERROR(Build(inputs.Inputs()), ErrorKind::InvalidData, c.Code);
  }
  // Equal hit points pass, and the villain may be named by its display name.
  PopulationInputs equal;
  // Offset 2 is the rat's maximum, so its hit points become 10 to 10. The goblin's damage of 1 to
  // 1 is refused above: equal bounds are allowed for hit points but not for damage.
  PutWord(equal.Module, 255666 + 2, 10);
  // The names are packed one after another, so the whole list is written again. Only the last name
  // gets longer, which leaves the names before it where they were.
  testing::PutStrings(equal.Module, 224702, [] {
    std::vector<std::string> names;
    for (const auto& spec : testing::Population::CreatureSpecs) names.emplace_back(spec.DisplayName);
    return names;
  }());
  EXPECT_NO_THROW(Build(equal.Inputs()));
}

TEST(PopulationActors, TakesTheClassTokenByPositionForTemplatesAndByCodeForRecords) {
  PopulationInputs inputs;
  // Class 12 with the barbarian's code 15 keeps the monk body by its place in the table.
  inputs.Module[255056 + 12] = 15;
  // The two builders are called directly. Neither needs frames or a package for these records, so
  // both are left empty.
  const testing::Population::PopulationSources sources{.Module = inputs.Module,
                                                       .ModuleSha256 = "d",
                                                       .Frames = testing::Population::FrameCatalog({}),
                                                       .Package = {}};
  const json::Value registry = testing::Population::BuildActorTemplateRegistry(sources);
  const json::Value& monk = Record(registry, "VULDO-HUMANOID-CLASS-012-V01");
  // The code now says barbarian, but the template still takes the body from place 12.
  EXPECT_EQ(monk.Find("source_flat_asset_id")->AsString(), "01MNKWLK.CFA");
  EXPECT_EQ(monk.Find("original_animation_resource_identity")->AsString(), "0@mnkwlk.cfa");
  EXPECT_EQ(monk.Find("original_class_code")->AsInt64(), 15);
  // Class entities follow on from 24, so class 12 is entity 24 + 12 = 36.
  EXPECT_EQ(monk.Find("original_encounter_entity_id")->AsInt64(), 36);
  EXPECT_EQ(monk.Members().size(), 27u);
  EXPECT_EQ(Record(registry, "VULDO-HUMANOID-CLASS-006-V01").Find("source_flat_asset_id")->AsString(),
            "01MAGWLK.CFA");
  EXPECT_EQ(Record(registry, "VULDO-HUMANOID-CLASS-007-V01").Find("source_flat_asset_id")->AsString(),
            "01UNAWLK.CFA");

  const std::vector<json::Value> classes = testing::Population::BuildHumanoidClassRecords(sources);
  ASSERT_EQ(classes.size(), 18u);
  // The same class read by its code: 15 gives "bar", where the template above gave the monk.
  EXPECT_EQ(classes[12].Find("source_bounded_default_body_token")->AsString(), "bar");
  EXPECT_EQ(classes[12].Find("source_bounded_default_direction_1_asset")->AsString(), "01BARWLK.CFA");
  EXPECT_EQ(classes[12].Find("original_entity_index")->AsInt64(), 67);
  // The fixture stores i + 1 as the hit die byte of class i, so class 12 has 13.
  EXPECT_EQ(classes[12].Find("hit_die_table_byte")->AsInt64(), 13);
  // Class 5's code 229 has bit 0x20; class 7's code 199 has not.
  EXPECT_EQ(classes[5].Find("source_bounded_default_walk_template")->AsString(), "0@magwlk.cfa");
  EXPECT_EQ(classes[7].Find("source_bounded_default_walk_template")->AsString(), "0@unawlk.cfa");
  EXPECT_EQ(classes[0].Members().size(), 16u);
}

TEST(PopulationAnimations, BuildsCreatureStatesOverTheirFramesAndClassPlaceholders) {
  PopulationInputs inputs;
  // The lich's two frames in reverse row order, and no frames for the vampire.
  std::vector<VuldoPopulationFrameRowV01> frames;
  // The loop variable is a reference, so the new index is set in the input row before the row is
  // copied to the new list.
  for (VuldoPopulationFrameRowV01& row : inputs.Frames) {
    if (row.Owner == "VULDO-ACTOR-ANIMATION-VAMPIRE-V01") continue;
    // 1 - index swaps 0 and 1. The height was fixed when the row was made, so the row that is now
    // frame 0 has height 61 and the one that is now frame 1 has 60.
    if (row.Owner == "VULDO-ACTOR-ANIMATION-LICH-V01") row.FrameIndex = 1 - row.FrameIndex;
    frames.push_back(row);
  }
  inputs.Frames = frames;
  const json::Value registry =
      Document(Build(inputs.Inputs()), "Registries/VULDO_ACTOR_ANIMATION_REGISTRY_V01.json");
  // Still 42: a creature without frames keeps its record.
  ASSERT_EQ(registry.Find("records")->Items().size(), 42u);
  const json::Value& lich = Record(registry, "VULDO-ACTOR-ANIMATION-LICH-V01");
  EXPECT_EQ(lich.Find("validation_status")->AsString(), "ACCEPTED_EXACT");
  ASSERT_EQ(lich.Find("frame_assets")->Items().size(), 2u);
  // Height 61 in first place proves that frames are ordered by index and not by their place in the
  // catalog.
  EXPECT_EQ(lich.Find("frame_assets")->Items()[0].Find("height")->AsInt64(), 61);
  const json::Value& model = *lich.Find("direction_model");
  // Logical direction 6 shows file direction 3 mirrored, while direction 4 shows file direction 5
  // as it is.
  EXPECT_EQ(model.Find("corrected_file_direction_by_logical_direction")->Items()[6].AsInt64(), 3);
  EXPECT_TRUE(model.Find("mirrored_by_logical_direction")->Items()[6].AsBool());
  EXPECT_EQ(model.Find("corrected_file_direction_by_logical_direction")->Items()[4].AsInt64(), 5);
  EXPECT_FALSE(model.Find("mirrored_by_logical_direction")->Items()[4].AsBool());
  const std::vector<json::Value>& states = lich.Find("states")->Items();
  ASSERT_EQ(states.size(), 5u);
  EXPECT_EQ(states[1].Find("name")->AsString(), "look");
  EXPECT_EQ(states[1].Find("frames")->Items().size(), 4u);
  EXPECT_FALSE(states[1].Find("loop")->AsBool());
  // Frame 10 stands although the catalog gives the lich just two frames, so the impact frame is
  // not cut to the frames present.
  EXPECT_EQ(states[3].Find("impact_frame")->AsInt64(), 10);
  EXPECT_EQ(states[3].Find("file_direction")->AsInt64(), 1);
  // This state holds a word in place of a list of frame numbers, so a reader of "frames" must
  // handle both forms.
  EXPECT_EQ(states[4].Find("frames")->AsString(), "all_sequential_frames");
  const json::Value& vampire = Record(registry, "VULDO-ACTOR-ANIMATION-VAMPIRE-V01");
  // Missing frames do not stop the build; the record carries a blocking status and an empty frame
  // list instead.
  EXPECT_EQ(vampire.Find("validation_status")->AsString(), "SOURCE_ASSET_MISSING_BLOCKING");
  EXPECT_TRUE(vampire.Find("frame_assets")->Items().empty());
  const json::Value& humanoid = Record(registry, "VULDO-ACTOR-ANIMATION-HUMANOID-CLASS-004-V01");
  EXPECT_EQ(humanoid.Find("original_resource_identity")->AsString(), "0@magwlk.cfa");
  // For a class, "states" is one string and not an array as it is for a creature.
  EXPECT_EQ(humanoid.Find("states")->AsString(), "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01_ACTION_BOUND");
  EXPECT_EQ(humanoid.Members().size(), 13u);
}

// Guards against records that share one states array, where a change to one would show in the
// others.
TEST(PopulationAnimations, EachRecordHoldsItsOwnStates) {
  const PopulationInputs inputs;
  const testing::Population::FrameCatalog frames(inputs.Frames);
  const testing::Population::PopulationSources sources{
      .Module = inputs.Module, .ModuleSha256 = "d", .Frames = frames, .Package = {}};
  const std::vector<json::Value> creatures =
      testing::Population::ActorCreatureRecords(testing::Population::BuildActorTemplateRegistry(sources));
  // Not const, because the test edits a record below. With the second argument empty, just the 24
  // creature records come out.
  std::vector<json::Value> records = testing::Population::BuildAnimationRecords(creatures, {}, frames, "d");
  ASSERT_EQ(records.size(), 24u);
  // The rat leads here, whereas the template registry begins with the fire daemon.
  EXPECT_EQ(records[0].Find("stable_id")->AsString(), "VULDO-ACTOR-ANIMATION-RAT-V01");
  // Empties the rat's list; the next record must still have its five states.
  records[0].Find("states")->Items().clear();
  EXPECT_EQ(records[1].Find("states")->Items().size(), 5u);
}

TEST(PopulationEncounters, ResolvesEachRowToACreatureOrAClass) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value v1 = Document(output, "Registries/VULDO_ENCOUNTER_REGISTRY_V01.json");
  ASSERT_EQ(v1.Find("records")->Items().size(), 85u);
  // Row 22 holds entity 23, row 23 entity 24.
  const json::Value& lich = Record(v1, "VULDO-ENCOUNTER-ROW-022-V01");
  // Entities 1 to 23 name creatures by their number from 1. Row 22 also has count 1 + 22 % 3 = 2
  // and level 22 % 20 = 2.
  EXPECT_EQ(lich.Find("resolved_selector_id")->AsString(), "VULDO-ACTOR-LICH-V01");
  EXPECT_EQ(lich.Find("selector_kind")->AsString(), "CREATURE_CLASS");
  EXPECT_EQ(lich.Find("count")->AsInt64(), 2);
  EXPECT_EQ(lich.Find("level")->AsInt64(), 2);
  const json::Value& first_class = Record(v1, "VULDO-ENCOUNTER-ROW-023-V01");
  // Entity 24 is the first class, so the class index is the entity less 24.
  EXPECT_EQ(first_class.Find("resolved_selector_id")->AsString(), "VULDO-HUMANOID-CLASS-000-V01");
  EXPECT_EQ(first_class.Find("selector_kind")->AsString(), "HUMANOID_CLASS");
  // Row 40 holds entity 1 + 40 % 41 = 41, the highest one, and 41 - 24 = 17 is the last class.
  EXPECT_EQ(Record(v1, "VULDO-ENCOUNTER-ROW-040-V01").Find("resolved_selector_id")->AsString(),
            "VULDO-HUMANOID-CLASS-017-V01");
  // The level selectors exist in the V02 registry alone; V01 must not gain the member.
  EXPECT_EQ(v1.Find("encounter_table_level_selectors"), nullptr);

  const json::Value v2 = Document(output, "Registries/VULDO_ENCOUNTER_REGISTRY_V02.json");
  EXPECT_EQ(v2.Find("registry_version")->AsString(), "V02");
  const std::vector<json::Value>& levels = v2.Find("encounter_table_level_selectors")->Items();
  // 14 levels of 85 rows use 14 * 85 = 1190 bytes of the file, one byte per selector.
  ASSERT_EQ(levels.size(), 14u);
  ASSERT_EQ(levels[13].Items().size(), 85u);
  // Byte 1,189 of the fixture's RAND.DAT is 1189 % 251.
  EXPECT_EQ(levels[13].Items()[84].AsInt64(), 1189 % 251);
  // Level 1 starts straight after the 85 bytes of level 0, so its first value is byte 85. Swapped
  // level and row indexes would fail here.
  EXPECT_EQ(levels[1].Items()[0].AsInt64(), 85);
  // The digest covers the 1190 selector bytes and not the whole file of 1445 bytes.
  EXPECT_EQ(v2.Find("encounter_table_level_selectors_sha256")->AsString(),
            *PopulationInputs().Profile().Compilers.RandSelectorSha256);
}

// Row numbers in these codes count from 0, unlike the creature numbers in the actor codes.
TEST(PopulationEncounters, RefusesAnEmptyRowAnUnknownEntityAndAShortRandFile) {
  PopulationInputs zero_count;
  // A row takes three bytes: count, entity, level. This clears the count of row 7.
  zero_count.Module[224446 + 3 * 7] = 0;
  EXPECT_VULDO_ERROR(Build(zero_count.Inputs()), ErrorKind::InvalidData,
                     "POPULATION_ENCOUNTER_ROW_INVALID:7");
  PopulationInputs unknown;
  // 42 is one above the last class entity, 41.
  unknown.Module[224446 + 3 * 8 + 1] = 42;
  EXPECT_VULDO_ERROR(Build(unknown.Inputs()), ErrorKind::InvalidData, "POPULATION_ENCOUNTER_ROW_INVALID:8");
  PopulationInputs short_rand;
  short_rand.Rand.pop_back();
  EXPECT_VULDO_ERROR(Build(short_rand.Inputs()), ErrorKind::InvalidData, "POPULATION_RAND_IDENTITY_MISMATCH");
}

TEST(PopulationItems, ReadsWeaponsArmourTheKeyAndGold) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value registry = Document(output, "Registries/VULDO_ITEM_REGISTRY_V01.json");
  // 33 armour pieces, 18 weapons, the key and gold.
  ASSERT_EQ(registry.Find("records")->Items().size(), 53u);
  const json::Value& staff = Record(registry, "VULDO-ITEM-WEAPON-00-W0");
  EXPECT_EQ(staff.Find("equipment_slot_id")->AsString(), "VULDO-SLOT-TWO-HAND-V01");
  // 256 / 256 kg is written "1" without a decimal part, unlike the world scale "1.0", so the text
  // itself is compared.
  EXPECT_EQ(staff.Find("base_statistics")->Find("weight_kg")->NumberText(), "1");
  const json::Value& second = Record(registry, "VULDO-ITEM-WEAPON-01-W1");
  EXPECT_EQ(second.Find("equipment_slot_id")->AsString(), "VULDO-SLOT-MAIN-HAND-V01");
  // (256 + 128) / 256 = 1.5.
  EXPECT_EQ(second.Find("base_statistics")->Find("weight_kg")->NumberText(), "1.5");
  EXPECT_EQ(second.Find("subcategory")->AsString(), "melee");
  const json::Value& axe = Record(registry, "VULDO-ITEM-WEAPON-03-WAR-AXE-HEAVY");
  // The display name keeps its outer blanks and brackets, while the id drops them and joins the
  // words with hyphens.
  EXPECT_EQ(axe.Find("display_identity")->AsString(), " War Axe (heavy) ");
  // Weapon 3 has damage 3 to 3 + 5 = 8 and costs 10 + 3 = 13.
  EXPECT_EQ(axe.Find("base_statistics")->Find("damage_max")->AsInt64(), 8);
  EXPECT_EQ(axe.Find("base_statistics")->Find("base_price")->AsInt64(), 13);
  // Weapons 15 and 16 sit on either side of the change from melee to ranged.
  EXPECT_EQ(Record(registry, "VULDO-ITEM-WEAPON-16-W16").Find("subcategory")->AsString(), "ranged");
  EXPECT_EQ(Record(registry, "VULDO-ITEM-WEAPON-15-W15").Find("subcategory")->AsString(), "melee");

  const json::Value& plate = Record(registry, "VULDO-ITEM-ARMOR-PLATE-01-V01");
  EXPECT_EQ(plate.Find("display_identity")->AsString(), "Plate 1");
  // (2560 + 128) / 256 = 10.5.
  EXPECT_EQ(plate.Find("base_statistics")->Find("weight_kg")->NumberText(), "10.5");
  EXPECT_EQ(plate.Find("original_item_id")->Find("armor_family")->AsString(), "plate");
  EXPECT_EQ(plate.Find("equipment_slot_id")->AsString(), "VULDO-SLOT-ARMOR-01-V01");
  EXPECT_EQ(Record(registry, "VULDO-ITEM-ARMOR-LEATHER-00-V01")
                .Find("base_statistics")
                ->Find("weight_kg")
                ->NumberText(),
            "10");
  // Piece 7 has one unresolved field; piece 8 adds the shield entry as a second, so the two lines
  // mark where shields begin.
  EXPECT_EQ(
      Record(registry, "VULDO-ITEM-ARMOR-CHAIN-07-V01").Find("unresolved_behavior_fields")->Items().size(),
      1u);
  EXPECT_EQ(Record(registry, "VULDO-ITEM-ARMOR-CHAIN-08-V01")
                .Find("unresolved_behavior_fields")
                ->Items()[1]
                .AsString(),
            "shield_aggregation");
  // The key's original id is a number and gold's is a string, so the type of this member depends
  // on the item.
  EXPECT_EQ(Record(registry, "VULDO-ITEM-KEY-RUBY-V01").Find("original_item_id")->NumberText(), "1");
  EXPECT_EQ(Record(registry, "VULDO-ITEM-GOLD-V01").Find("original_item_id")->AsString(), "GOLD");
  // Armour first, then gold, the key and the weapons.
  const std::vector<std::string> ids = Ids(registry);
  EXPECT_EQ(ids.front(), "VULDO-ITEM-ARMOR-CHAIN-00-V01");
  // Three families of 11 pieces fill places 0 to 32.
  EXPECT_EQ(ids[33], "VULDO-ITEM-GOLD-V01");
  EXPECT_EQ(ids[34], "VULDO-ITEM-KEY-RUBY-V01");
  EXPECT_EQ(ids[35], "VULDO-ITEM-WEAPON-00-W0");
}

TEST(PopulationEntities, WritesTheSameSixKindsInBothRegistries) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value v1 = Document(output, "Registries/VULDO_ENTITY_REGISTRY_V01.json");
  json::Value v2 = Document(output, "Registries/VULDO_ENTITY_REGISTRY_V02.json");
  EXPECT_EQ(Ids(v1),
            (std::vector<std::string>{"VULDO-ENTITY-CITIZEN-NPC-V01", "VULDO-ENTITY-CREATURE-V01",
                                      "VULDO-ENTITY-GUARD-NPC-V01", "VULDO-ENTITY-HUMANOID-CLASS-ACTOR-V01",
                                      "VULDO-ENTITY-SERVICE-NPC-V01", "VULDO-ENTITY-TRIGGER-HOOK-V01"}));
  // Compares the full records by value, so a difference in any member fails, not just one in the
  // ids.
  EXPECT_EQ(*v1.Find("records"), *v2.Find("records"));
  EXPECT_EQ(v2.Find("registry_id")->AsString(), "VULDO_ENTITY_REGISTRY_V02");
}

}  // namespace
}  // namespace vuldo
