/*
 * Checks how population instances and plans are written to JSON and read back. The first test
 * fixes the defaults of a new actor, and the others send filled-in values through the writer and
 * reader and compare both ends. Blueprints are written on one line, while plans are indented.
 * Absent values, empty texts and zeros must stay distinct on the whole way.
 */
#include "population/plans/population_instances.h"

#include <gtest/gtest.h>

#include "base/json/reader.h"

namespace vuldo {
namespace {

using namespace VuldoPopulationInstanceJsonV01;

// Throws with the member's name when it is missing, so a test fails with a readable reason. It
// also means that a later IsNull check proves the member was written as null and not left out.
const json::Value& At(const json::Value& tree, std::string_view name) {
  const json::Value* member = tree.Find(name);
  if (member == nullptr) throw std::runtime_error(std::string(name));
  return *member;
}

TEST(PopulationInstances, AFreshActorIsATableCreatureWithNothingAbsentFilledIn) {
  const VuldoActorInstance actor;
  EXPECT_EQ(actor.ActorKind, "CREATURE");
  EXPECT_EQ(actor.PresentationResolverId, "VULDO_CREATURE_DIRECTIONAL_PRESENTATION_V01");
  EXPECT_EQ(actor.CombatGenerationProfileId, "VULDO_CREATURE_TABLE_COMBAT_PROFILE_V01");
  EXPECT_EQ(actor.GeneratedEquipmentAuthorityStatus, "NOT_APPLICABLE");
  // An optional that holds 0 or an empty text still counts as true here, so these checks fail if a
  // default is filled in where the value should be absent.
  EXPECT_FALSE(actor.OriginalClassId || actor.OriginalClassCode || actor.SourceActorLevel ||
               actor.CombatGenerationRngPrestate || actor.CombatGenerationRngPoststate);
  EXPECT_FALSE(actor.LootTableReference || actor.SourceEncounterDefinitionId);
  EXPECT_EQ(actor.Cell, (VuldoPopulationCell{0, 0}));
  EXPECT_TRUE(actor.FixedEquipmentItems.empty() && actor.AuthorityProvenance.empty());
}

TEST(PopulationInstances, BlueprintsKeepSnakeCaseNamesAbsentValuesAndFullWidthNumbers) {
  VuldoActorInstance actor;
  actor.StableInstanceId = "castle:L001:encounter:source-event-0000000007:row:042:actor:000";
  actor.MapId = "castle";
  actor.Level = 1;
  actor.Cell = {12, 40};
  actor.SubcellPosition = {0.5f, 0.25f};
  actor.ActorKind = "HUMANOID_CLASS";
  actor.OriginalClassId = 17;
  // This is the largest unsigned 32-bit value, which a signed 32-bit path could not carry. The
  // count below is 4294967301 and would shrink to 5 if cut to 32 bits.
  actor.CombatGenerationRngPrestate = 4294967295u;
  actor.CombatGenerationRngConsumptionCount = (std::uint64_t{1} << 32) + 5;
  actor.LootTableReference = "";
  VuldoGeneratedHumanoidItemV01 sword;
  sword.ItemDefinitionId = "VULDO-ITEM-WEAPON-03-V01";
  actor.FixedEquipmentItems = {sword};

  const std::string text = WriteActorBlueprint(actor);
  const json::Value tree = json::Parse(text);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(At(tree, "stable_instance_id").AsString(), actor.StableInstanceId);
  EXPECT_EQ(At(At(tree, "subcell_position"), "y").AsDouble(), 0.25);
  EXPECT_TRUE(At(tree, "source_actor_level").IsNull());
  EXPECT_TRUE(At(tree, "source_encounter_definition_id").IsNull());
  // An empty text is not an absent one.
  EXPECT_EQ(At(tree, "loot_table_reference").AsString(), "");
  EXPECT_EQ(At(At(tree, "fixed_equipment_items").Items().at(0), "item_definition_id").AsString(),
            "VULDO-ITEM-WEAPON-03-V01");

  const VuldoActorInstance back = ReadActorBlueprint(text);
  EXPECT_EQ(back, actor);
  EXPECT_EQ(back.CombatGenerationRngPrestate, 4294967295u);
  EXPECT_FALSE(back.SourceEncounterDefinitionId.has_value());
  EXPECT_EQ(back.LootTableReference, std::optional<std::string>(""));
}

TEST(PopulationInstances, PlansRoundTripAndReadersIgnoreUnknownMembers) {
  VuldoFixedItemInstance key;
  key.StableInstanceId = "crypt:L000:anchor:key";
  key.DoorKeyId = 12;
  key.Quantity = 1;
  // The relationship is free-form JSON, so a nested array is used to show that its structure
  // survives the trip.
  key.DoorKeyRelationship = json::Parse(R"({"door": [3, 4]})");
  VuldoContainerInstance chest;
  chest.StableInstanceId = "crypt:L000:anchor:chest";
  chest.OneTimeState = true;
  VuldoEntityInstance keeper;
  keeper.StableInstanceId = "crypt:L000:anchor:keeper";
  keeper.OriginalEntityIndex = 9;
  // The plan is filled by position: entities, containers and fixed items are the third, fourth and
  // sixth members. Reordering the struct's members would require changing this line too.
  const VuldoPopulationCompilationPlanV01 plan{"crypt", {}, {keeper}, {chest}, {}, {key}, {}, 0, 0, 0};

  const std::string text = WritePlan(plan);
  EXPECT_NE(text.find("\n  \"fixed_items\": ["), std::string::npos);
  EXPECT_EQ(ReadPlan(text), plan);
  EXPECT_EQ(WritePlan(ReadPlan(text)), text);

  // The text has one known member and one unknown. The unknown one is skipped, and a member that
  // is not there leaves its optional empty instead of raising an error.
  const VuldoEntityInstance sparse = ReadEntityBlueprint(R"({"map_id": "crypt", "mood": "grim"})");
  EXPECT_EQ(sparse.MapId, "crypt");
  EXPECT_FALSE(sparse.OriginalEntityIndex.has_value());
}

}  // namespace
}  // namespace vuldo
