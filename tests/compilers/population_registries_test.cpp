// The presentation, profile and material registries, the movement profile and the build manifest.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compilers/population/population_builders.h"
#include "compilers/population_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::Document;
using testing::DocumentText;
using testing::PopulationInputs;
using testing::Population::Build;

// Keeps the order of the document, so that comparing the result, or its first and last entry, also
// checks how the records are sorted.
std::vector<std::string> Ids(const json::Value& registry) {
  std::vector<std::string> ids;
  for (const json::Value& record : registry.Find("records")->Items())
    ids.push_back(record.Find("stable_id")->AsString());
  return ids;
}

// Returns a reference into the registry, so the caller must keep the parsed document in a variable
// for as long as it uses the record. If the identifier is absent, the test is marked as failed but
// goes on.
const json::Value& Record(const json::Value& registry, std::string_view stable_id) {
  for (const json::Value& record : registry.Find("records")->Items())
    if (record.Find("stable_id")->AsString() == stable_id) return record;
  // Static, because the function returns a reference and a local value would be gone by then.
  static const json::Value none;
  ADD_FAILURE() << "no record " << stable_id;
  return none;
}

// Fresh inputs without a single frame of the given owner. The name must match exactly, and the
// profile is not consulted, so the tests see how the builder itself treats the gap.
PopulationInputs Without(std::string_view owner) {
  PopulationInputs inputs;
  std::erase_if(inputs.Frames, [&](const VuldoPopulationFrameRowV01& row) { return row.Owner == owner; });
  return inputs;
}

TEST(PopulationCitizens, GivesIdleFramesOnlyToBodiesOfNineFrames) {
  const json::Value registry =
      Document(Build(PopulationInputs().Inputs()), "Registries/VULDO_CITIZEN_PRESENTATION_REGISTRY_V01.json");
  const std::vector<std::string> ids = Ids(registry);
  ASSERT_EQ(ids.size(), 30u);
  EXPECT_EQ(ids.front(), "VULDO-POPULATION-CFA-FMGEN01-V01");
  EXPECT_EQ(ids.back(), "VULDO-POPULATION-CFA-MLGEN05W-V01");
  const json::Value& nine = Record(registry, "VULDO-POPULATION-CFA-FMGEN01-V01");
  // Of nine frames, the first six are for walking and the idle ones start at index 6, which leaves
  // 6, 7 and 8: three frames.
  EXPECT_EQ(nine.Find("frame_semantics")->Find("idle_entry")->AsInt64(), 6);
  EXPECT_EQ(nine.Find("frame_semantics")->Find("idle")->Items().size(), 3u);
  EXPECT_EQ(nine.Find("frame_assets")->Items().size(), 9u);
  const json::Value& one = Record(registry, "VULDO-POPULATION-CFA-MLGEN01W-V01");
  // A body without idle frames keeps both members, with null for the entry and an empty list. Its
  // walk list still has six entries.
  EXPECT_TRUE(one.Find("frame_semantics")->Find("idle_entry")->IsNull());
  EXPECT_TRUE(one.Find("frame_semantics")->Find("idle")->Items().empty());
  EXPECT_EQ(one.Find("frame_semantics")->Find("walk")->Items().size(), 6u);

  // Taking away all frames of one body leaves 29 bodies instead of 30. The count is checked during
  // the build, so no registry with a gap comes out.
  EXPECT_VULDO_ERROR(Build(Without("FMGEN03.CFA").Inputs()), ErrorKind::InvalidData,
                     "POPULATION_CITIZEN_VISUAL_COUNT_CHANGED");
}

TEST(PopulationCitizens, WritesTheGenerationRulesAsData) {
  const std::string text = DocumentText(Build(PopulationInputs().Inputs()),
                                        "Registries/VULDO_CITIZEN_GENERATION_PROFILE_REGISTRY_V01.json");
  // Both bounds belong to the range, so it covers 3071 - 2048 + 1 = 1024 values. The strings take
  // in the comma after the number, so a longer number that begins the same does not match.
  EXPECT_THAT(text, ::testing::HasSubstr("\"component_maximum_inclusive\": 3071,"));
  EXPECT_THAT(text, ::testing::HasSubstr("\"component_minimum\": 2048,"));
  // Positions in the raw text show the order in which the keys were written, which matters because
  // the document is compared and hashed as bytes.
  const std::size_t zero = text.find("\"0\": [");
  const std::size_t last = text.find("\"384\": [");
  EXPECT_LT(text.find("\"128\": ["), text.find("\"256\": ["));
  EXPECT_LT(zero, last);
}

TEST(PopulationHumanoids, ReadsEachComponentsOffsetsAndGroup) {
  PopulationInputs inputs;
  const json::Value registry =
      Document(Build(inputs.Inputs()), "Registries/VULDO_HUMANOID_PRESENTATION_COMPONENT_REGISTRY_V01.json");
  ASSERT_EQ(registry.Find("records")->Items().size(), 111u);
  const json::Value& swd = Record(registry, "VULDO-POPULATION-CFA-01MAGSWD-V01");
  // 4660 is 0x1234, whose two bytes differ. Reading them in the wrong order would give 0x3412,
  // which is 13330.
  EXPECT_EQ(swd.Find("source_x_offset")->AsInt64(), 4660);
  EXPECT_EQ(swd.Find("source_y_offset")->AsInt64(), 9);
  EXPECT_EQ(swd.Find("component_group")->AsString(), "HUMANOID_BODY_ACTION");
  EXPECT_EQ(swd.Members().size(), 12u);
  // The group is worked out from the file name alone, without opening the file. Shields count as
  // weapon overlays under both spellings, SHLD and SHIELD, and AB.CFA shows that a very short name
  // must be handled too.
  const struct {
    const char* File;
    const char* Group;
  } groups[] = {{"01PSHLD.CFA", "HUMANOID_WEAPON_OVERLAY"}, {"11SHIELD.CFA", "HUMANOID_WEAPON_OVERLAY"},
                {"03PLTWLK.CFA", "HUMANOID_BODY_WALK"},     {"01MNKKIC.CFA", "HUMANOID_BODY_ACTION"},
                {"AB.CFA", "HUMANOID_WEAPON_OVERLAY"},      {"01bow.cfa", "HUMANOID_BODY_ACTION"}};
  for (const auto& g : groups) {
    SCOPED_TRACE(g.File);
    EXPECT_EQ(testing::Population::HumanoidComponentGroup(g.File), g.Group);
  }

  PopulationInputs truncated;
  // One byte less is enough for the refusal, and the error names the file. This build does not go
  // through CheckSources, so the reader of the component has to notice the short data itself.
  truncated.Components["01AXE.CFA"].pop_back();
  EXPECT_VULDO_ERROR(Build(truncated.Inputs()), ErrorKind::InvalidData,
                     "POPULATION_HUMANOID_SOURCE_TRUNCATED:01AXE.CFA");
  // One owner less makes 110 components instead of 111.
  EXPECT_VULDO_ERROR(Build(Without("05UNAWLK.CFA").Inputs()), ErrorKind::InvalidData,
                     "POPULATION_HUMANOID_COMPONENT_COUNT_CHANGED");
}

TEST(PopulationHumanoids, WritesTheClassCodesAndTheFileNameTables) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value resolver = Document(output, "Registries/VULDO_HUMANOID_PRESENTATION_RESOLVER_V01.json");
  // The class codes are read from the module and are also compared with the expected list: further
  // down, a single byte changed to 228 stops the build.
  EXPECT_EQ(resolver.Find("original_class_codes")->Items()[5].NumberText(), "229");
  EXPECT_EQ(resolver.Find("source_module_sha256")->AsString(),
            *PopulationInputs().Profile().Executable.UnpackedSha256);
  const json::Value names = Document(output, "Registries/VULDO_HUMANOID_SOURCE_FILENAME_REGISTRY_V01.json");
  // Offsets are written as text in hexadecimal with capital digits, not as JSON numbers.
  EXPECT_EQ(names.Find("source_offsets")->Find("human_body_types")->AsString(), "0x4239A");
  EXPECT_EQ(names.Find("source_offsets")->Find("male_citizen_templates")->AsString(), "0x41C0A");
  EXPECT_EQ(names.Find("tables")->Find("human_weapon_overlay_templates")->Items()[11].AsString(), "o 11");
  // Two documents carry the same source ranges, so a change to one must reach the other.
  EXPECT_EQ(*names.Find("selector_source_ranges"), *resolver.Find("source_ranges"));
  EXPECT_EQ(resolver.Find("source_ranges")->Find("filename_tables")->AsString(),
            "normalized.module.raw.bin@0x4239A-0x4249A");

  PopulationInputs code;
  code.Module[0x3E455] = 228;
  EXPECT_VULDO_ERROR(Build(code.Inputs()), ErrorKind::InvalidData, "POPULATION_CLASS_CODES_CHANGED");
  PopulationInputs swapped;
  // Writes seven names at 0x4239A, the offset that the registry gives for the human body types.
  // All of them are readable strings, but the table is compared with the names the builder
  // expects, so another arrangement is refused.
  testing::PutStrings(swapped.Module, 0x4239A, {"plt", "chn", "ltr", "una", "mag", "bar", "mnk"});
  EXPECT_VULDO_ERROR(Build(swapped.Inputs()), ErrorKind::InvalidData, "POPULATION_BODY_TYPE_TABLE_CHANGED");
  PopulationInputs empty;
  // The zero goes to 0x423E0, while the error reports 271325, which is 0x423DD, three bytes
  // earlier. The message gives offsets in decimal, unlike the registry above.
  empty.Module[0x423DD + 3] = 0;
  EXPECT_VULDO_ERROR(Build(empty.Inputs()), ErrorKind::InvalidData, "POPULATION_CSTRING_INVALID:271325");
}

TEST(PopulationNpcs, BindsGuardsFixedNpcsAndRoles) {
  // The smith has no frames in this build. Fixed NPCs differ here from citizens, guards and
  // humanoid components, where an absent owner is an error: the record stays among the 20, with an
  // empty list of frames.
  const VuldoCompilerOutput output = Build(Without("SMITH.DFA").Inputs());
  const json::Value fixed = Document(output, "Registries/VULDO_FIXED_NPC_PRESENTATION_REGISTRY_V01.json");
  ASSERT_EQ(fixed.Find("records")->Items().size(), 20u);
  EXPECT_TRUE(Record(fixed, "VULDO-NPC-VISUAL-SMITH-V01").Find("frame_assets")->Items().empty());
  const json::Value& guard = Record(fixed, "VULDO-NPC-VISUAL-GUARD1D-V01");
  EXPECT_EQ(guard.Find("source_prefix")->AsString(), "GUARD1D.IMG");
  EXPECT_EQ(guard.Find("frame_assets")->Items().size(), 1u);
  const json::Value guards = Document(output, "Registries/VULDO_GUARD_PRESENTATION_REGISTRY_V01.json");
  EXPECT_EQ(Ids(guards).back(), "VULDO-POPULATION-CFA-GUARD06-V01");
  const json::Value roles = Document(output, "Registries/VULDO_NPC_ROLE_REGISTRY_V01.json");
  // The whole list is compared, so a new role, a lost one or another order fails here.
  EXPECT_EQ(Ids(roles), (std::vector<std::string>{"VULDO-NPC-ROLE-CITIZEN-V01", "VULDO-NPC-ROLE-GUARD-V01",
                                                  "VULDO-NPC-ROLE-INNKEEPER-V01", "VULDO-NPC-ROLE-JESTER-V01",
                                                  "VULDO-NPC-ROLE-MAGE-V01", "VULDO-NPC-ROLE-PRIEST-V01",
                                                  "VULDO-NPC-ROLE-SMITH-V01"}));
  const std::vector<json::Value>& guard_sources =
      Record(roles, "VULDO-NPC-ROLE-GUARD-V01").Find("source_assets")->Items();
  // Six fixed images and six animation files. Index 5 is the last image and index 6 the first CFA,
  // so the two groups follow each other without mixing.
  ASSERT_EQ(guard_sources.size(), 12u);
  EXPECT_EQ(guard_sources[5].AsString(), "GUARD3M.IMG");
  EXPECT_EQ(guard_sources[6].AsString(), "GUARD01.CFA");
  EXPECT_EQ(Record(roles, "VULDO-NPC-ROLE-CITIZEN-V01").Find("source_assets")->Items()[4].AsString(),
            "WOMAN01.DFA");

  PopulationInputs seven;
  // The seventh guard has a proper first frame with index 0, so nothing but the number of guards
  // is wrong.
  seven.Frames.push_back(testing::FrameRow('G', "GUARD07.CFA", 0));
  EXPECT_VULDO_ERROR(Build(seven.Inputs()), ErrorKind::InvalidData, "POPULATION_GUARD_VISUAL_COUNT_CHANGED");
}

TEST(PopulationItemRegistries, ReadsMaterialsAndBindsTheItemVisuals) {
  const VuldoCompilerOutput output = Build(Without("VULDO-ITEM-VISUAL-TREASRE2-V01").Inputs());
  const json::Value materials = Document(output, "Registries/VULDO_ITEM_MATERIAL_REGISTRY_V01.json");
  const json::Value& dwarf = Record(materials, "MATERIAL-01-DWARF-STEEL");
  // The id is the stable identifier in lower case, with underscores in place of the hyphens.
  EXPECT_EQ(dwarf.Find("id")->AsString(), "material_01_dwarf_steel");
  // -2 and 254 are the same byte, 0xFE, read as signed and as unsigned. The bonus has a sign and
  // the chance has none, so mixing up the two readings shows at once.
  EXPECT_EQ(dwarf.Find("material_bonus")->NumberText(), "-2");
  EXPECT_EQ(dwarf.Find("material_chance")->NumberText(), "254");
  // 256 does not fit into one byte; a reader that kept just eight bits would give 0.
  EXPECT_EQ(dwarf.Find("price_multiplier_quarters")->NumberText(), "256");
  EXPECT_EQ(dwarf.Members().size(), 14u);
  EXPECT_EQ(Ids(materials).back(), "MATERIAL-07-M7");

  const json::Value visuals = Document(output, "Registries/VULDO_ITEM_VISUAL_REGISTRY_V01.json");
  // TREASRE2 keeps its record although its frames were taken out. The unresolved placeholder is
  // listed among the real visuals and sorts after them.
  EXPECT_EQ(Ids(visuals),
            (std::vector<std::string>{"VULDO-ITEM-VISUAL-EQUIPMEN-V01", "VULDO-ITEM-VISUAL-KEY-V01",
                                      "VULDO-ITEM-VISUAL-TREASRE2-V01", "VULDO-ITEM-VISUAL-UNRESOLVED-V01"}));
  EXPECT_EQ(Record(visuals, "VULDO-ITEM-VISUAL-KEY-V01").Find("assets")->Items().size(), 1u);
  EXPECT_TRUE(Record(visuals, "VULDO-ITEM-VISUAL-TREASRE2-V01").Find("assets")->Items().empty());
  const json::Value& placeholder = Record(visuals, "VULDO-ITEM-VISUAL-UNRESOLVED-V01");
  // The placeholder has no image, so its index and pivot are null rather than 0, which would look
  // like a real value.
  EXPECT_TRUE(placeholder.Find("transparent_index")->IsNull());
  EXPECT_TRUE(placeholder.Find("pivot")->IsNull());
  EXPECT_EQ(placeholder.Find("validation_status")->AsString(), "UNRESOLVED_EXPLICIT_DISABLED");

  PopulationInputs blank_name;
  // 0x3E03F is 254015, the offset in the error. A zero in the first byte makes the name empty, and
  // an empty name is refused instead of giving a material without one.
  blank_name.Module[0x3E03F] = 0;
  EXPECT_VULDO_ERROR(Build(blank_name.Inputs()), ErrorKind::InvalidData, "POPULATION_CSTRING_INVALID:254015");
}

TEST(PopulationProfiles, WritesTheConstantProfiles) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value collision = Document(output, "Registries/VULDO_COLLISION_PROFILE_REGISTRY_V01.json");
  EXPECT_EQ(Ids(collision),
            (std::vector<std::string>{"VULDO-COLLISION-CONTAINER-LOW-V01", "VULDO-COLLISION-CREATURE-V01",
                                      "VULDO-COLLISION-NONE-V01", "VULDO-COLLISION-PICKUP-NONE-V01"}));
  // A radius of zero is still written as 0.0, so it stays a decimal number in the text.
  EXPECT_EQ(Record(collision, "VULDO-COLLISION-NONE-V01").Find("radius")->NumberText(), "0.0");
  const json::Value slots = Document(output, "Registries/VULDO_EQUIPMENT_SLOT_REGISTRY_V01.json");
  const std::vector<std::string> slot_ids = Ids(slots);
  ASSERT_EQ(slot_ids.size(), 13u);
  EXPECT_EQ(slot_ids.front(), "VULDO-SLOT-ARMOR-00-V01");
  EXPECT_EQ(slot_ids.back(), "VULDO-SLOT-TWO-HAND-V01");
  // This slot lacks the member altogether, so a reader must be ready for nullptr and not only for
  // null.
  EXPECT_EQ(Record(slots, "VULDO-SLOT-ARMOR-10-V01").Find("original_slot"), nullptr);
  const json::Value persistence = Document(output, "Registries/VULDO_PERSISTENCE_PROFILE_REGISTRY_V01.json");
  for (const json::Value& record : persistence.Find("records")->Items())
    EXPECT_EQ(record.Find("lifecycle") != nullptr,
              record.Find("stable_id")->AsString() == "VULDO-PERSISTENCE-NPC-V01");
  EXPECT_EQ(Record(persistence, "VULDO-PERSISTENCE-ONE-TIME-CONTAINER-V01").Find("looted_state")->AsString(),
            "ONE_TIME");
  const std::string movement = DocumentText(output, "Profiles/VULDO_MOVEMENT_KINEMATICS_PROFILE_V01.json");
  // The lines are looked up in the raw text, since the form is part of the result: 2.0 must not
  // turn into 2. The comma at the end keeps 2.0 from matching a longer number such as 2.05.
  for (const char* line :
       {"\"player_forward_speed\": 2.0,", "\"run_modifier\": 1.75,", "\"gravity_reference\": -20.0,",
        "\"classic_widescreen_world_motion_invariant\": true,"})
    EXPECT_THAT(movement, ::testing::HasSubstr(line));
  const json::Value interaction = Document(output, "Registries/VULDO_INTERACTION_PROFILE_REGISTRY_V01.json");
  EXPECT_EQ(Record(interaction, "VULDO-INTERACTION-PICKUP-V01").Find("range")->NumberText(), "1.5");
}

TEST(PopulationManifest, CountsTheBuildAndNamesItsLineage) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value manifest = Document(output, "VULDO_POPULATION_CANONICAL_ASSET_BUILD_MANIFEST_V01.json");
  EXPECT_EQ(manifest.Members().size(), 34u);
  const struct {
    const char* Member;
    // The first four counts follow the map package: two monsters, two triggers, fifteen containers
    // and one fixed item. The frame counts follow the catalog. The 38 citizen frames, for example,
    // are nine for one body and one for each of the other 29.
    std::int64_t Value;
  } counts[] = {{"actor_instances", 2},
                {"entity_instances", 2},
                {"container_instances", 15},
                {"fixed_items", 1},
                {"item_identities", 53},
                {"actor_animation_families", 42},
                {"creature_texture_assets", 48},
                {"fixed_npc_visual_frames", 20},
                {"humanoid_component_frames", 111},
                {"generic_citizen_visual_frames", 38},
                {"guard_visual_frames", 6},
                {"imported_texture_assets", 2192}};
  for (const auto& count : counts) {
    SCOPED_TRACE(count.Member);
    EXPECT_EQ(manifest.Find(count.Member)->AsInt64(), count.Value);
  }
  // The hash covers the finished bytes of the population document, with its final newline. The
  // manifest can therefore be made only after that document is complete, and any change to it
  // changes the manifest as well.
  EXPECT_EQ(manifest.Find("population_sha256")->AsString(),
            Sha256HexLower(output
                               .Find("Vuldo/ClassicOriginal/Population/Data/"
                                     "STARTING_DUNGEON_NORMALIZED_POPULATION_V01.json")
                               ->Bytes));
  EXPECT_EQ(manifest.Find("palette_authority")->Find("sha256")->AsString(),
            *PopulationInputs().Profile().Compilers.PalColSha256);

  PopulationInputs empty;
  // A dungeon without monsters is allowed: the count is 0 and the result is still PASS. An empty
  // array is not a missing one, and no fixed number is demanded here, in contrast to the fixed
  // items.
  empty.Package.Set("monster_spawn_anchors", json::Value::EmptyArray());
  const json::Value none =
      Document(Build(empty.Inputs()), "VULDO_POPULATION_CANONICAL_ASSET_BUILD_MANIFEST_V01.json");
  EXPECT_EQ(none.Find("actor_instances")->AsInt64(), 0);
  EXPECT_EQ(none.Find("result")->AsString(), "PASS");
}

}  // namespace
}  // namespace vuldo
