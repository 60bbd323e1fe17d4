// The starting dungeon's instances and the population and fixed-content packages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/hash/sha256.h"
#include "compilers/population_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::Anchor;
using testing::Document;
using testing::DocumentText;
using testing::PopulationInputs;
using testing::Population::Build;

constexpr std::string_view kPopulation = "Data/STARTING_DUNGEON_NORMALIZED_POPULATION_V01.json";
constexpr std::string_view kFixed = "Data/STARTING_DUNGEON_NORMALIZED_FIXED_CONTENT_V01.json";
// Holds the fixed items before the key is resolved; the package above holds them after.
constexpr std::string_view kFixedItems = "Data/STARTING_DUNGEON_NORMALIZED_FIXED_ITEM_INSTANCES_V01.json";
constexpr std::string_view kContainers = "Data/STARTING_DUNGEON_NORMALIZED_CONTAINER_INSTANCES_V01.json";

TEST(PopulationMap, PlacesTheMonstersAsRatsOrGoblinsAtTheirAnchors) {
  const PopulationInputs inputs;
  const VuldoCompilerOutput output = Build(inputs.Inputs());
  const json::Value population = Document(output, kPopulation);
  const std::vector<json::Value>& actors = population.Find("actor_instances")->Items();
  // The order follows the anchors, so the tests can address the rat as 0 and the goblin as 1.
  ASSERT_EQ(actors.size(), 2u);
  EXPECT_EQ(actors[0].Find("actor_template_id")->AsString(), "VULDO-ACTOR-RAT-V01");
  EXPECT_EQ(actors[0].Find("loot_table_reference")->AsString(), "VULDO-CREATURE-LOOT-REF-RAT-V01");
  EXPECT_EQ(actors[1].Find("actor_template_id")->AsString(), "VULDO-ACTOR-GOBLIN-V01");
  EXPECT_EQ(actors[0].Find("cell")->Find("x")->AsInt64(), 3);
  // Numbers are compared as text where their form matters. A whole value is written 0.0 in this
  // document, and 0 would be another sequence of bytes with another hash.
  EXPECT_EQ(actors[0].Find("subcell_position")->Find("x")->NumberText(), "0.25");
  EXPECT_EQ(actors[0].Find("subcell_position")->Find("y")->NumberText(), "0.0");
  EXPECT_EQ(actors[0].Find("elevation")->NumberText(), "0.0");
  // The actor's provenance is the anchor's own "placed by MIF" with the crosswalk added to it. The
  // trigger further down keeps the plain text.
  EXPECT_EQ(
      actors[0].Find("authority_provenance")->Items()[0].AsString(),
      "placed by MIF; exact INF *ITEM entity-index/asset crosswalk plus accepted P2.7 VULDO.EXE creature "
      "table");
  // The member count guards the shape: a member added to or dropped from an instance fails here,
  // even if no other check reads it.
  EXPECT_EQ(actors[0].Members().size(), 22u);
  const std::vector<json::Value>& triggers = population.Find("entity_instances")->Items();
  ASSERT_EQ(triggers.size(), 2u);
  EXPECT_EQ(triggers[1].Find("authority_provenance")->Items()[0].AsString(), "placed by MIF");
  EXPECT_EQ(triggers[1].Members().size(), 15u);
  // No source list in the package's provenance: the two classic files stand in.
  EXPECT_EQ(population.Find("source_provenance")->Items().size(), 2u);
  // The hash is taken over the package text exactly as it was handed in, so a change of spacing
  // there would change it too.
  EXPECT_EQ(population.Find("normalized_map_sha256")->AsString(), Sha256HexLower(inputs.PackageJson()));
  EXPECT_EQ(population.Find("random_loot_policy")->Find("random_enemy_drops")->AsString(),
            "SOURCE_PROVEN_RUNTIME_ON_DEATH");

  const json::Value registry = Document(output, "Registries/VULDO_ACTOR_INSTANCE_REGISTRY_V02.json");
  // The instances appear in several documents, and the form of the subcell is not the same in all
  // of them. The first row of this registry has 0, while the entity instance document checked
  // below has 0.25, like the population package.
  const json::Value& row = registry.Find("records")->Items()[0];
  EXPECT_EQ(row.Find("stable_id")->AsString(), "M-1");
  EXPECT_EQ(row.Find("subcell_position")->Find("x")->NumberText(), "0");
  EXPECT_EQ(Document(output, "Data/STARTING_DUNGEON_NORMALIZED_ENTITY_INSTANCES_V01.json")
                .Find("actor_instances")
                ->Items()[0]
                .Find("subcell_position")
                ->Find("x")
                ->NumberText(),
            "0.25");
}

TEST(PopulationMap, ReconcilesTheFifteenContainers) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value population = Document(output, kPopulation);
  const std::vector<json::Value>& containers = population.Find("container_instances")->Items();
  ASSERT_EQ(containers.size(), 15u);
  // The first two anchors lead to different families, so the family is chosen for each container
  // and is not one constant for all.
  EXPECT_EQ(containers[0].Find("container_family_id")->AsString(), "VULDO-CONTAINER-EQUIPMENT-REMNANT-V01");
  EXPECT_EQ(containers[1].Find("container_family_id")->AsString(), "VULDO-CONTAINER-TREASURE-PILE-V01");
  for (const json::Value& container : containers) {
    // Reconciled means that nothing is left open: the list of unresolved fields is present but
    // empty.
    EXPECT_TRUE(container.Find("unresolved_fields")->Items().empty());
    EXPECT_EQ(container.Find("disposition")->AsString(), "GENERATED_EXACT");
    EXPECT_EQ(container.Find("inventory_backend")->AsString(), "CANONICAL_DETERMINISTIC_LOOT_RUNTIME_V02");
    // The member exists and holds null; it is not left out.
    EXPECT_TRUE(container.Find("quest_hook")->IsNull());
    EXPECT_EQ(container.Members().size(), 19u);
  }
  // The separate container document must repeat the package's list member for member.
  EXPECT_EQ(*Document(output, kContainers).Find("container_instances"),
            *population.Find("container_instances"));

  PopulationInputs fourteen;
  // Dropping one of the fifteen loot anchors does not stop the build, which just reports 14. The
  // refusal comes from CheckMeasurements, which compares the figures of a finished build with the
  // profile.
  fourteen.Package.Find("loot_anchors")->Items().pop_back();
  const VuldoCompilerOutput fewer = Build(fourteen.Inputs());
  EXPECT_EQ(fewer.Figures.StartingDungeonContainers, 14);
  // The full build passes against the same profile, so the refusal below is due to the missing
  // container and not to the profile.
  EXPECT_NO_THROW(testing::Population::CheckMeasurements(output, fourteen.Profile()));
  EXPECT_VULDO_ERROR(testing::Population::CheckMeasurements(fewer, fourteen.Profile()),
                     ErrorKind::InvalidData, "POPULATION_CONTAINER_COUNT_CHANGED");
}

TEST(PopulationMap, ResolvesTheKeyInThePackageButNotInTheFixedItemDocument) {
  const VuldoCompilerOutput output = Build(PopulationInputs().Inputs());
  const json::Value first = Document(output, kFixedItems).Find("fixed_item_instances")->Items()[0];
  EXPECT_EQ(first.Find("item_id")->AsString(), "VULDO-ITEM-KEY-RUBY-V01");
  // Find gives nullptr when a member is absent. That differs from a member that holds null, as the
  // quest hook does after the resolution.
  EXPECT_EQ(first.Find("door_key_id"), nullptr);
  EXPECT_EQ(first.Find("quest_progression_hook")->AsString(), "RUBY_KEY_ACQUIRED");
  EXPECT_EQ(first.Find("door_key_relationship")->Find("status")->AsString(), "UNRESOLVED_EXPLICIT");
  // 0.1953125 is 25/128, which binary floating point holds exactly, so the text shows no rounding.
  EXPECT_EQ(first.Find("elevation")->NumberText(), "0.1953125");

  const json::Value fixed = Document(output, kFixed);
  const json::Value& resolved = fixed.Find("fixed_item_instances")->Items()[0];
  EXPECT_EQ(resolved.Find("item_id")->AsString(), "");
  // The id to use is the revised one, 4. The original 5 is kept beside it in the relationship, so
  // both can be traced.
  EXPECT_EQ(resolved.Find("door_key_id")->AsInt64(), 4);
  // The hook is set to null but stays a member, so clearing it does not lower the member count
  // below.
  EXPECT_TRUE(resolved.Find("quest_progression_hook")->IsNull());
  EXPECT_TRUE(resolved.Find("unresolved_fields")->Items().empty());
  EXPECT_EQ(resolved.Find("door_key_relationship")->Find("original_id")->AsInt64(), 5);
  EXPECT_EQ(resolved.Find("door_key_relationship")->Find("revised_id")->AsInt64(), 4);
  EXPECT_EQ(resolved.Find("door_key_relationship")->Find("status")->AsString(), "SOURCE_RESOLVED");
  // The door key id is the one member that the resolution adds.
  EXPECT_EQ(first.Members().size(), 19u);
  // 19 members before and 20 after.
  EXPECT_EQ(resolved.Members().size(), 20u);
  EXPECT_EQ(fixed.Find("randomized_content_generation")->AsString(), "DEFERRED_TO_CANONICAL_RUNTIME_V02");
}

TEST(PopulationMap, NeedsExactlyOneResolvedKeyTrigger) {
  PopulationInputs two;
  json::Value second_key = Anchor("T-3", "TRIG:3", 3, 3);
  // One trigger of the fixture already carries a key, so this one makes two. The builder does not
  // pick one of them but refuses the package.
  second_key.Add("source_door_key_id", 2);
  two.Package.Find("trigger_anchors")->Append(second_key);
  EXPECT_VULDO_ERROR(Build(two.Inputs()), ErrorKind::InvalidData, "POPULATION_KEY_TRIGGER_COUNT_CHANGED");

  // Key members that are null do not count.
  PopulationInputs nulls;
  json::Value no_key = Anchor("T-3", "TRIG:3", 3, 3);
  // Both key members are present but null, which must count the same as an anchor without them. If
  // presence alone counted, this package would be refused like the one above.
  no_key.Add("source_door_key_id", nullptr);
  no_key.Add("source_door_key_original_id", nullptr);
  nulls.Package.Find("trigger_anchors")->Append(no_key);
  EXPECT_NO_THROW(Build(nulls.Inputs()));

  PopulationInputs unresolved;
  // The trigger at index 1 is the one with the key. Its count is still right, but its binding is
  // not marked as resolved, and that has an error of its own.
  unresolved.Package.Find("trigger_anchors")->Items()[1].Set("source_trigger_binding_disposition", "X");
  EXPECT_VULDO_ERROR(Build(unresolved.Inputs()), ErrorKind::InvalidData, "POPULATION_KEY_TRIGGER_UNRESOLVED");
}

TEST(PopulationMap, RefusesAPackageWithoutItsAnchorsOrIdentity) {
  // Each case replaces one top-level member of a fresh package. A member of the wrong type counts
  // as missing, as the object and the number 3 show. An array of the right kind with a bad element
  // gets a separate error. For the identity, null is missing, while a readable identity of another
  // map is a changed id.
  const struct {
    const char* Member;
    json::Value Value;
    const char* Code;
  } cases[] = {
      {"monster_spawn_anchors", json::Value::EmptyObject(), "POPULATION_MONSTER_ANCHORS_MISSING"},
      {"trigger_anchors", json::Value(3), "POPULATION_TRIGGER_ANCHORS_MISSING"},
      {"loot_anchors", json::Parse("[1]"), "POPULATION_LOOT_ANCHOR_INVALID"},
      {"item_anchors", json::Value::EmptyArray(), "POPULATION_FIXED_ITEM_COUNT_CHANGED"},
      {"provenance", json::Value("x"), "POPULATION_MAP_PROVENANCE_MISSING"},
      {"identity", json::Value(nullptr), "POPULATION_MAP_IDENTITY_MISSING"},
      {"identity", json::Parse(R"({"map_id": "VULDO-MAP-CITY-0001"})"), "POPULATION_MAP_ID_CHANGED"},
  };
  for (const auto& c : cases) {
    // The trace shows the code and not the member, because identity occurs in two cases.
    SCOPED_TRACE(c.Code);
    PopulationInputs inputs;
    inputs.Package.Set(c.Member, c.Value);
    EXPECT_VULDO_ERROR(Build(inputs.Inputs()), ErrorKind::InvalidData, c.Code);
  }
  PopulationInputs no_object;
  VuldoCompilerInputs inputs = no_object.Inputs();
  // Valid JSON, but an array at the top where an object is needed. The text is replaced directly,
  // since the fixture's own package is an object.
  inputs.PackageJson = "[]";
  EXPECT_VULDO_ERROR(Build(inputs), ErrorKind::InvalidData, "POPULATION_STARTING_DUNGEON_JSON_INVALID");
  PopulationInputs edge;
  // The position inside a cell must stay below 1: 0.0 and 0.25 pass elsewhere, and 1.0 is just out
  // of range.
  edge.Package.Find("monster_spawn_anchors")->Items()[0].Set("subcell_x", 1.0);
  EXPECT_VULDO_ERROR(Build(edge.Inputs()), ErrorKind::InvalidData, "POPULATION_SUBCELL_INVALID:subcell_x");
  PopulationInputs blank;
  // A single space counts as no authority at all. The anchor is the third of fifteen, so the check
  // is not limited to the first.
  blank.Package.Find("loot_anchors")->Items()[2].Set("authority", " ");
  EXPECT_VULDO_ERROR(Build(blank.Inputs()), ErrorKind::InvalidData, "POPULATION_ANCHOR_AUTHORITY_MISSING");
}

TEST(PopulationMap, KeepsThePackagesSourceListWhenItHasOne) {
  PopulationInputs inputs;
  inputs.Package.Find("provenance")->Add("source_files", json::Parse(R"(["A.MIF"])"));
  const json::Value population = Document(Build(inputs.Inputs()), kPopulation);
  EXPECT_EQ(population.Find("source_provenance")->Items().size(), 1u);
  EXPECT_EQ(population.Find("source_provenance")->Items()[0].AsString(), "A.MIF");
}

}  // namespace
}  // namespace vuldo
