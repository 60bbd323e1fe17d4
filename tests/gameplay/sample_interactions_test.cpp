// Doors and containers of the sample world's starting dungeon, bound by the game's map loader: a door
// opens and closes with its own sound word, a locked one stays shut, a chest makes its loot once, and what
// the player did through the controller is as left after a trip to another map.
#include <algorithm>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/body/interaction_host.h"
#include "gameplay/interactions/interactions.h"
#include "sample_dungeon.h"
#include "scene/builder/door_set.h"
#include "still_view.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo::testing {
namespace {

// Runs doors, containers and dropped items against a really loaded dungeon and reads the outcome
// from the session's state, the bound map and the built scene. The first three tests build their
// own Doors, or Doors, Services and Interactions, over the controller's session, while the last
// goes through the controller's own objects. A test that needs item definitions calls
// UseTestItemRegistries before AdoptStartingDungeon. The map member is a copy taken at adoption,
// so after a further load the current map has to be read from the controller again.
class SampleInteractionsTest : public SampleDungeonTest {
 protected:
  // Hides the base method, which is not virtual, to add the binding check and the map copy. The
  // base method's ASSERT ends only that method, so HasFatalFailure is checked before the map is
  // dereferenced.
  void AdoptStartingDungeon() {
    SampleDungeonTest::AdoptStartingDungeon();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(controller->HasCompleteActiveMapBinding());
    map = *controller->Map();
  }

  // The item and creature loot registries of the tests, read as the controller reads the player's.
  void UseTestItemRegistries() {
    // Two resource ids are answered with text from the builders and any other gets nullopt. The
    // lambda reads the fixture's members through this, so the builders have to live as long as the
    // source is used.
    controller->ItemRegistrySource = [this](std::string_view id) -> std::optional<std::string> {
      if (id == VuldoItemPrismAdapterV01::ResourceId) return items.Text();
      if (id == VuldoItemPrismAdapterV01::CreatureLootResourceId) return loot.Text();
      return std::nullopt;
    };
    // The source is installed first, so the registries are already there for whatever this
    // initialisation reads.
    controller->EnsureRootIndependentRuntimeInitialized();
  }

  const ItemRegistryBuilder items;
  const LootProfileRegistryBuilder loot;
  std::optional<BoundMap> map;
  StillView view;
};

TEST_F(SampleInteractionsTest, ADoorOpensAndClosesWithItsSoundWordAndALockedOneStaysShut) {
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  Doors doors(session, map);
  ASSERT_GT(doors.DoorCount(), 0);
  std::vector<std::string> heard;
  session.DoorAudioEventHandler = [&](std::string_view text) { heard.emplace_back(text); };

  // Door indices start at 0, so an optional tells "door 0" from "none found"; the tests on plain
  // and locked below ask whether a value is present, not whether it is nonzero.
  std::optional<std::int32_t> plain;
  std::optional<std::int32_t> locked;
  for (std::int32_t i = 0; i < doors.DoorCount(); ++i) {
    const VuldoDoorStateV01& state = doors.RequireDoorState(i);
    if (!state.Locked && !state.Open && !plain) plain = i;
    if (state.Locked && !state.Open && !locked) locked = i;
  }
  // A plain shut door is required, while a locked one is checked further down only if the dungeon
  // has one.
  ASSERT_TRUE(plain.has_value());
  const std::string& id = doors.DoorIdAt(*plain);
  const auto descriptor =
      std::find_if(map->Package->DoorDescriptors.begin(), map->Package->DoorDescriptors.end(),
                   [&](const VuldoNormalizedDoor& d) { return d.DoorId == id; });
  // The descriptor is dereferenced below for its sound word, so a missing one has to end the test
  // here.
  ASSERT_NE(descriptor, map->Package->DoorDescriptors.end());

  // The same call toggles the door: the first opens it, the second closes it, and both return
  // true. False is kept for a refusal.
  ASSERT_TRUE(doors.TryOpenDoorFromReview(*plain, {}));
  EXPECT_EQ(session.Status, "DOOR OPEN");
  EXPECT_TRUE(doors.RequireDoorState(*plain).Open);
  // The state record and the built door set are separate views of one door and have to change
  // together.
  EXPECT_TRUE(doors.DoorSet()->IsDoorOpen(*plain));
  // Read before the second call, because the word belongs to the latest opening.
  EXPECT_EQ(doors.LastOpenedDoorSourceWord(), descriptor->OriginalSourceWord);
  ASSERT_TRUE(doors.TryOpenDoorFromReview(*plain, {}));
  EXPECT_EQ(session.Status, "DOOR CLOSED");
  EXPECT_FALSE(doors.DoorSet()->IsDoorOpen(*plain));
  // Compared before the locked door is tried, so the list holds exactly the two events of the
  // plain door, in order.
  EXPECT_THAT(heard, ::testing::ElementsAre("DOOR OPEN", "DOOR CLOSED"));

  if (locked) {
    EXPECT_FALSE(doors.TryOpenDoorFromReview(*locked, {}));
    EXPECT_EQ(session.Status, "LOCKED");
    EXPECT_FALSE(doors.DoorSet()->IsDoorOpen(*locked));
    // The word of the plain door's opening must not linger here: after a refusal there is no last
    // opened door to sound.
    EXPECT_EQ(doors.LastOpenedDoorSourceWord(), "");
  }
  // DoorCount is one past the last index: with 5 doors the valid ones are 0 to 4, and asking for 5
  // is refused with false rather than an exception.
  EXPECT_FALSE(doors.TryOpenDoorFromReview(doors.DoorCount(), {}));
}

TEST_F(SampleInteractionsTest, AChestMakesItsLootOnceAndItsItemsCanBeTaken) {
  UseTestItemRegistries();
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  Services services(session, map, {});
  Doors doors(session, map);
  Interactions interactions(session, map, view, services, doors, {});
  VuldoStartingDungeonStateV01& state = session.RequireState();

  // Open piles until one holds something: many of the first dungeon's are empty.
  VuldoPopulationInteractionRuntime* chest = nullptr;
  // Counts the piles that turned out empty as well, since each of those also goes through loot
  // generation.
  std::size_t opened_piles = 0;
  // A pile qualifies if it is a container, has a record in the item runtime and has not made its
  // loot yet. The record is looked up again after the interaction, because the interaction is what
  // fills it.
  for (VuldoPopulationInteractionRuntime* use : map->Interactions())
    if (use->Kind == VuldoPopulationInteractionKind::Container &&
        state.ItemRuntime.FindContainer(use->StableInstanceId) != nullptr &&
        !state.ItemRuntime.FindContainer(use->StableInstanceId)->LootGenerated) {
      ASSERT_TRUE(interactions.HandleInteraction(*use));
      ++opened_piles;
      if (!state.ItemRuntime.FindContainer(use->StableInstanceId)->Contents.empty()) {
        chest = use;
        // Stopping at once makes the chest the last pile opened, which is why the last provenance
        // entry below must be its own.
        break;
      }
    }
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(session.ActiveContainerId, chest->StableInstanceId);
  const VuldoContainerInstanceV01& opened = *state.ItemRuntime.FindContainer(chest->StableInstanceId);
  EXPECT_TRUE(opened.LootGenerated);
  EXPECT_TRUE(opened.Opened);
  // Two empty piles followed by a full one give opened_piles = 3, three provenance entries and
  // three generation events. Equality also shows that loading the map generated no loot by itself.
  ASSERT_EQ(state.LootGenerationProvenance.size(), opened_piles);
  EXPECT_EQ(state.LootGenerationProvenance.back().SpawnInstanceId, chest->StableInstanceId);
  EXPECT_EQ(state.LootGenerationProvenance.back().GeneratedItems.size(), opened.Contents.size());
  EXPECT_EQ(state.RandomLootGenerationEvents, static_cast<std::int32_t>(opened_piles));
  EXPECT_EQ(session.Status, "You find items within.");

  // Opening it a second time still succeeds, but must add no provenance entry.
  ASSERT_TRUE(interactions.HandleInteraction(*chest));
  EXPECT_EQ(state.LootGenerationProvenance.size(), opened_piles);

  // Gold goes to the purse, anything else into the pack.
  const std::string first = opened.Contents.front().ItemInstanceId;
  // The counts and the first item's id are copied before the transfer, because opened refers to
  // the live record that the transfer changes.
  const std::size_t contents = opened.Contents.size();
  const std::size_t carried = state.ItemRuntime.Inventory.Items.size();
  const std::int32_t gold = state.ItemRuntime.Inventory.Gold;
  const VuldoItemTransactionResultV01 taken = interactions.TransferFromActiveContainer(first, 0);
  ASSERT_TRUE(taken.Committed) << taken.Code;
  const VuldoContainerInstanceV01& after = *state.ItemRuntime.FindContainer(chest->StableInstanceId);
  // The whole entry leaves the container, so 3 entries become 2 whether the item was gold or not.
  EXPECT_EQ(after.Contents.size(), contents - 1);
  // Either side may hold, since the loot decides what the first item is: gold raises the purse and
  // adds no pack entry, anything else adds one entry.
  EXPECT_TRUE(state.ItemRuntime.Inventory.Items.size() == carried + 1 ||
              state.ItemRuntime.Inventory.Gold > gold);
  // The lean record follows the instance.
  const auto lean = std::find_if(
      state.Containers.begin(), state.Containers.end(),
      [&](const VuldoContainerStateV01& c) { return c.StableInstanceId == after.StableInstanceId; });
  ASSERT_NE(lean, state.Containers.end());
  // The state keeps a second, smaller record of the same container, and a transfer has to update
  // both or their sizes drift apart.
  EXPECT_EQ(lean->Contents.size(), after.Contents.size());
}

TEST_F(SampleInteractionsTest, ADroppedItemLiesAsDroppedEquipmentAndCanBePickedUpAgain) {
  UseTestItemRegistries();
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  VuldoStartingDungeonStateV01& state = session.RequireState();
  const std::string sword = WeaponItemId(4);
  const std::int32_t maximum = *session.ItemCatalog->Require(sword).ConditionMaximum;
  // The item is put straight into the pack under an id chosen here, so the same instance can be
  // looked for after the drop and after the pickup.
  state.ItemRuntime.Inventory.Items.push_back({.ItemInstanceId = "carried-sword",
                                               .ItemDefinitionId = sword,
                                               .CurrentCondition = maximum,
                                               .MaximumCondition = maximum});

  Inventory& inventory = controller->GetInventory();
  // Asked while the item is still carried, since the drop takes it out of the pack.
  ASSERT_TRUE(inventory.CanMaterializeDroppedItem(state.ItemRuntime.Inventory.Items.back()));
  const VuldoItemTransactionResultV01 dropped =
      inventory.ExecuteProductItemTransaction(VuldoItemTransactionKindV01::Drop, "carried-sword", 1);
  ASSERT_TRUE(dropped.Committed) << dropped.Code;
  EXPECT_EQ(state.ItemRuntime.Inventory.Find("carried-sword"), nullptr);

  // The source record tells the player's drop from items the map placed itself. This local
  // iterator hides the fixture's world member for the rest of the test.
  const auto world =
      std::find_if(state.ItemRuntime.WorldItems.begin(), state.ItemRuntime.WorldItems.end(),
                   [](const VuldoWorldItemInstanceV01& w) { return w.SourceRecord == "PLAYER_DROP"; });
  ASSERT_NE(world, state.ItemRuntime.WorldItems.end());
  EXPECT_EQ(world->MapId, map->MapId);
  EXPECT_EQ(world->LevelId, map->LevelId);
  EXPECT_EQ(world->X, state.Player.Position.X);
  // The player's state holds a flat position, so its Y is compared with the item's Z; the item's X
  // matches directly.
  EXPECT_EQ(world->Z, state.Player.Position.Y);

  // Made anew as dropped equipment: shown, with a collider, and an item to pick up.
  VuldoPopulationInteractionRuntime* shown = nullptr;
  // The map copy was made before the drop, so finding the new item here relies on Interactions()
  // showing objects added since.
  for (VuldoPopulationInteractionRuntime* use : map->Interactions())
    if (use->StableInstanceId == world->StableInstanceId) shown = use;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetNode().Name(), "PLAYER_DROP__" + world->StableInstanceId);
  EXPECT_TRUE(shown->GetNode().ActiveInHierarchy());
  EXPECT_NE(shown->GetNode().GetComponent<engine::Collider>(), nullptr);
  EXPECT_EQ(shown->Kind, VuldoPopulationInteractionKind::FixedItem);
  EXPECT_EQ(shown->SourceRecordId, "EQUIPMEN.IMG#flat:8");
  EXPECT_EQ(inventory.MaterializedDropCount(), 1u);

  Services services(session, map, {});
  Doors doors(session, map);
  Interactions interactions(session, map, view, services, doors, {});
  ASSERT_TRUE(interactions.HandleInteraction(*shown));
  EXPECT_EQ(session.Status, "PICKED_UP:" + sword);
  // The item comes back as it went.
  EXPECT_NE(state.ItemRuntime.Inventory.Find("carried-sword"), nullptr);
  // Picking up marks the world item as collected and leaves its entry in the list, which is why
  // the iterator found earlier can still be read.
  EXPECT_TRUE(world->Collected);
}

// Changes a container, a door and the ground, leaves for another map, comes back with restore set,
// and compares. The session, host and doors references are taken once and used on both sides of
// the trip, so the controller has to keep those objects through a map change.
TEST_F(SampleInteractionsTest, WhatThePlayerDidThroughTheControllerIsAsLeftAfterATripToAnotherMap) {
  UseTestItemRegistries();
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  IVuldoInteractionHostV01& host = controller->AimTargets();
  Doors& doors = controller->GetDoors();

  // Loot the first pile that holds something and take its first item (the purse takes gold, the pack
  // anything else).
  VuldoPopulationInteractionRuntime* chest = nullptr;
  for (VuldoPopulationInteractionRuntime* use : map->Interactions()) {
    const VuldoContainerInstanceV01* container =
        session.RequireState().ItemRuntime.FindContainer(use->StableInstanceId);
    if (use->Kind == VuldoPopulationInteractionKind::Container && container != nullptr &&
        !container->LootGenerated) {
      ASSERT_TRUE(host.HandleInteraction(*use));
      if (!session.RequireState().ItemRuntime.FindContainer(use->StableInstanceId)->Contents.empty()) {
        chest = use;
        break;
      }
    }
  }
  ASSERT_NE(chest, nullptr);
  // The id is copied because the interaction object belongs to the first binding of the map; after
  // the return the chest is searched for again by this id.
  const std::string chest_id = chest->StableInstanceId;
  // A copy of the full contents, taken before the first item leaves, to serve as the reference
  // after the trip.
  const std::vector<VuldoItemInstanceV01> looted =
      session.RequireState().ItemRuntime.FindContainer(chest_id)->Contents;
  const std::int32_t gold = session.RequireState().ItemRuntime.Inventory.Gold;
  ASSERT_TRUE(
      controller->GetInteractions().TransferFromActiveContainer(looted.front().ItemInstanceId, 0).Committed);
  const std::int32_t gold_after_loot = session.RequireState().ItemRuntime.Inventory.Gold;
  // A rise in gold shows which way the item went, and decides below whether the pack has to
  // contain it.
  const bool taken_as_gold = gold_after_loot > gold;

  // Open the first plain shut door.
  std::optional<std::int32_t> plain;
  for (std::int32_t i = 0; i < doors.DoorCount() && !plain; ++i)
    if (!doors.RequireDoorState(i).Locked && !doors.RequireDoorState(i).Open) plain = i;
  ASSERT_TRUE(plain.has_value());
  const std::string door_id = doors.DoorIdAt(*plain);
  // The description follows the door's state: shut and unlocked, then open. An id with no door
  // gives nullopt instead of a text.
  EXPECT_EQ(host.InspectDoorState(door_id), "It is unlocked.");
  ASSERT_TRUE(host.TryOpenDoorFromReview(*plain, {}));
  EXPECT_EQ(host.InspectDoorState(door_id), "It is open.");
  EXPECT_EQ(host.InspectDoorState("NO-SUCH-DOOR"), std::nullopt);

  // Drop a sword where the player stands.
  const std::string sword = WeaponItemId(4);
  const std::int32_t maximum = *session.ItemCatalog->Require(sword).ConditionMaximum;
  session.RequireState().ItemRuntime.Inventory.Items.push_back({.ItemInstanceId = "carried-sword",
                                                                .ItemDefinitionId = sword,
                                                                .CurrentCondition = maximum,
                                                                .MaximumCondition = maximum});
  ASSERT_TRUE(controller->GetInventory()
                  .ExecuteProductItemTransaction(VuldoItemTransactionKindV01::Drop, "carried-sword", 1)
                  .Committed);

  // Out to the wilderness and back.
  ASSERT_EQ(loader
                ->LoadRegisteredMap(world, "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P03-S14:BX31:BY31",
                                    std::nullopt, std::nullopt, std::nullopt, 1, 1, 7, false, true, true,
                                    std::nullopt, std::nullopt)
                .Result,
            "PASS");
  // The chest was still the active container on departure; loading another map has to clear it, as
  // its container is not there.
  EXPECT_EQ(session.ActiveContainerId, "");
  // The way out passed generation 7 with restore off; the way back passes 8 with restore on, and
  // that flag is what brings the kept changes in.
  ASSERT_EQ(loader
                ->LoadRegisteredMap(world,
                                    std::string(VuldoStartingDungeonPlayableController::StartingDungeonMapId),
                                    std::nullopt, std::nullopt, std::nullopt, 1, 1, 8, true, true, true,
                                    std::nullopt, std::nullopt)
                .Result,
            "PASS");
  ASSERT_TRUE(controller->HasCompleteActiveMapBinding());
  // Read from the controller, since the fixture's map member still describes the binding from
  // before the trip.
  const BoundMap& back = *controller->Map();
  // Taken only after both loads, so the test does not depend on the state object itself surviving
  // them.
  VuldoStartingDungeonStateV01& state = session.RequireState();

  // The taken item stays with the player; the chest keeps the rest of its loot and makes none again.
  EXPECT_EQ(state.ItemRuntime.Inventory.Gold, gold_after_loot);
  // Gold has no pack entry to find; the purse check above already covers that case.
  if (!taken_as_gold) {
    EXPECT_NE(state.ItemRuntime.Inventory.Find(looted.front().ItemInstanceId), nullptr);
  }
  const VuldoContainerInstanceV01* kept = state.ItemRuntime.FindContainer(chest_id);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->LootGenerated);
  ASSERT_EQ(kept->Contents.size(), looted.size() - 1);
  // Order is kept too, shifted by one: looted items 0, 1, 2 leave kept[0] = looted[1] and kept[1]
  // = looted[2]. If only one item was looted the loop does not run, and the chest must be empty
  // yet still marked as generated.
  for (std::size_t i = 1; i < looted.size(); ++i)
    EXPECT_EQ(kept->Contents[i - 1].ItemInstanceId, looted[i].ItemInstanceId);
  VuldoPopulationInteractionRuntime* chest_again = nullptr;
  for (VuldoPopulationInteractionRuntime* use : back.Interactions())
    if (use->StableInstanceId == chest_id) chest_again = use;
  ASSERT_NE(chest_again, nullptr);
  // Noted just before reopening, so an equal count afterwards proves the restored chest rolled
  // nothing new.
  const std::int32_t generations = state.RandomLootGenerationEvents;
  ASSERT_TRUE(host.HandleInteraction(*chest_again));
  EXPECT_EQ(state.RandomLootGenerationEvents, generations);
  EXPECT_EQ(state.ItemRuntime.FindContainer(chest_id)->Contents.size(), looted.size() - 1);

  // The door stands open, in the record and in the built map.
  ASSERT_EQ(doors.DoorIdAt(*plain), door_id);
  // The old index may be used again because the line above has checked that it still names the
  // same door.
  EXPECT_TRUE(doors.RequireDoorState(*plain).Open);
  EXPECT_TRUE(doors.DoorSet()->IsDoorOpen(*plain));

  // The sword lies where it was dropped, and the player picks it up.
  VuldoPopulationInteractionRuntime* shown = nullptr;
  // The test kept no id for the dropped item, so its node is recognised by the name prefix given
  // to player drops.
  for (VuldoPopulationInteractionRuntime* use : back.Interactions())
    if (use->GetNode().Name().starts_with(VuldoStartingDungeonPlayableController::PlayerDropPrefix))
      shown = use;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->GetNode().ActiveInHierarchy());
  ASSERT_TRUE(host.HandleInteraction(*shown));
  EXPECT_EQ(session.Status, "PICKED_UP:" + sword);
  EXPECT_NE(state.ItemRuntime.Inventory.Find("carried-sword"), nullptr);
}

}  // namespace
}  // namespace vuldo::testing
