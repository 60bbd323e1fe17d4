#include "shell/panels/service_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/inventory_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "frontend/text/text_entry.h"
#include "gameplay/trade/services.h"
#include "newgame/game_state.h"
#include "newgame/universal_state.h"
#include "on_screen_keys.h"
#include "panel_fakes.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_math.h"
#include "shell/items/item_actions.h"
#include "support/release/sample_release.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Family = VuldoServiceFamilyV01;
using Stage = VuldoSourceServiceMenuStageV01;
using Kind = VuldoCommerceTransactionKindV01;

// A game whose items are the session's, for the counter's lists.
class ShopWorld final : public IItemWorld {
 public:
  explicit ShopWorld(const VuldoItemRuntimeStateV01& items) : items_(items) {}
  VuldoNewGameStateV01* Game() override { return &game; }
  const VuldoGlobalRpgRegistryV01* Registry() const override { return &testing::TestRuleRegistry(); }
  const VuldoItemCatalogV01* Catalog() const override { return &testing::TestItemCatalog(); }
  const VuldoItemRuntimeStateV01* Items() const override { return &items_; }
  VuldoItemTransactionResultV01 Execute(VuldoItemTransactionKindV01, std::string_view, std::int32_t,
                                        const IVuldoEquipmentPermissionAuthorityV01*) override {
    return {};
  }
  const VuldoContainerInstanceV01* ActiveContainer() const override { return nullptr; }
  VuldoItemTransactionResultV01 TransferFromActiveContainer(std::string_view, std::int32_t) override {
    return {};
  }
  VuldoMagicItemUseResultV01 UseMagicItem(std::string_view) override { return {}; }
  void AddMessage(std::string_view text) override { messages.emplace_back(text); }
  void SetStatus(std::string_view) override {}
  void OpenSourceUlmaraAllocation() override {}
  void RefreshQuickMenu() override {}

  VuldoNewGameStateV01 game;
  std::vector<std::string> messages;

 private:
  const VuldoItemRuntimeStateV01& items_;
};

// A smith's counter with the test rules and items: the character carries a worn and a whole dagger.
class SmithCounterTest : public ::testing::Test {
 protected:
  SmithCounterTest()
      : state(std::make_shared<VuldoStartingDungeonStateV01>()),
        world(state->ItemRuntime),
        host(host_world),
        actions(world, host.Shared()) {
    VuldoGlobalRpgStateV01& rpg = world.game.Rpg;
    for (const auto& name : testing::TestRuleRegistry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.Gold = 1000;
    state->RestCamp.WorldMinutes = 100000;
    state->ItemRuntime.GameSessionGenerationId = 7;
    state->ItemRuntime.Inventory.Gold = 1000;
    const VuldoItemDefinitionV01& dagger = testing::TestItemCatalog().Require(testing::WeaponItemId(1));
    const std::int32_t whole = dagger.ConditionMaximum.value();
    for (const auto& [id, condition] : {std::pair{"worn", whole / 2}, std::pair{"whole", whole}})
      state->ItemRuntime.Inventory.Items.push_back({.ItemInstanceId = id,
                                                    .ItemDefinitionId = dagger.ItemDefinitionId,
                                                    .CurrentCondition = condition,
                                                    .MaximumCondition = whole});
    session.State = state;
    session.Rpg = &rpg;
    session.Registry = &testing::TestRuleRegistry();
    session.Engines = &engines;
    session.ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &testing::TestItemCatalog());
    map.emplace();
    map->MapId = "MAP-1";
    map->LevelId = "MAP-1:L000";
    services = std::make_unique<Services>(session, map, Services::Hooks{});
    keeper.StableInstanceId = "smith";
    keeper.Kind = VuldoPopulationInteractionKind::ServiceNpc;
    keeper.RuntimeAction = "SERVICE_INTERACTION_FOUNDATION_V01";
    keeper.SemanticRole = "SMITH_SERVICE_NPC_ANCHOR";
    keeper.ServiceFamily = Family::EquipmentStore;
    keeper.ServiceProfileId = "VULDO-SERVICE-EQUIPMENT-STORE-V01";
    EXPECT_TRUE(services->OpenService(&keeper));

    resources =
        std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
    resources->Load();
    renderer = std::make_unique<VuldoClassicGameStartRendererV01>(resources);
    panel = std::make_shared<ServicePanel>(
        world, actions, menu,
        ServicePanelHooks{.Venues = [this] { return services.get(); }, .TextEntry = &text});
    host.Register(std::string(PanelId::Service), panel);
    host.TogglePanel(PanelId::Service);
  }

  void Pass(engine::Vec2 mouse = {}) {
    ++frame;
    host.BeginFrame(frame, static_cast<double>(frame));
    VuldoClassicEventV01 event{.Kind = VuldoClassicEventKindV01::Repaint};
    VuldoClassicPassV01 pass{.Event = &event, .Frame = frame, .MouseX = mouse.x, .MouseY = mouse.y};
    PanelDrawContext context{renderer.get(), pass, host};
    host.DrawPanel(context);
  }
  // One pass with a left press at a client point of a 1280 x 800 screen, granted as in play.
  void Press(engine::Vec2 at) {
    ++frame;
    host.BeginFrame(frame, static_cast<double>(frame));
    engine::InterfaceEvent event{.Kind = engine::InterfaceEventKind::MouseDown, .Pointer = at};
    renderer->Presenter().BeginCall(&event, frame, 0.0, 0.0, at, 1280, 800);
    ownership.ObservePointer(false);
    PanelDrawContext context{renderer.get(), renderer->Input().Pass(), host, &ownership};
    host.DrawPanel(context);
    renderer->Presenter().EndCall();
  }
  // Takes the root menu's choice `row`.
  void Choose(std::int32_t row) {
    menu.vertical = row;
    menu.confirm = true;
    Pass();
  }
  const ServicePanel::Entry& Row(const std::vector<ServicePanel::Entry>& rows, std::string_view item) {
    const auto found = std::find_if(
        rows.begin(), rows.end(), [&](const ServicePanel::Entry& row) { return row.ItemInstanceId == item; });
    EXPECT_NE(found, rows.end()) << item;
    return *found;
  }

  testing::ActivatedSample sample;
  std::shared_ptr<VuldoStartingDungeonStateV01> state;
  ShopWorld world;
  testing::FakePanelWorld host_world;
  PanelHost host;
  ItemActions actions;
  testing::FakeMenu menu;
  Session session;
  std::optional<BoundMap> map;
  VuldoUniversalEngineStateV01 engines;
  std::unique_ptr<Services> services;
  VuldoPopulationInteractionRuntime keeper;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer;
  VuldoTextEntryV01 text;
  VuldoClassicInputOwnershipV01 ownership;
  std::shared_ptr<ServicePanel> panel;
  std::int64_t frame = 0;
};

// The same counter kept by an innkeeper.
class InnCounterTest : public SmithCounterTest {
 protected:
  InnCounterTest() {
    host.CloseSourcePanel();
    keeper.StableInstanceId = "keeper";
    keeper.SemanticRole = "INNKEEPER_OR_BARTENDER_NPC_ANCHOR";
    keeper.ServiceFamily = Family::Inn;
    keeper.ServiceProfileId = "VULDO-SERVICE-INN-V01";
    EXPECT_TRUE(services->OpenService(&keeper));
    host.TogglePanel(PanelId::Service);
  }
};

TEST_F(SmithCounterTest, RepairsPriceOnlyAWornPieceAndAWholeOneCostsNothing) {
  Pass();
  ASSERT_EQ(panel->CurrentStage(), Stage::Root);
  Choose(2);
  ASSERT_EQ(panel->CurrentStage(), Stage::EquipmentRepair);
  const std::vector<ServicePanel::Entry> rows = panel->BuildSourceServiceEntries();
  ASSERT_EQ(rows.size(), 2u);
  // The dagger's value of 27 is charged 2 gold for ten days.
  const ServicePanel::Entry& worn = Row(rows, "worn");
  EXPECT_EQ(worn.Kind, Kind::BeginRepair);
  EXPECT_EQ(worn.Price, 2u);
  EXPECT_TRUE(worn.Label.ends_with(" - 10 DAYS")) << worn.Label;
  // The whole one is listed without a price or days, and choosing it takes no gold.
  const ServicePanel::Entry& whole = Row(rows, "whole");
  EXPECT_EQ(whole.Kind, Kind::BeginRepair);
  EXPECT_EQ(whole.Price, 0u);
  EXPECT_FALSE(whole.Label.ends_with("DAYS")) << whole.Label;
  host.Shared().SelectedInventoryRow = static_cast<std::int32_t>(&whole - rows.data());
  menu.confirm = true;
  Pass();
  EXPECT_EQ(world.messages.back(), "Your Short Blade does not need any repairing.");
  EXPECT_EQ(state->ItemRuntime.Inventory.Gold, 1000);
}

// Each deal at the smith's is told under the list and in the messages once it is done: a sale after the
// haggle's first offer is taken, and a repair once its days and price are accepted, which leaves the piece
// with the smith.
TEST_F(SmithCounterTest, EachDealIsToldOnceItIsDone) {
  const struct {
    std::int32_t Choice;
    std::string_view Item;
    std::string_view Told;
    std::size_t Carried;
  } deals[] = {{1, "whole", "You sell the item.", 1}, {2, "worn", "Your item has been left for repair.", 0}};
  for (const auto& deal : deals) {
    SCOPED_TRACE(deal.Told);
    Pass();
    Choose(deal.Choice);
    const std::vector<ServicePanel::Entry> rows = panel->BuildSourceServiceEntries();
    host.Shared().SelectedInventoryRow = static_cast<std::int32_t>(&Row(rows, deal.Item) - rows.data());
    // The row is chosen, then the offer accepted or the question answered yes.
    for (int press = 0; press < 2; ++press) {
      menu.confirm = true;
      Pass();
    }
    EXPECT_EQ(host.Shared().SelectedItemInformation, deal.Told);
    ASSERT_FALSE(world.messages.empty());
    EXPECT_EQ(world.messages.back(), deal.Told);
    EXPECT_EQ(state->ItemRuntime.Inventory.Items.size(), deal.Carried);
    world.messages.clear();
    menu.back = true;
    Pass();
  }
}

// The sell and repair lists keep a piece's condition, and the repair list its days, on a long name's row as
// on a short one's: the long name is cut instead. The rows are read off the drawn list in the sample's font.
// The detail under the list names the highlighted piece in full beside its title and leaves the condition and
// days to the row.
// The same counter kept by a mages guild's clerk, for a character who casts spells. The test items hold no
// magic items for a guild's stock, so the guild is one of low value that stocks none: the first seed of the
// character's dice that makes one.
class GuildCounterTest : public SmithCounterTest {
 protected:
  GuildCounterTest() {
    host.CloseSourcePanel();
    world.game.Rpg.ClassId = 0;
    keeper.StableInstanceId = "mage";
    keeper.SemanticRole = "MAGE_SERVICE_NPC_ANCHOR";
    keeper.ServiceFamily = Family::MagesGuild;
    keeper.ServiceProfileId = "VULDO-SERVICE-MAGES-GUILD-V01";
    const auto open = [this] {
      return services->ActiveService() != nullptr && services->ActiveService()->Family == Family::MagesGuild;
    };
    for (std::uint32_t seed = 1; seed < 200 && !open(); ++seed) {
      world.game.Rpg.RngState = seed;
      try {
        services->OpenService(&keeper);
      } catch (const Error&) {
      }
    }
    EXPECT_TRUE(open());
    host.TogglePanel(PanelId::Service);
  }
};

TEST_F(GuildCounterTest, ASpellForSaleTellsWhatACastCostsWhereItStrikesAndWhatItDoes) {
  Pass();
  Choose(0);
  Choose(2);
  ASSERT_EQ(panel->CurrentStage(), Stage::MagesGuildBuySpells);
  const std::vector<ServicePanel::Entry> rows = panel->BuildSourceServiceEntries();
  ASSERT_FALSE(rows.empty());
  const auto& spells = testing::TestRuleRegistry().Spells;
  // A cast costs less as the character rises, and the detail gives what it costs this character.
  for (const std::uint8_t level : {std::uint8_t{0}, std::uint8_t{20}}) {
    world.game.Rpg.StoredLevel = level;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const auto spell = std::find_if(spells.begin(), spells.end(), [&](const auto& known) {
        return known.OriginalId == rows[row].SpellId;
      });
      ASSERT_NE(spell, spells.end());
      SCOPED_TRACE(spell->OriginalName);
      host.Shared().SelectedInventoryRow = static_cast<std::int32_t>(row);
      const std::string detail = panel->ListDetail(host.Shared(), *services->ActiveService(), rows);
      EXPECT_THAT(detail, ::testing::StartsWith(fmt::format(
                              "Buy spells: {}\n{} spell points", spell->OriginalName,
                              VuldoGlobalRpgMathV01::CastingCost(spell->StoredPointCost, level))));
      EXPECT_THAT(detail, ::testing::HasSubstr(std::string(VuldoClassicSpellScreensV01::TargetLabel(
                              static_cast<std::uint8_t>(spell->Target)))));
      for (const VuldoSpellEffectSlotV01& slot : spell->Effects) {
        if (!slot.Active()) continue;
        EXPECT_THAT(detail,
                    ::testing::HasSubstr(testing::TestRuleRegistry().Effect(slot.EffectId).OriginalName));
      }
    }
  }
}

TEST_F(SmithCounterTest, ARowKeepsItsPiecesFiguresAndCutsALongNameThatTheDetailGivesWhole) {
  // Worn to two fifths, as the sample's pieces wear: the knife's row fits whole, the shoulder's does not.
  const std::pair<std::string, std::string> pieces[] = {{"knife", testing::WeaponItemId(0)},
                                                        {"shoulder", testing::ArmorItemId("leather", 4)}};
  for (const auto& [id, definition] : pieces)
    state->ItemRuntime.Inventory.Items.push_back({.ItemInstanceId = id,
                                                  .ItemDefinitionId = definition,
                                                  .CurrentCondition = 20,
                                                  .MaximumCondition = 50});
  const VuldoClassicBitmapFontV01& font = renderer->Compositor().Font("VULDOFNT");
  const VuldoClassicLogicalCanvasV01& canvas = renderer->Compositor().Canvas();
  // The pixels of `text`, drawn at the list's left edge on row `row`, that the canvas lacks.
  const auto misses = [&](std::string_view text, std::int32_t row) {
    std::int32_t missed = 0;
    std::int32_t x = 10;
    for (const char32_t ch : DecodeCharacters(text)) {
      for (std::int32_t y = 0; y < font.Height(); ++y)
        for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column)
          missed += font.Pixel(ch, column, y) && canvas.LogicalPixel(x + column, 56 + 10 * row + y) !=
                                                     VuldoClassicInventoryLayoutV01::SheetText;
      x += font.Advance(ch);
    }
    return missed;
  };
  const struct {
    std::int32_t Choice;
    Stage List;
    bool Days;
  } lists[] = {{1, Stage::EquipmentSell, false}, {2, Stage::EquipmentRepair, true}};
  for (const auto& list : lists) {
    SCOPED_TRACE(EnumName(list.List));
    Pass();
    Choose(list.Choice);
    ASSERT_EQ(panel->CurrentStage(), list.List);
    Pass();
    const std::vector<ServicePanel::Entry> rows = panel->BuildSourceServiceEntries();
    for (const auto& [id, definition] : pieces) {
      SCOPED_TRACE(id);
      const ServicePanel::Entry& row = Row(rows, id);
      const std::string figures = list.Days ? fmt::format(" 20/50 - {} DAYS", row.DurationDays) : " 20/50";
      const std::string drawn = VuldoClassicInventoryScreensV01::ListRowText(
          font,
          {row.Label, VuldoClassicInventoryLayoutV01::SheetText, std::to_string(row.Price), row.Figures});
      EXPECT_EQ(drawn != row.Label, id == "shoulder") << drawn;
      EXPECT_TRUE(drawn.ends_with(figures)) << drawn;
      EXPECT_EQ(misses(drawn, static_cast<std::int32_t>(&row - rows.data())), 0) << drawn;
      host.Shared().SelectedInventoryRow = static_cast<std::int32_t>(&row - rows.data());
      const std::string detail = panel->ListDetail(host.Shared(), *services->ActiveService(), rows);
      const std::string name = testing::TestItemCatalog().Require(definition).SourceName;
      EXPECT_THAT(detail, ::testing::StartsWith(
                              std::string(SourceServiceListTitle(Family::EquipmentStore, list.List)) + ": " +
                              name + "\n"))
          << drawn;
      EXPECT_THAT(detail, ::testing::Not(::testing::HasSubstr("20/50")));
      EXPECT_THAT(detail, ::testing::Not(::testing::HasSubstr("DAYS")));
    }
    menu.back = true;
    Pass();
  }
}

// A room's stay is typed into the game's text field, by the keys or on its on-screen keyboard, which comes up
// at once for a room chosen with the pointer. A stay of one or two digits, not 0, prices the room for those
// days and haggles over it; 0 or a field left drops the room.
TEST_F(InnCounterTest, TheStayIsTypedInTheTextFieldWhoseKeyboardThePointerBringsUp) {
  using Field = VuldoTextEntryV01;
  const struct {
    const char* Name;
    bool Pointer;
    std::function<void(Field&)> Give;
    // The days haggled over; 0 when the room is dropped.
    std::int32_t Days;
  } cases[] = {
      {"two digits typed and Return", false,
       [](Field& f) { f.Type('1'), f.Type('2'), f.Type('7'), f.Submit(); }, 12},
      {"a letter typed", false, [](Field& f) { f.Type('x'), f.Type('3'), f.Submit(); }, 3},
      {"0", false, [](Field& f) { f.Type('0'), f.Submit(); }, 0},
      {"nothing", false, [](Field& f) { f.Submit(); }, 0},
      {"left by Escape", false, [](Field& f) { f.Cancel(); }, 0},
      {"the keyboard's 4 and DONE", true,
       [&](Field& f) {
         ASSERT_TRUE(testing::PressOnScreenKey(f, "4"));
         ASSERT_TRUE(testing::PressOnScreenKey(f, Field::DoneKey));
       },
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Pass();
    ASSERT_EQ(panel->CurrentStage(), Stage::Root);
    Choose(1);
    ASSERT_EQ(panel->CurrentStage(), Stage::InnRooms);
    Pass();
    // The first room, the single, by a press on its row (logical 50, 58) or by the confirm.
    if (c.Pointer) {
      Press({200.0f, 232.0f});
    } else {
      menu.confirm = true;
      Pass();
    }
    ASSERT_EQ(text.Context(), VuldoTextEntryContextV01::InnDuration);
    EXPECT_EQ(&text.Keys(), &Field::KeyboardRows(true)) << "a stay of days is typed on a number pad";
    EXPECT_EQ(text.KeyboardShown(), c.Pointer);
    c.Give(text);
    Pass();
    EXPECT_FALSE(text.Active());
    EXPECT_EQ(panel->FocusState().NegotiationChoiceOpen, c.Days != 0);
    const std::vector<ServicePanel::Entry> rows = panel->BuildSourceServiceEntries();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().Label, SourceInnRoomLabel(0, static_cast<std::uint16_t>(std::max(1, c.Days))));
    // The haggle rejected, and out of the rooms to the inn's menu.
    if (c.Days != 0) {
      menu.back = true;
      Pass();
      EXPECT_EQ(host.Shared().SelectedItemInformation, "Bargaining cancelled.");
    }
    host.CloseSourcePanel();
    host.TogglePanel(PanelId::Service);
  }
}

// The inn's menu and its lists come up under a resting mouse, whose pointer would stand over a row such as
// "Sneak into a Room": it shows once the mouse moves, and each list or menu come back to starts afresh.
TEST_F(InnCounterTest, TheMenuAndItsListsKeepThePointerOffTheirRowsUntilTheMouseMoves) {
  constexpr engine::Vec2 rest{640, 430};
  const struct {
    const char* Step;
    engine::Vec2 Mouse;
    bool List;
    bool Shown;
  } steps[] = {
      {"opened", rest, false, false},
      {"still at rest", rest, false, false},
      {"moved", {641, 430}, false, true},
      {"back where it rested", rest, false, true},
      {"the drinks' list, at rest", rest, true, false},
      {"the drinks' list, moved", {600, 300}, true, true},
      {"the menu again, at rest", {600, 300}, false, false},
      {"the menu again, moved", rest, false, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Step);
    const bool in_list = panel->CurrentStage() != ServicePanel::Stage::Root;
    if (step.List && !in_list) Choose(0);
    if (!step.List && in_list) {
      menu.back = true;
      Pass();
    }
    ASSERT_EQ(panel->CurrentStage() != ServicePanel::Stage::Root, step.List);
    Pass(step.Mouse);
    EXPECT_EQ(panel->PointerShown(), step.Shown);
  }
}

// The counter offer is typed into the game's text field too: an offer that does not parse keeps the box and
// its text, Escape goes back to the offer menu on COUNTER, and a price is offered to the smith.
TEST_F(SmithCounterTest, TheCounterOfferIsTypedInTheTextField) {
  Pass();
  Choose(0);
  ASSERT_EQ(panel->CurrentStage(), Stage::EquipmentBuyKind);
  Choose(0);
  ASSERT_EQ(panel->CurrentStage(), Stage::EquipmentBuyWeapon);
  Pass();
  ASSERT_FALSE(panel->BuildSourceServiceEntries().empty());
  // COUNTER taken in the offer menu, `step` rows below the highlight.
  const auto counter = [&](std::int32_t step) {
    ASSERT_TRUE(panel->FocusState().NegotiationChoiceOpen);
    menu.vertical = step;
    Pass();
    menu.confirm = true;
    Pass();
    ASSERT_EQ(text.Context(), VuldoTextEntryContextV01::CounterOffer);
    EXPECT_EQ(&text.Keys(), &VuldoTextEntryV01::KeyboardRows(true)) << "a price is typed on a number pad";
  };
  menu.confirm = true;
  Pass();
  // The menu opens on ACCEPT.
  ASSERT_NO_FATAL_FAILURE(counter(1));
  for (const char c : std::string_view("65536")) text.Type(static_cast<unsigned char>(c));
  text.Submit();
  Pass();
  EXPECT_EQ(host.Shared().SelectedItemInformation, "Enter an offer from 0 to 65535.");
  EXPECT_EQ(text.Context(), VuldoTextEntryContextV01::CounterOffer);
  EXPECT_EQ(text.Text(), "65536");
  text.Cancel();
  Pass();
  ASSERT_NO_FATAL_FAILURE(counter(0));
  EXPECT_EQ(text.Text(), "");
  // A lone 0 gives way to the next digit: the smith is offered 5 gold, and answers.
  for (const char c : std::string_view("05")) text.Type(static_cast<unsigned char>(c));
  EXPECT_EQ(text.Text(), "5");
  text.Submit();
  Pass();
  EXPECT_FALSE(text.Active());
  EXPECT_NE(host.Shared().SelectedItemInformation, "Enter an offer from 0 to 65535.");
}

TEST(ServicePanelTest, ListsAreTitledByStageAndMenusByTheVenue) {
  EXPECT_EQ(SourceServiceListTitle(Family::EquipmentStore, Stage::EquipmentBuyWeapon), "Buy weapons");
  EXPECT_EQ(SourceServiceListTitle(Family::MagesGuild, Stage::MagesGuildSteal), "Steal magic items");
  EXPECT_EQ(SourceServiceListTitle(Family::Inn, Stage::InnRooms), "Rooms");
  EXPECT_EQ(SourceServiceListTitle(Family::Temple, Stage::LegacyAll), "Temple services");
  EXPECT_EQ(SourceServiceListTitle(Family::Inn, Stage::InnRumors), "Inn services");
  EXPECT_EQ(SourceServiceListTitle(Family::NonCommercial, Stage::Root), "Services");
}

TEST(ServicePanelTest, GoingBackLeavesListsForTheirMenuAndMenusForTheRoot) {
  struct Case {
    Stage from;
    std::optional<Stage> to;
  };
  const Case cases[] = {
      {Stage::LegacyAll, std::nullopt},
      {Stage::Root, std::nullopt},
      {Stage::EquipmentBuyWeapon, Stage::EquipmentBuyKind},
      {Stage::EquipmentBuyArmor, Stage::EquipmentBuyKind},
      {Stage::MagesGuildBuySpells, Stage::MagesGuildBuyKind},
      {Stage::EquipmentBuyKind, Stage::Root},
      {Stage::EquipmentSteal, Stage::Root},
      {Stage::InnSneak, Stage::Root},
      {Stage::InnRumors, Stage::Root},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceServiceBackStage(c.from), c.to) << EnumName(c.from);
}

TEST(ServicePanelTest, RoomLabelsCountTheirDays) {
  EXPECT_EQ(SourceInnRoomLabel(0, 1), "Single - 1 DAY");
  EXPECT_EQ(SourceInnRoomLabel(4, 12), "Emperor's Suite - 12 DAYS");
}

}  // namespace
}  // namespace vuldo
