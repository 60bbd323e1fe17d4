#include "shell/panels/spellbook_modal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/base64.h"
#include "base/text/strings.h"
#include "classic_ui/bitmap_font.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/renderer.h"
#include "newgame/game_state.h"
#include "panel_fakes.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "shell/items/item_actions.h"
#include "shell/panels/inventory_panel.h"
#include "spell_world.h"
#include "support/release/sample_release.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace spellmaker = VuldoSpellmakerRuntimeV01;

// A created spell of the test rules with `effects` of its effects in use.
std::string CreatedSpellRecord(std::string name, std::int32_t effects) {
  const auto& registry = testing::TestRuleRegistry();
  VuldoCustomSpellSpecificationV01 specification;
  specification.Name = std::move(name);
  specification.Element = VuldoSpellElementV01::None;
  const std::uint8_t ids[] = {12, 0, 1};
  for (std::int32_t i = 0; i < effects; ++i)
    specification.Effects.push_back(spellmaker::CreateDefaultEffectSlot(registry, i, ids[i], i == 0 ? 1 : 0));
  const auto canonical = spellmaker::CreateCanonicalCustomSpell(registry, 0, specification);
  return ToBase64(spellmaker::SerializeCustomSpell(registry, canonical));
}

class SpellbookModalTest : public ::testing::Test {
 protected:
  SpellbookModalTest() : host(host_world) {
    resources =
        std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
    resources->Load();
    renderer = std::make_unique<VuldoClassicGameStartRendererV01>(resources);
    modal = std::make_unique<SpellbookModal>(
        world, menu,
        SpellbookModalHooks{.ReadySpell = [this](std::uint8_t id) { readied.push_back(id); },
                            .PutAwaySpell = [this] { ++put_away; }});
    VuldoGlobalRpgStateV01& rpg = world.game.Rpg;
    rpg.ClassId = 0;
    rpg.Spellbook = {3};
    rpg.CustomSpellRecordsBase64 = {CreatedSpellRecord("Lantern Ward", 1), CreatedSpellRecord("Triple", 3)};
  }
  // One interface call carrying `event`, or a repaint without one.
  bool Draw(VuldoClassicEventV01* event = nullptr) {
    VuldoClassicPassV01 pass{.Event = event};
    PanelDrawContext context{renderer.get(), pass, host};
    return modal->DrawSourceSpellbookModal(context);
  }
  bool Step() {
    VuldoClassicEventV01 event;
    event.Kind = VuldoClassicEventKindV01::KeyDown;
    return Draw(&event);
  }

  testing::ActivatedSample sample;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer;
  testing::FakeSpellWorld world;
  testing::FakePanelWorld host_world;
  PanelHost host;
  testing::FakeMenu menu;
  std::unique_ptr<SpellbookModal> modal;
  std::vector<std::uint8_t> readied;
  std::int32_t put_away = 0;
};

TEST_F(SpellbookModalTest, TheSheetPagesBrowsesWrappingAndReadies) {
  EXPECT_FALSE(Step());
  modal->OpenSourceSpellEffectSheet(0x81, host.Shared());
  // Known spells: the spellbook's 3, then the created 0x80 and 0x81.
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 2);
  EXPECT_TRUE(Draw());
  // Three effects: four pages that wrap both ways.
  menu.horizontal = -1;
  EXPECT_TRUE(Step());
  EXPECT_EQ(modal->InspectedSpellPage(), 3);
  menu.horizontal = 1;
  Step();
  EXPECT_EQ(modal->InspectedSpellPage(), 0);
  // Browsing past the last spell wraps to the first, on its first page.
  menu.vertical = 1;
  Step();
  EXPECT_EQ(modal->InspectedSpellId(), std::optional<std::uint8_t>(3));
  menu.vertical = -1;
  Step();
  menu.vertical = -1;
  Step();
  // One effect: one page, and horizontal steps do nothing.
  EXPECT_EQ(modal->InspectedSpellId(), std::optional<std::uint8_t>(0x80));
  menu.horizontal = 1;
  Step();
  EXPECT_EQ(modal->InspectedSpellPage(), 0);
  // Confirm closes the sheet and readies the spell, says so and closes the spellbook for the cast.
  host.TogglePanel(PanelId::Spellbook);
  menu.confirm = true;
  Step();
  EXPECT_FALSE(modal->InspectedSpellId());
  EXPECT_EQ(readied, std::vector<std::uint8_t>{0x80});
  EXPECT_EQ(world.messages, std::vector<std::string>{"Lantern Ward ready."});
  EXPECT_FALSE(host.AnyOpen());
  // A spell no longer known readies nothing and leaves the spellbook open.
  host.TogglePanel(PanelId::Spellbook);
  modal->ReadyChosenSpell(0x85, host);
  EXPECT_EQ(readied.size(), 1u);
  EXPECT_EQ(world.messages.size(), 1u);
  EXPECT_TRUE(host.IsOpen(PanelId::Spellbook));
  EXPECT_THROW(modal->OpenSourceSpellEffectSheet(0x85, host.Shared()), Error);
}

TEST_F(SpellbookModalTest, TheListsHintSaysHowToReadyASpellWithinItsBox) {
  // The detail box under the list draws three lines of 150 pixels and cuts what runs over.
  const VuldoClassicBitmapFontV01& font = renderer->Compositor().Font("VULDOFNT");
  const std::vector<std::string_view> lines = Split(InventoryPanel::DefaultDetail(PanelId::Spellbook), '\n');
  ASSERT_LE(lines.size(), 3u);
  for (const std::string_view line : lines) EXPECT_LE(font.Measure(line), 150) << line;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
    return line.starts_with("Return") && line.ends_with("ready it");
  }));
}

TEST_F(SpellbookModalTest, DeletingTheReadiedSpellReturnsTheHandToTheWeapon) {
  VuldoNewGameStateV01& game = world.game;
  game.SelectedSpellId = 0x80;
  game.Universal.FirstPerson.SelectedSpellId = 0x80;
  game.Universal.FirstPerson.Action = VuldoFirstPersonActionV01::SpellReady;
  // A spell of the rules is never offered for deletion.
  modal->BeginSourceSpellDeletion(3, false);
  EXPECT_FALSE(modal->PendingSpellDeleteId());

  modal->OpenSourceSpellEffectSheet(0x80, host.Shared());
  VuldoClassicEventV01 del;
  del.Kind = VuldoClassicEventKindV01::KeyDown;
  del.Key = VuldoClassicKeyV01::Delete;
  EXPECT_TRUE(Draw(&del));
  EXPECT_TRUE(del.Used);
  ASSERT_EQ(modal->PendingSpellDeleteId(), std::optional<std::uint8_t>(0x80));
  EXPECT_FALSE(modal->SpellDeleteAccepted());
  EXPECT_TRUE(Draw());
  // No returns to the sheet, and nothing is deleted.
  menu.back = true;
  Step();
  EXPECT_EQ(modal->InspectedSpellId(), std::optional<std::uint8_t>(0x80));
  EXPECT_EQ(spellmaker::KnownSpells(*world.Registry(), game.Rpg).size(), 3u);
  // Yes deletes, forgets the readied spell in both places and closes the sheet.
  modal->BeginSourceSpellDeletion(0x80, false);
  menu.vertical = 1;
  Step();
  EXPECT_TRUE(modal->SpellDeleteAccepted());
  host.Shared().SelectedInventoryRow = 2;
  menu.confirm = true;
  Step();
  EXPECT_FALSE(modal->PendingSpellDeleteId());
  EXPECT_FALSE(modal->InspectedSpellId());
  EXPECT_EQ(spellmaker::KnownSpells(*world.Registry(), game.Rpg).size(), 2u);
  EXPECT_FALSE(game.SelectedSpellId);
  EXPECT_FALSE(game.Universal.FirstPerson.SelectedSpellId);
  EXPECT_EQ(game.Universal.FirstPerson.Action, VuldoFirstPersonActionV01::Ready);
  EXPECT_EQ(put_away, 1);
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 1);
}

TEST_F(SpellbookModalTest, ARecordChangedBeforeTheAnswerIsNotDeleted) {
  modal->BeginSourceSpellDeletion(0x81, false);
  world.game.Rpg.CustomSpellRecordsBase64[1] = CreatedSpellRecord("Other", 2);
  modal->ConfirmSourceSpellDeletion(true, host.Shared());
  EXPECT_EQ(spellmaker::KnownSpells(*world.Registry(), world.game.Rpg).size(), 3u);
  EXPECT_FALSE(modal->PendingSpellDeleteId());
}

TEST_F(SpellbookModalTest, TheReplacementChooserBuysIntoTheChosenPlaceOnlyOnYes) {
  std::vector<std::optional<std::uint8_t>> purchases;
  modal->SetCommitPurchase([&] { purchases.push_back(modal->AcceptedReplacementId()); });
  modal->BeginSpellReplacement();
  EXPECT_TRUE(Draw());
  menu.vertical = 1;
  Step();
  EXPECT_EQ(modal->SelectedSpellReplacement(), 1);
  menu.confirm = true;
  Step();
  ASSERT_EQ(modal->PendingSpellDeleteId(), std::optional<std::uint8_t>(0x81));
  EXPECT_TRUE(modal->ChoosingSpellReplacement());
  // No buys nothing and closes both.
  menu.back = true;
  Step();
  EXPECT_FALSE(modal->ChoosingSpellReplacement());
  EXPECT_TRUE(purchases.empty());
  // Yes buys in place of the chosen spell; nothing is deleted directly.
  modal->BeginSpellReplacement();
  menu.confirm = true;
  Step();
  modal->ConfirmSourceSpellDeletion(true, host.Shared());
  EXPECT_EQ(purchases, (std::vector<std::optional<std::uint8_t>>{0x80}));
  EXPECT_FALSE(modal->AcceptedReplacementId());
  EXPECT_FALSE(modal->ChoosingSpellReplacement());
  EXPECT_EQ(spellmaker::KnownSpells(*world.Registry(), world.game.Rpg).size(), 3u);
}

TEST_F(SpellbookModalTest, TheBookOpensOnTheReadiedSpellAndEscapeLeavesOnlyTheSheet) {
  ItemActions actions{world, host.Shared()};
  const auto book =
      std::make_shared<InventoryPanel>(world, actions, menu, InventoryPanelHooks{.Modal = modal.get()});
  for (const std::string_view id : {PanelId::Inventory, PanelId::Spellbook})
    host.Register(std::string(id), book);
  std::int64_t frame = 0;
  const auto pass = [&] {
    ++frame;
    host.BeginFrame(frame, static_cast<double>(frame));
    VuldoClassicEventV01 event{.Kind = VuldoClassicEventKindV01::Repaint};
    VuldoClassicPassV01 repaint{.Event = &event, .Frame = frame};
    PanelDrawContext context{renderer.get(), repaint, host};
    host.DrawPanel(context);
  };

  // Known spells: the spellbook's 3, then the created 0x80 and 0x81. The book opens on the readied one,
  // whether from play or from the inventory's Spells button; without one, or with one no longer known, on the
  // first.
  const struct {
    std::optional<std::uint8_t> Readied;
    std::int32_t Row;
  } cases[] = {{std::nullopt, 0}, {3, 0}, {0x81, 2}, {0x80, 1}, {0x85, 0}};
  for (const auto& c : cases) {
    for (const bool from_inventory : {false, true}) {
      world.game.SelectedSpellId = c.Readied;
      if (from_inventory) {
        host.TogglePanel(PanelId::Inventory);
        pass();
        host.SwitchSourcePanel(PanelId::Spellbook);
      } else {
        host.TogglePanel(PanelId::Spellbook);
      }
      pass();
      EXPECT_EQ(host.Shared().SelectedInventoryRow, c.Row)
          << (c.Readied ? int{*c.Readied} : -1) << (from_inventory ? " from the inventory" : "");
      host.CloseSourcePanel();
    }
  }
  // Only the opening goes to it: a row chosen afterwards stays chosen.
  world.game.SelectedSpellId = 0x81;
  host.TogglePanel(PanelId::Spellbook);
  pass();
  host.Shared().SelectedInventoryRow = 1;
  pass();
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 1);

  // Escape on a spell's sheet closes the sheet, and on the deletion question answers no; the book stays open
  // under both, and the next Escape closes it.
  modal->OpenSourceSpellEffectSheet(0x80, host.Shared());
  EXPECT_FALSE(host.HandleGameplayEscape(true, frame + 1));
  menu.back = true;
  pass();
  EXPECT_FALSE(modal->InspectedSpellId());
  EXPECT_TRUE(host.IsOpen(PanelId::Spellbook));
  modal->BeginSourceSpellDeletion(0x80, false);
  EXPECT_FALSE(host.HandleGameplayEscape(true, frame + 1));
  menu.back = true;
  pass();
  EXPECT_FALSE(modal->PendingSpellDeleteId());
  EXPECT_EQ(spellmaker::KnownSpells(*world.Registry(), world.game.Rpg).size(), 3u);
  EXPECT_TRUE(host.IsOpen(PanelId::Spellbook));
  EXPECT_TRUE(host.HandleGameplayEscape(true, frame + 1));
  EXPECT_FALSE(host.AnyOpen());
}

TEST(SpellbookModal, TheChooserShowsSevenRowsAroundTheSelection) {
  EXPECT_EQ(SpellbookModal::ChooserFirstVisible(0, 9), 0);
  EXPECT_EQ(SpellbookModal::ChooserFirstVisible(3, 9), 0);
  EXPECT_EQ(SpellbookModal::ChooserFirstVisible(4, 9), 1);
  EXPECT_EQ(SpellbookModal::ChooserFirstVisible(5, 9), 2);
  EXPECT_EQ(SpellbookModal::ChooserFirstVisible(8, 9), 2);
  EXPECT_EQ(SpellbookModal::ChooserFirstVisible(4, 3), 0);
  EXPECT_EQ(SpellbookModal::SheetPageCount(0), 1);
  EXPECT_EQ(SpellbookModal::SheetPageCount(1), 1);
  EXPECT_EQ(SpellbookModal::SheetPageCount(2), 3);
}

}  // namespace
}  // namespace vuldo
