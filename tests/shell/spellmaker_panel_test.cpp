// The spellmaker at a mages guild, driven through the panel host and its menu input and keys: naming,
// editing effects, buying, the refusals, a full spellbook, and the editor's rules.
#include "shell/panels/spellmaker_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/text/base64.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/spell_screens.h"
#include "content/ondemand/direct_request.h"
#include "fmt/format.h"
#include "frontend/text/text_entry.h"
#include "gameplay/trade/services.h"
#include "newgame/game_state.h"
#include "newgame/universal_state.h"
#include "panel_fakes.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellbook_texts.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "shell/items/item_actions.h"
#include "shell/panels/spellbook_modal.h"
#include "shell/panels/spellmaker_authority.h"
#include "spell_world.h"
#include "support/release/sample_release.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

namespace spellmaker = VuldoSpellmakerRuntimeV01;
namespace Rows = VuldoSpellmakerRowsV01;
using Kind = VuldoSpellmakerRowKindV01;
using Key = VuldoClassicKeyV01;

const VuldoGlobalRpgRegistryV01& Registry() { return testing::TestRuleRegistry(); }

// A panel that stands for the service panel the spellmaker leaves to.
struct NoPanel final : IPanel {
  void Draw(PanelDrawContext&) override {}
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
};

class SpellmakerPanelTest : public ::testing::Test {
 protected:
  SpellmakerPanelTest() : host(host_world) {
    VuldoGlobalRpgStateV01& rpg = world.game.Rpg;
    for (const auto& name : Registry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.ClassId = 0;
    rpg.Gold = 3000;
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->RestCamp.WorldMinutes = 100000;
    session.State->ItemRuntime.GameSessionGenerationId = 7;
    session.State->ItemRuntime.Inventory.Gold = 3000;
    session.Rpg = &rpg;
    session.Registry = &Registry();
    session.Engines = &engines;
    session.ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &testing::TestItemCatalog());
    map.emplace();
    map->MapId = "MAP-1";
    map->LevelId = "MAP-1:L000";
    services = std::make_unique<Services>(session, map, Services::Hooks{});
    keeper.StableInstanceId = "mage";
    keeper.Kind = VuldoPopulationInteractionKind::ServiceNpc;
    keeper.RuntimeAction = "SERVICE_INTERACTION_FOUNDATION_V01";
    keeper.SemanticRole = "MAGE_SERVICE_NPC_ANCHOR";
    keeper.ServiceFamily = VuldoServiceFamilyV01::MagesGuild;
    keeper.ServiceProfileId = "VULDO-SERVICE-MAGES-GUILD-V01";
    // The test items hold no magic items for a guild's stock, so the guild is one of low value that
    // stocks none: the first seed of the character's dice that makes one.
    for (std::uint32_t seed = 1; seed < 200 && services->ActiveService() == nullptr; ++seed) {
      rpg.RngState = seed;
      try {
        services->OpenService(&keeper);
      } catch (const Error&) {
      }
    }
    EXPECT_NE(services->ActiveService(), nullptr);

    resources =
        std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
    resources->Load();
    renderer = std::make_unique<VuldoClassicGameStartRendererV01>(resources);
    modal = std::make_unique<SpellbookModal>(world, menu, SpellbookModalHooks{});
    panel = std::make_shared<SpellmakerPanel>(
        world, menu,
        SpellmakerPanelHooks{.OpenServices = [this] { return guild_open ? services.get() : nullptr; },
                             .Modal = modal.get()});
    host.Register(std::string(PanelId::Spellmaker), panel);
    host.Register(std::string(PanelId::Service), std::make_shared<NoPanel>());
    host.TogglePanel(PanelId::Service);
  }

  // One interface call in a new frame, carrying `event` or a repaint.
  void Pass(VuldoClassicEventV01 event = {.Kind = VuldoClassicEventKindV01::Repaint}) {
    ++frame;
    host.BeginFrame(frame, static_cast<double>(frame));
    VuldoClassicPassV01 pass{.Event = &event, .Frame = frame};
    PanelDrawContext context{renderer.get(), pass, host};
    host.DrawPanel(context);
  }
  void Press(Key key) {
    // Escape reaches the panel only when the gameplay Escape leaves it alone.
    if (key == Key::Escape && host.HandleGameplayEscape(true, frame + 1)) return;
    if (key == Key::Escape) menu.back = true;
    if (key == Key::Return) menu.confirm = true;
    Pass({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = key});
  }
  // One pass with a left press at a point of the classic frame, on a 1280 x 800 screen.
  void PressAt(VuldoClassicPointV01 at) {
    ++frame;
    host.BeginFrame(frame, static_cast<double>(frame));
    const VuldoClassicViewportV01 viewport(1280, 800);
    const VuldoViewportRectangleV01 client =
        viewport.LogicalRect(static_cast<float>(at.X) + 0.5f, static_cast<float>(at.Y) + 0.5f, 0.0f, 0.0f);
    engine::InterfaceEvent event{.Kind = engine::InterfaceEventKind::MouseDown,
                                 .Pointer = {client.X, client.Y}};
    renderer->Presenter().BeginCall(&event, frame, 0.0, 0.0, event.Pointer, 1280, 800);
    VuldoClassicInputOwnershipV01 ownership;
    ownership.ObservePointer(false);
    PanelDrawContext context{renderer.get(), renderer->Input().Pass(), host, &ownership};
    host.DrawPanel(context);
    renderer->Presenter().EndCall();
  }
  void Type(std::string_view text) {
    for (const char c : text)
      Pass({.Kind = VuldoClassicEventKindV01::KeyDown, .Character = static_cast<char32_t>(c)});
  }
  void Confirm() {
    menu.confirm = true;
    Pass();
  }
  void Step(std::int32_t vertical, std::int32_t horizontal = 0) {
    menu.vertical = vertical;
    menu.horizontal = horizontal;
    Pass();
  }
  // The spellmaker opened from the guild's menu.
  void Open() {
    ASSERT_TRUE(panel->BeginSourceSpellmaker(host));
    ASSERT_TRUE(host.IsOpen(PanelId::Spellmaker));
    Pass();
  }
  std::vector<VuldoSpellDefinitionV01> Known() { return spellmaker::KnownSpells(Registry(), world.game.Rpg); }

  testing::ActivatedSample sample;
  testing::FakeSpellWorld world;
  Session session;
  std::optional<BoundMap> map;
  VuldoUniversalEngineStateV01 engines;
  std::unique_ptr<Services> services;
  VuldoPopulationInteractionRuntime keeper;
  bool guild_open = true;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer;
  testing::FakePanelWorld host_world;
  PanelHost host;
  testing::FakeMenu menu;
  std::unique_ptr<SpellbookModal> modal;
  std::shared_ptr<SpellmakerPanel> panel;
  std::int64_t frame = 0;
};

TEST_F(SpellmakerPanelTest, ANamedAndEditedSpellIsBoughtForItsPriceIntoTheSpellbook) {
  Open();
  EXPECT_EQ(panel->Status(), SpellmakerPanel::OpeningStatus);
  // Control 0 types the name; Escape leaves only the field, keeping what was typed.
  Confirm();
  ASSERT_TRUE(panel->NameEntryActive());
  EXPECT_TRUE(panel->OwnsEscape());
  Type(" Frost");
  Press(Key::Escape);
  EXPECT_TRUE(host.IsOpen(PanelId::Spellmaker));
  EXPECT_FALSE(panel->NameEntryActive());
  EXPECT_EQ(panel->Status(), "NAME ENTRY CANCELLED");
  Confirm();
  Press(Key::Backspace);
  Type("t Ward ");
  Press(Key::Return);
  EXPECT_FALSE(panel->NameEntryActive());
  EXPECT_EQ(panel->Draft()->Name, "Frost Ward");
  EXPECT_EQ(panel->Status(), "NAME ACCEPTED");

  // Control 3 opens the editor on "ADD EFFECT"; Escape closes only the editor. Without effects its price
  // line reads nothing owed yet, not the refusal that buying would give.
  Step(3);
  Confirm();
  ASSERT_TRUE(panel->EditorOpen());
  EXPECT_EQ(panel->SpellmakerPreviewDetail(*panel->Draft()), "Price: 0   Spell points: 0   Gold: 3000");
  Confirm();
  ASSERT_EQ(panel->Draft()->Effects.size(), 1u);
  EXPECT_EQ(panel->Draft()->Effects[0].EffectId, 0);
  EXPECT_EQ(panel->Status(), SpellmakerPanel::UpdatedStatus);
  // The effect row steps to the next effect, which needs an element: None turns to Magic at once.
  Step(0, 1);
  EXPECT_EQ(panel->Draft()->Effects[0].EffectId, 1);
  EXPECT_EQ(panel->Draft()->Element, VuldoSpellElementV01::Magic);
  Press(Key::Escape);
  EXPECT_FALSE(panel->EditorOpen());
  EXPECT_TRUE(host.IsOpen(PanelId::Spellmaker));

  // The guild's quote of the canonical spell is what buying takes.
  const VuldoCustomSpellSpecificationV01 canonical = panel->SpellmakerPreviewSpecification(*panel->Draft());
  const std::uint32_t price =
      services->QuoteMagesGuildCustomSpell(services->SerializeMagesGuildCustomSpell(canonical));
  ASSERT_GT(price, 0u);
  EXPECT_EQ(panel->SpellmakerPreviewDetail(*panel->Draft()),
            "Price: " + std::to_string(price) + "   Spell points: " +
                std::to_string(VuldoGlobalRpgMathV01::CastingCost(canonical.StoredPointCost, 0)) +
                "   Gold: 3000");
  const std::size_t known = Known().size();
  Step(2);
  EXPECT_EQ(panel->SelectedControl(), 5);
  Confirm();
  EXPECT_EQ(world.game.Rpg.Gold, 3000 - price);
  ASSERT_EQ(Known().size(), known + 1);
  EXPECT_EQ(Known().back().OriginalName, "Frost Ward");
  EXPECT_EQ(world.messages, std::vector<std::string>{std::string(SpellmakerPanel::InscribedStatus)});
  // A new blank spell follows.
  EXPECT_EQ(panel->Draft(), VuldoSourceSpellmakerAuthorityV01::CreateBlankDraft());
  EXPECT_EQ(panel->Status(), SpellmakerPanel::InscribedStatus);
  // The exit control goes back to the guild's menu, and so does Escape.
  Step(6);
  Confirm();
  EXPECT_TRUE(host.IsOpen(PanelId::Service));
  EXPECT_FALSE(panel->Draft());
  Open();
  Press(Key::Escape);
  EXPECT_TRUE(host.IsOpen(PanelId::Service));
  EXPECT_FALSE(panel->Draft());
}

TEST_F(SpellmakerPanelTest, TheAttributeChosenForARestoreIsTheOneTheBoughtSpellRestores) {
  Open();
  Confirm();
  Type("Keen Mind");
  Press(Key::Return);
  panel->ApplySpellmakerRow({"", Kind::AddEffect}, 1);
  ASSERT_EQ(panel->Draft()->Effects.size(), 1u);
  for (int i = 0; i < 25 && panel->Draft()->Effects[0].EffectId != 12; ++i)
    panel->ApplySpellmakerRow({"", Kind::Effect, 0}, 1);
  for (int i = 0; i < 6 && panel->Draft()->Effects[0].Subtype != 3; ++i)
    panel->ApplySpellmakerRow({"", Kind::Subtype, 0}, 1);
  ASSERT_EQ(panel->Draft()->Effects[0].EffectId, 12);
  ASSERT_EQ(panel->Draft()->Effects[0].Subtype, 3);
  panel->ApplySpellmakerRow({"", Kind::Subject, 0}, 1);
  panel->ApplySpellmakerRow({"", Kind::Subject, 0}, 1);
  EXPECT_EQ(panel->Status(), SpellmakerPanel::UpdatedStatus);
  panel->CommitSourceSpellmaker();
  ASSERT_EQ(Known().back().OriginalName, "Keen Mind") << panel->Status();
  EXPECT_EQ(Known().back().Effects[0].AuxiliarySelector, 2);
}

TEST_F(SpellmakerPanelTest, WithTheGamesTextFieldTheNameIsTypedThroughIt) {
  VuldoTextEntryV01 field;
  panel = std::make_shared<SpellmakerPanel>(
      world, menu,
      SpellmakerPanelHooks{.OpenServices = [this] { return services.get(); }, .TextEntry = &field});
  host.Register(std::string(PanelId::Spellmaker), panel);
  Open();
  Confirm();
  ASSERT_EQ(field.Context(), VuldoTextEntryContextV01::SpellName);
  EXPECT_EQ(panel->TextField(), &field);
  for (const char c : std::string(40, 'x')) field.Type(static_cast<unsigned char>(c));
  // The field's keys reach the panel's draft, and the key events of the pass do not type twice.
  Type("abc");
  EXPECT_EQ(panel->Draft()->Name, std::string(31, 'x'));
  // Escape leaves the field with what was typed, and the spellmaker stays.
  field.Backspace();
  field.Cancel();
  EXPECT_FALSE(panel->NameEntryActive());
  EXPECT_EQ(panel->Draft()->Name, std::string(30, 'x'));
  EXPECT_EQ(panel->Status(), "NAME ENTRY CANCELLED");
  // A blank name is refused and the field stays open; a name is trimmed.
  Confirm();
  while (field.Backspace()) {
  }
  field.Type(' ');
  field.Submit();
  EXPECT_TRUE(field.Active());
  EXPECT_EQ(panel->Status(), "You must name this spell!\r");
  for (const char c : std::string("Ice ")) field.Type(static_cast<unsigned char>(c));
  field.Submit();
  EXPECT_FALSE(panel->NameEntryActive());
  EXPECT_EQ(panel->Draft()->Name, "Ice");
  // Closing the panel while the name is typed closes the field.
  Confirm();
  host.CloseSourcePanel();
  EXPECT_FALSE(field.Active());
}

// The pointer has no keys: the name chosen with it is typed on the on-screen keyboard at once, and a press
// on the spellmaker brings the keyboard up for a name begun by the keys.
TEST_F(SpellmakerPanelTest, TheNameChosenWithThePointerIsTypedOnTheKeyboard) {
  VuldoTextEntryV01 field;
  panel = std::make_shared<SpellmakerPanel>(
      world, menu,
      SpellmakerPanelHooks{.OpenServices = [this] { return services.get(); }, .TextEntry = &field});
  host.Register(std::string(PanelId::Spellmaker), panel);
  Open();
  const VuldoNativeRectV01 name = VuldoClassicSpellScreensV01::SpellmakerControlRectangle(0);
  PressAt({name.X + name.Width / 2, name.Y + name.Height / 2});
  ASSERT_EQ(field.Context(), VuldoTextEntryContextV01::SpellName);
  EXPECT_TRUE(field.KeyboardShown());
  field.Cancel();
  Pass();
  Confirm();
  ASSERT_EQ(field.Context(), VuldoTextEntryContextV01::SpellName);
  EXPECT_FALSE(field.KeyboardShown());
  PressAt({160, 100});
  EXPECT_TRUE(field.KeyboardShown());
}

TEST_F(SpellmakerPanelTest, BuyingNamesTheFirstThingMissingAndLeavesTheDraft) {
  Open();
  // The name comes first, then an effect, then the gold.
  Step(5);
  Confirm();
  EXPECT_EQ(panel->Status(), "You must name this spell!\r");
  Step(-5);
  Confirm();
  Type("Spark");
  Press(Key::Return);
  Step(5);
  Confirm();
  EXPECT_EQ(panel->Status(), "You must choose an effect first!\r");
  world.game.Rpg.Gold = 1;
  session.State->ItemRuntime.Inventory.Gold = 1;
  panel->ActivateSpellmakerControl(host, 3, 1);
  Confirm();
  Press(Key::Escape);
  EXPECT_EQ(panel->SelectedControl(), 5);
  Confirm();
  EXPECT_EQ(panel->Status(), "You do not have enough money\rto purchase this spell\r");
  EXPECT_EQ(world.game.Rpg.Gold, 1u);
  EXPECT_EQ(panel->Draft()->Name, "Spark");
  EXPECT_EQ(panel->Draft()->Effects.size(), 1u);
  EXPECT_EQ(world.messages.size(), 3u);
}

TEST_F(SpellmakerPanelTest, NamesHoldThirtyOneCharactersAndABlankNameIsRefused) {
  Open();
  Confirm();
  Press(Key::Backspace);
  EXPECT_EQ(panel->Draft()->Name, "");
  Press(Key::Return);
  EXPECT_TRUE(panel->NameEntryActive());
  EXPECT_EQ(panel->Status(), "You must name this spell!\r");
  Type(std::string(40, 'a'));
  EXPECT_EQ(panel->Draft()->Name, std::string(31, 'a'));
}

TEST_F(SpellmakerPanelTest, NewSpellAsksFirstAndYesDiscardsTheDraft) {
  Open();
  panel->ActivateSpellmakerControl(host, 3, 1);
  Confirm();
  Press(Key::Escape);
  Step(4);
  Confirm();
  ASSERT_TRUE(panel->ResetRequested());
  EXPECT_TRUE(panel->OwnsEscape());
  // No keeps the draft; Yes starts a blank one.
  Confirm();
  EXPECT_FALSE(panel->ResetRequested());
  EXPECT_EQ(panel->Draft()->Effects.size(), 1u);
  Confirm();
  Step(1);
  Confirm();
  EXPECT_TRUE(panel->Draft()->Effects.empty());
  EXPECT_EQ(panel->Status(), "Choose Effects to add an effect.");
}

TEST_F(SpellmakerPanelTest, AFullSpellbookAsksWhichCreatedSpellToReplace) {
  VuldoCustomSpellSpecificationV01 old;
  old.Name = "Old";
  old.Element = VuldoSpellElementV01::None;
  old.Effects.push_back(spellmaker::CreateDefaultEffectSlot(Registry(), 0, 0, 0));
  const std::string record = ToBase64(spellmaker::SerializeCustomSpell(
      Registry(), spellmaker::CreateCanonicalCustomSpell(Registry(), 0, old)));
  world.game.Rpg.CustomSpellRecordsBase64.assign(32, record);
  Open();
  Confirm();
  Type("New");
  Press(Key::Return);
  panel->ActivateSpellmakerControl(host, 3, 1);
  Confirm();
  Press(Key::Escape);
  panel->CommitSourceSpellmaker();
  ASSERT_TRUE(modal->ChoosingSpellReplacement());
  EXPECT_EQ(world.game.Rpg.Gold, 3000u);
  // Cancelling buys nothing.
  Press(Key::Escape);
  EXPECT_FALSE(modal->ChoosingSpellReplacement());
  EXPECT_TRUE(host.IsOpen(PanelId::Spellmaker));
  EXPECT_EQ(world.game.Rpg.Gold, 3000u);
  // The second created spell, confirmed, is replaced by the new one.
  panel->CommitSourceSpellmaker();
  Step(1);
  Confirm();
  ASSERT_EQ(modal->PendingSpellDeleteId(), std::optional<std::uint8_t>(0x81));
  Step(1);
  Confirm();
  EXPECT_LT(world.game.Rpg.Gold, 3000u);
  EXPECT_EQ(spellmaker::ResolveKnownSpell(Registry(), world.game.Rpg, 0x81).OriginalName, "New");
  EXPECT_EQ(panel->Status(), SpellmakerPanel::InscribedStatus);
}

TEST_F(SpellmakerPanelTest, OnlyASpellCapableClassAtAMagesGuildMayOpenIt) {
  world.game.Rpg.ClassId = 16;
  EXPECT_FALSE(panel->BeginSourceSpellmaker(host));
  EXPECT_EQ(host.Shared().SelectedItemInformation, "Your class cannot create spells.");
  guild_open = false;
  EXPECT_FALSE(panel->BeginSourceSpellmaker(host));
  EXPECT_EQ(host.Shared().SelectedItemInformation, "Visit a Mages Guild to create a spell.");
  EXPECT_TRUE(host.IsOpen(PanelId::Service));
  // A guild that closes under the open panel sends it back to the service panel.
  guild_open = true;
  world.game.Rpg.ClassId = 0;
  Open();
  guild_open = false;
  Pass();
  EXPECT_TRUE(host.IsOpen(PanelId::Service));
  EXPECT_FALSE(panel->Draft());
}

// The editor's rules over drafts of the test rules, where every effect may join every other.
VuldoCustomSpellSpecificationV01 Draft(std::initializer_list<std::pair<int, int>> effects) {
  VuldoCustomSpellSpecificationV01 draft = VuldoSourceSpellmakerAuthorityV01::CreateBlankDraft();
  for (const auto& [effect, subtype] : effects)
    draft.Effects.push_back(spellmaker::CreateDefaultEffectSlot(
        Registry(), static_cast<std::int32_t>(draft.Effects.size()), static_cast<std::uint8_t>(effect),
        static_cast<std::uint8_t>(subtype)));
  return draft;
}

std::vector<Kind> KindsOf(const std::vector<VuldoSpellmakerRowV01>& rows) {
  std::vector<Kind> kinds;
  for (const auto& row : rows) kinds.push_back(row.Kind);
  return kinds;
}

TEST(SpellmakerRows, RowsOfferAddingWhileAnEffectFitsAndRemovingWhileOneIsThere) {
  EXPECT_EQ(KindsOf(Rows::BuildSourceSpellmakerRows(Registry(), Draft({}))),
            (std::vector<Kind>{Kind::AddEffect, Kind::Return}));
  const auto one = Rows::BuildSourceSpellmakerRows(Registry(), Draft({{3, 2}}));
  EXPECT_EQ(one.front().Label, "EFFECT 1: Effect 3");
  EXPECT_EQ(one[1].Label, "  SUBTYPE: Subject 3.2");
  EXPECT_EQ(one.back().Kind, Kind::Return);
  EXPECT_EQ(one[one.size() - 2].Kind, Kind::RemoveEffect);
  EXPECT_EQ(one[one.size() - 3].Kind, Kind::AddEffect);
  const VuldoSpellmakerFormulaProfileV01& profile =
      spellmaker::FormulaProfile(spellmaker::Subtype(Registry(), 3, 2).FormulaId);
  const std::vector<Kind> kinds = KindsOf(one);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::Parameter),
            static_cast<std::ptrdiff_t>(profile.Parameters.size()));
  const auto three = KindsOf(Rows::BuildSourceSpellmakerRows(Registry(), Draft({{0, 0}, {1, 0}, {2, 0}})));
  EXPECT_EQ(std::count(three.begin(), three.end(), Kind::AddEffect), 0);
  EXPECT_EQ(std::count(three.begin(), three.end(), Kind::Effect), 3);
  // The effects already in the spell are not offered again; the replaced one is.
  const auto draft = Draft({{0, 0}, {2, 0}});
  const auto fresh = Rows::CompatibleSpellmakerEffectIds(Registry(), draft, -1);
  EXPECT_EQ(fresh.front(), 1);
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), 2), 0);
  EXPECT_EQ(Rows::CompatibleSpellmakerEffectIds(Registry(), draft, 1).front(), 1);
  EXPECT_EQ(Rows::CompatibleSpellmakerEffectIds(Registry(), draft, 0).front(), 0);
}

TEST(SpellmakerRows, TargetsCycleAboveTheEffectsMinimum) {
  struct Case {
    std::initializer_list<std::pair<int, int>> effects;
    VuldoSpellTargetV01 from;
    std::int32_t direction;
    VuldoSpellTargetV01 to;
  };
  using T = VuldoSpellTargetV01;
  // Subtype j of the test rules needs at least target j; subtype 5 needs none.
  const Case cases[] = {
      {{{0, 5}}, T::AreaRanged, 1, T::Caster},     {{{0, 5}}, T::Caster, -1, T::AreaRanged},
      {{{0, 2}}, T::AreaRanged, 1, T::Ranged},     {{{0, 2}, {1, 1}}, T::Ranged, -1, T::AreaRanged},
      {{{0, 4}}, T::AreaRanged, 1, T::AreaRanged}, {{}, T::Touch, 1, T::Ranged},
  };
  for (const Case& c : cases) {
    VuldoCustomSpellSpecificationV01 draft = Draft(c.effects);
    draft.Target = c.from;
    EXPECT_EQ(Rows::CycledTarget(Registry(), draft, c.direction), c.to) << EnumName(c.from);
  }
}

TEST(SpellmakerRows, ParametersStepWithinTheirRuleAndKeepTheirOrder) {
  // An effect of the test rules whose formula keeps P0 at most P1.
  std::optional<std::pair<std::uint8_t, std::uint8_t>> ordered;
  for (const VuldoEffectDefinitionV01& effect : Registry().Effects)
    for (const auto& subtype : effect.Subtypes)
      if (!ordered && spellmaker::FormulaProfile(subtype.FormulaId).EnforceP0AtMostP1)
        ordered = {effect.OriginalId, subtype.OriginalId};
  ASSERT_TRUE(ordered);
  VuldoCustomSpellSpecificationV01 draft = Draft({{ordered->first, ordered->second}});
  const auto& profile =
      spellmaker::FormulaProfile(spellmaker::Subtype(Registry(), ordered->first, ordered->second).FormulaId);
  const auto rule = [&](int index) {
    return *std::find_if(profile.Parameters.begin(), profile.Parameters.end(),
                         [&](const auto& r) { return r.ParameterIndex == index; });
  };
  VuldoSpellEffectSlotV01& slot = draft.Effects[0];
  // Below the minimum it stays; raising P0 past P1 raises P1; lowering P1 below P0 lowers P0.
  Rows::AdjustSpellmakerParameter(Registry(), draft, 0, 0, -1);
  EXPECT_EQ(slot.P0, rule(0).Minimum);
  for (int i = 0; i < 3; ++i) Rows::AdjustSpellmakerParameter(Registry(), draft, 0, 0, 1);
  EXPECT_EQ(slot.P0, rule(0).Minimum + 3 * rule(0).Step);
  EXPECT_GE(slot.P1, slot.P0);
  Rows::AdjustSpellmakerParameter(Registry(), draft, 0, 1, -100);
  EXPECT_EQ(slot.P1, rule(1).Minimum);
  EXPECT_LE(slot.P0, slot.P1);
  Rows::AdjustSpellmakerParameter(Registry(), draft, 0, 0, 100000);
  EXPECT_EQ(slot.P0, rule(0).Maximum);
  // A parameter the formula has no rule for is a fault of the rules data.
  for (int p = 0; p < 6; ++p) {
    if (std::none_of(profile.Parameters.begin(), profile.Parameters.end(),
                     [&](const auto& r) { return r.ParameterIndex == p; })) {
      EXPECT_THROW(Rows::AdjustSpellmakerParameter(Registry(), draft, 0, p, 1), Error);
    }
  }
  // A new effect or subtype starts from the minimums.
  Rows::CycleSpellmakerSubtype(Registry(), draft, 0, 1);
  EXPECT_EQ(slot.Subtype, (ordered->second + 1) % 6);
  EXPECT_EQ(slot, spellmaker::CreateDefaultEffectSlot(Registry(), 0, ordered->first, slot.Subtype));
}

TEST(SpellmakerRows, FlagsKeepOnlyWhatTheEffectsFormulasAllow) {
  VuldoCustomSpellSpecificationV01 draft = Draft({{0, 0}, {1, 0}});
  draft.BehaviorFlagsLow = 0xFF;
  draft.BehaviorFlagsHigh = 0xFF;
  std::uint8_t low = 0, high = 0;
  for (const auto& effect : draft.Effects) {
    const auto& profile =
        spellmaker::FormulaProfile(spellmaker::Subtype(Registry(), effect.EffectId, 0).FormulaId);
    low |= profile.BehaviorFlagsLowMask;
    high |= profile.BehaviorFlagsHighMask;
  }
  Rows::NormalizeSpellmakerBehaviorFlags(Registry(), draft);
  EXPECT_EQ(draft.BehaviorFlagsLow, low);
  EXPECT_EQ(draft.BehaviorFlagsHigh, high);
}

TEST(SpellmakerRows, ARestoreOrTransferChoosesWhatItTakes) {
  const std::vector<std::string>& names = Registry().Attributes;
  ASSERT_EQ(names.size(), 8u);
  const std::vector<std::string> resources{"Health", "Fatigue", "Spell Points"};
  struct Case {
    int Effect, Subtype;
    // The row's word and the subjects it steps through; none for an effect that chooses nothing.
    std::string Row;
    const std::vector<std::string>* Subjects;
  };
  // Restore 3 and both transfers name what they take in the auxiliary selector: an attribute, or for the
  // transfer of a resource its health, fatigue or spell points. The drain and the boost name their attribute
  // by their subtype, and the other restores name what they give back.
  for (const Case& c : {Case{12, 3, "ATTRIBUTE", &names}, Case{13, 0, "ATTRIBUTE", &names},
                        Case{13, 1, "RESOURCE", &resources}, Case{12, 1, "", nullptr},
                        Case{9, 4, "", nullptr}, Case{11, 2, "", nullptr}}) {
    SCOPED_TRACE(fmt::format("effect {} subtype {}", c.Effect, c.Subtype));
    VuldoCustomSpellSpecificationV01 draft = Draft({{c.Effect, c.Subtype}});
    const std::vector<VuldoSpellmakerRowV01> rows = Rows::BuildSourceSpellmakerRows(Registry(), draft);
    const std::vector<Kind> kinds = KindsOf(rows);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::Subject), c.Subjects != nullptr ? 1 : 0);
    Rows::CycleSpellmakerSubject(Registry(), draft, 0, -1);
    if (c.Subjects == nullptr) {
      EXPECT_EQ(draft.Effects[0].AuxiliarySelector, 0);
      continue;
    }
    const std::vector<std::string>& subjects = *c.Subjects;
    const auto last = static_cast<std::uint8_t>(subjects.size() - 1);
    // The row follows the subtype's and names the subject; it steps through all of them, wrapping.
    EXPECT_EQ(rows[2], (VuldoSpellmakerRowV01{"  " + c.Row + ": " + subjects[0], Kind::Subject, 0}));
    EXPECT_EQ(draft.Effects[0].AuxiliarySelector, last);
    EXPECT_EQ(Rows::BuildSourceSpellmakerRows(Registry(), draft)[2].Label,
              "  " + c.Row + ": " + subjects[last]);
    EXPECT_TRUE(Rows::BuildCompactSpellmakerEffectSummary(Registry(), draft.Effects[0], draft)
                    .starts_with(subjects[last]));
    Rows::CycleSpellmakerSubject(Registry(), draft, 0, 1);
    Rows::CycleSpellmakerSubject(Registry(), draft, 0, 1);
    EXPECT_EQ(draft.Effects[0].AuxiliarySelector, 1);
    // The selector's high bits, which a stored spell may carry, stay.
    draft.Effects[0].AuxiliarySelector = 0x31;
    Rows::CycleSpellmakerSubject(Registry(), draft, 0, 1);
    EXPECT_EQ(draft.Effects[0].AuxiliarySelector, 0x32);
    // A new subtype starts again from the first subject.
    Rows::CycleSpellmakerSubtype(Registry(), draft, 0, 1);
    EXPECT_EQ(draft.Effects[0].AuxiliarySelector, 0);
  }
}

// Every effect and subtype that the sample world offers has a name, names its parameter rows after what it
// does with them, and its sentence counts exactly those parameters, no more and no fewer.
TEST(SpellmakerRows, EverySampleEffectNamesWhatItsSentenceCounts) {
  const testing::ActivatedSample sample;
  const VuldoGlobalRpgRegistryV01 rules =
      VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([&](std::string_view file) {
        return VuldoDirectContentRequestV01::RequireAsset(
                   sample.Context(),
                   std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
            .ArtifactPath;
      });
  const auto sentences = VuldoSpellbookPresentationV01::ParseEffectTemplates(
      VuldoHydratedGameStartAssetsV01().SpellDescriptionText());
  using Labels = std::vector<std::string>;
  const Labels chance{"Chance (%)", "Bonus (%)", "Levels per bonus"};
  const Labels timed{"Chance (%)", "Bonus (%)", "Levels per bonus", "Duration (rounds)",
                     "Levels per duration"};
  const Labels range{"Minimum amount", "Maximum amount", "Bonus minimum", "Bonus maximum",
                     "Levels per bonus"};
  const Labels attribute{"Attribute points", "Rounds per level", "Recovery per interval",
                         "Recovery interval (rounds)"};
  const Labels rounds{"Base rounds", "Bonus rounds", "Levels per bonus"};
  // An empty subtype stands for every subtype of the effect that has no row of its own.
  const struct {
    std::string_view Effect, Subtype;
    Labels Rows;
  } cases[] = {
      {"Cause Condition",
       "Disease",
       {"Chance (%)", "Bonus (%)", "Levels per bonus", "Attribute loss", "Interval (rounds)",
        "Rounds per level"}},
      {"Cause Condition",
       "Poison",
       {"Chance (%)", "Bonus (%)", "Levels per bonus", "Damage per pulse", "Interval (rounds)",
        "Rounds per level"}},
      {"Cause Condition", "Paralysis", timed},
      {"Cause Condition",
       "Curse",
       {"Chance (%)", "Bonus (%)", "Levels per bonus", "Rounds per level", "Attribute loss"}},
      {"Lingering Harm",
       "",
       {"Minimum amount", "Maximum amount", "Bonus minimum", "Bonus maximum", "Levels per bonus",
        "Duration (rounds)"}},
      {"Shield", "Magic Shield", {"Hit points", "Bonus hit points", "Levels per bonus"}},
      {"Shield", "Raise Wall", {"Walls"}},
      {"Shield", "Raise Floor", {"Floors"}},
      {"Cure", "", chance},
      {"Damage", "", range},
      {"Non-target", "", timed},
      {"Destruction", "Wall Breach", {"Walls"}},
      {"Destruction", "Floor Breach", {"Floors"}},
      {"Disintegrate", "", chance},
      {"Inert", "", {"Chance (%)"}},
      {"Drain Attribute", "", attribute},
      {"Resist Element",
       "Resist Fire",
       {"Resistance (%)", "Bonus (%)", "Levels per bonus", "Duration (rounds)", "Levels per duration"}},
      {"Resist Element", "", timed},
      {"Boost Attribute", "", attribute},
      {"Restore", "", range},
      {"Transfer", "Transfer Attribute", {"Attribute points"}},
      {"Transfer", "Transfer Strength of Body", {"Amount transferred"}},
      {"Void", "", {"Hit points"}},
      {"Invisibility", "", rounds},
      {"Levitation", "", rounds},
      {"Light", "", {"Light intensity", "Rounds per level"}},
      {"Wizard Lock", "", chance},
      {"Open", "", chance},
      {"Regeneration", "", {"Health per pulse", "Rounds per pulse", "Rounds per level"}},
      {"Silence", "", timed},
      {"Spell Absorption", "", timed},
      {"Spell Reflection", "", timed},
      {"Spell Resistance", "", timed},
  };
  ASSERT_EQ(rules.Effects.size(), 25u);
  for (const auto& effect : rules.Effects) {
    for (const auto& subtype : effect.Subtypes) {
      SCOPED_TRACE(effect.OriginalName + " / " + subtype.OriginalName);
      // The editor's subtype row shows a placeholder for an unnamed subtype: the sample names every one.
      EXPECT_FALSE(subtype.OriginalName.empty());
      const auto own = std::find_if(std::begin(cases), std::end(cases), [&](const auto& c) {
        return c.Effect == effect.OriginalName && c.Subtype == subtype.OriginalName;
      });
      const auto shared = std::find_if(std::begin(cases), std::end(cases), [&](const auto& c) {
        return c.Effect == effect.OriginalName && c.Subtype.empty();
      });
      const auto expected = own != std::end(cases) ? own : shared;
      ASSERT_NE(expected, std::end(cases)) << "an effect the spell maker offers without rows to expect";

      VuldoCustomSpellSpecificationV01 draft = VuldoSourceSpellmakerAuthorityV01::CreateBlankDraft();
      draft.Effects.push_back(
          spellmaker::CreateDefaultEffectSlot(rules, 0, effect.OriginalId, subtype.OriginalId));
      Labels labels;
      for (const auto& row : Rows::BuildSourceSpellmakerRows(rules, draft))
        if (row.Kind == Kind::Parameter) labels.push_back(row.Label.substr(2, row.Label.find(':') - 2));
      EXPECT_EQ(labels, expected->Rows);

      const std::string& sentence = sentences.at(subtype.DescriptionTemplateId);
      std::set<std::int32_t> counted;
      for (std::size_t at = sentence.find('%'); at < sentence.size(); at = sentence.find('%', at + 2))
        if (at + 1 < sentence.size() && sentence[at + 1] >= '0' && sentence[at + 1] <= '5')
          counted.insert(sentence[at + 1] - '0');
      std::set<std::int32_t> offered;
      for (const auto& rule : spellmaker::FormulaProfile(subtype.FormulaId).Parameters)
        offered.insert(rule.ParameterIndex);
      EXPECT_EQ(counted, offered) << sentence;
    }
  }
}

}  // namespace
}  // namespace vuldo
