// Using things in the world: containers opened once, items and keys picked up, quest items and quest
// roles handed to the quest flow, corpses searched and the open container emptied.
#include "gameplay/interactions/interactions.h"

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "body_scene.h"
#include "gameplay/controller/playable_controller.h"
#include "newgame/universal_state.h"
#include "still_view.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

using Kind = VuldoPopulationInteractionKind;

// Plays the conversation side. Opening a dialogue succeeds and is recorded by id, so a test can
// tell who was talked to and who was not.
class FakeTalk : public CitizenTalk {
 public:
  std::optional<std::string> WorldContextCityName() const override { return City; }
  std::string ResolveCitizenName(const VuldoPopulationInteractionRuntime&) override { return "Ysolde"; }
  bool OpenCitizenDialogue(VuldoPopulationInteractionRuntime& citizen) override {
    Opened.push_back(citizen.StableInstanceId);
    return true;
  }

  // A test resets this to act as if no world context were bound.
  std::optional<std::string> City = "Tamberlyn";
  std::vector<std::string> Opened;
};

// Wires real Services, Doors and Interactions to one Session and one optional map. They see later
// changes to both, so a test may fill the state or the map after construction. Member order
// matters: the collaborators are built from session and map, and must therefore be declared after
// them.
class InteractionsTest : public testing::BodySceneTest {
 protected:
  InteractionsTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->ItemRuntime.GameSessionGenerationId = 5;
    // This form of shared_ptr points at the catalog but owns nothing, so the catalog shared by the
    // tests is not deleted when the session goes away.
    session.ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &testing::TestItemCatalog());
  }

  VuldoPopulationInteractionRuntime& Use(Kind kind, const char* id) {
    // The component stands for the thing in the scene. Its StableInstanceId is what ties it to the
    // record of the same id in the session state, so a test must use one id on both sides.
    auto& use =
        scene.CreateNode(std::string("ENTITY__") + id).AddComponent<VuldoPopulationInteractionRuntime>();
    use.Kind = kind;
    use.StableInstanceId = id;
    return use;
  }
  VuldoItemInstanceV01 Sword(std::string id) {
    // The maximum comes from the catalog, while the condition is a fixed 10.
    const std::string definition = testing::WeaponItemId(4);
    return {.ItemInstanceId = std::move(id),
            .ItemDefinitionId = definition,
            .CurrentCondition = 10,
            .MaximumCondition = testing::TestItemCatalog().Require(definition).ConditionMaximum};
  }

  Session session;
  std::optional<BoundMap> map;
  testing::StillView view;
  Services services{session, map, {}};
  Doors doors{session, map};
  int projections = 0;
  FakeTalk talk;
  // The Conversation callback returns the fake when it is called, and projections counts how often
  // a change was passed on for display.
  Interactions interactions{
      session,
      map,
      view,
      services,
      doors,
      {.Conversation = [this] { return &talk; }, .SynchronizeProductProjection = [this] { ++projections; }}};
};

TEST_F(InteractionsTest, AContainerWithoutItsInstanceOpensByItsOwnContents) {
  // Both records are put in State->Containers alone, with no counterpart in
  // ItemRuntime.Containers, so opening has to work from the Contents held here.
  session.State->Containers.push_back({.StableInstanceId = "bare"});
  session.State->Containers.push_back(
      {.StableInstanceId = "full", .Contents = {{.ItemId = testing::WeaponItemId(4), .Quantity = 1}}});
  struct Case {
    const char* Id;
    bool Looted;
    const char* Message;
  };
  // "bare" has no stacks, so opening it also marks it looted. "full" holds one stack and stays
  // unlooted until that is taken.
  for (const Case& c :
       {Case{"bare", true, "The container is empty."}, Case{"full", false, "You find items within."}}) {
    VuldoPopulationInteractionRuntime& use = Use(Kind::Container, c.Id);
    // Cleared first so that the later check proves the interaction set it. It turns true for
    // "full" as well, whose item is still there, so it must not be read as a sign that nothing is
    // left.
    use.IsEmpty = false;
    ASSERT_TRUE(interactions.HandleInteraction(use));
    const VuldoContainerStateV01& lean =
        c.Id == std::string("bare") ? session.State->Containers[0] : session.State->Containers[1];
    EXPECT_TRUE(lean.Opened);
    EXPECT_EQ(lean.Looted, c.Looted);
    EXPECT_TRUE(use.IsEmpty);
    EXPECT_EQ(session.Status, c.Message);
    EXPECT_EQ(use.LastInteraction, c.Message);
    EXPECT_EQ(session.ActiveContainerId, c.Id);
  }
  // A container that the state does not know is nothing.
  EXPECT_FALSE(interactions.HandleInteraction(Use(Kind::Container, "unknown")));
  // Opening by the stored contents must not generate loot, which would leave a provenance entry.
  EXPECT_TRUE(session.State->LootGenerationProvenance.empty());
}

TEST_F(InteractionsTest, APickupNamesAKeyByItsRecordAndAnyOtherItemByItsId) {
  VuldoStartingDungeonStateV01& state = *session.State;
  // The door key number 9 is set on the record here and on the component below; after the pickup
  // the player is asked for that same number.
  state.WorldItems.push_back({.StableInstanceId = "key", .ItemId = "KEY", .DoorKeyId = 9});
  state.WorldItems.push_back({.StableInstanceId = "sword", .ItemId = testing::WeaponItemId(4)});
  VuldoPopulationInteractionRuntime& key = Use(Kind::FixedItem, "key");
  key.DoorKeyId = 9;
  key.SourceRecordId = "FLAT:05";
  VuldoPopulationInteractionRuntime& sword = Use(Kind::FixedItem, "sword");
  sword.ItemId = testing::WeaponItemId(4);

  ASSERT_TRUE(interactions.HandleInteraction(key));
  // The key's message ends in its SourceRecordId, the sword's in its ItemId.
  EXPECT_EQ(session.Status, "KEY PICKED UP:FLAT:05");
  EXPECT_TRUE(state.Player.HasDoorKey(9));
  ASSERT_TRUE(interactions.HandleInteraction(sword));
  EXPECT_EQ(session.Status, "PICKED_UP:" + testing::WeaponItemId(4));
  EXPECT_EQ(sword.LastInteraction, session.Status);
  // One projection for each of the two pickups that succeeded.
  EXPECT_EQ(projections, 2);

  // Taken already: nothing, and the status stays.
  EXPECT_FALSE(interactions.HandleInteraction(sword));
  EXPECT_EQ(session.Status, "PICKED_UP:" + testing::WeaponItemId(4));
}

TEST_F(InteractionsTest, AQuestItemNeedsTheQuestFlowAndTellsItWhereItLay) {
  // The interactions were built while the map was empty. Filling it now gives the quest flow its
  // MapId and LevelId.
  map.emplace();
  map->MapId = "MAP-1";
  map->LevelId = "MAP-1:L000";
  VuldoPopulationInteractionRuntime& item = Use(Kind::QuestItemAnchor, "relic");
  item.SourceLevelIndex = 0;
  item.SourceCellX = 12;
  item.SourceCellY = 30;
  item.SourceItemId = 7;
  item.ItemId = "QUEST-RELIC";
  // With no handler installed the item cannot be taken, and the status says why.
  EXPECT_FALSE(interactions.HandleInteraction(item));
  EXPECT_EQ(session.Status, "QUEST ITEM RUNTIME REQUIRED");

  std::vector<VuldoQuestAnchorProductInteractionV01> told;
  // Captured by reference, so the one handler can decline first and accept later.
  bool take = false;
  session.Quests.QuestItemInteractionHandler = [&](const VuldoQuestAnchorProductInteractionV01& anchor) {
    told.push_back(anchor);
    return take;
  };
  // A handler that declines makes the interaction fail, but it has been told all the same. That is
  // why told holds two entries at the end and the accepted one is told[1].
  EXPECT_FALSE(interactions.HandleInteraction(item));
  take = true;
  EXPECT_TRUE(interactions.HandleInteraction(item));
  EXPECT_EQ(session.Status, "QUEST_ITEM_ACQUIRED");
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1].MapId, "MAP-1");
  EXPECT_EQ(told[1].LevelId, "MAP-1:L000");
  EXPECT_EQ(told[1].CellX, 12);
  EXPECT_EQ(told[1].CellY, 30);
  // The numeric source id and the textual item id travel in separate fields, and neither is
  // derived from the other here.
  EXPECT_EQ(told[1].SourceItemId, 7);
  EXPECT_EQ(told[1].SemanticItemId, "QUEST-RELIC");
  EXPECT_EQ(told[1].StableInstanceId, "relic");
}

TEST_F(InteractionsTest, RemainsHoldNothingWhenTheirSearchWouldFindNothing) {
  struct Case {
    const char* Label;
    bool Dead;
    bool Container;
    bool LootMade;
    bool Loot;
    bool Carried;
    bool Nothing;
  };
  // True needs a dead actor, a corpse container, no contents in it and no carried stacks. A
  // missing container gives false even though there is nothing to take, so false does not promise
  // items. In the third row one sword is left in the container; in the fourth the container is
  // empty but the actor still carries a stack.
  for (const Case& c : {Case{"no loot is made here", true, true, false, false, false, true},
                        Case{"loot made, none left", true, true, true, false, false, true},
                        Case{"loot made and left", true, true, true, true, false, false},
                        Case{"a carried stack", true, true, false, false, true, false},
                        Case{"no corpse container", true, false, false, false, false, false},
                        Case{"alive", false, true, false, false, false, false}}) {
    SCOPED_TRACE(c.Label);
    // The rows reuse one actor id, so a corpse left from the row before would be found again.
    session.State->ItemRuntime.Containers.clear();
    VuldoActorRuntimeStateV01 rat;
    rat.StableInstanceId = "MAP:L000:rat";
    if (c.Dead) rat.State = VuldoAiState::CorpseOrRemnant;
    if (c.Carried) rat.FixedContents = {{.ItemId = testing::WeaponItemId(4), .Quantity = 1}};
    if (c.Container) {
      VuldoContainerInstanceV01 corpse;
      // The link from actor to corpse is the actor's id with ":corpse" added.
      corpse.StableInstanceId = "MAP:L000:rat:corpse";
      corpse.MapId = std::string(VuldoStartingDungeonPlayableController::StartingDungeonMapId);
      // In the first row this is false, and on this map such a corpse still counts as holding
      // nothing.
      corpse.LootGenerated = c.LootMade;
      if (c.Loot) corpse.Contents.push_back(Sword("loot-0"));
      session.State->ItemRuntime.Containers.push_back(corpse);
    }
    EXPECT_EQ(interactions.RemainsHoldNothing(rat), c.Nothing);
  }
}

TEST_F(InteractionsTest, ACorpseIsSearchedOnceAndItsCarriedStacksNumberOnFromItsContents) {
  // A default actor is not in the corpse state, so the search is refused with a status.
  VuldoActorRuntimeStateV01 alive;
  EXPECT_FALSE(interactions.SearchCorpse(alive));
  EXPECT_EQ(session.Status, "ACTOR IS NOT A CORPSE");

  VuldoActorRuntimeStateV01 rat;
  rat.StableInstanceId = "MAP:L000:rat";
  rat.State = VuldoAiState::CorpseOrRemnant;
  // The middle stack names no catalog item and must be dropped. The last brings its own condition
  // of 3; the first has none and takes the catalog's maximum.
  rat.FixedContents = {{.ItemId = testing::WeaponItemId(4), .Quantity = 1},
                       {.ItemId = "NOT-AN-ITEM", .Quantity = 1},
                       {.ItemId = testing::WeaponItemId(5), .Quantity = 1, .Condition = 3}};
  // Without a corpse container the remains are searched and count as looted.
  EXPECT_TRUE(interactions.SearchCorpse(rat));
  EXPECT_TRUE(rat.CorpseLooted);
  EXPECT_EQ(session.Status, "You search the remains.");

  VuldoContainerInstanceV01 corpse;
  corpse.StableInstanceId = "MAP:L000:rat:corpse";
  corpse.LootGenerated = true;
  corpse.Contents.push_back(Sword("loot-0"));
  session.State->ItemRuntime.Containers.push_back(corpse);
  // The search without a container left the carried stacks in place, so the same actor can be
  // searched again once a corpse exists. Only the flag has to be reset.
  rat.CorpseLooted = false;
  EXPECT_TRUE(interactions.SearchCorpse(rat));
  // The first search moved the stacks out of the actor, so a repeat finds none to add and the size
  // stays 3.
  EXPECT_TRUE(interactions.SearchCorpse(rat));
  // Looked up in the session because push_back stored a copy; the local corpse does not change.
  const VuldoContainerInstanceV01& searched =
      *session.State->ItemRuntime.FindContainer("MAP:L000:rat:corpse");
  ASSERT_EQ(searched.Contents.size(), 3u);
  // Numbers go on from the size of the contents. With "loot-0" inside, the first stack becomes
  // fixed:1; the unknown stack uses no number, so the third becomes fixed:2.
  EXPECT_EQ(searched.Contents[1].ItemInstanceId, "MAP:L000:rat:corpse:fixed:1");
  EXPECT_EQ(searched.Contents[2].ItemInstanceId, "MAP:L000:rat:corpse:fixed:2");
  EXPECT_EQ(searched.Contents[2].CurrentCondition, 3);
  EXPECT_EQ(searched.Contents[1].CurrentCondition,
            testing::TestItemCatalog().Require(testing::WeaponItemId(4)).ConditionMaximum);
  EXPECT_TRUE(rat.FixedContents.empty());
  // Items remain in the container, so a search alone does not make the corpse looted.
  EXPECT_FALSE(rat.CorpseLooted);
  EXPECT_EQ(session.ActiveContainerId, "MAP:L000:rat:corpse");

  // Taking the last items out marks the corpse looted.
  auto actor = std::make_shared<VuldoActorRuntimeStateV01>(rat);
  session.State->Actors.push_back(actor);
  for (const char* id : {"loot-0", "MAP:L000:rat:corpse:fixed:1", "MAP:L000:rat:corpse:fixed:2"}) {
    const VuldoItemTransactionResultV01 moved = interactions.TransferFromActiveContainer(id, 0);
    EXPECT_TRUE(moved.Committed) << moved.Code;
  }
  EXPECT_TRUE(actor->CorpseLooted);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Items.size(), 3u);

  interactions.CloseActiveContainer();
  // "loot-0" has already moved out, yet the answer is about the closed container: that check comes
  // before the item is looked up.
  EXPECT_EQ(interactions.TransferFromActiveContainer("loot-0", 1).Code, "NO_ACTIVE_CONTAINER");
}

TEST_F(InteractionsTest, AQuestRoleTheQuestFlowTakesIsNotServedOrTalkedTo) {
  std::vector<VuldoQuestRoleProductInteractionV01> told;
  bool take = true;
  session.Quests.QuestRoleInteractionHandler = [&](const VuldoQuestRoleProductInteractionV01& role) {
    told.push_back(role);
    return take;
  };
  VuldoPopulationInteractionRuntime& keeper = Use(Kind::ServiceNpc, "keeper");
  // This keeper has a role and a service profile, so an empty ActiveServiceId below shows that the
  // quest flow came first and ended the interaction.
  keeper.SemanticRole = "INNKEEPER_OR_BARTENDER_NPC_ANCHOR";
  keeper.ServiceProfileId = "VULDO-SERVICE-INN-V01";
  ASSERT_TRUE(interactions.HandleInteraction(keeper));
  EXPECT_EQ(session.Status, "QUEST_DIALOGUE_READY");
  EXPECT_EQ(services.ActiveServiceId(), "");
  ASSERT_EQ(told.size(), 1u);
  // The city comes from the conversation's world context. The keeper gets no speaker name, while
  // the citizen below gets the one that ResolveCitizenName returns.
  EXPECT_EQ(told[0].CityName, "Tamberlyn");
  EXPECT_EQ(told[0].SpeakerName, "");
  EXPECT_EQ(told[0].ServiceProfileId, "VULDO-SERVICE-INN-V01");

  // Declined: a citizen is talked to in the ordinary way, named by the conversation.
  take = false;
  VuldoPopulationInteractionRuntime& citizen = Use(Kind::CitizenNpc, "citizen");
  // The handler is asked first and declines, and then the dialogue opens, so the citizen appears
  // both in told and in talk.Opened.
  ASSERT_TRUE(interactions.HandleInteraction(citizen));
  EXPECT_EQ(told.back().SpeakerName, "Ysolde");
  EXPECT_THAT(talk.Opened, ::testing::ElementsAre("citizen"));
  EXPECT_EQ(citizen.LastInteraction, "CITIZEN_DIALOGUE_READY");

  // Without a bound world context the quest flow is not asked.
  talk.City.reset();
  EXPECT_TRUE(interactions.HandleInteraction(citizen));
  // Still the keeper and the first talk with the citizen; the second talk went ahead without a new
  // entry.
  EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace vuldo
