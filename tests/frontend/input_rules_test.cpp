/*
 * Checks the input rules that can be tried without running an InputRouter: what a gameplay state
 * lets through, how binding texts are read, defaulted, replaced and shown, how strokes and
 * directions become attacks, and how the world view is cut into zones. Most tests are tables whose
 * rows go through one function. The two attack classes keep state between calls, so the order of
 * the calls in their tests is part of what is checked.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "frontend/input/attack_input.h"
#include "frontend/input/bindings.h"
#include "frontend/input/input_policy.h"
#include "frontend/input/pointer_zones.h"

namespace vuldo {
namespace {

using Family = VuldoAttackFamilyV02;
using Intent = VuldoInputIntentV01;
using Profile = VuldoControlProfileV01;
using State = VuldoGameplayInputStateV03;

// Numbers and names are both relied on outside the enum: a rebinding names its intent by text, so
// a renamed intent would no longer be found under its old entry.
TEST(InputIntents, KeepTheirFixedNumbersAndNames) {
  EXPECT_EQ(static_cast<int>(Intent::Interact), 7);
  EXPECT_EQ(static_cast<int>(Intent::AttackCenterOrThrust), 9);
  EXPECT_EQ(static_cast<int>(Intent::MenuBack), 23);
  EXPECT_EQ(static_cast<int>(Intent::MenuConfirm), 24);
  // The constant is kept apart from the enum, so an added intent must raise it too.
  EXPECT_EQ(EnumValues<Intent>().size(), static_cast<std::size_t>(kInputIntentCount));
  EXPECT_EQ(TryParseEnum<Intent>("MenuConfirm"), Intent::MenuConfirm);
}

TEST(InputPolicy, EachStateLetsThroughItsOwnInput) {
  // The flags stand in the order in which the rows give them, and the fields are filled by
  // position; a flag moved here changes the meaning of every row.
  struct Case {
    State state;
    bool visible, captured, camera, world, attack, hud, menu;
  };
  // Camera, world and attack input go together: both gameplay states have the three and the others
  // have none. The cursor zones are the one state that lets the world and the HUD act at the same
  // time, with the cursor visible and free.
  const Case cases[] = {
      {State::GameplayLookCaptured, false, true, true, true, true, false, false},
      {State::UiPointerReleased, true, false, false, false, false, true, true},
      {State::TransitionInputLocked, true, false, false, false, false, false, false},
      {State::CinematicInput, true, false, false, false, false, false, false},
      {State::Paused, true, false, false, false, false, false, true},
      {State::Dead, true, false, false, false, false, false, false},
      {State::GameplayCursorZones, true, false, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.state));
    const auto policy = VuldoGameplayInputStateMachineV03::Policy(c.state);
    EXPECT_EQ(policy.CursorVisible, c.visible);
    EXPECT_EQ(policy.CursorCaptured, c.captured);
    // Relative motion has no column of its own, because it must follow the capture in each state.
    EXPECT_EQ(policy.RelativeMouse, c.captured);
    EXPECT_EQ(policy.CameraInput, c.camera);
    EXPECT_EQ(policy.WorldInteractionInput, c.world);
    EXPECT_EQ(policy.AttackInput, c.attack);
    EXPECT_EQ(policy.HudInput, c.hud);
    EXPECT_EQ(policy.MenuInput, c.menu);
  }
}

TEST(InputBindings, ParseControlsChordsAndContexts) {
  using Kind = VuldoBindingControlKindV01;
  // The controls keep their written order, and a letter becomes the lower-case key code. Without a
  // suffix the binding holds in any context.
  const auto chord = ParseInputBinding("Left Shift+W");
  ASSERT_TRUE(chord);
  ASSERT_EQ(chord->Controls.size(), 2u);
  EXPECT_EQ(chord->Controls[0], (VuldoBindingControlV01{Kind::Key, engine::KeyFromName("Left Shift"), 0}));
  EXPECT_EQ(chord->Controls[1], (VuldoBindingControlV01{Kind::Key, 'w', 0}));
  EXPECT_EQ(chord->Context, VuldoBindingContextV01::Any);

  // What follows the dot is the context and not a part of the control's name, so South is found as
  // a pad button.
  const auto menu = ParseInputBinding("South.Menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->Context, VuldoBindingContextV01::Menu);
  EXPECT_EQ(menu->Controls[0],
            (VuldoBindingControlV01{Kind::PadButton, static_cast<int>(engine::ControllerButton::South), 0}));

  const auto gameplay = ParseInputBinding("Mouse1.Gameplay");
  ASSERT_TRUE(gameplay);
  EXPECT_EQ(gameplay->Context, VuldoBindingContextV01::Gameplay);
  EXPECT_EQ(gameplay->Controls[0], (VuldoBindingControlV01{Kind::MouseButton, 1, 0}));

  // The first number is the stick, 0 for the left and 1 for the right, and the second is the
  // direction of the lean; a stick named without a direction is read as a look control.
  EXPECT_EQ(ParseInputBinding("LeftStickLeft")->Controls[0],
            (VuldoBindingControlV01{Kind::StickDirection, 0, 2}));
  EXPECT_EQ(ParseInputBinding("RightStick")->Controls[0], (VuldoBindingControlV01{Kind::StickLook, 1, 0}));
  EXPECT_EQ(ParseInputBinding("WheelDown")->Controls[0].Kind, Kind::WheelDown);
  // A plus sign alone is the key itself. It joins controls only when there is one on both sides,
  // which is why "W+" and "+W" fail below.
  EXPECT_EQ(ParseInputBinding("+")->Controls[0], (VuldoBindingControlV01{Kind::Key, '+', 0}));

  // One text for each way to fail: nothing at all, an empty side of a chord, a mouse button beyond
  // the range, unknown names of a key and of a stick direction, and two contexts. A failure yields
  // an empty result, not a partial binding.
  for (const char* bad : {"", "W+", "+W", "Mouse7", "NoSuchKey", "LeftStickForward", "W.Menu.Gameplay"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseInputBinding(bad));
  }
}

TEST(InputBindings, DefaultsFollowTheProfile) {
  using Texts = std::vector<std::string>;
  struct Case {
    Intent intent;
    Profile profile;
    Texts texts;
  };
  // The lists are compared in order, keyboard and mouse ahead of the pad. In these rows the
  // classic profile has no pad control, and it attacks with Mouse1 and casts with Mouse2, where
  // the other two attack with Mouse0. An empty list is an intent that has no default.
  const Case cases[] = {
      {Intent::MoveForward, Profile::ModernQeldmoorStyle, {"W", "LeftStickUp"}},
      {Intent::MoveForward, Profile::ClassicVuldo, {"W", "Up"}},
      {Intent::MoveForward, Profile::Controller, {"W", "LeftStickUp"}},
      {Intent::AttackCenterOrThrust, Profile::ModernQeldmoorStyle, {"Mouse0", "RightTrigger"}},
      {Intent::LookX, Profile::ModernQeldmoorStyle, {"MouseLook", "RightStick"}},
      {Intent::LookX, Profile::ClassicVuldo, {"MouseLook"}},
      {Intent::CastSpell, Profile::ModernQeldmoorStyle, {"Mouse1", "Mouse2", "LeftTrigger"}},
      {Intent::CastSpell, Profile::Controller, {"Mouse1", "Mouse2", "LeftTrigger"}},
      {Intent::CastSpell, Profile::ClassicVuldo, {"Mouse2"}},
      {Intent::AttackCenterOrThrust, Profile::ClassicVuldo, {"Mouse1"}},
      {Intent::AttackCenterOrThrust, Profile::Controller, {"Mouse0", "RightTrigger"}},
      {Intent::Interact, Profile::Controller, {"E", "South.Gameplay"}},
      {Intent::MenuConfirm, Profile::ClassicVuldo, {"Return", "Keypad Enter", "Space"}},
      {Intent::MenuConfirm, Profile::Controller, {"Return", "Keypad Enter", "Space", "South.Menu"}},
      {Intent::LookY, Profile::Controller, {"MouseLook", "RightStick"}},
      {Intent::AttackLowToHigh, Profile::Controller, {}},
      {Intent::Save, Profile::ModernQeldmoorStyle, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.intent)) + " " + std::string(EnumName(c.profile)));
    EXPECT_EQ(DefaultBindingTexts(c.intent, c.profile), c.texts);
  }
  // Every default names a control.
  for (const Intent intent : EnumValues<Intent>())
    for (const Profile profile : EnumValues<Profile>())
      for (const std::string& text : DefaultBindingTexts(intent, profile))
        EXPECT_TRUE(ParseInputBinding(text)) << text;
}

TEST(InputBindings, ARebindingReplacesTheDefaultsOfOneProfile) {
  VuldoRebindingSchemaV01 rebindings;
  rebindings.Profiles["ClassicVuldo"]["Jump"] = {"J"};
  // An entry with an empty list is still an entry: it leaves the intent without any control and
  // does not fall back on the default.
  rebindings.Profiles["ClassicVuldo"]["Inspect"] = {};
  EXPECT_EQ(BindingTextsFor(Intent::Jump, Profile::ClassicVuldo, rebindings), std::vector<std::string>{"J"});
  EXPECT_TRUE(BindingTextsFor(Intent::Inspect, Profile::ClassicVuldo, rebindings).empty());
  // The same intent under another profile has no entry and keeps both of its defaults.
  EXPECT_EQ(BindingTextsFor(Intent::Jump, Profile::ModernQeldmoorStyle, rebindings),
            (std::vector<std::string>{"Space", "North"}));
}

TEST(InputBindings, ThePlayerReadsActionsAndControlsInWords) {
  // Buttons count from 0 in the text and from 1 in the words, so Mouse4 is shown as button 5,
  // while the first two have names. A text that cannot be read as a binding is shown unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"W", "W"},
      {"Left", "Left Arrow"},
      {"Left Shift+J", "Left Shift + J"},
      {"Mouse0", "Left Mouse Button"},
      {"Mouse1", "Right Mouse Button"},
      {"Mouse4", "Mouse Button 5"},
      {"WheelUp", "Wheel Up"},
      {"MouseLook", "Mouse Movement"},
      {"South.Gameplay", "Pad South in Play"},
      {"South.Menu", "Pad South in Menus"},
      {"DpadLeft", "Pad Left"},
      {"LeftShoulder", "Left Shoulder"},
      {"LeftStickDown", "Left Stick Down"},
      {"RightStick", "Right Stick"},
      {"+", "+"},
      {"Nonsense+", "Nonsense+"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(BindingDisplayText(text), shown) << text;
  EXPECT_EQ(IntentDisplayName(Intent::MoveBackward), "Move Back");
  EXPECT_EQ(IntentDisplayName(Intent::LookY), "Look Up and Down");
}

TEST(AttackInput, AStrokeSwingsByItsSector) {
  // The expected family is empty where the stroke is too short to swing.
  struct Case {
    float dx, dy;
    std::optional<Family> family;
  };
  // A 1000x600 window: strokes shorter than 36 pixels do not swing.
  const Case cases[] = {
      {100, 0, Family::HorizontalLeft},
      {-100, 0, Family::HorizontalRight},
      {0, -100, Family::VerticalChop},
      {-70, -70, Family::DiagonalDownLeft},
      {70, -70, Family::DiagonalDownRight},
      {0, 100, Family::ForwardThrust},
      {70, 70, Family::ForwardThrust},
      {-70, 70, Family::ForwardThrust},
      {100, 30, Family::HorizontalLeft},
      {100, 50, Family::ForwardThrust},
      {30, -100, Family::VerticalChop},
      {100, -50, Family::DiagonalDownRight},
      {36, 0, Family::HorizontalLeft},
      {35, 0, std::nullopt},
      {0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    EXPECT_EQ(VuldoInputIntentRuntimeV01::TryClassicAttackFamilyFromFrameDelta(c.dx, c.dy, 1000, 600),
              c.family);
  }
}

// Texts that are not mouse buttons are passed over, so "E" does not stop the search. Mouse6 is the
// last button accepted; with none found the answer is 1, the button of the classic default.
TEST(AttackInput, ClassicButtonIsTheFirstMouseBinding) {
  using VuldoInputIntentRuntimeV01::ClassicAttackMouseButton;
  EXPECT_EQ(ClassicAttackMouseButton({"E", "Mouse0", "Mouse2"}), 0);
  EXPECT_EQ(ClassicAttackMouseButton({"Mouse6"}), 6);
  EXPECT_EQ(ClassicAttackMouseButton({"Mouse7", "RightTrigger"}), 1);
  EXPECT_EQ(ClassicAttackMouseButton({}), 1);
}

TEST(AttackInput, ModernSelectionTakesTheDirectionElseCycles) {
  VuldoModernAttackSelectionRuntimeV01 selection;
  // Forward or back decides before the side does: (0.9, -0.5) is a chop in spite of its strong
  // lean to the right.
  EXPECT_EQ(selection.Select(0.0f, 0.5f), Family::ForwardThrust);
  EXPECT_EQ(selection.Select(0.9f, -0.5f), Family::VerticalChop);
  // A lean of exactly 0.25 does not count yet, so the forward part is ignored and the side alone
  // decides. The pair (0.25, 0) below is neutral for the same reason.
  EXPECT_EQ(selection.Select(-0.3f, 0.25f), Family::DiagonalDownLeft);
  EXPECT_EQ(selection.Select(0.3f, 0.0f), Family::DiagonalDownRight);
  // Neutral picks go round left, right, thrust and then left again. The directed picks above did
  // not move the cycle, which still starts at its beginning here.
  EXPECT_EQ(selection.Select(0.25f, 0.0f), Family::HorizontalLeft);
  EXPECT_EQ(selection.Select(0.0f, 0.0f), Family::HorizontalRight);
  EXPECT_EQ(selection.Select(0.0f, 0.0f), Family::ForwardThrust);
  EXPECT_EQ(selection.Select(0.0f, 0.0f), Family::HorizontalLeft);
  // Takes the cycle past HorizontalRight, so the next neutral pick would be the thrust; only the
  // reset makes it start from the left again.
  selection.Select(0.0f, 0.0f);
  selection.Reset();
  EXPECT_EQ(selection.Select(0.0f, 0.0f), Family::HorizontalLeft);
}

TEST(AttackInput, OnePressBeginsOneAttackAndABoundaryWaitsForARelease) {
  VuldoAttackInputEdgeV03 edge;
  // The arguments are the press edge, whether the button is still held, the tick and the weapon.
  // The attack gets number 1 in input generation 0, and a release tick of 0 means not let go yet.
  const auto* first = edge.TryBegin(true, true, 10, "sword");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, (VuldoPlayerAttackTransactionV03{1, 0, 10, 0, "sword"}));
  EXPECT_EQ(edge.TryBegin(true, true, 11, "sword"), nullptr) << "the first is still held";
  edge.Observe(true, 12);
  EXPECT_EQ(edge.Active()->ReleaseTick, 0);
  // The first tick seen without the button is kept, so the second call at 14 leaves 13 standing.
  edge.Observe(false, 13);
  edge.Observe(false, 14);
  EXPECT_EQ(edge.Active()->ReleaseTick, 13) << "the release tick is given once";
  EXPECT_EQ(edge.TryBegin(false, true, 15, "sword"), nullptr) << "no press edge";
  EXPECT_EQ(edge.TryBegin(true, false, 15, "sword"), nullptr) << "pressed and let go in one frame";
  // The flag says whether the attack was cancelled: false ends it as completed, true as cancelled,
  // never both.
  edge.Complete(false);
  EXPECT_TRUE(edge.Active()->Completed);

  // A press still held across a boundary acts only after a release.
  edge.EnterBoundary(true);
  EXPECT_FALSE(edge.Active());
  EXPECT_EQ(edge.InputGeneration(), 1);
  // Edge and hold are both there, yet the press is refused until a release has been observed. The
  // refusal uses up no number, so the attack that follows is 2.
  EXPECT_EQ(edge.TryBegin(true, true, 20, "axe"), nullptr);
  edge.Observe(false, 21);
  const auto* next = edge.TryBegin(true, true, 22, "axe");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->TransactionId, 2);
  EXPECT_EQ(next->InputGenerationId, 1);
  edge.Complete(true);
  EXPECT_TRUE(edge.Active()->Cancelled);
  EXPECT_FALSE(edge.Active()->Completed);
}

TEST(PointerZones, TheWorldViewSplitsIntoNineZones) {
  struct Case {
    float x, y;
    bool held;
    VuldoClassicDirectionalInputV01 expected;
  };
  // Zones count from 0 along the rows: (150, 146) is the middle column of the third row, 2 x 3 + 1
  // = 7. The rows begin anew at y = 49 and 119, and the view ends before 147, where the zone
  // becomes -1. The middle zone moves nothing, and without the button the zone is still reported
  // but its movement is zero.
  const Case cases[] = {
      {10, 10, true, {0, 1, -1, 0, true, true}},    {160, 10, true, {0, 1, 0, 1, true, true}},
      {179, 48.9f, true, {0, 1, 1, 2, true, true}}, {140.9f, 49, true, {0, 0, -1, 3, true, true}},
      {160, 80, true, {0, 0, 0, 4, true, true}},    {300, 118, true, {0, 0, 1, 5, true, true}},
      {0, 119, true, {-1, 0, 0, 6, true, true}},    {150, 146, true, {0, -1, 0, 7, true, true}},
      {319, 140, true, {1, 0, 0, 8, true, true}},   {319, 140, false, {0, 0, 0, 8, true, false}},
      {160, 147, true, {0, 0, 0, -1, false, true}}, {-1, 10, false, {0, 0, 0, -1, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(VuldoClassicDirectionalInputRuntimeV01::Resolve(c.x, c.y, c.held), c.expected);
  }
  // A held pointer inside the view has priority; below the view it has none, even while held.
  EXPECT_TRUE(VuldoClassicDirectionalInputRuntimeV01::Resolve(10, 10, true).PointerHasPriority());
  EXPECT_FALSE(VuldoClassicDirectionalInputRuntimeV01::Resolve(10, 150, true).PointerHasPriority());
}

}  // namespace
}  // namespace vuldo
