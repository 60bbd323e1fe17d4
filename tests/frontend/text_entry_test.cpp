#include "frontend/text/text_entry.h"

#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "frontend/input/control_rules.h"

namespace vuldo {
namespace {

using engine::ControllerButton;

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
  std::vector<engine::InterfaceEvent> events = {Key("D", 'd'),     Key("W", 'w'), Key("Backspace"),
                                                Key("Y", 'y'),     Key("N", 'n'), Key("E", 'e'),
                                                Key("Left Shift"), Key("Return")};
  entry.HandleEvents(events);
  EXPECT_EQ(submitted, "Aldyn") << "the sixth character did not fit";
  EXPECT_FALSE(entry.Active());
  EXPECT_EQ(entry.Context(), "");
  EXPECT_TRUE(events[0].Used);
  EXPECT_FALSE(events[6].Used) << "a key with no character is left to others";

  entry.Begin({.Context = "X", .Cancel = [&] { ++cancels; }});
  entry.Begin({.Context = "Y", .Cancel = [&] { ++cancels; }});
  EXPECT_EQ(cancels, 1) << "a new entry cancels the open one";
  std::vector<engine::InterfaceEvent> escape = {Key("Escape")};
  entry.HandleEvents(escape);
  EXPECT_EQ(cancels, 2);
}

TEST(TextEntry, WhatAnEntryMayHold) {
  VuldoTextEntryV01 entry;
  entry.Begin(
      {.Context = std::string(VuldoTextEntryContextV01::InnDuration), .MaxLength = 2, .DigitsOnly = true});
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
  for (const char c : std::string_view("0070123")) entry.Type(static_cast<unsigned char>(c));
  EXPECT_EQ(entry.Text(), "70123");

  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::DeleteSave), .UpperCase = true});
  for (const char32_t c : {U'd', U'e', U'l', U'\u00e9', U'\n'}) entry.Type(c);
  EXPECT_EQ(entry.Text(), "DEL");
  EXPECT_TRUE(entry.Backspace());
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
  EXPECT_EQ(entry.CursorKey(), "SPACE");
  press(ControllerButton::South);
  press(ControllerButton::DpadLeft);  // wraps to Done
  EXPECT_EQ(entry.CursorKey(), "DONE");
  press(ControllerButton::DpadDown);  // the first row again, two thirds along: 2 x 10 / 3 = 6
  EXPECT_EQ(entry.CursorKey(), "G");
  press(ControllerButton::South);
  press(ControllerButton::East);  // deletes the G
  press(ControllerButton::South);
  EXPECT_EQ(entry.Text(), "B G");
  press(ControllerButton::Start);
  EXPECT_EQ(submitted, "B G");
  EXPECT_FALSE(entry.KeyboardShown());
}

// At 1280x800 the keys are 26.67 / 30 of the height in size: rows 48 high from y 544, the four character
// rows of ten keys 122.67 wide from x 26.67 (4 pixels apart), the last row of three keys 408.9 wide.
TEST(TextEntry, TheMouseTypesOnTheOnScreenKeyboard) {
  VuldoTextEntryV01 entry;
  std::string submitted;
  entry.Begin({.Context = std::string(VuldoTextEntryContextV01::CharacterName),
               .Submit = [&](const std::string& text) { submitted = text; }});
  EXPECT_FALSE(entry.PressKeyAt(86, 566, 1280, 800)) << "no keyboard shown";
  entry.ShowKeyboard();
  const struct {
    float X, Y;
    bool Pressed;
    const char* Text;
  } presses[] = {
      {86, 566, true, "A"},     // row 0, key 0
      {208, 614, true, "AL"},   // row 1, key 1
      {147, 566, false, "AL"},  // between keys 0 and 1
      {640, 300, false, "AL"},  // above the keyboard
      {576, 662, true, "ALY"},  // row 2, key 4
      {640, 758, true, "AL"},   // Delete
      {228, 758, true, "AL "},  // Space
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(testing::Message() << press.X << "," << press.Y);
    EXPECT_EQ(entry.PressKeyAt(press.X, press.Y, 1280, 800), press.Pressed);
    EXPECT_EQ(entry.Text(), press.Text);
  }
  EXPECT_EQ(entry.CursorKey(), "SPACE") << "the cursor follows the mouse";
  EXPECT_TRUE(entry.PressKeyAt(1048, 758, 1280, 800));
  EXPECT_EQ(submitted, "AL ");
  EXPECT_FALSE(entry.KeyboardShown());
}

TEST(ControlRules, SpeedTiersStepWithinTheirRange) {
  using namespace VuldoMovementSpeedTierRuntimeV01;
  EXPECT_EQ(Increase(3, false), 4);
  EXPECT_EQ(Increase(3, true), 2);
  EXPECT_EQ(Increase(8, false), 8);
  EXPECT_EQ(Decrease(1, false), 1);
  EXPECT_EQ(Decrease(1, true), 2);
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
    EXPECT_EQ(CanUseClassicHud(c.hud, c.controls, false, false, zones, c.cursor), c.expected);
    EXPECT_FALSE(CanUseClassicHud(c.hud, c.controls, true, false, zones, c.cursor));
    EXPECT_FALSE(CanUseClassicHud(c.hud, c.controls, false, true, zones, c.cursor));
    EXPECT_FALSE(CanUseClassicHud(c.hud, c.controls, false, false, captured, c.cursor));
  }
}

// The centre cross marks the view's middle only in mouse-look play in the world.
TEST(ControlRules, WhenTheCentreCrossMarksTheView) {
  using Controls = VuldoControlProfileV01;
  using State = VuldoGameplayInputStateV03;
  const auto policy = [](State state) { return VuldoGameplayInputStateMachineV03::Policy(state); };
  const struct {
    Controls controls;
    bool panel, resting, cursor;
    State state;
    bool expected;
  } cases[] = {
      {Controls::ModernQeldmoorStyle, false, false, false, State::GameplayLookCaptured, true},
      {Controls::Controller, false, false, false, State::GameplayLookCaptured, true},
      {Controls::ClassicVuldo, false, false, false, State::GameplayCursorZones, false},
      {Controls::ModernQeldmoorStyle, false, false, true, State::GameplayLookCaptured, false},
      {Controls::ModernQeldmoorStyle, true, false, false, State::GameplayLookCaptured, false},
      {Controls::ModernQeldmoorStyle, false, true, false, State::GameplayLookCaptured, false},
      {Controls::ModernQeldmoorStyle, false, false, false, State::Dead, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << EnumName(c.controls) << " panel " << c.panel << " resting " << c.resting << " cursor "
                 << c.cursor << " state " << EnumName(c.state));
    EXPECT_EQ(VuldoGameplayHudInputRuntimeV01::ShowsViewMark(c.controls, c.panel, c.resting, policy(c.state),
                                                             c.cursor),
              c.expected);
  }
}

TEST(ControlRules, PointScaledOutputIsBorderlessAtTheClassicSizes) {
  VuldoGameSettingsV01 s;
  s.Fullscreen = true;
  for (const auto& [w, h, expected] :
       {std::tuple{320, 200, true}, {640, 400, true}, {640, 480, false}, {1280, 800, false}}) {
    s.Width = w;
    s.Height = h;
    EXPECT_EQ(UsesPointScaledBorderlessOutput(s), expected) << w << "x" << h;
  }
  s.Width = 320;
  s.Height = 200;
  s.Fullscreen = false;
  EXPECT_FALSE(UsesPointScaledBorderlessOutput(s));
}

}  // namespace
}  // namespace vuldo
