#include "shell/panels/rest_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/text/text_entry.h"
#include "on_screen_keys.h"
#include "shell/panels/panel_host.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// RestRunning stays false here even while the panel runs a rest, so nothing in these tests depends
// on the host knowing of one.
struct HostWorld final : IPanelHostWorld {
  void ApplySimulationPause(bool value) override { paused = value; }
  void EnterClassicInputState() override {}
  void EnterAttackBoundary() override {}
  void CloseRuntimeInteractions() override {}
  void ResetSessionPrompts() override {}
  bool CancelPendingDoorSpell() override { return false; }
  bool InGameplay() const override { return true; }
  bool RestRunning() const override { return false; }
  void RestartSourceDialogueReveal() override {}
  // The last pause the host asked for. The pauses the rest itself asks for are kept apart, in
  // FakeRest::pauses.
  bool paused = false;
};

// A rest of a fixed number of hours that ends with `outcome`, or a refusal at once.
struct FakeRest final : IRestWorld, IPanelMenuInput {
  bool CanRest() const override { return can_rest; }
  // Both parts are needed: the flag starts true while the refusal starts empty, so a test that
  // sets only a refusal gets one that holds for any hours.
  bool RefusesAnyRest() override { return refusal.has_value() && refuses_any_rest; }
  // The call is recorded before the refusal is looked at, so a refused attempt also counts in
  // `begun`. An empty result means that the rest has begun, with its hours counted from zero.
  std::optional<VuldoRestCampResultV02> BeginRest(VuldoRestModeV02 mode, std::int32_t hours) override {
    begun.push_back({mode, hours});
    completed = 0;
    if (refusal) return refusal;
    return std::nullopt;
  }
  // The end depends on hours_to_rest alone, not on the hours asked for in BeginRest. With
  // hours_to_rest at 2 the first call gives hour 1 without a result, and the second gives hour 2
  // with the outcome. The test is for equality, so a target at or below the hours already
  // completed would never end the rest.
  VuldoRestCampStepV01 AdvanceRestHour() override {
    ++completed;
    VuldoRestCampStepV01 step{.AdvancedHour = true, .CompletedHours = completed};
    if (completed == hours_to_rest) {
      step.SequenceComplete = true;
      step.Result =
          VuldoRestCampResultV02{.Outcome = outcome, .CompletedHours = completed, .Message = "Done."};
    }
    return step;
  }
  std::string InterruptionNotice() const override { return notice; }
  void EndRest() override { ++ends; }
  void ShowSystemMessage(std::string_view text) override { messages.emplace_back(text); }
  void DispatchPlayerRested() override { ++rested_events; }
  void ApplySimulationPause(bool value) override { pauses.push_back(value); }
  void SetStatus(std::string_view text) override { status = text; }
  // A menu press is handed out once and then cleared, so a test has to set it again for each call
  // that should see it.
  bool ConsumeMenuBack() override { return std::exchange(back, false); }
  bool ConsumeMenuConfirm() override { return std::exchange(confirm, false); }
  std::int32_t ConsumeMenuNavigation() override { return std::exchange(navigation, 0); }
  std::int32_t ConsumeMenuHorizontal() override { return 0; }
  bool RawScreenPointerAllowed() const override { return raw_pointer; }

  struct Begun {
    VuldoRestModeV02 mode;
    std::int32_t hours;
  };
  bool can_rest = true;
  std::optional<VuldoRestCampResultV02> refusal;
  // Whether the refusal stands whatever the hours (a town without a room), not only for some.
  bool refuses_any_rest = true;
  std::int32_t hours_to_rest = 1;
  std::int32_t completed = 0;
  VuldoRestOutcomeV02 outcome = VuldoRestOutcomeV02::RestCompletedRequestedDuration;
  // Stays set from one rest to the next, which lets a test show that some outcomes leave it out of
  // the log.
  std::string notice;
  std::vector<Begun> begun;
  int ends = 0;
  std::vector<std::string> messages;
  int rested_events = 0;
  // Kept in order, so {true, false} shows a single pause followed by a single release.
  std::vector<bool> pauses;
  std::string status;
  bool back = false;
  bool confirm = false;
  std::int32_t navigation = 0;
  bool raw_pointer = true;
};

// Members are built in the order they are declared, whatever the initializer list says: both
// worlds come before the host and the panel that use them, and `text` before the panel that may
// get its address. Keep that order when adding members.
class RestPanelTest : public ::testing::Test {
 protected:
  // With `field` the hours are typed into the game's text field.
  explicit RestPanelTest(bool field = false)
      : host(host_world), panel(std::make_shared<RestPanel>(rest, rest, field ? &text : nullptr)) {
    host.Register(std::string(PanelId::Rest), panel);
    // The panel is still closed here, so the toggle opens it: a test body starts with the panel
    // open and no input sent.
    host.TogglePanel(PanelId::Rest);
  }

  // `pointer_option` is the row under the pointer, or -1 when there is none. The event is a copy
  // that ends with this call, so whether the panel used it is saved in `last_used`.
  void Send(VuldoClassicEventV01 event, std::int32_t pointer_option = -1) {
    VuldoClassicPassV01 pass{.Event = &event, .RealTime = now};
    panel->HandleInput(pass, host, pointer_option);
    last_used = event.Used;
  }
  // A key sent this way carries no character, and Type sends characters without a key, so the two
  // paths into the prompt are tested apart.
  void Key(VuldoClassicKeyV01 key) { Send({.Kind = VuldoClassicEventKindV01::KeyDown, .Key = key}); }
  void Type(std::string_view text) {
    for (const char c : text)
      Send({.Kind = VuldoClassicEventKindV01::KeyDown, .Character = static_cast<char32_t>(c)});
  }
  // Carries neither key nor press, so the panel has only the menu fields of `rest`, or its text
  // field, to act on.
  void Repaint() { Send({.Kind = VuldoClassicEventKindV01::Repaint}); }

  HostWorld host_world;
  FakeRest rest;
  PanelHost host;
  VuldoTextEntryV01 text;
  std::shared_ptr<RestPanel> panel;
  double now = 100.0;
  bool last_used = false;
};

TEST_F(RestPanelTest, TheHoursPromptTakesOneOrTwoDigitsFromOneToTwentyFour) {
  struct Case {
    std::string typed;
    bool rests;
    std::int32_t hours;
  };
  // Digits are limited while typing, the range only on Return: "123" loses its third digit and
  // rests 12 hours, "7x" loses the letter and rests 7, but "25" is taken in full and then turned
  // down.
  const std::vector<Case> cases{{"24", true, 24}, {"8", true, 8},    {"08", true, 8},
                                {"25", false, 0}, {"36", false, 0},  {"0", false, 0},
                                {"", false, 0},   {"123", true, 12}, {"7x", true, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    rest.begun.clear();
    rest.messages.clear();
    // A case that rested has closed the panel and a rejected one has left it open, so an
    // unconditional toggle would close it half the time.
    if (!host.IsOpen(PanelId::Rest)) host.TogglePanel(PanelId::Rest);
    // The first row is selected after opening, so Return asks for the hours instead of beginning a
    // rest.
    Key(VuldoClassicKeyV01::Return);
    ASSERT_TRUE(panel->DurationEntryActive());
    EXPECT_TRUE(panel->OwnsEscape()) << "Escape belongs to the prompt";
    Type(c.typed);
    Key(VuldoClassicKeyV01::Return);
    if (c.rests) {
      ASSERT_EQ(rest.begun.size(), 1u);
      EXPECT_EQ(rest.begun[0].mode, VuldoRestModeV02::CampForAWhile);
      EXPECT_EQ(rest.begun[0].hours, c.hours);
      EXPECT_FALSE(host.AnyOpen());
      EXPECT_FALSE(panel->DurationEntryActive());
      EXPECT_TRUE(rest.messages.empty());
      // Let the one-hour rest run out before the next case.
      rest.hours_to_rest = rest.completed + 1;
      // Three steps make the one hour, even when 24 were asked for. 0.0625 is exact in binary, so
      // adding it up from 100.0 meets each step's time without rounding.
      for (int i = 0; i < 3; ++i) panel->UpdateSourceRestSequence(now += 0.0625);
      ASSERT_FALSE(panel->Running());
    } else {
      // The rules are not asked at all: no refusal is set, so BeginRest would have accepted, and
      // the message below is the panel's own.
      EXPECT_TRUE(rest.begun.empty());
      EXPECT_TRUE(panel->DurationEntryActive()) << "a bad entry keeps the prompt";
      EXPECT_EQ(panel->DurationEntry(), "");
      EXPECT_EQ(rest.messages, std::vector<std::string>{"Choose a rest duration."}) << "and says why";
      EXPECT_EQ(rest.status, "Choose a rest duration.");
      // The next case needs the prompt gone as well, or its first Return would confirm an empty
      // entry instead of opening the prompt.
      Key(VuldoClassicKeyV01::Escape);
      EXPECT_FALSE(panel->DurationEntryActive());
      EXPECT_TRUE(host.IsOpen(PanelId::Rest)) << "Escape in the prompt leaves only the prompt";
    }
  }
}

TEST_F(RestPanelTest, BackspaceAndTheSecondaryPressEditAndLeaveThePrompt) {
  // Opens the prompt without going through the options, so no earlier key press plays a part.
  panel->BeginRestDurationEntry();
  Type("12");
  Key(VuldoClassicKeyV01::Backspace);
  EXPECT_TRUE(last_used);
  EXPECT_EQ(panel->DurationEntry(), "1");
  // The same press is sent twice with only this flag changed, so the flag alone decides whether
  // the press counts.
  rest.raw_pointer = false;
  Send({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 1});
  EXPECT_TRUE(panel->DurationEntryActive()) << "raw presses do not reach the screens";
  rest.raw_pointer = true;
  Send({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 1});
  EXPECT_FALSE(panel->DurationEntryActive());
  EXPECT_TRUE(host.IsOpen(PanelId::Rest));
}

TEST_F(RestPanelTest, OptionsMoveWithinTheTwoRowsAndStartOrClose) {
  // Moving up from the first row stays there; with wrapping this would give row 1.
  rest.navigation = -1;
  Repaint();
  EXPECT_EQ(panel->SelectedOption(), 0);
  rest.navigation = 1;
  Repaint();
  // The second move down would return to row 0 if the rows wrapped. It has to be set again because
  // the Repaint before it consumed the first one.
  rest.navigation = 1;
  Repaint();
  EXPECT_EQ(panel->SelectedOption(), 1);
  // The second row begins its rest at once, with no prompt for hours in between.
  rest.confirm = true;
  Repaint();
  ASSERT_EQ(rest.begun.size(), 1u);
  EXPECT_EQ(rest.begun[0].mode, VuldoRestModeV02::UntilFullyHealed);

  // A press on the first row asks for hours; reopening resets the option and the prompt.
  host.TogglePanel(PanelId::Rest);
  EXPECT_EQ(panel->SelectedOption(), 0);
  Send({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 0}, 0);
  EXPECT_TRUE(panel->DurationEntryActive());
  // Closed through the host and not by Escape, so the prompt is still up when the panel goes and
  // must not come back on reopening.
  host.CloseSourcePanel();
  host.TogglePanel(PanelId::Rest);
  EXPECT_FALSE(panel->DurationEntryActive());
  Send({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 0}, -1);
  EXPECT_TRUE(host.IsOpen(PanelId::Rest)) << "a press beside the rows does nothing";
  // With no prompt up, Escape closes the panel itself.
  Key(VuldoClassicKeyV01::Escape);
  EXPECT_FALSE(host.AnyOpen());
}

// Passing true gives the panel the address of `text`, so the prompt works through that field
// instead of gathering digits itself.
class RestHoursFieldTest : public RestPanelTest {
 protected:
  RestHoursFieldTest() : RestPanelTest(true) {}
};

// The hours are typed into the game's text field on a number pad, which comes up at once for Camp for a
// while chosen with the pointer and for a press on the prompt: hours that do not parse leave the prompt, its
// pad up, to be typed again; the field left leaves only the prompt.
TEST_F(RestHoursFieldTest, TheHoursAreTypedOnTheNumberPad) {
  using Field = VuldoTextEntryV01;
  // The list is copied into the returned function because that runs long after this call. An
  // ASSERT inside it leaves only that function: a missing key stops the pressing, but the test
  // goes on to its own checks.
  const auto keys = [](std::vector<std::string_view> pressed) {
    return [pressed](Field& f) {
      for (const std::string_view key : pressed) ASSERT_TRUE(testing::PressOnScreenKey(f, key)) << key;
    };
  };
  // `Pointer` says how the prompt is opened and so also whether the pad is expected to be up. 25
  // is out of range, so it gives 0 hours with the prompt kept, while Escape gives 0 hours with the
  // prompt gone.
  const struct {
    const char* Name;
    bool Pointer;
    std::function<void(Field&)> Give;
    // The hours rested; 0 when the prompt stays or goes without a rest.
    std::int32_t Hours;
    bool PromptStays;
  } cases[] = {
      {"typed and Return", false, [](Field& f) { f.Type('8'), f.Submit(); }, 8, false},
      {"the pad's 1, 2 and DONE", true, keys({"1", "2", Field::DoneKey}), 12, false},
      {"25 on the pad", true, keys({"2", "5", Field::DoneKey}), 0, true},
      {"left by Escape", false, [](Field& f) { f.Cancel(); }, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    rest.begun.clear();
    rest.messages.clear();
    // Cases end with the panel open or closed, depending on whether they rested. Closing it first
    // makes the toggle open it either way.
    host.CloseSourcePanel();
    host.TogglePanel(PanelId::Rest);
    if (c.Pointer)
      Send({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 0}, 0);
    else
      Key(VuldoClassicKeyV01::Return);
    ASSERT_TRUE(panel->DurationEntryActive());
    ASSERT_EQ(text.Context(), VuldoTextEntryContextV01::RestHours);
    // Compares addresses, so the field must use the very table that KeyboardRows(true) returns,
    // not another one with equal keys.
    EXPECT_EQ(&text.Keys(), &Field::KeyboardRows(true));
    EXPECT_EQ(text.KeyboardShown(), c.Pointer);
    c.Give(text);
    // The input above went to the field and not to the panel. This call lets the panel take up the
    // submit or the cancel, so the checks have to come after it.
    Repaint();
    if (c.Hours != 0) {
      ASSERT_EQ(rest.begun.size(), 1u);
      EXPECT_EQ(rest.begun[0].hours, c.Hours);
      EXPECT_FALSE(host.AnyOpen());
      rest.hours_to_rest = rest.completed + 1;
      for (int i = 0; i < 3; ++i) panel->UpdateSourceRestSequence(now += 0.0625);
      ASSERT_FALSE(panel->Running());
      continue;
    }
    EXPECT_TRUE(rest.begun.empty());
    EXPECT_TRUE(host.IsOpen(PanelId::Rest));
    EXPECT_EQ(panel->DurationEntryActive(), c.PromptStays);
    if (!c.PromptStays) {
      EXPECT_FALSE(text.Active());
      continue;
    }
    // After the rejected 25 the field is active for the hours again but emptied, so the next
    // digits do not follow on from the old ones.
    EXPECT_EQ(text.Context(), VuldoTextEntryContextV01::RestHours);
    EXPECT_EQ(text.Text(), "");
    EXPECT_TRUE(text.KeyboardShown()) << "the pad stays up for the next try";
    EXPECT_EQ(rest.messages, std::vector<std::string>{"Choose a rest duration."});
  }

  // Asked by the keys, a press on the prompt brings the pad up, and the press is the prompt's.
  host.CloseSourcePanel();
  EXPECT_FALSE(text.Active()) << "the panel closed under the field ends it";
  host.TogglePanel(PanelId::Rest);
  Key(VuldoClassicKeyV01::Return);
  ASSERT_FALSE(text.KeyboardShown());
  // Sent with no row under the pointer: while the prompt is up the press need not hit an option.
  Send({.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 0});
  EXPECT_TRUE(last_used);
  EXPECT_TRUE(text.KeyboardShown());
}

TEST_F(RestPanelTest, TenHoursTakeThirtyStepsAndTheLineGoesJustAfterTheEnd) {
  // Has to match the hours typed below, as FakeRest ends by its own count and not by the request.
  rest.hours_to_rest = 10;
  panel->BeginRestDurationEntry();
  Type("10");
  Key(VuldoClassicKeyV01::KeypadEnter);
  ASSERT_TRUE(panel->Running());
  // The pause, the opening line and the status all come with the start of the rest, before any
  // hour has passed.
  EXPECT_EQ(rest.pauses, std::vector<bool>{true});
  EXPECT_EQ(panel->ElapsedMessage(), "0 hours passed...");
  EXPECT_EQ(rest.status, "RESTING — 0 HOURS PASSED");

  const double started = now;
  std::vector<std::string> lines;
  // Frames of 1/144 s: the pace is the steps', not the frames'.
  while (panel->Running()) {
    now += 1.0 / 144.0;
    // Returns true for every call made while a rest runs, including the one that ends it; the call
    // after the loop gets false.
    ASSERT_TRUE(panel->UpdateSourceRestSequence(now));
    panel->UpdateRestElapsedMessage(now);
    if (lines.empty() || lines.back() != panel->ElapsedMessage()) lines.push_back(panel->ElapsedMessage());
    // Stops the loop if the rest never ends. Thirty steps need only 1.875 s on this clock.
    ASSERT_LT(now - started, 10.0);
  }
  // Each step may come up to one frame late, so the rest takes between 1.875 s and about 2.083 s.
  // A step per frame would be done in about 0.21 s and fail the lower bound.
  EXPECT_GE(now - started, 30 * 0.0625);
  EXPECT_LT(now - started, 30 * (0.0625 + 1.0 / 144.0));
  // The opening line for 0 hours and one for each of the ten hours, so lines[n] is the line for n
  // hours.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], "1 hour passed...");
  EXPECT_EQ(lines[10], "10 hours passed...");
  EXPECT_EQ(rest.rested_events, 1);
  EXPECT_EQ(rest.messages, std::vector<std::string>{"Done."}) << "the log keeps how the rest ended";
  EXPECT_EQ(rest.pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(rest.ends, 1);
  EXPECT_FALSE(panel->UpdateSourceRestSequence(now));

  // The last line outlasts the rest by one step: it is still there 0.06 s after the end and gone
  // at 0.0625 s.
  const double ended = now;
  panel->UpdateRestElapsedMessage(ended + 0.06);
  EXPECT_EQ(panel->ElapsedMessage(), "10 hours passed...");
  panel->UpdateRestElapsedMessage(ended + 0.0625);
  EXPECT_EQ(panel->ElapsedMessage(), "");

  // A rest until healed names no hours of its own, so the log tells how many it took.
  rest.messages.clear();
  rest.hours_to_rest = 3;
  rest.outcome = VuldoRestOutcomeV02::RestCompletedFullyHealed;
  host.TogglePanel(PanelId::Rest);
  panel->ExecuteSourceRest(host, now);
  // Nine steps are three hours of three steps.
  for (int step = 0; step < 9; ++step) panel->UpdateSourceRestSequence(now += 0.0625);
  EXPECT_FALSE(panel->Running());
  EXPECT_EQ(rest.messages, (std::vector<std::string>{"Done.", "3 hours passed..."}));
  // The count runs on from the first rest, so each of the two rests gave one event.
  EXPECT_EQ(rest.rested_events, 2);
}

TEST_F(RestPanelTest, RefusalsAndInterruptionsShowTheirMessage) {
  // A refusal that the rules give only once the rest begins, until fully healed.
  rest.refusal = VuldoRestCampResultV02{.Outcome = VuldoRestOutcomeV02::RestDeniedHostileNearby,
                                        .Message = "Enemies are near."};
  // Now RefusesAnyRest answers false, so the options are offered and the refusal comes only from
  // BeginRest.
  rest.refuses_any_rest = false;
  // A leftover from an earlier rest, set so that the check below can tell whether the refusal
  // replaces it.
  rest.status = "Your rest has been interrupted.";
  rest.notice = "A Rat is nearby to the east.";
  // One call moves to the second row and the next confirms it, so the rest that is refused is the
  // one until healed.
  rest.navigation = 1;
  Repaint();
  rest.confirm = true;
  Repaint();
  EXPECT_FALSE(panel->Running());
  EXPECT_FALSE(host.AnyOpen());
  EXPECT_EQ(rest.messages, (std::vector<std::string>{"Enemies are near.", "A Rat is nearby to the east."}))
      << "the refusal names the foes, who may look like the street's folk";
  EXPECT_EQ(rest.status, "Enemies are near.") << "the status line no longer tells of an earlier rest";
  EXPECT_TRUE(rest.pauses.empty()) << "a refused rest never pauses the world";
  EXPECT_FALSE(host_world.paused);

  // A refusal for a room names no creature.
  rest.messages.clear();
  // The notice about the rat is still set, so its absence from the log comes from the outcome and
  // not from an empty notice.
  rest.refusal =
      VuldoRestCampResultV02{.Outcome = VuldoRestOutcomeV02::RestDeniedCityNoRoom, .Message = "No room."};
  host.TogglePanel(PanelId::Rest);
  panel->ExecuteSourceRest(host, now);
  EXPECT_EQ(rest.messages, std::vector<std::string>{"No room."});

  // A cancelled rest says nothing.
  rest.messages.clear();
  // The message "No room." stays in the result, so the silence comes from the outcome alone.
  rest.refusal->Outcome = VuldoRestOutcomeV02::Cancelled;
  host.TogglePanel(PanelId::Rest);
  panel->ExecuteSourceRest(host, now);
  EXPECT_TRUE(rest.messages.empty());

  // An encounter in the second hour ends the rest with its message, then what came and from where, and no
  // rested event; a rest that death ended tells of no creature.
  rest.refusal.reset();
  rest.hours_to_rest = 2;
  rest.notice = "A Rat approaches from the southwest.";
  // Both rests carry the same "Done." and the same notice; only the outcome decides whether the
  // notice follows.
  const struct {
    VuldoRestOutcomeV02 Outcome;
    std::vector<std::string> Messages;
  } ends[] = {
      {VuldoRestOutcomeV02::RestInterruptedByRandomEncounter,
       {"Done.", "A Rat approaches from the southwest."}},
      {VuldoRestOutcomeV02::RestInterruptedByDeath, {"Done."}},
  };
  for (const auto& end : ends) {
    rest.messages.clear();
    rest.outcome = end.Outcome;
    host.TogglePanel(PanelId::Rest);
    panel->ExecuteSourceRest(host, now);
    // Six steps are two hours, so the rest ends on the last one.
    for (int step = 0; step < 6; ++step) panel->UpdateSourceRestSequence(now += 0.0625);
    EXPECT_FALSE(panel->Running());
    EXPECT_EQ(rest.messages, end.Messages);
    // Never cleared in this test, so neither the refusals above nor these two endings have sent
    // the event.
    EXPECT_EQ(rest.rested_events, 0);
    EXPECT_EQ(rest.status, "Done.");
  }
}

TEST_F(RestPanelTest, ARestNoHoursWouldAllowIsRefusedAsThePanelOpens) {
  // In a street or a shop without a room, or with a foe near, the first input of the opened panel, whatever
  // it is, refuses with the rules' own message and offers no camp options; a refusal that hours could lift
  // leaves the options and the hours prompt.
  struct Case {
    VuldoRestOutcomeV02 outcome;
    std::string message;
    bool any_hours;
    VuldoClassicEventV01 first;
  } cases[] = {
      {VuldoRestOutcomeV02::RestDeniedCityNoRoom,
       "You must secure a room before resting here.",
       true,
       {.Kind = VuldoClassicEventKindV01::Repaint}},
      {VuldoRestOutcomeV02::RestDeniedCityNoRoom,
       "You must secure a room before resting here.",
       true,
       {.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Return}},
      {VuldoRestOutcomeV02::RestDeniedHostileNearby,
       "You cannot rest while enemies are nearby.",
       true,
       {.Kind = VuldoClassicEventKindV01::MouseDown, .Button = 0}},
      {VuldoRestOutcomeV02::InvalidDuration,
       "Choose a rest duration.",
       false,
       {.Kind = VuldoClassicEventKindV01::KeyDown, .Key = VuldoClassicKeyV01::Return}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + " on event " + std::to_string(static_cast<int>(c.first.Kind)));
    rest.begun.clear();
    rest.messages.clear();
    rest.refusal = VuldoRestCampResultV02{.Outcome = c.outcome, .Message = c.message};
    rest.refuses_any_rest = c.any_hours;
    // The refusal is asked for on the first input after opening, so each case needs a fresh
    // opening. The last case leaves the panel and its prompt open, hence the close before the
    // toggle.
    host.CloseSourcePanel();
    host.TogglePanel(PanelId::Rest);
    // Row 0 is passed with every event, so the mouse press lands on an option that would ask for
    // the hours if the options were offered.
    Send(c.first, 0);
    if (c.any_hours) {
      EXPECT_FALSE(host.AnyOpen());
      EXPECT_FALSE(panel->DurationEntryActive());
      // RefusesAnyRest gives only yes or no. The message comes from the result of BeginRest, so
      // even a refused opening makes one call to it.
      ASSERT_EQ(rest.begun.size(), 1u);
      EXPECT_EQ(rest.begun[0].mode, VuldoRestModeV02::CampForAWhile);
      EXPECT_EQ(rest.messages, std::vector<std::string>{c.message});
      EXPECT_EQ(rest.status, c.message);
    } else {
      EXPECT_TRUE(host.IsOpen(PanelId::Rest));
      EXPECT_TRUE(panel->DurationEntryActive()) << "Camp for a while asks the hours";
      // The refusal is still set, but it is not met until hours are confirmed.
      EXPECT_TRUE(rest.begun.empty());
      EXPECT_TRUE(rest.messages.empty());
    }
  }
  // Only the first input asks: the options, once offered, stay.
  rest.refuses_any_rest = false;
  host.CloseSourcePanel();
  host.TogglePanel(PanelId::Rest);
  // Uses up the first input while the answer is still no, so turning the flag on afterwards must
  // change nothing.
  Repaint();
  rest.refuses_any_rest = true;
  Repaint();
  EXPECT_TRUE(host.IsOpen(PanelId::Rest));
  EXPECT_TRUE(rest.pauses.empty()) << "a refused rest never pauses the world";
}

TEST_F(RestPanelTest, ARunningRestNeedsItsRuntime) {
  panel->ExecuteSourceRest(host, now);
  ASSERT_TRUE(panel->Running());
  // Lost in the middle of a rest: the next step must fail with the error instead of passing
  // another hour.
  rest.can_rest = false;
  EXPECT_VULDO_ERROR(panel->UpdateSourceRestSequence(now + 1.0), ErrorKind::InvalidOperation,
                     "ACTIVE_REST_PRODUCT_RUNTIME_MISSING");
}

TEST(RestTextsTest, HoursAreCountedInWords) {
  // Only 1 takes the singular; 0 is counted as "hours".
  EXPECT_EQ(SourceElapsedRestMessage(1), "1 hour passed...");
  EXPECT_EQ(SourceElapsedRestMessage(0), "0 hours passed...");
  EXPECT_EQ(SourceElapsedRestMessage(24), "24 hours passed...");
  EXPECT_EQ(RestingStatus(1), "RESTING — 1 HOUR PASSED");
  EXPECT_EQ(RestingStatus(2), "RESTING — 2 HOURS PASSED");
}

}  // namespace
}  // namespace vuldo
