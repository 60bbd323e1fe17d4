/*
 * Pins down the defaults of the player's settings, the limits that Validate enforces, the names
 * and numbers of the enumerations, and the lookup of changed key bindings. Validate throws at the
 * first fault it meets, so its order of checks is part of the behaviour tested. The binding lookup
 * separates an action the player never touched from one deliberately left without a key.
 */
#include "settings/game_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

// NaN compares false with everything, so a range test written as "below the minimum or above the
// maximum" would let it through. The cases using it make sure that Validate does not.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(GameSettings, NewSettingsHoldTheDefaults) {
  const VuldoGameSettingsV01 s;
  EXPECT_EQ(s.HudProfile, VuldoHudProfileV01::ClassicVuldo);
  EXPECT_EQ(s.ControlProfile, VuldoControlProfileV01::ModernQeldmoorStyle);
  // Joined into one expectation, so a failure does not tell which of the flags was set.
  EXPECT_FALSE(s.SkipIntro || s.Fullscreen || s.ShowFrameRate || s.ShowCurrentPosition || s.InvertMouseY ||
               s.InvertMovementSpeedWheel);
  EXPECT_EQ(s.Width, 1280);
  EXPECT_EQ(s.Height, 800);
  EXPECT_EQ(s.UiScale, 1.0f);
  EXPECT_EQ(s.ModernTextScale, 1.0f);
  EXPECT_EQ(s.DamageNotificationMode, VuldoDamageNotificationModeV01::NormalRoll);
  EXPECT_TRUE(s.PixelationEnabled && s.CompassVisible);
  EXPECT_EQ(s.MouseSensitivity, 1.0f);
  EXPECT_EQ(s.SelectedMovementSpeedTier, 8);
  EXPECT_EQ(s.DefaultMovementSpeedTier, 8);
  EXPECT_EQ(s.ControllerSensitivity, 1.0f);
  EXPECT_EQ(s.MasterVolume, 1.0f);
  EXPECT_EQ(s.MusicVolume, 0.8f);
  EXPECT_EQ(s.EffectsVolume, 1.0f);
  EXPECT_EQ(s.FootstepsVolume, 0.5f);
  EXPECT_EQ(s.MusicOutputMode, VuldoMusicOutputModeV01::Pcm);
  EXPECT_EQ(s.MidiOutputDeviceId, "");
  EXPECT_TRUE(s.Rebindings.Profiles.empty());
  // The defaults have to be valid themselves, since the tests below start from them and break one
  // thing at a time.
  EXPECT_NO_THROW(s.Validate());
}

TEST(GameSettings, ValidateAcceptsEveryBound) {
  VuldoGameSettingsV01 s;
  // Every limit is inclusive: these values sit exactly on an edge, such as a width of 320, where
  // 319 is refused below.
  s.Width = 320;
  s.Height = 200;
  s.UiScale = 0.75f;
  s.ModernTextScale = 2.5f;
  s.MouseSensitivity = 0.1f;
  s.ControllerSensitivity = 10.0f;
  s.MasterVolume = 0.0f;
  s.FootstepsVolume = 1.0f;
  s.DamageNotificationMode = VuldoDamageNotificationModeV01::CrossHatch;
  s.MusicOutputMode = VuldoMusicOutputModeV01::Midi;
  // Neither the tiers nor the rebindings are checked.
  s.SelectedMovementSpeedTier = 0;
  s.DefaultMovementSpeedTier = 99;
  s.Rebindings.Profiles["Nonsense"]["Nothing"] = {""};
  EXPECT_NO_THROW(s.Validate());
}

// Each row breaks a single field of otherwise default settings, mostly by a small step past the
// limit, such as 0.74 against 0.75 for the UI scale.
TEST(GameSettings, ValidateNamesEachFault) {
  const struct {
    const char* Message;
    std::function<void(VuldoGameSettingsV01&)> Break;
  } cases[] = {
      {"Resolution is below the supported minimum.", [](auto& s) { s.Width = 319; }},
      {"Resolution is below the supported minimum.", [](auto& s) { s.Height = 199; }},
      {"UI scale is outside the supported range.", [](auto& s) { s.UiScale = 0.74f; }},
      {"UI scale is outside the supported range.", [](auto& s) { s.UiScale = NaN; }},
      {"Modern text scale is outside the supported range.", [](auto& s) { s.ModernTextScale = 2.51f; }},
      {"Control sensitivity is outside the supported range.", [](auto& s) { s.MouseSensitivity = 0.09f; }},
      {"Control sensitivity is outside the supported range.",
       [](auto& s) { s.ControllerSensitivity = 10.5f; }},
      {"Control sensitivity is outside the supported range.", [](auto& s) { s.ControllerSensitivity = NaN; }},
      {"Damage notification mode is invalid.",
       [](auto& s) { s.DamageNotificationMode = static_cast<VuldoDamageNotificationModeV01>(3); }},
      {"Music output mode is invalid.",
       [](auto& s) { s.MusicOutputMode = static_cast<VuldoMusicOutputModeV01>(-1); }},
      {"Audio volume is outside the supported range.", [](auto& s) { s.MasterVolume = -0.01f; }},
      {"Audio volume is outside the supported range.", [](auto& s) { s.MusicVolume = 1.01f; }},
      {"Audio volume is outside the supported range.", [](auto& s) { s.EffectsVolume = NaN; }},
      {"Audio volume is outside the supported range.", [](auto& s) { s.FootstepsVolume = 2.0f; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    VuldoGameSettingsV01 s;
    // Applied to new settings in each pass, so an earlier fault cannot hide a later one.
    c.Break(s);
    EXPECT_VULDO_ERROR(s.Validate(), ErrorKind::InvalidOperation, c.Message);
  }
}

TEST(GameSettings, ValidateReportsTheFirstFaultInOrder) {
  VuldoGameSettingsV01 s;
  // Faults are only added in this test, never repaired. Each new one belongs to an earlier check,
  // so it has to displace the message seen before.
  s.FootstepsVolume = 3.0f;
  s.MusicOutputMode = static_cast<VuldoMusicOutputModeV01>(7);
  s.ControllerSensitivity = 0.0f;
  // The volume of 3.0 and the output mode 7 are wrong as well, but sensitivity is checked before
  // both.
  EXPECT_VULDO_ERROR(s.Validate(), ErrorKind::InvalidOperation,
                     "Control sensitivity is outside the supported range.");
  s.UiScale = 9.0f;
  EXPECT_VULDO_ERROR(s.Validate(), ErrorKind::InvalidOperation, "UI scale is outside the supported range.");
  // Resolution comes first of all, ahead of the UI scale of 9.0 that is still in place.
  s.Height = 0;
  EXPECT_VULDO_ERROR(s.Validate(), ErrorKind::InvalidOperation, "Resolution is below the supported minimum.");
}

// Numbers are fixed along with names, so reordering the enumerators would fail here.
TEST(GameSettings, EnumerationsHaveTheirNamesAndNumbers) {
  EXPECT_EQ(EnumName(VuldoHudProfileV01{2}), "ClassicEnhanced");
  EXPECT_EQ(EnumName(VuldoControlProfileV01{0}), "ModernQeldmoorStyle");
  EXPECT_EQ(EnumName(VuldoControlProfileV01{2}), "Controller");
  EXPECT_EQ(EnumName(VuldoDamageNotificationModeV01{1}), "SevereRoll");
  EXPECT_EQ(EnumName(VuldoMusicOutputModeV01{1}), "Midi");
  // Number 0 is ModernMinimal, not the default ClassicVuldo, so a zeroed HUD profile differs from
  // a default one.
  EXPECT_EQ(TryParseEnum<VuldoHudProfileV01>("ModernMinimal"), VuldoHudProfileV01{0});
  // Midi is 1, so 2 names nothing and gives an empty result where a plain cast would give an
  // invalid value.
  EXPECT_EQ(TryEnumFromNumber<VuldoMusicOutputModeV01>(2), std::nullopt);
}

TEST(RebindingSchema, GivesOnlyThePlayersChanges) {
  VuldoRebindingSchemaV01 schema;
  EXPECT_EQ(schema.SchemaId, "VULDO_REBINDING_SCHEMA_V01");
  schema.Profiles["Controller"]["MenuConfirm"] = {"South", "Start"};
  // An empty list is stored on purpose: the entry exists, and the action has no key.
  schema.Profiles["Controller"]["Interact"] = {};
  ASSERT_NE(schema.BindingsFor("Controller", "MenuConfirm"), nullptr);
  EXPECT_EQ(*schema.BindingsFor("Controller", "MenuConfirm"), (std::vector<std::string>{"South", "Start"}));
  // Unbound by the player is not the same as left at the defaults.
  ASSERT_NE(schema.BindingsFor("Controller", "Interact"), nullptr);
  EXPECT_TRUE(schema.BindingsFor("Controller", "Interact")->empty());
  // The lookup gives null for an unknown action, for a profile without changes and for a name in
  // the wrong case. None of these throws.
  EXPECT_EQ(schema.BindingsFor("Controller", "MenuBack"), nullptr);
  EXPECT_EQ(schema.BindingsFor("ClassicVuldo", "MenuConfirm"), nullptr);
  EXPECT_EQ(schema.BindingsFor("controller", "MenuConfirm"), nullptr);
}

}  // namespace
}  // namespace vuldo
