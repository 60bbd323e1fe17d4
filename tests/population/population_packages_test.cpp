/*
 * Joins a population package and a fixed-content package into one plan, and checks the rules that
 * the pair must meet first. Keep builds a valid pair from SourceBacked, which supplies the loot
 * policy, and Instance, which fills the identity every instance needs. One test looks at the
 * joined plan, and the next spoils a fresh pair in one way at a time and expects a specific
 * message. The last test reads the JSON forms, which are parsed without applying the rules of
 * Compile.
 */
#include "population/plans/population_packages.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoPopulationCompilerV01;

// The policy is filled by position, and each member has its own required text. Swapping two
// different texts would make the policy inactive, even though both are valid elsewhere in it.
VuldoRandomLootPolicy SourceBacked() {
  return {"SOURCE_PROVEN_RUNTIME_ON_FIRST_INTERACTION",
          "SOURCE_PROVEN_RUNTIME_ON_FIRST_INTERACTION",
          "SOURCE_PROVEN_RUNTIME_ON_DEATH",
          "SOURCE_PROVEN_RUNTIME_ON_MATERIALIZATION",
          "SOURCE_PROVEN_ITEM_RUNTIME_V02",
          "SOURCE_PROVEN_ITEM_RUNTIME_V02",
          "SOURCE_PROVEN_ITEM_RUNTIME_V02",
          "SOURCE_PROVEN_PERSISTED_INSTANCE_STATE"};
}

// Sets the four members that the shared instance checks look at, so the callers below add only
// what is particular to their type. It works for any instance type that has these members.
template <class T>
T Instance(std::string id) {
  T instance;
  instance.StableInstanceId = std::move(id);
  instance.SourceRecordId = "SRC";
  instance.MapId = "keep";
  instance.Disposition = "GENERATED_EXACT";
  return instance;
}

struct Packages {
  VuldoNormalizedPopulationPackageV01 Population;
  VuldoNormalizedFixedContentPackageV01 Fixed;
};

Packages Keep() {
  Packages p;
  p.Population.SchemaId = PopulationSchemaId;
  p.Population.MapId = "keep";
  p.Population.RandomLootPolicy = SourceBacked();
  // The guard is listed before the rat although its id sorts after it, which lets the join test
  // see the sorting. The guaranteed contents below are likewise given as z, then a.
  auto guard = Instance<VuldoActorInstance>("keep:b-guard");
  guard.SpawnMode = "FIXED_SOURCE_RECORD";
  auto rat = Instance<VuldoActorInstance>("keep:a-rat");
  rat.SpawnMode = "RANDOM_ENCOUNTER_REGION";
  p.Population.ActorInstances = {guard, rat};
  auto hook = Instance<VuldoEntityInstance>("keep:hook");
  // This template id marks the entity as trigger metadata. With the disabled action it is accepted
  // and dropped from the plan. With another action, such as OPEN, the whole compile is refused.
  hook.EntityTemplateId = "VULDO-ENTITY-TRIGGER-HOOK-V01";
  hook.RuntimeAction = "DISABLED_AUTHORITY_PENDING";
  p.Population.EntityInstances = {hook, Instance<VuldoEntityInstance>("keep:smith")};
  // The chest names a loot table but holds no contents, since they are produced later at run time.
  // A chest that already has contents is refused.
  auto chest = Instance<VuldoContainerInstance>("keep:chest");
  chest.LootAuthorityStatus = "SOURCE_PROVEN_KVD_LOCATION_LOOT";
  chest.InventoryBackend = "CANONICAL_DETERMINISTIC_LOOT_RUNTIME_V02";
  chest.LootTableReference = "VULDO-LOOT-ZONE-3-DUNGEON-V01";
  p.Population.ContainerInstances = {chest};
  p.Population.EncounterRegions = {Instance<VuldoEncounterRegion>("keep:region")};
  p.Fixed.SchemaId = FixedContentSchemaId;
  p.Fixed.MapId = "keep";
  p.Fixed.RandomizedContentGeneration = "DEFERRED_TO_CANONICAL_RUNTIME_V02";
  auto key = Instance<VuldoFixedItemInstance>("keep:key");
  // Key 0 is a real door key. It must reach the plan as 0 and not be mistaken for an item without
  // a key.
  key.DoorKeyId = 0;
  key.Quantity = 1;
  p.Fixed.FixedItemInstances = {key};
  p.Fixed.GuaranteedContents = {{"z", "keep:chest", "gold", 5, ""}, {"a", "keep:chest", "ring", 1, ""}};
  return p;
}

TEST(PopulationPackages, JoinsBothPackagesWithoutTheTriggerMetadata) {
  const Packages p = Keep();
  const VuldoPopulationCompilationPlanV01 plan = Compile(p.Population, p.Fixed);
  EXPECT_EQ(plan.MapId, "keep");
  ASSERT_EQ(plan.Actors.size(), 2u);
  EXPECT_EQ(plan.Actors[0].StableInstanceId, "keep:a-rat");
  // Two entities went in and one comes out: the hook is left behind and the smith remains.
  ASSERT_EQ(plan.Entities.size(), 1u);
  EXPECT_EQ(plan.Entities[0].StableInstanceId, "keep:smith");
  EXPECT_EQ(plan.EncounterRegions.size(), 1u);
  EXPECT_EQ(plan.FixedItems[0].DoorKeyId, 0);
  EXPECT_EQ(plan.GuaranteedContents[0].StableContentId, "a");
}

// The order of the checks is part of what is tested, so moving a check in Compile can change which
// message a package with two faults receives.
TEST(PopulationPackages, NamesTheFirstCheckThatFails) {
  const auto with = [](auto change) {
    Packages p = Keep();
    change(p);
    return p;
  };
  // Four cases share this message: a key number outside the accepted range, a key together with an
  // item, and neither of the two.
  const std::string key_rule =
      "Fixed items must be either source door keys or catalog-backed items, never both.";
  // The cases index into the lists as Keep filled them, not as the plan sorts them: actor 0 is the
  // guard and entity 0 is the hook. An actor and a key with the same id show that ids must be
  // unique across both packages. The lower-case disposition shows that the comparison respects
  // case.
  const struct {
    const char* Name;
    Packages Input;
    std::string Message;
  } cases[] = {
      {"population schema", with([](Packages& p) { p.Population.SchemaId = "X"; }),
       "Population schema mismatch."},
      {"fixed schema", with([](Packages& p) { p.Fixed.SchemaId = "X"; }), "Fixed-content schema mismatch."},
      {"other map", with([](Packages& p) { p.Fixed.MapId = "castle"; }), "Population map identity mismatch."},
      {"disabled policy", with([](Packages& p) {
         // A complete policy that disables everything is refused with the same message as a
         // missing one, because Compile accepts only the source-backed policy.
         p.Population.RandomLootPolicy = VuldoRandomLootPolicy{
             "DISABLED", "DISABLED", "DISABLED", "DISABLED", "DISABLED", "DISABLED", "DISABLED", "DISABLED"};
       }),
       "Source-backed randomized loot/content policy mismatch."},
      {"no policy", with([](Packages& p) { p.Population.RandomLootPolicy.reset(); }),
       "Source-backed randomized loot/content policy mismatch."},
      {"blank record", with([](Packages& p) { p.Population.EncounterRegions[0].SourceRecordId = ""; }),
       "Population instance identity is missing."},
      {"actor and key alike",
       with([](Packages& p) { p.Fixed.FixedItemInstances[0].StableInstanceId = "keep:a-rat"; }),
       "Population stable IDs must be unique."},
      {"region of another map", with([](Packages& p) { p.Population.EncounterRegions[0].MapId = "castle"; }),
       "Population instance belongs to another map."},
      {"disposition case",
       with([](Packages& p) { p.Population.ActorInstances[0].Disposition = "generated_exact"; }),
       "Population instance disposition is invalid."},
      {"spawn mode",
       with([](Packages& p) { p.Population.ActorInstances[0].SpawnMode = "TRANSIENT_GUARD_RESPONSE"; }),
       "Actor spawn mode is invalid."},
      {"chest with contents", with([](Packages& p) {
         p.Population.ContainerInstances[0].RuntimeContents.push_back(json::Value(1));
       }),
       "Source-backed lazy container loot binding is invalid."},
      {"quantity 0 of a bad key", with([](Packages& p) {
         // Both the quantity and the key number are wrong here. The message about the quantity
         // shows that it is checked before the key rule.
         p.Fixed.FixedItemInstances[0].Quantity = 0;
         p.Fixed.FixedItemInstances[0].DoorKeyId = 196;
       }),
       "Fixed-item quantity must be positive."},
      {"key 196", with([](Packages& p) { p.Fixed.FixedItemInstances[0].DoorKeyId = 196; }), key_rule},
      {"key 255", with([](Packages& p) { p.Fixed.FixedItemInstances[0].DoorKeyId = 255; }), key_rule},
      {"key and item", with([](Packages& p) { p.Fixed.FixedItemInstances[0].ItemId = "ring"; }), key_rule},
      {"blank item", with([](Packages& p) {
         // Without a key, the item id has to stand on its own. Two spaces count as no id, so this
         // item is neither a key nor a catalog item.
         p.Fixed.FixedItemInstances[0].DoorKeyId.reset();
         p.Fixed.FixedItemInstances[0].ItemId = "  ";
       }),
       key_rule},
      {"hook with an action",
       with([](Packages& p) { p.Population.EntityInstances[0].RuntimeAction = "OPEN"; }),
       "Legacy source-cell trigger metadata cannot own a direct population interaction."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(Compile(c.Input.Population, c.Input.Fixed), ErrorKind::InvalidOperation, c.Message);
  }
  // The replacement text is valid for another member of the policy but not for enemy drops, so the
  // test confirms that each member is compared with its own value.
  auto drops = SourceBacked();
  drops.RandomEnemyDrops = "SOURCE_PROVEN_RUNTIME_ON_FIRST_INTERACTION";
  EXPECT_FALSE(drops.SourceBackedRuntimeActive());
  EXPECT_TRUE(SourceBacked().SourceBackedRuntimeActive());
}

TEST(PopulationPackages, ReadsTheCompilersDocumentsInSnakeCase) {
  // The policy here has a single member and would not pass Compile, yet it reads without error.
  // Reading and checking are separate steps, so a caller must not take a parsed package for a
  // valid one.
  const auto population = ReadPopulationPackage(R"({
    "schema_id": "VULDO_NORMALIZED_POPULATION_PACKAGE_SCHEMA_V01", "map_id": "keep",
    "normalized_map_sha256": "ab", "random_loot_policy": {"loot_regeneration": "DISABLED"},
    "actor_instances": [{"stable_instance_id": "keep:a", "combat_generation_rng_prestate": 4294967295}]})");
  EXPECT_EQ(population.NormalizedMapSha256, "ab");
  EXPECT_EQ(population.RandomLootPolicy->LootRegeneration, "DISABLED");
  EXPECT_EQ(population.ActorInstances.at(0).CombatGenerationRngPrestate, 4294967295u);
  EXPECT_FALSE(ReadPopulationPackage(R"({"random_loot_policy": null})").RandomLootPolicy.has_value());

  const auto fixed =
      ReadFixedContentPackage(R"({"randomized_content_generation": "DEFERRED_TO_CANONICAL_RUNTIME_V02",
    "fixed_item_instances": [{"door_key_id": 4, "quantity": 1}]})");
  EXPECT_EQ(fixed.FixedItemInstances.at(0).DoorKeyId, 4);

  // 2.0, 1.75 and 0.25 are exact in binary floating point, so plain equality is enough below.
  const auto profile = ReadKinematicsProfile(R"({"profile_id": "VULDO_MOVEMENT_KINEMATICS_PROFILE_V01",
    "player_forward_speed": 2.0, "run_modifier": 1.75, "step_height": 0.25, "units": "cells",
    "classic_widescreen_world_motion_invariant": true})");
  EXPECT_EQ(profile.PlayerForwardSpeed, 2.0f);
  EXPECT_EQ(profile.RunModifier, 1.75f);
  EXPECT_EQ(profile.StepHeight, 0.25f);
  EXPECT_TRUE(profile.ClassicWidescreenWorldMotionInvariant);
}

}  // namespace
}  // namespace vuldo
