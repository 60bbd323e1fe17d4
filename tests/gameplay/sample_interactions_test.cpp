// Doors and containers of the sample world's starting dungeon, bound by the game's map loader: a door
// opens and closes with its own sound word, a locked one stays shut, and a chest makes its loot once.
#include <algorithm>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/context.h"
#include "engine/collision/body.h"
#include "gameplay/controller/playable_controller.h"
#include "gameplay/interactions/interactions.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/builder/door_set.h"
#include "scene/loader/game_map_loader.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/render_fixture.h"
#include "still_view.h"
#include "support/release/sample_release.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo::testing {
namespace {

class SampleInteractionsTest : public RenderTest {
 protected:
  SampleInteractionsTest() : RenderTest(320, 200) {
    player = &scene.CreateNode("player");
    player->SetPosition({0.0f, 40.0f, 0.0f});
    auto& body = player->AddComponent<engine::Body>();
    body.SetRadius(0.2f);
    body.SetHeight(0.4765625f);
    body.SetCenter({0.0f, 0.4765625f / 2.0f, 0.0f});
    engine::Node& eye = scene.CreateNode("eye");
    eye.SetParent(player);
    eye.SetLocalPosition({0.0f, 0.46875f, 0.0f});
    camera = &eye.AddComponent<engine::Camera>();

    engine::Node& gameplay_node = scene.CreateNode("gameplay");
    controller = &gameplay_node.AddComponent<VuldoStartingDungeonPlayableController>();
    controller->PlayerCamera = engine::Handle<engine::Camera>(*camera);
    controller->ReviewOnlyLoadoutEnabled = false;
    controller->ReviewPresentationEnabled = false;
    controller->ExternalProductInput = true;
    controller->SetEnabled(false);

    VuldoGameMapLoaderSetupV01 setup;
    setup.Shaders = &shaders;
    setup.MapAssets = &map_assets;
    setup.PopulationAssets = &population_assets;
    setup.Services.SourceActive = [] { return true; };
    setup.Services.RequireSourceReady = [] {};
    setup.Services.Provider = sample.Context().SourceRuntime().RuntimeMapProvider();
    setup.Services.SourceSessionIdentity = sample.Context().SourceRuntime().SourceSessionIdentity();
    setup.PlayerRoot = player;
    setup.Gameplay = controller;
    loader = &CreateGameMapLoader(scene, std::move(setup));
  }

  void AdoptStartingDungeon() {
    controller->ResetPlayableRuntimeWithoutMapProjection();
    VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
    while (run.Step()) {
    }
    const VuldoProductionMapLoadResultPrismV01 result =
        loader->AdoptBootstrap(world, 1, 1, 1, false, true, false, std::nullopt, std::nullopt);
    ASSERT_EQ(result.Result, "PASS");
    ASSERT_TRUE(controller->HasCompleteActiveMapBinding());
    map = *controller->Map();
  }

  ActivatedSample sample;
  VuldoHydratedMapAssetSessionV01 map_assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
  VuldoHydratedPopulationAssetsV01 population_assets{
      map_assets, shaders, VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation())};
  engine::Node* player = nullptr;
  engine::Camera* camera = nullptr;
  VuldoStartingDungeonPlayableController* controller = nullptr;
  VuldoProductionMapLoaderV01* loader = nullptr;
  VuldoWorldRuntimeStateV01 world;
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

  std::optional<std::int32_t> plain;
  std::optional<std::int32_t> locked;
  for (std::int32_t i = 0; i < doors.DoorCount(); ++i) {
    const VuldoDoorStateV01& state = doors.RequireDoorState(i);
    if (!state.Locked && !state.Open && !plain) plain = i;
    if (state.Locked && !state.Open && !locked) locked = i;
  }
  ASSERT_TRUE(plain.has_value());
  const std::string& id = doors.DoorIdAt(*plain);
  const auto descriptor =
      std::find_if(map->Package->DoorDescriptors.begin(), map->Package->DoorDescriptors.end(),
                   [&](const VuldoNormalizedDoor& d) { return d.DoorId == id; });
  ASSERT_NE(descriptor, map->Package->DoorDescriptors.end());

  ASSERT_TRUE(doors.TryOpenDoorFromReview(*plain, {}));
  EXPECT_EQ(session.Status, "DOOR OPEN");
  EXPECT_TRUE(doors.RequireDoorState(*plain).Open);
  EXPECT_TRUE(doors.DoorSet()->IsDoorOpen(*plain));
  EXPECT_EQ(doors.LastOpenedDoorSourceWord(), descriptor->OriginalSourceWord);
  ASSERT_TRUE(doors.TryOpenDoorFromReview(*plain, {}));
  EXPECT_EQ(session.Status, "DOOR CLOSED");
  EXPECT_FALSE(doors.DoorSet()->IsDoorOpen(*plain));
  EXPECT_THAT(heard, ::testing::ElementsAre("DOOR OPEN", "DOOR CLOSED"));

  if (locked) {
    EXPECT_FALSE(doors.TryOpenDoorFromReview(*locked, {}));
    EXPECT_EQ(session.Status, "LOCKED");
    EXPECT_FALSE(doors.DoorSet()->IsDoorOpen(*locked));
    EXPECT_EQ(doors.LastOpenedDoorSourceWord(), "");
  }
  EXPECT_FALSE(doors.TryOpenDoorFromReview(doors.DoorCount(), {}));
}

TEST_F(SampleInteractionsTest, AChestMakesItsLootOnceAndItsItemsCanBeTaken) {
  const ItemRegistryBuilder items;
  const LootProfileRegistryBuilder loot;
  controller->ItemRegistrySource = [&](std::string_view id) -> std::optional<std::string> {
    if (id == VuldoItemPrismAdapterV01::ResourceId) return items.Text();
    if (id == VuldoItemPrismAdapterV01::CreatureLootResourceId) return loot.Text();
    return std::nullopt;
  };
  controller->EnsureRootIndependentRuntimeInitialized();
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  Services services(session, map, {});
  Doors doors(session, map);
  Interactions interactions(session, map, view, services, doors, {});
  VuldoStartingDungeonStateV01& state = session.RequireState();

  VuldoPopulationInteractionRuntime* chest = nullptr;
  for (VuldoPopulationInteractionRuntime* use : map->Interactions())
    if (use->Kind == VuldoPopulationInteractionKind::Container &&
        state.ItemRuntime.FindContainer(use->StableInstanceId) != nullptr &&
        !state.ItemRuntime.FindContainer(use->StableInstanceId)->LootGenerated) {
      chest = use;
      break;
    }
  ASSERT_NE(chest, nullptr);
  ASSERT_TRUE(interactions.HandleInteraction(*chest));
  EXPECT_EQ(session.ActiveContainerId, chest->StableInstanceId);
  const VuldoContainerInstanceV01& opened = *state.ItemRuntime.FindContainer(chest->StableInstanceId);
  EXPECT_TRUE(opened.LootGenerated);
  EXPECT_TRUE(opened.Opened);
  ASSERT_EQ(state.LootGenerationProvenance.size(), 1u);
  EXPECT_EQ(state.LootGenerationProvenance[0].SpawnInstanceId, chest->StableInstanceId);
  EXPECT_EQ(state.LootGenerationProvenance[0].GeneratedItems.size(), opened.Contents.size());
  EXPECT_EQ(state.RandomLootGenerationEvents, 1);
  ASSERT_FALSE(opened.Contents.empty());
  EXPECT_EQ(session.Status, "You find items within.");

  ASSERT_TRUE(interactions.HandleInteraction(*chest));
  EXPECT_EQ(state.LootGenerationProvenance.size(), 1u);

  // Gold goes to the purse, anything else into the pack.
  const std::string first = opened.Contents.front().ItemInstanceId;
  const std::size_t contents = opened.Contents.size();
  const std::size_t carried = state.ItemRuntime.Inventory.Items.size();
  const std::int32_t gold = state.ItemRuntime.Inventory.Gold;
  const VuldoItemTransactionResultV01 taken = interactions.TransferFromActiveContainer(first, 0);
  ASSERT_TRUE(taken.Committed) << taken.Code;
  const VuldoContainerInstanceV01& after = *state.ItemRuntime.FindContainer(chest->StableInstanceId);
  EXPECT_EQ(after.Contents.size(), contents - 1);
  EXPECT_TRUE(state.ItemRuntime.Inventory.Items.size() == carried + 1 ||
              state.ItemRuntime.Inventory.Gold > gold);
  // The lean record follows the instance.
  const auto lean = std::find_if(
      state.Containers.begin(), state.Containers.end(),
      [&](const VuldoContainerStateV01& c) { return c.StableInstanceId == after.StableInstanceId; });
  ASSERT_NE(lean, state.Containers.end());
  EXPECT_EQ(lean->Contents.size(), after.Contents.size());
}

TEST_F(SampleInteractionsTest, ADroppedItemLiesAsDroppedEquipmentAndCanBePickedUpAgain) {
  const ItemRegistryBuilder items;
  const LootProfileRegistryBuilder loot;
  controller->ItemRegistrySource = [&](std::string_view id) -> std::optional<std::string> {
    if (id == VuldoItemPrismAdapterV01::ResourceId) return items.Text();
    if (id == VuldoItemPrismAdapterV01::CreatureLootResourceId) return loot.Text();
    return std::nullopt;
  };
  controller->EnsureRootIndependentRuntimeInitialized();
  AdoptStartingDungeon();
  Session& session = controller->GetSession();
  VuldoStartingDungeonStateV01& state = session.RequireState();
  const std::string sword = WeaponItemId(4);
  const std::int32_t maximum = *session.ItemCatalog->Require(sword).ConditionMaximum;
  state.ItemRuntime.Inventory.Items.push_back({.ItemInstanceId = "carried-sword",
                                               .ItemDefinitionId = sword,
                                               .CurrentCondition = maximum,
                                               .MaximumCondition = maximum});

  Inventory& inventory = controller->GetInventory();
  ASSERT_TRUE(inventory.CanMaterializeDroppedItem(state.ItemRuntime.Inventory.Items.back()));
  const VuldoItemTransactionResultV01 dropped =
      inventory.ExecuteProductItemTransaction(VuldoItemTransactionKindV01::Drop, "carried-sword", 1);
  ASSERT_TRUE(dropped.Committed) << dropped.Code;
  EXPECT_EQ(state.ItemRuntime.Inventory.Find("carried-sword"), nullptr);

  const auto world =
      std::find_if(state.ItemRuntime.WorldItems.begin(), state.ItemRuntime.WorldItems.end(),
                   [](const VuldoWorldItemInstanceV01& w) { return w.SourceRecord == "PLAYER_DROP"; });
  ASSERT_NE(world, state.ItemRuntime.WorldItems.end());
  EXPECT_EQ(world->MapId, map->MapId);
  EXPECT_EQ(world->LevelId, map->LevelId);
  EXPECT_EQ(world->X, state.Player.Position.X);
  EXPECT_EQ(world->Z, state.Player.Position.Y);

  // Made anew as dropped equipment: shown, with a collider, and an item to pick up.
  VuldoPopulationInteractionRuntime* shown = nullptr;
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
  EXPECT_TRUE(world->Collected);
}

}  // namespace
}  // namespace vuldo::testing
