#include "shell/items/item_actions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <chrono>
#include <thread>
#include <utility>

#include "classic_ui/hydrated_assets.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/panel_screens.h"
#include "newgame/game_state.h"
#include "panel_fakes.h"
#include "rules/items/item_projection.h"
#include "rules/items/item_registry_loader.h"
#include "rules/items/item_transactions.h"
#include "shell/items/item_registry_source.h"
#include "shell/items/paper_doll_registry.h"
#include "shell/panels/inventory_panel.h"
#include "shell/panels/panel.h"
#include "support/release/sample_release.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using testing::ArmorItemId;
using testing::ArtifactItemId;
using testing::PotionItemId;
using testing::TestItemCatalog;
using testing::WeaponItemId;
using Kind = VuldoItemTransactionKindV01;

VuldoItemInstanceV01 Item(std::string id, std::string definition, std::int32_t quantity = 1) {
  VuldoItemInstanceV01 item;
  item.ItemInstanceId = std::move(id);
  item.ItemDefinitionId = std::move(definition);
  item.Quantity = quantity;
  return item;
}

// The runtime's items over the real transactions; the character's class and race judge what is worn.
class FakeWorld final : public IItemWorld {
 public:
  FakeWorld() {
    items.GameSessionGenerationId = 1;
    items.WorldGenerationId = 1;
    items.MapGenerationId = 1;
  }

  VuldoNewGameStateV01* Game() override { return &game; }
  const VuldoGlobalRpgRegistryV01* Registry() const override { return registry; }
  const VuldoItemCatalogV01* Catalog() const override { return catalog; }
  const VuldoItemRuntimeStateV01* Items() const override { return &items; }
  VuldoItemTransactionResultV01 Execute(Kind kind, std::string_view id, std::int32_t amount,
                                        const IVuldoEquipmentPermissionAuthorityV01* permissions) override {
    executed.push_back(kind);
    VuldoDefinitionEquipmentPermissionAuthorityV01 own;
    const VuldoInventoryTransactionRuntimeV01 runtime(TestItemCatalog(), permissions ? *permissions : own);
    VuldoItemTransactionRequestV01 request;
    request.TransactionId = "TEST:1:" + std::to_string(++sequence);
    request.Kind = kind;
    request.ItemInstanceId = std::string(id);
    request.Amount = amount;
    return runtime.Execute(items, request);
  }
  const VuldoContainerInstanceV01* ActiveContainer() const override {
    return items.Containers.empty() ? nullptr : &items.Containers.front();
  }
  VuldoItemTransactionResultV01 TransferFromActiveContainer(std::string_view id,
                                                            std::int32_t amount) override {
    VuldoDefinitionEquipmentPermissionAuthorityV01 own;
    const VuldoInventoryTransactionRuntimeV01 runtime(TestItemCatalog(), own);
    VuldoItemTransactionRequestV01 request;
    request.TransactionId = "CONTAINER:1:" + std::to_string(++sequence);
    request.Kind = Kind::TransferFromContainer;
    request.ItemInstanceId = std::string(id);
    request.OwnerInstanceId = items.Containers.front().StableInstanceId;
    request.Amount = amount;
    return runtime.Execute(items, request);
  }
  VuldoMagicItemUseResultV01 UseMagicItem(std::string_view id) override {
    used.emplace_back(id);
    return use_result;
  }
  void AddMessage(std::string_view text) override { messages.emplace_back(text); }
  void SetStatus(std::string_view text) override { status = text; }
  void OpenSourceUlmaraAllocation() override { ++ulmara_opened; }
  void RefreshQuickMenu() override { ++refreshes; }

  void Carry(VuldoItemInstanceV01 item) { items.Inventory.Items.push_back(std::move(item)); }
  void Stow(std::vector<VuldoItemInstanceV01> contents) {
    VuldoContainerInstanceV01 chest;
    chest.StableInstanceId = "CHEST-1";
    chest.WorldGenerationId = 1;
    chest.MapGenerationId = 1;
    chest.Opened = true;
    chest.LootGenerated = true;
    chest.Contents = std::move(contents);
    items.Containers.push_back(std::move(chest));
  }

  VuldoNewGameStateV01 game;
  // The rules that judge what the character may wear; none judges nothing.
  const VuldoGlobalRpgRegistryV01* registry = nullptr;
  const VuldoItemCatalogV01* catalog = &TestItemCatalog();
  VuldoItemRuntimeStateV01 items;
  VuldoMagicItemUseResultV01 use_result;
  std::vector<Kind> executed;
  std::vector<std::string> used;
  std::vector<std::string> messages;
  std::string status;
  std::int32_t ulmara_opened = 0;
  std::int32_t refreshes = 0;
  std::int32_t sequence = 0;
};

class ItemActionsTest : public ::testing::Test {
 protected:
  FakeWorld world;
  PanelSharedState shared;
  ItemActions actions{world, shared};
};

TEST_F(ItemActionsTest, ConfirmEquipsThenUnequipsWhileTheQuickMenuKeepsItWorn) {
  world.Carry(Item("SWORD", WeaponItemId(3)));
  const std::string name = TestItemCatalog().Require(WeaponItemId(3)).SourceName;

  actions.UseOrEquipSelectedCanonicalItem();
  EXPECT_TRUE(actions.IsEquipped("SWORD"));
  EXPECT_EQ(world.messages.back(), name + " equipped.");

  // The quick menu uses or equips, never unequips.
  actions.UseOrEquipCanonicalItem(world.items.Inventory.Items.front(), false);
  EXPECT_TRUE(actions.IsEquipped("SWORD"));
  EXPECT_EQ(world.messages.size(), 1u);

  actions.UseOrEquipSelectedCanonicalItem();
  EXPECT_FALSE(actions.IsEquipped("SWORD"));
  EXPECT_EQ(world.messages.back(), name + " unequipped.");
}

// A class that wears leather and no shield: the detail box says why a plate piece or a shield is refused,
// in the line that it holds, and says nothing of what the class may wear or of what nobody wears.
TEST_F(ItemActionsTest, ARefusedPieceSaysWhoMayNotUseIt) {
  VuldoGlobalRpgRegistryV01 rules = testing::TestRuleRegistry();
  for (VuldoClassEquipmentPermissionV01& permission : rules.ClassEquipmentPermissions) {
    permission.MinimumAllowedArmorSubtype = 2;
    permission.AllowedShieldIds.clear();
  }
  world.registry = &rules;
  const struct {
    std::string Item;
    std::string Refusal;
  } cases[] = {
      {ArmorItemId("plate", 0), "Thy class may not use it."},
      {ArmorItemId("chain", 3), "Thy class may not use it."},
      {ArmorItemId("leather", 8), "Thy class may not use it."},
      {ArmorItemId("leather", 3), ""},
      {PotionItemId(0), ""},
  };
  for (const auto& c : cases) {
    const VuldoItemDefinitionV01& definition = TestItemCatalog().Require(c.Item);
    EXPECT_EQ(actions.EquipRefusal(definition), c.Refusal) << c.Item;
    EXPECT_EQ(actions.MayEquip(definition), c.Refusal.empty() && definition.IsEquippable()) << c.Item;
  }
  // The refusal is what trying it on says, in fewer words.
  world.Carry(Item("PLATE", ArmorItemId("plate", 0)));
  actions.UseOrEquipSelectedCanonicalItem();
  EXPECT_EQ(world.messages.back(), "Thy class may not use that item.");
  // Without rules to ask, nothing is said.
  world.registry = nullptr;
  EXPECT_EQ(actions.EquipRefusal(TestItemCatalog().Require(ArmorItemId("plate", 0))), "");
}

// A piece in a store's stock gives the damage or armour that the equipment screen gives it once carried: a
// plate piece's 45 points take 9 off its region's rating, a leather piece's 15 take 3. Its condition is left
// to the counter's row. Commas part the figures, which the counter's wrapped detail would run together at
// blanks.
TEST_F(ItemActionsTest, AnUncarriedPieceGivesItsFiguresAsWhenCarried) {
  world.registry = &testing::TestRuleRegistry();
  for (const std::string& id :
       {ArmorItemId("plate", 0), ArmorItemId("leather", 2), ArmorItemId("chain", 9), WeaponItemId(3)}) {
    SCOPED_TRACE(id);
    VuldoItemInstanceV01 stock = Item("STOCK:" + id, id);
    stock.CurrentCondition = 700;
    stock.MaximumCondition = 900;
    const std::string figures = actions.CounterItemFigures(stock);
    EXPECT_THAT(figures, ::testing::Not(::testing::HasSubstr("700")));
    // Carried and projected as the game projects it, the same damage or armour stands in the item's
    // information.
    FakeWorld carrying;
    carrying.registry = world.registry;
    carrying.Carry(stock);
    VuldoItemRpgProjectionV01::Project(carrying.items, TestItemCatalog(), carrying.game.Rpg);
    PanelSharedState carried_shared;
    const ItemActions carried(carrying, carried_shared);
    const std::string information = carried.CanonicalItemInformation(stock);
    const std::size_t line = information.find('\n') + 1;
    const std::string figure = information.substr(line, information.find("   ", line) - line);
    EXPECT_THAT(figures, ::testing::StartsWith(figure + ", "));
    EXPECT_THAT(figures, ::testing::EndsWith(" kg"));
  }
  EXPECT_THAT(actions.CounterItemFigures(Item("P", ArmorItemId("plate", 0))),
              ::testing::StartsWith("-9 to AR, "));
  EXPECT_THAT(actions.CounterItemFigures(Item("L", ArmorItemId("leather", 0))),
              ::testing::StartsWith("-3 to AR, "));
}

TEST_F(ItemActionsTest, APotionIsUsedNotEquipped) {
  world.Carry(Item("POTION", PotionItemId(0)));
  world.use_result.Used = true;
  actions.UseOrEquipSelectedCanonicalItem();
  EXPECT_EQ(world.used, std::vector<std::string>{"POTION"});
  EXPECT_TRUE(world.executed.empty());
  EXPECT_EQ(world.messages.back(), TestItemCatalog().Require(PotionItemId(0)).SourceName + " used.");
}

TEST_F(ItemActionsTest, ActivationWordsEachRefusal) {
  world.Carry(Item("POTION", PotionItemId(1)));
  const std::string name = TestItemCatalog().Require(PotionItemId(1)).SourceName;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MAGIC_ITEM_TARGET_REQUIRED", "That magic item requires a target."},
      {"DIRECT_CHARGE_FAMILY_EMPTY", "That magic item has no charges remaining."},
      {"COFFER_ALREADY_USED_TODAY", "That artifact has already been used today."},
      {"SKELETON_KEY_ALREADY_USED_TODAY", "That artifact has already been used today."},
      {"COFFER_EXHAUSTED", name + " is exhausted."},
      {"ATTRIBUTE_ALLOCATION_ALREADY_PENDING", "Finish the current attribute allocation first."},
      {"SOMETHING_ELSE", "That item cannot be used."},
  };
  for (const auto& [telemetry, text] : cases) {
    world.use_result.Telemetry = telemetry;
    actions.UseOrEquipSelectedCanonicalItem();
    EXPECT_EQ(world.messages.back(), text) << telemetry;
  }

  // The tome opens its sheet and says nothing.
  const std::size_t said = world.messages.size();
  shared.SelectedItemInformation = "old";
  world.use_result.Telemetry = "ULMARA_ALLOCATION_REQUIRED";
  actions.UseOrEquipSelectedCanonicalItem();
  EXPECT_EQ(world.ulmara_opened, 1);
  EXPECT_EQ(world.messages.size(), said);
  EXPECT_TRUE(shared.SelectedItemInformation.empty());
}

TEST_F(ItemActionsTest, DroppingTheLastRowKeepsTheSelectionInTheList) {
  world.Carry(Item("A", WeaponItemId(1)));
  world.Carry(Item("B", WeaponItemId(2)));
  shared.SelectedInventoryRow = 1;
  actions.DropSelectedCanonicalItem();
  ASSERT_EQ(world.executed, std::vector<Kind>{Kind::Drop});
  EXPECT_EQ(world.messages.back(), TestItemCatalog().Require(WeaponItemId(2)).SourceName + " dropped.");
  EXPECT_EQ(shared.SelectedInventoryRow, 0);
  actions.DropSelectedCanonicalItem();
  EXPECT_TRUE(world.items.Inventory.Items.empty());
  EXPECT_EQ(shared.SelectedInventoryRow, 0);
}

TEST_F(ItemActionsTest, TakingTheOnlyItemEmptiesTheContainer) {
  world.Stow({Item("LOOT-1", WeaponItemId(4)), Item("LOOT-2", ArmorItemId("plate", 2))});
  shared.SelectedInventoryRow = 1;
  shared.SelectedItemInformation = "old";
  EXPECT_FALSE(actions.TransferSelectedContainerItem());
  EXPECT_EQ(world.items.Inventory.Items.back().ItemInstanceId, "LOOT-2");
  EXPECT_TRUE(shared.SelectedItemInformation.empty());
  EXPECT_EQ(shared.SelectedInventoryRow, 0);
  const VuldoItemDefinitionV01& sword = TestItemCatalog().Require(WeaponItemId(4));
  EXPECT_TRUE(actions.TransferSelectedContainerItem());
  EXPECT_EQ(world.messages.back(), sword.SourceName + " taken.");
}

TEST_F(ItemActionsTest, ARefusedTakeKeepsTheContainerOpen) {
  world.Stow({Item("LOOT-1", WeaponItemId(4))});
  for (int i = 0; i < VuldoInventoryStateV01::OriginalRecordCapacity; ++i)
    world.Carry(Item("CARRIED-" + std::to_string(i), WeaponItemId(3)));
  EXPECT_FALSE(actions.TransferSelectedContainerItem());
  EXPECT_EQ(world.messages.back(), "Your inventory is full.");
  EXPECT_EQ(world.items.Containers.front().Contents.size(), 1u);
}

TEST_F(ItemActionsTest, FavouritesToggleAndSaySo) {
  world.Carry(Item("SWORD", WeaponItemId(3)));
  actions.ToggleQuickFavorite("SWORD", std::nullopt);
  EXPECT_TRUE(actions.IsFavoriteItem("SWORD"));
  EXPECT_EQ(world.messages.back(),
            actions.CanonicalItemLine(world.items.Inventory.Items.front()) + " added to favorites.");
  actions.ToggleQuickFavorite("SWORD", std::nullopt);
  EXPECT_FALSE(actions.IsFavoriteItem("SWORD"));
  EXPECT_TRUE(world.messages.back().ends_with(" removed from favorites."));
  // An item that is not carried changes nothing.
  actions.ToggleQuickFavorite("GONE", std::nullopt);
  EXPECT_EQ(world.messages.size(), 2u);
  EXPECT_EQ(world.refreshes, 2);
}

TEST_F(ItemActionsTest, UseItemListsArtifactsByTheirRules) {
  world.Carry(Item("RING", ArtifactItemId(0x80)));
  world.items.Inventory.Items.back().ArtifactId = "0x80";
  world.Carry(Item("TOME", ArtifactItemId(0x88)));
  world.items.Inventory.Items.back().ArtifactId = "0x88";
  world.Carry(Item("KEY", ArtifactItemId(0x8E)));
  world.items.Inventory.Items.back().ArtifactId = "0x8E";
  const auto ids = [this] {
    std::vector<std::string> out;
    for (const VuldoItemInstanceV01& item : actions.UsableItems()) out.push_back(item.ItemInstanceId);
    return out;
  };
  EXPECT_EQ(ids(), std::vector<std::string>{"KEY"});
  world.items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::RingLeft] = "RING";
  EXPECT_EQ(ids(), (std::vector<std::string>{"RING", "KEY"}));
}

TEST_F(ItemActionsTest, PaperDollFollowsWhatIsWorn) {
  // A race beyond 7 is kept as 7.
  world.game.Rpg.RaceId = 9;
  EXPECT_TRUE(actions.CurrentPaperDoll()->Layers.empty());
  EXPECT_EQ(actions.CurrentPaperDoll()->RaceId, 7);
  world.game.SexVariant = true;
  world.game.Rpg.RaceId = 7;
  world.game.PortraitId = "VULDO-PORTRAIT-R07-F-12-V01";
  world.Carry(Item("SWORD", WeaponItemId(5)));
  world.Carry(Item("HELM", ArmorItemId("plate", 5)));
  world.items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::WeaponHand] = "SWORD";
  world.items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::Head] = "HELM";
  // Worn but not carried: no layer.
  world.items.Equipment.EquippedInstanceBySlot[VuldoEquipmentSlotV01::Torso] = "LOST";
  const VuldoPaperDollCompositionV01 doll = *actions.CurrentPaperDoll();
  EXPECT_TRUE(doll.Female);
  EXPECT_EQ(doll.RaceId, 7);
  EXPECT_EQ(doll.PortraitIndex, 9);
  ASSERT_EQ(doll.Layers.size(), 2u);
  // Head before the weapon hand; race 7 wears its own helmet.
  EXPECT_EQ(doll.Layers[0].SourceName, "1SLVHELM");
  EXPECT_EQ(doll.Layers[1].SourceName, "1EQUIP");
  EXPECT_EQ(doll.Layers[1].FrameIndex, 5);
}

TEST(PaperDollRegistry, FramesOfEachFamily) {
  namespace Dolls = VuldoPaperDollPresentationRegistryV01;
  const auto frame = [](std::int32_t race, const std::string& definition_id) {
    std::string source;
    std::int32_t index = 0;
    const bool shown =
        Dolls::TrySourceFrame(false, race, TestItemCatalog().Require(definition_id), source, index);
    return shown ? source + ":" + std::to_string(index) : std::string("none");
  };
  EXPECT_EQ(frame(0, ArmorItemId("plate", 5)), "0EQUIP:23");
  EXPECT_EQ(frame(0, ArmorItemId("chain", 0)), "0EQUIP:29");
  EXPECT_EQ(frame(0, ArmorItemId("leather", 6)), "0EQUIP:42");
  EXPECT_EQ(frame(7, ArmorItemId("leather", 5)), "0SLVHELM:0");
  EXPECT_EQ(frame(0, ArmorItemId("plate", 7)), "0EQUIP:25");
  EXPECT_EQ(frame(0, WeaponItemId(17)), "0EQUIP:17");
  EXPECT_EQ(frame(0, PotionItemId(0)), "none");

  // A shield of classic id 6 is outside the shield frames.
  VuldoItemDefinitionV01 odd = TestItemCatalog().Require(ArmorItemId("plate", 7));
  odd.OriginalItemId = 6;
  std::string source;
  std::int32_t index = 0;
  EXPECT_FALSE(Dolls::TrySourceFrame(false, 0, odd, source, index));
}

// The item panels over the sample's own pictures, driven by a menu that holds one press at a time.
class ItemPanelsTest : public ::testing::Test {
 protected:
  ItemPanelsTest() : host(host_world), actions(world, host.Shared()) {
    resources =
        std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
    resources->Load();
    renderer = std::make_unique<VuldoClassicGameStartRendererV01>(resources);
    inventory = std::make_shared<InventoryPanel>(world, actions, menu, InventoryPanelHooks{});
    for (const std::string_view id :
         {PanelId::Inventory, PanelId::UseItem, PanelId::Drop, PanelId::Spellbook})
      host.Register(std::string(id), inventory);
    host.Register(std::string(PanelId::Container), std::make_shared<ContainerPanel>(world, actions, menu));
  }
  // One interface call of the open panel, outside any event.
  void Draw() {
    VuldoClassicPassV01 pass;
    PanelDrawContext context{renderer.get(), pass, host};
    host.DrawPanel(context);
  }
  // One interface call of the open panel with a press of `button` at a client point of a 1280 x 800 screen,
  // granted or refused by `ownership` as in play.
  void Press(engine::Vec2 at, VuldoClassicInputOwnershipV01& ownership, std::int32_t button = 0) {
    engine::InterfaceEvent event{
        .Kind = engine::InterfaceEventKind::MouseDown, .Pointer = at, .Button = button};
    renderer->Presenter().BeginCall(&event, ++frame, 0.0, 0.0, at, 1280, 800);
    PanelDrawContext context{renderer.get(), renderer->Input().Pass(), host, &ownership};
    host.DrawPanel(context);
    renderer->Presenter().EndCall();
  }
  // Draws until the equipment screen's pictures are read in.
  void Prepare() {
    // The first call checks the doll's pictures; then the preparation runs until it is done.
    Draw();
    const std::optional<VuldoPaperDollCompositionV01> doll = actions.CurrentPaperDoll();
    for (int i = 0; i < 400; ++i) {
      if (VuldoClassicPanelScreensV01(renderer->Screens())
              .TryPrepareGameplayPanel(host.ActivePanel(), doll ? &*doll : nullptr))
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << "the equipment screen's pictures were not prepared";
  }

  testing::ActivatedSample sample;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer;
  FakeWorld world;
  testing::FakePanelWorld host_world;
  PanelHost host;
  // Over the host's own shared record, as in the game.
  ItemActions actions;
  testing::FakeMenu menu;
  std::shared_ptr<InventoryPanel> inventory;
  std::int64_t frame = 0;
};

TEST_F(ItemPanelsTest, TheEquipmentScreenEquipsCyclesAndCloses) {
  world.Carry(Item("POTION", PotionItemId(0)));
  world.Carry(Item("SWORD", WeaponItemId(3)));
  host.TogglePanel(PanelId::Inventory);
  Prepare();
  // Down to the sword, and a confirm equips it.
  menu.vertical = 1;
  Draw();

  EXPECT_EQ(host.Shared().SelectedInventoryRow, 1);
  menu.confirm = true;
  Draw();
  EXPECT_TRUE(actions.IsEquipped("SWORD"));
  // The sword's layer of the doll is read in before the screen takes input again.
  menu.horizontal = -1;
  Draw();
  EXPECT_EQ(menu.horizontal, -1);
  // Let go of the held press, or the preparation's own draw takes it once the layer is in.
  menu.horizontal = 0;
  Prepare();
  // Left goes round to the spellbook, keeping the world paused and the selection cleared.
  menu.horizontal = -1;
  Draw();
  EXPECT_EQ(host.ActivePanel(), PanelId::Spellbook);
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 0);
  EXPECT_TRUE(host_world.paused);
  // Back closes and the world runs.
  menu.back = true;
  Draw();
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(host_world.paused);
}

// A store's detail box under its list holds four lines of the small font: the list's title with the piece's
// name, its figures, the bargaining line and the refusal. Every weapon and piece of armour, new from the
// counter in the sample world, keeps its name and its figures to a line each, so that none of the four is
// lost below the box.
TEST_F(ItemPanelsTest, EveryPieceAtTheCounterKeepsItsNameAndFiguresToALineEachOfTheDetail) {
  world.registry = &testing::TestRuleRegistry();
  const VuldoItemCatalogV01 items =
      VuldoItemPrismAdapterV01::LoadCatalog(ContentItemRegistrySource(sample.Context()));
  world.catalog = &items;
  const VuldoClassicBitmapFontV01& font = renderer->Compositor().Font("TEENYFNT");
  int pieces = 0;
  for (const VuldoItemDefinitionV01& definition : items.Definitions()) {
    if (!definition.IsEquippable() || !definition.ConditionMaximum) continue;
    SCOPED_TRACE(definition.ItemDefinitionId);
    VuldoItemInstanceV01 stock = Item("STOCK", definition.ItemDefinitionId);
    stock.CurrentCondition = stock.MaximumCondition = definition.ConditionMaximum;
    const std::string figures = actions.CounterItemFigures(stock);
    const std::string detail = "Buy weapons: " + definition.SourceName + "\n" + figures +
                               "\nBargaining available.\nThy class may not use it.";
    EXPECT_EQ(VuldoClassicLogicalCanvasV01::WrappedLineCount(font, detail, 150), 4) << figures;
    ++pieces;
  }
  EXPECT_GT(pieces, 20);
}

TEST_F(ItemPanelsTest, TheLootPopUpClosesWithItsLastItem) {
  world.Stow({Item("LOOT-1", WeaponItemId(4)), Item("LOOT-2", WeaponItemId(5))});
  host.TogglePanel(PanelId::Container);
  menu.confirm = true;
  Draw();
  EXPECT_EQ(host.ActivePanel(), PanelId::Container);
  menu.confirm = true;
  Draw();
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_EQ(world.items.Inventory.Items.size(), 2u);
  // Without an open container the pop-up closes at once.
  host.TogglePanel(PanelId::Container);
  world.items.Containers.clear();
  Draw();
  EXPECT_FALSE(host.AnyOpen());
}

// A click on a pile in the world opens its pop-up in the frame step, and the same press then comes to the
// pop-up: wherever it lies, on the list or off the pop-up, it neither takes nor dismisses until it is let go.
TEST_F(ItemPanelsTest, TheClickThatOpensAPileActsOnlyOnceLetGo) {
  world.Stow({Item("LOOT-1", WeaponItemId(4)), Item("LOOT-2", WeaponItemId(5))});
  // Logical (150, 40) on the pop-up's list, and (175, 150) below the pop-up.
  const engine::Vec2 list{600.0f, 160.0f};
  const engine::Vec2 off{700.0f, 600.0f};
  host.TogglePanel(PanelId::Container);
  VuldoClassicInputOwnershipV01 ownership;
  ownership.EnterState(true);
  for (const auto& [at, button] : {std::pair{list, 0}, std::pair{off, 0}, std::pair{off, 1}}) {
    Press(at, ownership, button);
    EXPECT_EQ(host.ActivePanel(), PanelId::Container) << at.x << "," << at.y << " button " << button;
    EXPECT_EQ(world.items.Containers.front().Contents.size(), 2u);
  }
  // Let go, a press on the list takes its row, and one off the pop-up dismisses it.
  ownership.ObservePointer(false);
  Press(list, ownership);
  EXPECT_EQ(world.items.Containers.front().Contents.size(), 1u);
  ownership.ObservePointer(false);
  Press(off, ownership);
  EXPECT_FALSE(host.AnyOpen());
}

TEST_F(ItemPanelsTest, NothingHereClosesWithTheConfirmThatWouldTakeAnItem) {
  world.Stow({});
  host.TogglePanel(PanelId::Container);
  Draw();
  EXPECT_EQ(host.ActivePanel(), PanelId::Container) << "an empty pop-up stays until the player answers it";
  menu.confirm = true;
  Draw();
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(host_world.paused);
  EXPECT_TRUE(world.items.Inventory.Items.empty());
}

}  // namespace
}  // namespace vuldo
