/*
 * Adds and removes actors, guards, citizens and entities on top of a population already generated
 * from the crypt package. The fixture generates the map's own objects first, so each test starts
 * with two actors and measures its changes against them. Most tests send bad input first and then
 * check that object counts, registries or earlier objects are as before. After that they make
 * valid objects and, for actors, guards and citizens, clear them again. The helpers return valid
 * input that a test spoils in one place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/actors/population_fixture.h"
#include "scene/actors/population_runtime.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Runtime = VuldoPopulationCompilerRuntimeV01;

// The map id and source fields are fixed to fit the crypt, so a wrong id prefix, level or visual
// is the one thing at fault in a failing case.
VuldoActorInstance Rat(std::string id, std::int32_t level = 0) {
  VuldoActorInstance rat;
  rat.StableInstanceId = std::move(id);
  rat.MapId = "crypt";
  rat.Level = level;
  rat.SourceRecordId = "RAT.DFA#flat:3";
  rat.ActorTemplateId = "VULDO-ACTOR-RAT-V01";
  rat.PresentationSourceAssetId = "RAT.DFA";
  rat.Cell = {4, 4};
  return rat;
}

// Differs from a rat only in its persistence profile, which CreateTransientActors insists on, and
// in a visual that a test may swap for an unknown one.
VuldoActorInstance Guard(std::string id, std::string visual = "RAT.DFA") {
  VuldoActorInstance guard = Rat(std::move(id));
  guard.PresentationSourceAssetId = std::move(visual);
  guard.PersistenceProfileId = "VULDO-PERSISTENCE-TRANSIENT-GUARD-NONE-V01";
  return guard;
}

VuldoCitizenStateV01 Citizen(std::string id, std::string asset = "FMGEN01.CFA") {
  auto identity = std::make_shared<VuldoCitizenIdentityV01>();
  identity->StableCitizenId = std::move(id);
  identity->PresentationSourceAssetId = std::move(asset);
  VuldoCitizenStateV01 state;
  state.Identity = identity;
  state.X = 640;
  state.Y = 640;
  return state;
}

class DynamicPopulationTest : public SceneTest {
 protected:
  DynamicPopulationTest() {
    catalog->Visuals.push_back(SpriteVisual("VULDO-CITIZEN-FMGEN01", "FMGEN01.CFA", 5, 6, 40, 90));
    // A visual with no directions and no frames: it can be found in the catalog but has nothing to
    // show. The replacement test uses it to fail after the lookup.
    catalog->Visuals.push_back(SpriteVisual("VULDO-CITIZEN-EMPTY", "FMGENW01.CFA", 0, 0, 40, 90));
    // The staging node is inactive while the population is added, given its catalog and map root,
    // and told to generate. Generation needs both fields set beforehand.
    staging.SetActive(false);
    population = &staging.AddComponent<Runtime>();
    population->AssetCatalog = catalog;
    population->CoordinateMapRoot = engine::Handle<engine::Node>(map_root);
    population->GenerateFromNormalizedMap(CryptPackage(), "L0");
  }
  // Counts direct children of the generated root, so an object left behind by a failed call shows
  // up here even when the population's own counters are right.
  std::size_t Objects() const { return population->GeneratedRoot.Get()->ChildCount(); }

  engine::Node& staging = scene.CreateNode("staging");
  engine::Node& map_root = scene.CreateNode("GENERATED_MAP", &staging);
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  Runtime* population = nullptr;
};

TEST_F(DynamicPopulationTest, DynamicActorsAreCheckedAsABatchBeforeAnyIsMade) {
  const std::size_t before = Objects();
  struct Case {
    std::vector<VuldoActorInstance> Batch;
    std::string Message;
  };
  VuldoActorInstance unseen = Rat("crypt:L000:bat");
  unseen.PresentationSourceAssetId = "BAT.DFA";
  // In the first batch a valid rat precedes the unresolved one, so making actors one by one would
  // leave it behind. The third keeps the right map id and fails on its id prefix alone. The fourth
  // clashes within the batch, the last with an actor that the map itself generated.
  const Case cases[] = {
      {{Rat("crypt:L000:a"), unseen}, "Population visual unresolved: BAT.DFA"},
      {{Rat("crypt:L002:a", 1)}, "Dynamic actor identity is not owned by the generated map and level."},
      {{Rat("other:L000:a")}, "Dynamic actor identity is not owned by the generated map and level."},
      {{Rat("crypt:L000:a"), Rat("crypt:L000:a")}, "Dynamic actor batch contains duplicate stable IDs."},
      {{Rat("crypt:L000:anchor:rat-00")}, "Dynamic actor stable ID collides with an existing actor."},
  };
  for (const Case& c : cases) {
    EXPECT_VULDO_ERROR(population->CreateDynamicActors(c.Batch), ErrorKind::InvalidOperation, c.Message);
    EXPECT_EQ(Objects(), before);
    EXPECT_TRUE(population->DynamicActorBlueprints().empty());
  }
  const auto made = population->CreateDynamicActors({Rat("crypt:L000:a"), Rat("crypt:L000:b")});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->StableInstanceId(), "crypt:L000:b");
  EXPECT_EQ(population->GeneratedDynamicActorCount, 2);
  // Two from the map plus the two just made; the blueprint kept under the id equals the instance
  // passed in.
  EXPECT_EQ(population->GeneratedActorCount, 4);
  EXPECT_EQ(population->DynamicActorBlueprints().at("crypt:L000:a"), Rat("crypt:L000:a"));

  // An unknown id is an ordinary false, while a blank one is an argument error.
  EXPECT_FALSE(population->RemoveDynamicActor("crypt:L000:zzz"));
  EXPECT_TRUE(population->RemoveDynamicActor("crypt:L000:a"));
  EXPECT_EQ(population->GeneratedRoot.Get()->FindChild("ENTITY__crypt:L000:a"), nullptr);
  EXPECT_EQ(population->GeneratedActorCount, 3);
  EXPECT_VULDO_ERROR(population->RemoveDynamicActor(" "), ErrorKind::Argument,
                     "Dynamic actor identity is required.");
  // Only the second rat is still there to clear, which takes the count from 3 back to the map's 2.
  population->ClearDynamicActors();
  EXPECT_EQ(population->GeneratedActorCount, 2);
  EXPECT_EQ(Objects(), before);
}

TEST_F(DynamicPopulationTest, AGuardBatchThatFailsHalfWayLeavesNothingAndGuardsHoldTheirIds) {
  const std::size_t before = Objects();
  // The first guard is valid and the second has an unknown visual. The whole batch must go,
  // including its count.
  EXPECT_VULDO_ERROR(population->CreateTransientActors({Guard("crypt:L000:citizen-guard:1"),
                                                        Guard("crypt:L000:citizen-guard:2", "BAT.DFA")}),
                     ErrorKind::InvalidOperation, "Population visual unresolved: BAT.DFA");
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(population->GeneratedTransientActorCount, 0);
  // The id is still a guard's, but a profile that isn't the transient one is refused, so the two
  // have to agree.
  VuldoActorInstance kept = Guard("crypt:L000:citizen-guard:1");
  kept.PersistenceProfileId = "VULDO-PERSISTENCE-ACTOR-V01";
  EXPECT_VULDO_ERROR(population->CreateTransientActors({kept}), ErrorKind::InvalidOperation,
                     "Transient guard identity or persistence policy is invalid.");

  ASSERT_EQ(population->CreateTransientActors({Guard("crypt:L000:citizen-guard:1")}).size(), 1u);
  EXPECT_EQ(population->GeneratedActorCount, 3);
  // Ids are unique across kinds: a living guard blocks a dynamic actor of the same id.
  EXPECT_VULDO_ERROR(population->CreateDynamicActors({Rat("crypt:L000:citizen-guard:1")}),
                     ErrorKind::InvalidOperation, "Dynamic actor stable ID collides with an existing actor.");
  population->ClearTransientRuntimeObjects();
  EXPECT_EQ(population->GeneratedActorCount, 2);
  EXPECT_EQ(Objects(), before);
}

TEST_F(DynamicPopulationTest, CitizensBelongToTheMapAndAFailedReplacementKeepsTheOld) {
  VuldoCitizenMaterializationV01 street;
  // Ownership is judged by the start of the id, so even "crypt:Lanything" belongs to this map.
  street.Citizens = {Citizen("crypt:L000:citizen-1"), Citizen("crypt:Lanything")};
  // Elevations run parallel to the citizens, one for each, and become the node's height: 0.5 here
  // gives y = 0.5.
  street.Elevations = {0.5f, 0.5f};
  const auto made = population->CreateTransientCitizens(street);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(population->GeneratedCitizenCount, 2);
  const engine::Node& node = made[0]->GetNode();
  EXPECT_EQ(node.Name(), "CITIZEN__crypt:L000:citizen-1");
  EXPECT_EQ(node.LocalPosition(), engine::Vec3(4.5f, 0.5f, 4.5f));

  VuldoCitizenMaterializationV01 foreign;
  foreign.Citizens = {Citizen("other:L000:citizen-1")};
  foreign.Elevations = {0};
  EXPECT_VULDO_ERROR(population->CreateTransientCitizens(foreign), ErrorKind::InvalidOperation,
                     "CITIZEN_STABLE_ID_NOT_OWNED_BY_ACTIVE_MAP");
  // The citizen is still foreign, yet the error is now about the missing elevation, so the counts
  // are compared before ownership.
  foreign.Elevations = {};
  EXPECT_VULDO_ERROR(population->CreateTransientCitizens(foreign), ErrorKind::InvalidOperation,
                     "CITIZEN_ELEVATION_CARDINALITY_MISMATCH");

  const auto blank = std::make_shared<VuldoCitizenStateV01>(Citizen("crypt:L000:citizen-1", "FMGENW01.CFA"));
  EXPECT_VULDO_ERROR(population->ReplaceTransientCitizen(blank, 0), ErrorKind::InvalidOperation,
                     "Citizen visual has no initial frame: FMGENW01.CFA");
  // The failed replacement must leave the old node registered under its id, not a gap or a
  // half-built citizen.
  EXPECT_EQ(population->TransientCitizenObjects().at("crypt:L000:citizen-1").Get(), &node);
  EXPECT_EQ(population->GeneratedCitizenCount, 2);
  const auto again = std::make_shared<VuldoCitizenStateV01>(Citizen("crypt:L000:citizen-1"));
  VuldoCitizenRuntimeV01& replaced = population->ReplaceTransientCitizen(again, 0);
  // On success the same id points to the new citizen's node and the count stays at 2, since one
  // went as one came.
  EXPECT_EQ(population->TransientCitizenObjects().at("crypt:L000:citizen-1").Get(), &replaced.GetNode());
  EXPECT_EQ(population->GeneratedCitizenCount, 2);
  // Replacing never adds: an id with no citizen behind it is an error.
  EXPECT_VULDO_ERROR(population->ReplaceTransientCitizen(
                         std::make_shared<VuldoCitizenStateV01>(Citizen("crypt:L000:nobody")), 0),
                     ErrorKind::InvalidOperation, "CITIZEN_REPLACEMENT_PREIMAGE_MISSING:crypt:L000:nobody");
  population->ClearTransientCitizens();
  EXPECT_EQ(population->GeneratedCitizenCount, 0);
}

TEST_F(DynamicPopulationTest, CaptivesNeedTheirOwnPrefixAndDroppedEquipmentCountsNowhere) {
  VuldoEntityInstance captive;
  captive.SchemaId = "VULDO_NORMALIZED_ENTITY_INSTANCE_SCHEMA_V01";
  // The id stops right after the quest-npc prefix, with nothing to tell one captive from another,
  // and is refused as it stands.
  captive.StableInstanceId = "crypt:L000:quest-npc:";
  captive.MapId = "crypt";
  captive.RuntimeAction = "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01";
  captive.SourceRecordId = "PRINCE.IMG";
  EXPECT_VULDO_ERROR(population->CreateDynamicEntities({captive}), ErrorKind::InvalidOperation,
                     "DYNAMIC_ENTITY_SOURCE_IDENTITY_INVALID");
  // Both copies have the bad id, but the duplicate is reported, so that check comes first.
  EXPECT_VULDO_ERROR(population->CreateDynamicEntities({captive, captive}), ErrorKind::InvalidOperation,
                     "DYNAMIC_ENTITY_DUPLICATE_IDENTITY");
  EXPECT_FALSE(population->RemoveDynamicEntity("crypt:L000:quest-npc:1"));

  ASSERT_TRUE(population->CanCreateDroppedEquipment());
  const std::int32_t entities = population->GeneratedEntityCount;
  engine::Node& drop =
      population->CreateDroppedEquipment("crypt:L000:drop-1", "VULDO-ITEM-WEAPON-03", 384, 384, 0);
  EXPECT_EQ(drop.Name(), "ENTITY__crypt:L000:drop-1");
  const auto* pickup = drop.GetComponent<VuldoPopulationInteractionRuntime>();
  EXPECT_EQ(pickup->ItemId, "VULDO-ITEM-WEAPON-03");
  EXPECT_EQ(pickup->SourceRecordId, "EQUIPMEN.IMG#flat:8");
  // A dropped weapon opens no door, which -1 stands for. The drop is a full entity node with a
  // pickup, yet the entity count taken before it doesn't move.
  EXPECT_EQ(pickup->DoorKeyId, -1);
  EXPECT_EQ(population->GeneratedEntityCount, entities);
}

}  // namespace
}  // namespace vuldo::testing
