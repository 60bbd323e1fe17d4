/*
 * Checks the JSON forms of the game settings and the rebinding schema by comparing exact text and
 * reading it back. Settings are written with the Save options and read with camel-case keys, while
 * the schema uses the StoredRecord form and the default read options. Device settings are put into
 * both directions, so that a leak either way shows as a mismatch.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/json/serialize.h"
#include "settings/game_settings.h"
#include "settings/rebinding_schema.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Matches the keys that json::Save writes, such as "hudProfile" for the member HudProfile.
constexpr json::ReadOptions SaveReading{.Names = json::KeyCase::Camel};

TEST(SettingsJson, SaveHoldsTheSharedMembersInOrderWithNames) {
  const std::string expected = R"({
  "hudProfile": "ClassicVuldo",
  "controlProfile": "ModernQeldmoorStyle",
  "skipIntro": false,
  "fullscreen": false,
  "width": 1280,
  "height": 800,
  "uiScale": 1,
  "modernTextScale": 1,
  "showFrameRate": false,
  "showCurrentPosition": false,
  "damageNotificationMode": "NormalRoll",
  "pixelationEnabled": true,
  "compassVisible": true,
  "controllerSensitivity": 1,
  "masterVolume": 1,
  "musicVolume": 0.8,
  "effectsVolume": 1,
  "footstepsVolume": 0.5,
  "musicOutputMode": "Pcm",
  "midiOutputDeviceId": ""
})";
  // The defaults supply the values in the expected text, so changing a default breaks this test
  // too.
  VuldoGameSettingsV01 settings;
  // The device's own settings never reach the save.
  settings.MouseSensitivity = 3.0f;
  settings.InvertMouseY = true;
  settings.SelectedMovementSpeedTier = 2;
  settings.Rebindings.Profiles["Controller"]["MenuBack"] = {"East"};
  EXPECT_EQ(json::Write(settings, json::Save), expected);
}

TEST(SettingsJson, ReadsBackWhatItWroteAndKeepsTheDeviceSettings) {
  VuldoGameSettingsV01 settings;
  settings.HudProfile = VuldoHudProfileV01::ClassicEnhanced;
  settings.ControlProfile = VuldoControlProfileV01::Controller;
  settings.Fullscreen = true;
  settings.Width = 640;
  settings.Height = 400;
  settings.UiScale = 1.25f;
  settings.DamageNotificationMode = VuldoDamageNotificationModeV01::CrossHatch;
  // 0.3f has no exact binary form, so the equality below also needs enough digits in the text to
  // restore the same float.
  settings.MusicVolume = 0.3f;
  settings.MusicOutputMode = VuldoMusicOutputModeV01::Midi;
  settings.MidiOutputDeviceId = "128:0";
  const std::string text = json::Write(settings, json::Save);
  EXPECT_EQ(json::Read<VuldoGameSettingsV01>(text, SaveReading), settings);

  // The null and the two device settings leave their members at the defaults; of the four keys,
  // width alone changes anything.
  const auto read = json::Read<VuldoGameSettingsV01>(
      R"({"midiOutputDeviceId": null, "mouseSensitivity": 5, "selectedMovementSpeedTier": 1, "width": 800})",
      SaveReading);
  VuldoGameSettingsV01 expected;
  expected.Width = 800;
  EXPECT_EQ(read, expected);
}

TEST(SettingsJson, RefusesAnUnknownEnumerationName) {
  EXPECT_VULDO_ERROR(json::Read<VuldoGameSettingsV01>(R"({"hudProfile": "Fancy"})", SaveReading),
                     ErrorKind::InvalidData, ::testing::HasSubstr("hudProfile"));
}

TEST(SettingsJson, RebindingsKeepTheirOrder) {
  VuldoRebindingSchemaV01 schema;
  // Insertion order counts: sorting would put ClassicVuldo before Controller and Bargain before
  // MenuConfirm.
  schema.Profiles["Controller"]["MenuConfirm"] = {"South"};
  schema.Profiles["ClassicVuldo"]["Interact"] = {};
  schema.Profiles["Controller"]["Bargain"] = {"North", "Keyboard.B"};
  const std::string text = json::Write(schema, json::StoredRecord);
  EXPECT_EQ(text,
            R"({"schema_id":"VULDO_REBINDING_SCHEMA_V01","profiles":{"Controller":{"MenuConfirm":["South"],)"
            R"("Bargain":["North","Keyboard.B"]},"ClassicVuldo":{"Interact":[]}}})");
  EXPECT_EQ(json::Read<VuldoRebindingSchemaV01>(text), schema);
}

}  // namespace
}  // namespace vuldo
