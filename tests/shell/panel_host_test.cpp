/*
 * Drives a PanelHost through opening, switching, closing, Escape and drawing, with the frame
 * number and clock set by hand so that timing rules can be checked exactly. The host acts on a
 * fake world that logs pauses and counts other calls, and on fake panels that log the transitions
 * they are told of. Each test gets a fresh fixture, calls the host as the game's frame would, then
 * reads those logs. Their order and length matter: an extra pause call fails a test even when the
 * final state is right.
 */
#include "shell/panels/panel_host.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vuldo {
namespace {

// Pause calls are kept as a list and not as one flag, so a test can tell a second call with the
// same value from no call.
struct FakeWorld final : IPanelHostWorld {
  void ApplySimulationPause(bool value) override { paused.push_back(value); }
  void EnterClassicInputState() override { ++input_states; }
  void EnterAttackBoundary() override { ++attack_boundaries; }
  void CloseRuntimeInteractions() override { ++runtime_closes; }
  void ResetSessionPrompts() override { ++prompt_resets; }
  // Reports whether a spell was pending and clears it in the same call, so the first Escape is
  // used up by the spell and the next finds none.
  bool CancelPendingDoorSpell() override {
    const bool had = door_spell;
    door_spell = false;
    return had;
  }
  bool InGameplay() const override { return gameplay; }
  bool RestRunning() const override { return resting; }
  void RestartSourceDialogueReveal() override { ++reveals; }

  std::vector<bool> paused;
  int input_states = 0;
  int attack_boundaries = 0;
  int runtime_closes = 0;
  int prompt_resets = 0;
  int reveals = 0;
  bool door_spell = false;
  bool gameplay = true;
  bool resting = false;
};

struct FakePanel final : IPanel {
  explicit FakePanel(PanelPresentation shown = PanelPresentation::FullScreen) : shown(shown) {}
  void Draw(PanelDrawContext& context) override {
    ++draws;
    // Closes the host's panel from inside its own Draw, so the host has to look at what is open
    // again after the call returns.
    if (close_while_drawing) context.Host.CloseSourcePanel();
  }
  PanelPresentation Presentation() const override { return shown; }
  // Toggles and switches go to separate lists, which lets a test show by which of the two routes
  // the host changed panels.
  void OnToggled(PanelTransition transition) override { toggles.push_back(transition); }
  void OnSwitched(PanelTransition transition) override { switches.push_back(transition); }
  void OnClosed() override { ++closes; }
  bool OwnsEscape() const override { return owns_escape; }
  bool RefusesEscape() const override { return refuses_escape; }

  PanelPresentation shown;
  std::vector<PanelTransition> toggles;
  std::vector<PanelTransition> switches;
  int draws = 0;
  int closes = 0;
  bool close_while_drawing = false;
  bool owns_escape = false;
  bool refuses_escape = false;
};

class PanelHostTest : public ::testing::Test {
 protected:
  // The map and the host share each panel, so a flag set through the map changes what the host
  // sees. Every test starts in frame 10 at 1.0 s with nothing open.
  PanelHostTest() {
    for (std::string_view id : {PanelId::Inventory, PanelId::Drop, PanelId::Pause, PanelId::Rest,
                                PanelId::Death, PanelId::Container})
      host.Register(std::string(id), panels[std::string(id)] = std::make_shared<FakePanel>());
    panels["CONTAINER"]->shown = PanelPresentation::GameplayOverlay;
    host.BeginFrame(10, 1.0);
  }

  FakeWorld world;
  // Built from world, so it must stay declared after it: members are constructed in the order of
  // declaration.
  PanelHost host{world};
  std::map<std::string, std::shared_ptr<FakePanel>> panels;
};

using T = PanelTransition;

TEST_F(PanelHostTest, TogglingTwiceClosesAndResumesAndTellsOnlyTheInvolvedPanel) {
  host.Shared().SelectedInventoryRow = 4;
  host.TogglePanel(PanelId::Inventory);
  EXPECT_EQ(host.ActivePanel(), "INVENTORY");
  // Set while the panel is open, so the 0 found below must come from the closing toggle and not
  // from the opening one.
  host.Shared().SelectedInventoryRow = 3;
  host.TogglePanel(PanelId::Inventory);
  EXPECT_EQ(host.ActivePanel(), "");
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 0);
  EXPECT_EQ(world.paused, (std::vector<bool>{true, false}));
  EXPECT_EQ(world.attack_boundaries, 2);
  EXPECT_EQ(world.input_states, 2);
  EXPECT_EQ(panels["INVENTORY"]->toggles, (std::vector<T>{T::Opened, T::Closed}));
  // A panel that takes no part is still called on each toggle, with Unrelated, so OnToggled must
  // look at its argument before acting.
  EXPECT_EQ(panels["REST"]->toggles, (std::vector<T>{T::Unrelated, T::Unrelated}));
}

TEST_F(PanelHostTest, TogglingAnotherPanelReplacesTheOpenOneAndStaysPaused) {
  host.TogglePanel(PanelId::Inventory);
  host.TogglePanel(PanelId::Rest);
  EXPECT_EQ(host.ActivePanel(), "REST");
  // Pause is applied a second time with no false in between, so the world never resumes while one
  // panel replaces another.
  EXPECT_EQ(world.paused, (std::vector<bool>{true, true}));
  EXPECT_EQ(panels["INVENTORY"]->toggles.back(), T::Closed);
  EXPECT_EQ(panels["REST"]->toggles.back(), T::Opened);
}

TEST_F(PanelHostTest, SwitchingKeepsThePauseAndTheAttackEdgeAndClearsTheSelection) {
  host.TogglePanel(PanelId::Inventory);
  host.Shared().SelectedInventoryRow = 5;
  host.Shared().SelectedItemInformation = "Sword";
  host.SwitchSourcePanel(PanelId::Drop);
  EXPECT_EQ(host.ActivePanel(), "DROP");
  EXPECT_EQ(host.Shared().SelectedInventoryRow, 0);
  EXPECT_EQ(host.Shared().SelectedItemInformation, "");
  // One entry only: a switch makes no pause call of its own, where toggling to another panel adds
  // a second true.
  EXPECT_EQ(world.paused, std::vector<bool>{true});
  EXPECT_EQ(world.attack_boundaries, 1);
  EXPECT_EQ(panels["INVENTORY"]->switches, std::vector<T>{T::Closed});
  EXPECT_EQ(panels["DROP"]->switches, std::vector<T>{T::Opened});
  EXPECT_EQ(panels["PAUSE"]->switches, std::vector<T>{T::Unrelated});
}

TEST_F(PanelHostTest, ClosingResetsEveryPanelAndTheRuntimeAndResumes) {
  host.TogglePanel(PanelId::Container);
  host.Shared().SourceBuildingNoticeText = "Welcome";
  host.Shared().SourceBuildingNoticeOpenedFrame = 7;
  host.CloseSourcePanel();
  EXPECT_EQ(host.ActivePanel(), "");
  // All six panels hear OnClosed once, though CONTAINER alone was open, so OnClosed must bear
  // being called on a panel that was not showing.
  for (const auto& [id, panel] : panels) EXPECT_EQ(panel->closes, 1) << id;
  EXPECT_EQ(world.runtime_closes, 1);
  EXPECT_EQ(world.prompt_resets, 1);
  EXPECT_EQ(host.Shared().SourceBuildingNoticeText, "");
  // Frame numbers start at zero or above, so -1 stands for no notice.
  EXPECT_EQ(host.Shared().SourceBuildingNoticeOpenedFrame, -1);
  EXPECT_EQ(world.paused.back(), false);
}

TEST_F(PanelHostTest, TheConfirmGuardHoldsForTheOpeningFrameTheReleaseAndAFifthOfASecond) {
  host.TogglePanel(PanelId::Inventory);
  EXPECT_TRUE(host.PanelConfirmGuardActive());  // the frame it opened
  host.BeginFrame(11, 1.01);
  EXPECT_TRUE(host.PanelConfirmGuardActive());  // the confirm key is still held
  host.ClearWaitForConfirmRelease();
  EXPECT_TRUE(host.PanelConfirmGuardActive());  // 0.18 s have not passed
  // 0.18 s after the opening at 1.0, with the key released: the guard is already off at the limit
  // itself. Release and time are both needed, as the check before this one shows.
  host.BeginFrame(20, 1.18);
  EXPECT_FALSE(host.PanelConfirmGuardActive());
  host.TogglePanel(PanelId::Inventory);
  EXPECT_FALSE(host.PanelConfirmGuardActive());
}

TEST_F(PanelHostTest, APanelSetDirectlyPausesAndArmsTheGuardAtTheNextObservation) {
  host.SetPanelDirect(PanelId::Death);
  EXPECT_EQ(world.paused, std::vector<bool>{true});
  // Setting a panel directly pauses the world but skips the input state change that a toggle
  // makes.
  EXPECT_EQ(world.input_states, 0);
  host.BeginFrame(30, 5.0);
  EXPECT_FALSE(host.WaitForConfirmRelease());
  host.SyncPanelOpenedFrame();
  // The opening counts from the frame in which the sync notices it, 30, not from frame 10 in which
  // the panel was set.
  EXPECT_EQ(host.PanelOpenedFrame(), 30);
  EXPECT_TRUE(host.WaitForConfirmRelease());
  host.ClearWaitForConfirmRelease();
  host.SyncPanelOpenedFrame();  // unchanged: not armed again
  EXPECT_FALSE(host.WaitForConfirmRelease());
}

TEST_F(PanelHostTest, EscapeOpensPauseAndClosesAnOpenPanelOncePerFrame) {
  EXPECT_TRUE(host.HandleGameplayEscape(true, 10));
  EXPECT_EQ(host.ActivePanel(), "PAUSE");
  // The repeat reports the key as consumed but changes nothing; without the frame check it would
  // close the menu just opened.
  EXPECT_TRUE(host.HandleGameplayEscape(true, 10));  // the other pass in the same frame
  EXPECT_EQ(host.ActivePanel(), "PAUSE");
  EXPECT_TRUE(host.HandleGameplayEscape(true, 11));
  EXPECT_EQ(host.ActivePanel(), "");
  EXPECT_FALSE(host.HandleGameplayEscape(false, 12));
  world.gameplay = false;
  // With no panel open and the game not in play, Escape is not consumed, so the caller may use it
  // otherwise.
  EXPECT_FALSE(host.HandleGameplayEscape(true, 13));
}

// The loot pop-up closes itself as its last item is taken; the Escape the player meant for it, a moment
// later, must not open the pause menu. A second Escape, or one after the moment, pauses as ever.
TEST_F(PanelHostTest, TheEscapeMeantForAPanelThatClosedItselfDoesNotPause) {
  // The panel closes itself at 1.0 and the moment lasts one second, its end excluded: an Escape at
  // 1.99 is swallowed, one at 2.0 opens PAUSE.
  const struct {
    const char* what;
    double escape_at;
    std::vector<std::string> after;  // the open panel after each Escape
  } cases[] = {
      {"at once", 1.3, {"", "PAUSE"}},
      {"just within the moment", 1.99, {"", "PAUSE"}},
      {"after the moment", 2.0, {"PAUSE", ""}},
  };
  std::int64_t frame = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.BeginFrame(++frame, 1.0);
    host.TogglePanel(PanelId::Container);
    host.CloseSourcePanelOfItself();
    EXPECT_EQ(host.ActivePanel(), "");
    for (const std::string& open : c.after) {
      // Both Escapes of a case come at the same time but in different frames. In the first two
      // cases the second one pauses though the moment is not over, so one closing swallows one
      // Escape.
      host.BeginFrame(++frame, c.escape_at);
      EXPECT_TRUE(host.HandleGameplayEscape(true, frame));
      EXPECT_EQ(host.ActivePanel(), open);
    }
    // The first two cases end with PAUSE open, which has to go before the next case opens its
    // container.
    if (host.AnyOpen()) host.CloseSourcePanel();
  }
  // Closed at the player's asking, or with another panel opened since, Escape acts at once.
  host.BeginFrame(++frame, 5.0);
  host.TogglePanel(PanelId::Container);
  host.CloseSourcePanel();
  EXPECT_TRUE(host.HandleGameplayEscape(true, ++frame));
  EXPECT_EQ(host.ActivePanel(), "PAUSE");
  host.CloseSourcePanel();
  host.TogglePanel(PanelId::Container);
  host.CloseSourcePanelOfItself();
  // Opening another panel drops the swallowed Escape for good: the clock still stands at 5.0, yet
  // the next Escape closes INVENTORY and the one after opens PAUSE.
  host.TogglePanel(PanelId::Inventory);
  EXPECT_TRUE(host.HandleGameplayEscape(true, ++frame));
  EXPECT_EQ(host.ActivePanel(), "");
  EXPECT_TRUE(host.HandleGameplayEscape(true, ++frame));
  EXPECT_EQ(host.ActivePanel(), "PAUSE");
}

TEST_F(PanelHostTest, EscapeCancelsAPendingDoorSpellInsteadOfPausing) {
  world.door_spell = true;
  EXPECT_TRUE(host.HandleGameplayEscape(true, 10));
  EXPECT_EQ(host.ActivePanel(), "");
  // The spell was cleared in frame 10, so this Escape finds nothing to cancel and pauses.
  EXPECT_TRUE(host.HandleGameplayEscape(true, 11));
  EXPECT_EQ(host.ActivePanel(), "PAUSE");
}

TEST_F(PanelHostTest, EscapeIsLeftToPanelsThatOwnOrRefuseItAndIgnoredDuringARest) {
  struct Case {
    const char* what;
    bool owns;
    bool refuses;
    bool resting;
    // False leaves the key to the panel; true, during a rest, swallows it. REST stays open either
    // way.
    bool consumed;
  };
  for (const Case& c : {Case{"typing in the panel", true, false, false, false},
                        Case{"an attribute sheet", false, true, false, false},
                        Case{"a rest running", false, false, true, true}}) {
    SCOPED_TRACE(c.what);
    host.SetPanelDirect(PanelId::Rest);
    panels["REST"]->owns_escape = c.owns;
    panels["REST"]->refuses_escape = c.refuses;
    world.resting = c.resting;
    // Static, so the count runs on over the cases, and no Escape is taken for a repeat within one
    // frame.
    static std::int64_t frame = 100;
    EXPECT_EQ(host.HandleGameplayEscape(true, ++frame), c.consumed);
    EXPECT_EQ(host.ActivePanel(), "REST");
  }
}

TEST_F(PanelHostTest, DrawingPresentsFullScreensAndOverlaysOnlyWhileStillOpen) {
  const VuldoClassicPassV01 pass;
  // The null renderer will do because FakePanel draws nothing and uses the context only to reach
  // the host.
  PanelDrawContext context{nullptr, pass, host};
  EXPECT_EQ(host.DrawPanel(context), std::nullopt);
  host.TogglePanel(PanelId::Container);
  EXPECT_EQ(host.DrawPanel(context), PanelPresentation::GameplayOverlay);
  panels["CONTAINER"]->close_while_drawing = true;
  EXPECT_EQ(host.DrawPanel(context), std::nullopt);
  EXPECT_EQ(host.ActivePanel(), "");
  host.TogglePanel(PanelId::Inventory);
  EXPECT_EQ(host.DrawPanel(context), PanelPresentation::FullScreen);
  // A full screen that closed itself while drawing shows nothing of its own over the world.
  panels["INVENTORY"]->close_while_drawing = true;
  EXPECT_EQ(host.DrawPanel(context), std::nullopt);
  // Drawn both times, so the nullopt above comes from a check after the drawing and not from
  // skipping it.
  EXPECT_EQ(panels["INVENTORY"]->draws, 2);
}

TEST_F(PanelHostTest, AnUnknownIdentifierIsDroppedAtTheNextDrawAndTheWorldResumes) {
  // An id that was never registered is accepted here and pauses the world; the draw finds no panel
  // for it, clears it and resumes, or play would stay frozen behind nothing.
  host.SetPanelDirect("NOSUCHPANEL");
  const VuldoClassicPassV01 pass;
  PanelDrawContext context{nullptr, pass, host};
  EXPECT_EQ(host.DrawPanel(context), std::nullopt);
  EXPECT_EQ(host.ActivePanel(), "");
  EXPECT_EQ(world.paused, (std::vector<bool>{true, false}));
}

TEST_F(PanelHostTest, ASessionResetClosesNoPanelButLetsEachForgetItsState) {
  host.TogglePanel(PanelId::Inventory);
  ASSERT_TRUE(host.AnyOpen());
  // Taken after the toggle, so the comparison below covers the reset alone.
  const int runtime_closes = world.runtime_closes;
  host.ResetForSession();
  EXPECT_FALSE(host.AnyOpen());
  // Like CloseSourcePanel, the reset calls OnClosed once on each panel, open or not; unlike it,
  // the reset leaves the runtime interactions alone.
  for (const auto& [id, panel] : panels) EXPECT_EQ(panel->closes, 1) << id;
  EXPECT_EQ(world.runtime_closes, runtime_closes) << "the game that ends has nothing left to close";
}

}  // namespace
}  // namespace vuldo
