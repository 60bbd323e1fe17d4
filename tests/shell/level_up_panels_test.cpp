/*
 * Runs the level-up announcement, the attribute sheet and the Ulmara sheet through a PanelHost and
 * a LevelUpFlow, with one fake in place of the game. A test adds experience or sets a pending
 * state by hand, lets the flow open a panel, then sends it events or menu input and reads the
 * outcome from the host and from the fake's texts, counters and RPG state. The flow and the panels
 * share that fake, so a change made through one is seen by the others. Menu input is taken only
 * during a panel call, so a test sets the field first and repaints after.
 */
#include "shell/panels/level_up_panels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/time/clock.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/creation_sheet_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "panel_fakes.h"
#include "rules/rpg/character_runtime.h"
#include "support/release/sample_release.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using testing::TestRuleRegistry;

// Plays both the world behind the flow and the menu input behind the panels. The public fields are
// at once the levers a test pulls and the record it reads: texts keep the last value set, while
// messages and counters add up.
struct FakeGame final : ILevelUpWorld, IPanelMenuInput {
  // Hands out the live state itself, so what a panel writes shows in `rpg` at once, and a
  // `PendingLevelUp` reset by a test is gone for the panels too.
  VuldoGlobalRpgStateV01* Rpg() override { return has_game ? &rpg : nullptr; }
  const VuldoGlobalRpgRegistryV01& Registry() const override { return TestRuleRegistry(); }
  VuldoCharacterCreationChoiceV01 SheetChoice() const override { return {}; }
  const VuldoPaperDollCompositionV01* PaperDoll() override { return nullptr; }
  bool MayLevelUp() const override { return !hostile_near; }
  void RefreshVitalsFromRpg() override { ++vital_refreshes; }
  void EnterInputBoundary() override { ++boundaries; }
  void SetStatus(std::string_view text) override { status = text; }
  void SetDescriptiveText(std::string_view text) override { descriptive = text; }
  std::string DescriptiveText() const override { return descriptive; }
  void ShowSystemMessage(std::string_view text) override { messages.emplace_back(text); }
  std::int32_t InventoryItemCount() const override { return items; }
  // The attempt is counted before the answer is known, so with `audio_ready` off a test can still
  // tell a retry from no call at all.
  bool PlayLevelUpSound() override {
    ++sound_attempts;
    return audio_ready;
  }
  std::int64_t SessionId() const override { return session; }
  AttributeTracePoints& AttributeTrace() override { return trace; }

  // The four menu inputs are one-shot: the exchange returns the value and clears it, so one
  // setting gives one action however often a panel asks. A test that wants two steps must set the
  // field and repaint twice.
  bool ConsumeMenuBack() override { return std::exchange(back, false); }
  bool ConsumeMenuConfirm() override { return std::exchange(confirm, false); }
  std::int32_t ConsumeMenuNavigation() override { return std::exchange(vertical, 0); }
  std::int32_t ConsumeMenuHorizontal() override { return std::exchange(horizontal, 0); }
  bool RawScreenPointerAllowed() const override { return true; }

  VuldoGlobalRpgStateV01 rpg;
  bool has_game = true;
  bool hostile_near = false;
  int vital_refreshes = 0;
  int boundaries = 0;
  std::string status;
  std::string descriptive;
  std::vector<std::string> messages;
  std::int32_t items = 3;
  bool audio_ready = true;
  int sound_attempts = 0;
  std::int64_t session = 1;
  bool back = false;
  bool confirm = false;
  std::int32_t vertical = 0;
  std::int32_t horizontal = 0;
  AttributeTracePoints trace;
};

// Gives every attribute of the test registry the same encoded value, so a test can check any row
// against one number without knowing the row's name.
EncodedAttributeMap Uniform(std::uint8_t value) {
  EncodedAttributeMap attributes;
  for (const auto& name : TestRuleRegistry().Attributes) attributes.insert_or_assign(name, value);
  return attributes;
}

class LevelUpTest : public ::testing::Test {
 protected:
  LevelUpTest()
      : host(host_world),
        flow(game, host),
        notice(std::make_shared<LevelUpNoticePanel>(flow, game)),
        sheet(std::make_shared<LevelUpPanel>(game, flow, game)),
        ulmara(std::make_shared<UlmaraPanel>(game, flow, game)) {
    // The flow and the tests open panels by id, so each must be registered before the first open.
    host.Register(std::string(PanelId::LevelUpNotice), notice);
    host.Register(std::string(PanelId::LevelUp), sheet);
    host.Register(std::string(PanelId::Ulmara), ulmara);
    game.rpg.ClassId = 7;
    game.rpg.AttributesEncoded = Uniform(128);
    // Copied after the attributes are filled, so that both maps start equal.
    game.rpg.AttributeRecoveryCeilingsEncoded = game.rpg.AttributesEncoded;
    game.rpg.Derived.MaximumHealth = 30;
    game.rpg.Health = 10;
    // A fixed random state makes anything drawn from it come out the same in each run.
    game.rpg.RngState = 1;
  }

  // One interface call of the open panel, without a renderer; `ownership` grants its press when given.
  void Call(VuldoClassicEventV01 event, VuldoClassicInputOwnershipV01* ownership = nullptr) {
    VuldoClassicPassV01 pass{.Event = &event};
    // The context and pass only borrow `event`, which lives in this call's parameter; nothing may
    // keep them once DrawPanel returns.
    PanelDrawContext context{nullptr, pass, host, ownership};
    host.DrawPanel(context);
  }
  // A press on the open sheet at real time `now`.
  void Press(VuldoClassicPointV01 point, double now = 0.0) {
    VuldoClassicEventV01 event{.Kind = VuldoClassicEventKindV01::MouseDown};
    VuldoClassicPassV01 pass{.Event = &event, .RealTime = now};
    // The cast is unchecked and holds only while the level-up or the Ulmara sheet is the active
    // panel; with the announcement or nothing open it would be undefined. The point goes straight
    // to the sheet, past DrawPanel.
    static_cast<AttributeSheetPanel*>(host.Active())->HandleInput(pass, host, &point);
  }
  void Repaint() { Call({.Kind = VuldoClassicEventKindV01::Repaint}); }
  // Zero means either that every point is placed or that no level is pending; a test that must
  // tell them apart looks at `PendingLevelUp` itself.
  std::int32_t Remaining() const {
    return game.rpg.PendingLevelUp ? game.rpg.PendingLevelUp->RemainingPoints : 0;
  }

  // Members are built in this order and the later ones hold references to the earlier: the host
  // needs its world, the flow needs game and host, the panels need the flow. Moving one up would
  // bind it to an object not yet built.
  testing::FakePanelWorld host_world;
  FakeGame game;
  PanelHost host;
  LevelUpFlow flow;
  std::shared_ptr<LevelUpNoticePanel> notice;
  std::shared_ptr<LevelUpPanel> sheet;
  std::shared_ptr<UlmaraPanel> ulmara;
};

TEST_F(LevelUpTest, ALevelIsLookedForOnlyAtAMinuteStepWithNoHostileNear) {
  // 1250 experience is enough to take the new character from level 1 to level 2.
  VuldoCharacterRuntimeV01::AddExperience(game.rpg, 1250);
  // The first argument says whether a minute step was reached; without it the level that is due is
  // left alone.
  flow.TryOpenPendingLevelUp(false, 0.0);
  EXPECT_FALSE(host.AnyOpen());
  game.hostile_near = true;
  flow.TryOpenPendingLevelUp(true, 0.0);
  EXPECT_FALSE(host.AnyOpen());

  game.hostile_near = false;
  // Neither refusal used up the level: the same experience opens the announcement once both
  // conditions hold.
  flow.TryOpenPendingLevelUp(true, 0.0);
  EXPECT_TRUE(host.IsOpen(PanelId::LevelUpNotice));
  EXPECT_TRUE(host_world.paused);
  EXPECT_EQ(game.descriptive, "You have gained a level of experience!");
  EXPECT_EQ(game.status, "LEVEL ADVANCED — LEVEL 2");
  EXPECT_EQ(game.sound_attempts, 1);
  // A fanfare that played at the first attempt leaves no id behind to retry.
  EXPECT_EQ(flow.PendingFanfare(), "");
  // Escape and Pause cannot leave the announcement.
  EXPECT_TRUE(host.ActiveRefusesEscape());
}

TEST_F(LevelUpTest, AFanfareThatCannotPlayIsRetriedAndDroppedWithItsSession) {
  game.audio_ready = false;
  VuldoCharacterRuntimeV01::AddExperience(game.rpg, 1250);
  flow.TryOpenPendingLevelUp(true, 10.0);
  // The id joins the old level, the new level and the experience: 1 to 2 at 1250.
  EXPECT_EQ(flow.PendingFanfare(), "LEVELUP:1:2:1250");
  // The first attempt was at 10.0, so this one comes 0.04 seconds later and is refused; at 10.05
  // the wait of 0.05 seconds is over and the sound is tried again.
  flow.TryPlayPendingLevelUpFanfare(10.04);
  EXPECT_EQ(game.sound_attempts, 1) << "too soon";
  flow.TryPlayPendingLevelUpFanfare(10.05);
  EXPECT_EQ(game.sound_attempts, 2);
  game.session = 2;
  // A full second later the wait cannot be what holds the sound back, so the unchanged count comes
  // from the new session alone, which also clears the id.
  flow.TryPlayPendingLevelUpFanfare(11.0);
  EXPECT_EQ(game.sound_attempts, 2);
  EXPECT_EQ(flow.PendingFanfare(), "");
}

TEST_F(LevelUpTest, TheAnnouncementIsAcknowledgedBySpaceARightClickOrBack) {
  const std::vector<VuldoClassicEventV01> acknowledgements{
      {.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Space},
      {.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 1},
      {.Kind = VuldoClassicEventKindV01::Repaint},
  };
  // All rounds share one fixture, and each ends with the sheet open and the text cleared, so the
  // pending level, the text and the announcement are put back first.
  for (std::size_t i = 0; i < acknowledgements.size(); ++i) {
    SCOPED_TRACE(i);
    game.rpg.PendingLevelUp.reset();
    game.descriptive = std::string(LevelUpNoticeText);
    game.rpg.PendingLevelUp =
        VuldoLevelUpAllocationStateV01{"LEVELUP:1:2:1250", 0, 1, 1, 4, 4, 1250, game.rpg.AttributesEncoded};
    host.SetPanelDirect(PanelId::LevelUpNotice);
    Call({.Kind = VuldoClassicEventKindV01::Layout});
    ASSERT_TRUE(host.IsOpen(PanelId::LevelUpNotice)) << "a layout call acknowledges nothing";
    // The third event is a bare repaint; what acknowledges in that round is the menu's back flag,
    // set only after the layout call so that call cannot consume it.
    game.back = i == 2;
    Call(acknowledgements[i]);
    EXPECT_TRUE(host.IsOpen(PanelId::LevelUp));
    EXPECT_EQ(game.descriptive, "");
  }
}

// The announcement and the sheets name the keys that go on and place the points, and the sheets' line keeps
// within the box beside Done, whose second line is its last.
TEST(LevelUpKeysTest, TheAnnouncementAndTheSheetsNameTheirKeysWithinTheirBoxes) {
  for (const std::string_view key : {"Return", "Space", "click"})
    EXPECT_NE(LevelUpNoticeKeys.find(key), std::string_view::npos) << key;
  for (const std::string_view key : {"Arrow", "Return", "Done"})
    EXPECT_NE(AttributeSheetKeys.find(key), std::string_view::npos) << key;

  // Declared first so that the sample is active while the resources load and is released only
  // after the renderer and resources are gone.
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  const VuldoClassicBitmapFontV01& font = renderer.Screens().Font("VULDOFNT");
  const VuldoNativeRectV01& box = VuldoClassicCreationSheetScreensV01::DoneRefusalRectangle;
  const std::int32_t lines =
      VuldoClassicLogicalCanvasV01::WrappedLineCount(font, AttributeSheetKeys, box.Width);
  // The first line takes the font's full height and each further one adds a line height, so two
  // lines need Height + LineHeight.
  EXPECT_LE(font.Height() + font.LineHeight() * (lines - 1), box.Height) << lines << " lines";
}

TEST_F(LevelUpTest, EveryPointMustBePlacedBeforeDone) {
  VuldoCharacterRuntimeV01::AddExperience(game.rpg, 1250);
  flow.TryOpenPendingLevelUp(true, 0.0);
  Call({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Space});
  ASSERT_TRUE(host.IsOpen(PanelId::LevelUp));
  const std::int32_t points = Remaining();
  // The steps below place and take back single points on two rows, so they need a few to spare.
  ASSERT_GE(points, 4);

  // Back, which acknowledges the announcement, must not leave the sheet while points remain; it
  // only sets the hint.
  game.back = true;
  Repaint();
  EXPECT_TRUE(host.IsOpen(PanelId::LevelUp));
  EXPECT_EQ(game.status, "Distribute every bonus point, then press A/Done to commit.");
  EXPECT_FALSE(host.HandleGameplayEscape(true, 5)) << "Escape is refused";
  EXPECT_TRUE(host.IsOpen(PanelId::LevelUp));

  Press({20, 185}, 40.0);
  EXPECT_TRUE(host.IsOpen(PanelId::LevelUp));
  EXPECT_EQ(Remaining(), points) << "a refused Done keeps every point";
  EXPECT_EQ(game.status, "You must distribute all your bonus points.");
  // The status line shows in the development build alone: the sheet itself says why, for a while.
  EXPECT_EQ(sheet->DoneRefusal(42.4), "You must distribute all your bonus points.");
  // The press came at 40.0, so the refusal still stands 2.4 seconds later and is gone at 2.5.
  EXPECT_EQ(sheet->DoneRefusal(42.5), "");

  // Keypad plus on the first row, a step right on the second, keypad minus takes one back.
  const std::string first = VuldoAttributeNativeRowRegistryV03::ByRow(0).StableId;
  const std::string second = VuldoAttributeNativeRowRegistryV03::ByRow(1).StableId;
  Call({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::KeypadPlus});
  Call({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::KeypadPlus});
  Call({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::KeypadMinus});
  // Two points placed and one taken back leave one spent, on the first row.
  EXPECT_EQ(Remaining(), points - 1);
  EXPECT_GT(game.rpg.AttributesEncoded.at(first), 128);
  game.vertical = 1;
  Repaint();
  EXPECT_EQ(sheet->ActiveRow(), 1);
  // Each repaint takes one step and places one point on the second row. The loop ends only because
  // every step lowers the remainder.
  while (Remaining() > 0) {
    game.horizontal = 1;
    Repaint();
  }
  EXPECT_GT(game.rpg.AttributesEncoded.at(second), 128);
  EXPECT_EQ(game.status, "All bonus points distributed. Select Done to commit.");
  // Below the level's start nothing is taken back.
  game.vertical = -1;
  Repaint();
  Call({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::KeypadMinus});
  Call({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::KeypadMinus});
  // The first row holds a single placed point, so the first minus returns it and the second finds
  // nothing to take; otherwise two would remain.
  EXPECT_EQ(Remaining(), 1);

  // Places the returned point again, since Done is accepted only with none left.
  game.horizontal = 1;
  Repaint();
  Press({20, 185});
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_FALSE(host_world.paused);
  EXPECT_FALSE(game.rpg.PendingLevelUp);
  EXPECT_EQ(game.status, "LEVEL 2 — ATTRIBUTES COMMITTED");
}

TEST_F(LevelUpTest, TheTraceFollowsTheAttributesFromTheThresholdToTheCommit) {
  namespace Ids = VuldoAttributeTraceEventIdsV01;
  std::vector<VuldoAttributeTraceEventV01> events;
  std::vector<std::string> transactions;
  // Bound before the experience is added, or the threshold event would be missed. The transaction
  // arrives as a view, so the sink stores its own string.
  game.trace.Bind("build-7", std::make_shared<FixedWallClock>(),
                  [&](const VuldoAttributeTraceEventV01& event, std::string_view transaction) {
                    events.push_back(event);
                    transactions.emplace_back(transaction);
                  });
  VuldoCharacterRuntimeV01::AddExperience(game.rpg, 1250);
  flow.TryOpenPendingLevelUp(true, 0.0);
  Call({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Space});
  ASSERT_TRUE(host.IsOpen(PanelId::LevelUp));
  // Read while the level is still pending; after the commit the count is gone.
  const std::int32_t points = Remaining();
  // The sheet bound again over the same states is the same transaction, which the sink writes once.
  flow.OpenSourceLevelUpAllocation();
  while (Remaining() > 0) {
    game.horizontal = 1;
    Repaint();
  }
  Press({20, 185});
  ASSERT_FALSE(game.rpg.PendingLevelUp);

  std::vector<std::string> ids;
  for (const auto& event : events) ids.push_back(event.EventId);
  // The bound event stands twice because the sheet was opened twice, once by the acknowledgement
  // and once by the direct call.
  EXPECT_EQ(ids, (std::vector<std::string>{std::string(Ids::XpThresholdCrossed),
                                           std::string(Ids::LevelUpPendingCreated),
                                           std::string(Ids::LevelUpUiBound), std::string(Ids::LevelUpUiBound),
                                           std::string(Ids::LevelUpCommitted)}));
  // Stops the test here on a wrong count, since the lines below index up to the fifth event.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(transactions[2], transactions[3]);
  // The sink's transaction key is not the event's TransactionId alone: the commit carries the same
  // id as the pending level but has its own key.
  EXPECT_NE(transactions[3], transactions[4]);

  const VuldoAttributeTraceEventV01& crossed = events[0];
  // At the threshold the character is still level 1 and no pending level exists yet, hence the
  // empty id.
  EXPECT_EQ(crossed.CharacterLevel, 1);
  EXPECT_EQ(crossed.Experience, 1250u);
  EXPECT_EQ(crossed.TransactionId, "");
  EXPECT_EQ(crossed.AttributesEncoded.at("Strength"), 128);
  EXPECT_EQ(events[1].TransactionId, "LEVELUP:1:2:1250");
  EXPECT_EQ(events[1].RemainingAllocationPool, points);
  EXPECT_NE(events[1].PendingLevelUpBaselineHash, "");

  // The commit reports the character as it now stands, under the level-up it closed.
  const VuldoAttributeTraceEventV01& committed = events[4];
  EXPECT_EQ(committed.TransactionId, "LEVELUP:1:2:1250");
  EXPECT_EQ(committed.CharacterLevel, 2);
  EXPECT_EQ(committed.RemainingAllocationPool, 0);
  // The sequence counts from 1, so the fifth event bears 5.
  EXPECT_EQ(committed.EventSequence, 5);
  EXPECT_EQ(committed.BuildIdentity, "build-7");
  for (const auto& [name, value] : committed.AttributesEncoded)
    EXPECT_EQ(value, game.rpg.AttributesEncoded.at(name)) << name;
  // The hash is taken afresh from the state after the commit, so it matches only if the event was
  // recorded once every change had been written.
  EXPECT_EQ(committed.CanonicalRpgStateHash, VuldoAttributeTransactionTraceV01::HashState(&game.rpg, 0));
}

// The announcement opens in the frame step, whose press of the mouse, a stroke of the sword in play, then
// comes to it: the classic input's new state refuses that press, of either button, until it is let go.
TEST_F(LevelUpTest, APressBegunInPlayDoesNotAcknowledgeTheAnnouncement) {
  VuldoCharacterRuntimeV01::AddExperience(game.rpg, 1250);
  flow.TryOpenPendingLevelUp(true, 0.0);
  ASSERT_TRUE(host.IsOpen(PanelId::LevelUpNotice));
  VuldoClassicInputOwnershipV01 ownership;
  ownership.EnterState(true);
  for (const std::int32_t button : {0, 1}) {
    Call({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = button}, &ownership);
    EXPECT_TRUE(host.IsOpen(PanelId::LevelUpNotice)) << button;
  }
  // Reports the pointer as up, which ends the refusal; the next press is a new one and counts.
  ownership.ObservePointer(false);
  Call({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 0}, &ownership);
  EXPECT_TRUE(host.IsOpen(PanelId::LevelUp));
}

TEST_F(LevelUpTest, ALevelWithNothingToPlaceFinishesAtTheAcknowledgement) {
  // 255 is the highest value a byte holds, so no attribute can take a point. The announcement
  // still appears, but its acknowledgement commits the level instead of opening the sheet.
  game.rpg.AttributesEncoded = Uniform(255);
  VuldoCharacterRuntimeV01::AddExperience(game.rpg, 1250);
  flow.TryOpenPendingLevelUp(true, 0.0);
  ASSERT_TRUE(host.IsOpen(PanelId::LevelUpNotice));
  Call({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 0});
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_EQ(game.status, "LEVEL 2 — ATTRIBUTES COMMITTED");
}

TEST_F(LevelUpTest, APendingLevelUpFromASaveOpensTheSheetWithoutFanfare) {
  game.rpg.PendingLevelUp =
      VuldoLevelUpAllocationStateV01{"LEVELUP:1:2:1250", 0, 1, 1, 4, 4, 1250, game.rpg.AttributesEncoded};
  // No minute step is given, yet the sheet opens: a level already pending does not wait for one
  // and skips the announcement.
  flow.TryOpenPendingLevelUp(false, 0.0);
  EXPECT_TRUE(host.IsOpen(PanelId::LevelUp));
  EXPECT_EQ(game.sound_attempts, 0);
  EXPECT_EQ(game.descriptive, "");
  // Losing the pending state closes the sheet.
  game.rpg.PendingLevelUp.reset();
  // The sheet notices the missing state only when it is next called, so a repaint is needed to
  // close it.
  Repaint();
  EXPECT_FALSE(host.AnyOpen());
}

TEST_F(LevelUpTest, TheTomePlacesItsPointsInADraftThatTheCommitWrites) {
  flow.OpenSourceUlmaraAllocation();
  EXPECT_FALSE(host.AnyOpen()) << "nothing pending";
  const std::string first = VuldoAttributeNativeRowRegistryV03::ByRow(0).StableId;
  game.rpg.PendingUlmaraAllocation = VuldoUlmaraAllocationStateV01{
      "ULMARA:1", "artifact-142", 2, 2, game.rpg.AttributesEncoded, game.rpg.AttributesEncoded};
  // The fake's item count stays at 3 whatever the commit does, so the row that ends at 2 was
  // changed by the tome's commit itself.
  host.Shared().SelectedInventoryRow = 3;
  game.items = 3;

  flow.OpenSourceUlmaraAllocation();
  ASSERT_TRUE(host.IsOpen(PanelId::Ulmara));
  EXPECT_EQ(game.status, "ULMARA EVERMARK — DISTRIBUTE EVERY POINT");
  EXPECT_TRUE(host.ActiveRefusesEscape()) << "Escape and Pause cannot leave the tome's sheet";
  EXPECT_FALSE(host.HandleGameplayEscape(true, 9));
  EXPECT_TRUE(host.IsOpen(PanelId::Ulmara));
  game.back = true;
  Repaint();
  EXPECT_EQ(game.status, "The Ulmara Evermark must be completed; distribute every point.");

  // Confirm acts as Done: refused while points remain, and the same field commits once both are
  // placed.
  game.confirm = true;
  Repaint();
  EXPECT_EQ(game.status, "You must distribute all Ulmara points.");
  EXPECT_EQ(ulmara->DoneRefusal(0.0), "You must distribute all Ulmara points.");
  // The allocation has two points, so two separate steps use them up, both on the first row.
  game.horizontal = 1;
  Repaint();
  game.horizontal = 1;
  Repaint();
  EXPECT_EQ(game.status, "All Ulmara points distributed. Select Done to commit.");
  // Until Done the points live in the pending allocation alone; the character's own attributes
  // change only at the commit.
  EXPECT_EQ(game.rpg.AttributesEncoded.at(first), 128) << "the live character waits for the commit";

  game.confirm = true;
  Repaint();
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_GT(game.rpg.AttributesEncoded.at(first), 128);
  EXPECT_EQ(game.messages, std::vector<std::string>{"The Ulmara Evermark has increased your attributes."});
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 2) << "the tome left the inventory";
}

}  // namespace
}  // namespace vuldo
