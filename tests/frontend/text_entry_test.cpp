/*
 * Tests typed text from its sources, which are key events, the pad and the mouse on an on-screen
 * keyboard, and then the small rules that decide tiers, pointers, crosses and output modes. An
 * entry is opened with a request that says what it may hold and whom to call, and it stays open
 * until it is submitted or cancelled or another one begins. The keyboard tests check which keys a
 * field gets, where they lie on the 320x200 frame and how they are drawn. The rules at the end are
 * plain functions, tested with tables of cases.
 */
#include "frontend/text/text_entry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "classic_ui/hydrated_assets.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "engine/input/input_state.h"
#include "frontend/input/control_rules.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

using engine::ControllerButton;

// A character of 0 stands for a key that types nothing, such as Backspace or Left Shift.
engine::InterfaceEvent Key(std::string_view name, char32_t character = 0) {
  engine::InterfaceEvent event;
  event.Kind = engine::InterfaceEventKind::KeyDown;
  event.Key = engine::KeyFromName(name);
  event.Character = character;
  return event;
}

TEST(TextEntry, KeysTypeDeleteSubmitAndCancel) {
  VuldoTextEntryV01 entry;
  std::string submitted;
  int cancels = 0;
  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::CharacterName),
               .Initial = "Al",
               .MaxLength = 5,
               .Submit = [&](const std::string& text) { submitted = text; },
               .Cancel = [&] { ++cancels; }});
  EXPECT_EQ(entry.Context(), "CHARACTER_NAME");
  // The text runs Al, Ald, Aldw, back to Ald, then Aldy and Aldyn. That fills the five places, so
  // the E is refused, and Return submits.
  std::vector<engine::InterfaceEvent> events = {Key("D", 'd'),     Key("W", 'w'), Key("Backspace"),
                                                Key("Y", 'y'),     Key("N", 'n'), Key("E", 'e'),
                                                Key("Left Shift"), Key("Return")};
  // The events are changed in place: each one that the entry takes is marked as used, so that
  // other readers can skip it.
  entry.HandleEvents(events);
  EXPECT_EQ(submitted, "Aldyn") << "the sixth character did not fit";
  EXPECT_FALSE(entry.Active());
  EXPECT_EQ(entry.Context(), "");
  EXPECT_TRUE(events[0].Used);
  EXPECT_FALSE(events[6].Used) << "a key with no character is left to others";

  entry.Begin({.Context = "X", .Cancel = [&] { ++cancels; }});
  entry.Begin({.Context = "Y", .Cancel = [&] { ++cancels; }});
  // The count is 1 and not 2 because the first entry was submitted, and submitting does not call
  // Cancel.
  EXPECT_EQ(cancels, 1) << "a new entry cancels the open one";
  std::vector<engine::InterfaceEvent> escape = {Key("Escape")};
  entry.HandleEvents(escape);
  EXPECT_EQ(cancels, 2);
}

TEST(TextEntry, WhatAnEntryMayHold) {
  VuldoTextEntryV01 entry;
  entry.Begin(
      {.Context = std::string(VuldoTextEntryContextV01::InnDuration), .MaxLength = 2, .DigitsOnly = true});
  // Type returns whether the character was taken: the letter fails because only digits may enter,
  // and the last digit because two places are full.
  EXPECT_FALSE(entry.Type('a'));
  EXPECT_TRUE(entry.Type('1'));
  EXPECT_TRUE(entry.Type('4'));
  EXPECT_FALSE(entry.Type('2'));
  EXPECT_EQ(entry.Text(), "14");

  // A price: five digits, and a lone 0 gives way to the next one.
  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::CounterOffer),
               .MaxLength = 5,
               .DigitsOnly = true,
               .ReplaceLoneZero = true});
  // The second 0 replaces the first, the 7 replaces that one, and 0, 1, 2, 3 follow. The leading
  // zeros take up no room, so all five digits of the price fit.
  for (const char c : std::string_view("0070123")) entry.Type(static_cast<unsigned char>(c));
  EXPECT_EQ(entry.Text(), "70123");

  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::DeleteSave), .UpperCase = true});
  // The letters become capitals; the accented letter and the line break are refused.
  for (const char32_t c : {U'd', U'e', U'l', U'\u00e9', U'\n'}) entry.Type(c);
  EXPECT_EQ(entry.Text(), "DEL");
  EXPECT_TRUE(entry.Backspace());
  // No Submit callback was given, and the entry still closes; after that it takes neither a
  // deletion nor a character.
  entry.Submit();
  EXPECT_FALSE(entry.Backspace());
  EXPECT_FALSE(entry.Type('x'));
}

TEST(TextEntry, ThePadDrivesTheOnScreenKeyboard) {
  engine::InputState input;
  input.OnControllerAdded(0);
  VuldoTextEntryV01 entry;
  std::string submitted;
  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::SpellName),
               .Submit = [&](const std::string& text) { submitted = text; }});
  // A press and its release fall in separate frames, so each call is a new press and not a button
  // still held from the call before.
  const auto press = [&](ControllerButton button) {
    input.BeginFrame();
    input.OnControllerButton(0, button, true);
    entry.HandleController(input);
    input.BeginFrame();
    input.OnControllerButton(0, button, false);
    entry.HandleController(input);
  };
  EXPECT_FALSE(entry.KeyboardShown());
  press(ControllerButton::South);
  EXPECT_TRUE(entry.KeyboardShown());
  EXPECT_EQ(entry.Text(), "") << "the first touch only shows the keyboard";
  press(ControllerButton::DpadRight);
  press(ControllerButton::South);   // B
  press(ControllerButton::DpadUp);  // wraps to the row of Space, Delete and Done, at the same share: Space
  // The cursor was on B, at index 1 of ten keys. Carried over to the three keys below, that is 1 x
  // 3 / 10 = 0 in whole numbers, so Space.
  EXPECT_EQ(entry.CursorKey(), "SPACE");
  press(ControllerButton::South);
  press(ControllerButton::DpadLeft);  // wraps to Done
  EXPECT_EQ(entry.CursorKey(), "DONE");
  press(ControllerButton::DpadDown);  // the first row again, two thirds along: 2 x 10 / 3 = 6
  EXPECT_EQ(entry.CursorKey(), "G");
  press(ControllerButton::South);
  press(ControllerButton::East);  // deletes the G
  press(ControllerButton::South);
  // The steps were B, a space, G, the G deleted, and G again with the cursor still on it.
  EXPECT_EQ(entry.Text(), "B G");
  // Start submits from any key; the cursor is on G here, not on Done.
  press(ControllerButton::Start);
  EXPECT_EQ(submitted, "B G");
  EXPECT_FALSE(entry.KeyboardShown());
}

// Each field's keyboard holds only keys that the field takes: a number pad, with all ten digits, for a field
// of digits alone, and the letters for any other.
TEST(TextEntry, AFieldOfDigitsGetsANumberPadAndAnyOtherTheLetters) {
  using Field = VuldoTextEntryV01;
  namespace Context = VuldoTextEntryContextV01;
  const struct {
    VuldoTextEntryRequestV01 Request;
    bool Pad;
  } cases[] = {
      {{.Context = std::string(Context::InnDuration), .MaxLength = 2, .DigitsOnly = true}, true},
      {{.Context = std::string(Context::CounterOffer),
        .MaxLength = 5,
        .DigitsOnly = true,
        .ReplaceLoneZero = true},
       true},
      {{.Context = std::string(Context::RestHours), .MaxLength = 2, .DigitsOnly = true}, true},
      {{.Context = std::string(Context::CharacterName), .MaxLength = 25}, false},
      {{.Context = std::string(Context::Riddle), .MaxLength = 80}, false},
      {{.Context = std::string(Context::DeleteSave), .UpperCase = true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Request.Context);
    Field entry;
    // The second argument shows the keyboard at once, with no first touch of the pad.
    entry.Begin(c.Request, true);
    // Addresses are compared, since the entry hands out one of two shared layouts and not a copy.
    EXPECT_EQ(&entry.Keys(), &Field::KeyboardRows(c.Pad));
    std::string digits;
    for (const auto& row : entry.Keys())
      for (const std::string& key : row) {
        // These keys are commands with longer names, so they are neither typed nor counted as
        // characters.
        if (key == Field::SpaceKey || key == Field::DeleteKey || key == Field::DoneKey) continue;
        ASSERT_EQ(key.size(), 1u);
        if (key[0] >= '0' && key[0] <= '9') digits += key;
        // A new entry for each key, or a field of two digits would refuse the third key for its
        // length and not for its kind.
        Field fresh;
        fresh.Begin(c.Request);
        EXPECT_TRUE(fresh.Type(static_cast<unsigned char>(key[0]))) << "the field refuses its key " << key;
      }
    // Sorting leaves the layout's order out of it; a digit that is missing or appears twice still
    // fails the comparison.
    std::sort(digits.begin(), digits.end());
    EXPECT_EQ(digits, "0123456789");
    const auto has = [&](std::string_view wanted) {
      for (const auto& row : entry.Keys())
        if (std::find(row.begin(), row.end(), wanted) != row.end()) return true;
      return false;
    };
    EXPECT_TRUE(has(Field::DeleteKey));
    EXPECT_TRUE(has(Field::DoneKey));
    // Digit fields refuse a space, so their pad has no key for it.
    EXPECT_EQ(has(Field::SpaceKey), !c.Pad);
  }
}

// The keyboard lies at the frame's bottom, clear of the text being typed, or at its top where the text
// stands under it there; its keys lie inside it, on the frame, apart from each other.
TEST(TextEntry, TheKeyboardKeepsClearOfItsField) {
  // Field is given as left, top, width and height. The DELETE prompt spans 153 to 182, where the
  // bottom keyboard would lie, so the keyboard moves up. The stay's box ends at 136, which the
  // letters, starting at 134, would touch but the lower number pad does not. The last two cases
  // share a height and differ only in x: 0 to 60 is left of the pad, whose keys begin at 98, and
  // 150 to 170 is over it.
  const struct {
    const char* Name;
    bool Digits;
    VuldoNativeRectV01 Field;
    bool Top;
  } cases[] = {
      {"a name above the keyboard", false, {0, 70, 320, 60}, false},
      {"no field given", false, {}, false},
      {"the DELETE prompt at the bottom", false, {6, 153, 308, 29}, true},
      {"the hours prompt", true, {46, 58, 228, 32}, false},
      {"a stay's box", true, {46, 58, 228, 78}, false},
      {"digits at the bottom beside the pad", true, {0, 180, 60, 10}, false},
      {"digits at the bottom over the pad", true, {150, 180, 20, 10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoTextEntryV01 entry;
    entry.Begin({.Context = "X", .DigitsOnly = c.Digits, .Field = c.Field}, true);
    const VuldoNativeRectV01 box = entry.KeyboardRectangle();
    // Together these two checks put the box flush with one edge of the frame and never between
    // them.
    EXPECT_EQ(box.Y == 0, c.Top);
    EXPECT_EQ(box.Y + box.Height == 200, !c.Top);
    EXPECT_FALSE(box.Overlaps(c.Field));
    std::vector<VuldoNativeRectV01> keys;
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(entry.Keys().size()); ++row)
      for (std::int32_t column = 0; column < static_cast<std::int32_t>(entry.Keys()[row].size()); ++column) {
        const VuldoNativeRectV01 key = entry.KeyRectangle(row, column);
        // A key lies wholly inside the box exactly when cutting it to the box changes nothing.
        EXPECT_EQ(Intersect(key, box), key) << row << "," << column;
        // Each key is compared with those before it, so every pair is checked once.
        for (const VuldoNativeRectV01& other : keys)
          EXPECT_FALSE(key.Overlaps(other)) << row << "," << column;
        keys.push_back(key);
      }
  }
}

// On the 320x200 frame the letters' keys are 29 wide and 12 high, 31 and 13 apart, from (6, 134); the last
// row's three keys are 102 wide. The number pad's keys are 40 wide, 42 apart, from (98, 147).
TEST(TextEntry, TheMouseTypesOnTheOnScreenKeyboard) {
  VuldoTextEntryV01 entry;
  std::string submitted;
  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::CharacterName),
               .Submit = [&](const std::string& text) { submitted = text; }});
  EXPECT_FALSE(entry.PressKeyAt({10, 140})) << "no keyboard shown";
  entry.ShowKeyboard();
  // A key follows from the distance to (6, 134). For (40, 150) the column is 34 / 31 = 1 and the
  // row 16 / 13 = 1, which is L. For (140, 162) they are 134 / 31 = 4 and 28 / 13 = 2, which is Y.
  // The point at x 36 misses, since key 0 ends before 35 and key 1 starts at 37.
  const struct {
    VuldoClassicPointV01 At;
    bool Pressed;
    const char* Text;
  } presses[] = {
      {{10, 140}, true, "A"},     // row 0, key 0
      {{40, 150}, true, "AL"},    // row 1, key 1
      {{36, 140}, false, "AL"},   // between keys 0 and 1
      {{160, 100}, false, "AL"},  // above the keyboard
      {{140, 162}, true, "ALY"},  // row 2, key 4
      {{160, 190}, true, "AL"},   // Delete
      {{50, 190}, true, "AL "},   // Space
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(::testing::Message() << press.At.X << "," << press.At.Y);
    EXPECT_EQ(entry.PressKeyAt(press.At), press.Pressed);
    EXPECT_EQ(entry.Text(), press.Text);
  }
  EXPECT_EQ(entry.CursorKey(), "SPACE") << "the cursor follows the mouse";
  EXPECT_TRUE(entry.PressKeyAt({270, 190}));
  // The trailing space is kept; submitting does not trim the text.
  EXPECT_EQ(submitted, "AL ");
  EXPECT_FALSE(entry.KeyboardShown());

  // The number pad: 7, then 0 below 8, then Done.
  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::RestHours),
               .MaxLength = 2,
               .DigitsOnly = true,
               .Submit = [&](const std::string& text) { submitted = text; }},
              true);
  EXPECT_FALSE(entry.PressKeyAt({10, 190})) << "beside the pad";
  // Measured from (98, 147): x 100 is column 0 and y 175 is row 28 / 13 = 2, the 7. For the other
  // two the row is 43 / 13 = 3, with columns 62 / 42 = 1 for the 0 and 117 / 42 = 2 for Done.
  for (const VuldoClassicPointV01 at : {VuldoClassicPointV01{100, 175}, {160, 190}, {215, 190}})
    EXPECT_TRUE(entry.PressKeyAt(at));
  EXPECT_EQ(submitted, "70");
}

// The keyboard is the interface's own: its box and keys in the dark boxes' colours and its letters in a
// bitmap font, every pixel one of them and opaque, so that nothing shows through; and it draws nothing
// beside itself, no prompt and no text, which the field shows.
TEST(TextEntry, TheKeyboardIsDrawnInTheInterfacesOwnBoxesAndLetters) {
  // Declared first, so that it still stands while the resources and the renderer below are in use.
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  const VuldoClassicBitmapFontV01& font = renderer.Screens().Font("VULDOFNT");
  using Boxes = VuldoClassicDialogBoxesV01;
  const VuldoColor32 inks[] = {Boxes::DarkModal,      Boxes::DarkModalTop,      Boxes::DarkModalBottom,
                               Boxes::DarkModalRight, Boxes::DarkModalTopRight, Boxes::DarkModalBottomRight,
                               Boxes::SheetChoice,    Boxes::SheetText,         {0, 0, 0, 255}};
  for (const bool digits : {false, true}) {
    SCOPED_TRACE(digits ? "number pad" : "letters");
    VuldoTextEntryV01 entry;
    // The initial "12" is valid in both kinds of field, so one request serves both layouts.
    entry.Begin({.Context = "X", .Initial = "12", .DigitsOnly = digits}, true);
    entry.MoveCursor(1, 1);
    VuldoClassicLogicalCanvasV01 canvas;
    // Starting fully transparent makes both checks work: outside the box an alpha of 0 means
    // nothing was drawn, and inside it a pixel left undrawn matches no ink.
    canvas.Clear({0, 0, 0, 0});
    entry.ComposeKeyboard(canvas, font);
    const VuldoNativeRectV01 box = entry.KeyboardRectangle();
    std::int32_t letters = 0, lit = 0;
    for (std::int32_t y = 0; y < VuldoClassicLogicalCanvasV01::Height; ++y)
      for (std::int32_t x = 0; x < VuldoClassicLogicalCanvasV01::Width; ++x) {
        const VuldoColor32 pixel = canvas.LogicalPixel(x, y);
        if (!box.Contains(x, y)) {
          // ASSERT stops at the first bad pixel, where EXPECT could report as many as the frame's
          // 64,000.
          ASSERT_EQ(pixel.A, 0) << "drawn outside the keyboard at " << x << "," << y;
          continue;
        }
        ASSERT_NE(std::find(std::begin(inks), std::end(inks), pixel), std::end(inks))
            << "a colour of no box or letter at " << x << "," << y;
        letters += pixel == Boxes::SheetChoice;
        lit += pixel == Boxes::SheetText;
      }
    EXPECT_GT(letters, 100);
    // Only the one key under the cursor uses this colour, so a few pixels are enough, while all
    // the other letters share the count above.
    EXPECT_GT(lit, 3) << "the key under the cursor is lit";
  }
}

TEST(ControlRules, SpeedTiersStepWithinTheirRange) {
  using namespace VuldoMovementSpeedTierRuntimeV01;
  // The second argument turns the direction round, so Increase(3, true) goes down to 2 and
  // Decrease(1, true) goes up to 2. Without it the steps stop at 8 and at 1.
  EXPECT_EQ(Increase(3, false), 4);
  EXPECT_EQ(Increase(3, true), 2);
  EXPECT_EQ(Increase(8, false), 8);
  EXPECT_EQ(Decrease(1, false), 1);
  EXPECT_EQ(Decrease(1, true), 2);
  // The step comes before the limit: 12 - 1 = 11 is brought down to 8. Limiting first would have
  // given 7.
  EXPECT_EQ(Decrease(12, false), 8) << "a tier out of range comes back into it";
}

TEST(ControlRules, WhenTheClassicHudTakesThePointer) {
  using Hud = VuldoHudProfileV01;
  using Controls = VuldoControlProfileV01;
  const auto zones =
      VuldoGameplayInputStateMachineV03::Policy(VuldoGameplayInputStateV03::GameplayCursorZones);
  const auto captured =
      VuldoGameplayInputStateMachineV03::Policy(VuldoGameplayInputStateV03::GameplayLookCaptured);
  struct Case {
    Hud hud;
    Controls controls;
    bool cursor;
    bool expected;
  };
  // ModernMinimal refuses even with the cursor out. The classic profiles accept some control
  // profiles at once and others only with the cursor out, which is why the same pair appears with
  // both values.
  const Case cases[] = {
      {Hud::ClassicEnhanced, Controls::ModernQeldmoorStyle, false, true},
      {Hud::ClassicEnhanced, Controls::Controller, false, false},
      {Hud::ClassicEnhanced, Controls::Controller, true, true},
      {Hud::ClassicVuldo, Controls::ClassicVuldo, false, true},
      {Hud::ClassicVuldo, Controls::ModernQeldmoorStyle, false, false},
      {Hud::ClassicVuldo, Controls::ModernQeldmoorStyle, true, true},
      {Hud::ClassicVuldo, Controls::Controller, true, true},
      {Hud::ModernMinimal, Controls::ClassicVuldo, true, false},
  };
  using VuldoGameplayHudInputRuntimeV01::CanUseClassicHud;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.hud)) + " " + std::string(EnumName(c.controls)));
    // The table's answer holds only with both flags off and the cursor-zone policy. Each line
    // below changes one of the three, and that alone must refuse whatever the case expects.
    EXPECT_EQ(CanUseClassicHud(c.hud, c.controls, false, false, zones, c.cursor), c.expected);
    EXPECT_FALSE(CanUseClassicHud(c.hud, c.controls, true, false, zones, c.cursor));
    EXPECT_FALSE(CanUseClassicHud(c.hud, c.controls, false, true, zones, c.cursor));
    EXPECT_FALSE(CanUseClassicHud(c.hud, c.controls, false, false, captured, c.cursor));
  }
}

// The centre cross marks the view's middle only in mouse-look play in the world; the interaction cursor's
// cross stands at the pointer only with no panel open, whose own arrow would otherwise be a second pointer.
TEST(ControlRules, WhenTheCentreCrossMarksTheView) {
  using Controls = VuldoControlProfileV01;
  using State = VuldoGameplayInputStateV03;
  const auto policy = [](State state) { return VuldoGameplayInputStateMachineV03::Policy(state); };
  // Mark and cross are never both expected: the mark needs the cursor away and the cross needs it
  // out. The first row is the plain case for the mark, and the fourth to sixth rows each change
  // one flag of it, which is enough to take the mark away.
  const struct {
    Controls controls;
    bool panel, resting, cursor;
    State state;
    bool mark, cross;
  } cases[] = {
      {Controls::ModernQeldmoorStyle, false, false, false, State::GameplayLookCaptured, true, false},
      {Controls::Controller, false, false, false, State::GameplayLookCaptured, true, false},
      {Controls::ClassicVuldo, false, false, false, State::GameplayCursorZones, false, false},
      {Controls::ModernQeldmoorStyle, false, false, true, State::GameplayLookCaptured, false, true},
      {Controls::ModernQeldmoorStyle, true, false, false, State::GameplayLookCaptured, false, false},
      {Controls::ModernQeldmoorStyle, false, true, false, State::GameplayLookCaptured, false, false},
      {Controls::ModernQeldmoorStyle, false, false, false, State::Dead, false, false},
      // The rest's camp options and hours prompt, opened with the pointer out.
      {Controls::ModernQeldmoorStyle, true, false, true, State::UiPointerReleased, false, false},
      {Controls::Controller, true, false, true, State::UiPointerReleased, false, false},
      {Controls::Controller, false, false, true, State::GameplayCursorZones, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << EnumName(c.controls) << " panel " << c.panel << " resting " << c.resting << " cursor "
                 << c.cursor << " state " << EnumName(c.state));
    EXPECT_EQ(VuldoGameplayHudInputRuntimeV01::ShowsViewMark(c.controls, c.panel, c.resting, policy(c.state),
                                                             c.cursor),
              c.mark);
    // The pointer's cross depends on the panel and the cursor alone, so neither the state nor
    // resting is passed.
    EXPECT_EQ(VuldoGameplayHudInputRuntimeV01::ShowsPointerCross(c.panel, c.cursor), c.cross);
  }
}

TEST(ControlRules, PointScaledOutputIsBorderlessAtTheClassicSizes) {
  VuldoGameSettingsV01 s;
  s.Fullscreen = true;
  // The first entry names its type so that the braced ones after it can convert to it. 1280x800 is
  // four times 320x200 in each direction and is still expected to be false, so an even multiple is
  // not enough.
  for (const auto& [w, h, expected] :
       {std::tuple{320, 200, true}, {640, 400, true}, {640, 480, false}, {1280, 800, false}}) {
    s.Width = w;
    s.Height = h;
    EXPECT_EQ(UsesPointScaledBorderlessOutput(s), expected) << w << "x" << h;
  }
  s.Width = 320;
  s.Height = 200;
  s.Fullscreen = false;
  // The size is one that passed above, so the windowed mode alone makes the difference.
  EXPECT_FALSE(UsesPointScaledBorderlessOutput(s));
}

}  // namespace
}  // namespace vuldo
