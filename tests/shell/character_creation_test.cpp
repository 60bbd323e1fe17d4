// Character creation over the sample's own pictures, driven as a player drives it: a press on each choice up
// to the homeland map.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/renderer.h"
#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "frontend/text/text_entry.h"
#include "settings/game_settings.h"
#include "shell/character_creation.h"
#include "shell/game_session.h"
#include "support/release/sample_release.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;

struct Silent final : IShellAudio {};

class CharacterCreationTest : public ::testing::Test {
 protected:
  CharacterCreationTest() {
    data.Registry = &testing::TestRuleRegistry();
    data.ProvinceNames = {"Miros",  "Mirvath", "Ostrel", "Vanmere", "Halden",
                          "Serrow", "Tavik",   "Ulden",  "Castrel"};
  }

  VuldoClassicScreenInputV01& Screens() { return renderer.Input(); }

  // One drawing of the screen, the pad's pointer at `point` and pressed when `press`; with `mouse`, the mouse
  // moved in this frame.
  void Draw(std::optional<VuldoClassicPointV01> point, bool press = false, bool mouse = false) {
    DrawAfter(point, press, [&] {
      if (mouse) input.OnMouseMotion(engine::Vec2{100.0f, 100.0f}, engine::Vec2{1.0f, 0.0f});
    });
  }
  // The same, after `devices` have reported this frame's keys and mouse.
  void DrawAfter(std::optional<VuldoClassicPointV01> point, bool press,
                 const std::function<void()>& devices) {
    ++frame;
    now += 1.0;
    ownership.ObservePointer(false);
    input.BeginFrame();
    devices();
    router.BeginFrame(frame, 1.0 / 30.0, VuldoGameSettingsV01{}, VuldoBindingContextV01::Menu);
    creation.Frame(now, input, {});
    Screens().Pass().Frame = frame;
    Screens().Pass().Event = nullptr;
    Screens().SetVirtualPointer(point.value_or(VuldoClassicPointV01{0, 0}), point.has_value());
    if (press) Screens().QueueVirtualPrimaryPress(frame);
    Screens().BeginFocus("creation-" + std::to_string(static_cast<int>(creation.Draft()->Screen)), true);
    creation.Draw(now);
    Screens().EndFocus();
  }
  void Press(const VuldoNativeRectV01& rect) {
    Draw(VuldoClassicPointV01{rect.X + rect.Width / 2, rect.Y + rect.Height / 2}, true);
  }

  // The choices up to the homeland map: the class list's first class, which goes on to the name, a name and
  // Male, whose button lies over the central province.
  void ToTheHomelandMap() {
    creation.Begin(data, 7, now);
    Press(CharacterCreation::SelectRectangle);
    ASSERT_EQ(session.ScreenState, Screen::DirectClass);
    Press(CharacterCreation::ClassListRectangle(0));
    ASSERT_EQ(session.ScreenState, Screen::Name);
    Draw(std::nullopt);
    ASSERT_TRUE(text.Active());
    for (const char32_t letter : std::u32string(U"Ovenna")) text.Type(letter);
    text.Submit();
    ASSERT_EQ(session.ScreenState, Screen::Sex);
    Press(CharacterCreation::MaleRectangle);
    ASSERT_EQ(session.ScreenState, Screen::RaceMapSelect);
  }

  // The prompt's band at the top of the map.
  std::vector<VuldoColor32> Picture() {
    const std::span<const VuldoColor32> pixels = renderer.Compositor().Canvas().Pixels();
    return {pixels.begin(), pixels.end()};
  }
  void Tap(std::string_view key) {
    DrawAfter(pointer, false, [&] {
      input.OnKeyDown(engine::KeyFromName(key), false);
      input.OnKeyUp(engine::KeyFromName(key));
    });
  }
  // A left click where the mouse rests: its press in one frame, its release in the next.
  void ClickAtRest() {
    DrawAfter(pointer, false, [&] { input.OnMouseButton(0, true, {100.0f, 100.0f}); });
    DrawAfter(pointer, false, [&] { input.OnMouseButton(0, false, {100.0f, 100.0f}); });
  }
  // Where the pointer rests for `Tap` and `ClickAtRest`.
  std::optional<VuldoClassicPointV01> pointer;

  std::vector<VuldoColor32> Prompt() {
    std::vector<VuldoColor32> band;
    const VuldoClassicLogicalCanvasV01& canvas = renderer.Compositor().Canvas();
    for (int y = 1; y < 16; ++y)
      for (int x = 20; x < 300; ++x) band.push_back(canvas.LogicalPixel(x, y));
    return band;
  }

  testing::ActivatedSample sample;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  VuldoClassicGameStartRendererV01 renderer{(resources->Load(), resources)};
  CharacterCreationData data;
  GameSession session;
  Silent audio;
  engine::InputState input;
  InputRouter router{input};
  VuldoClassicInputOwnershipV01 ownership;
  VuldoTextEntryV01 text;
  CharacterCreation creation{session, audio, renderer, router, ownership, text};
  std::int64_t frame = 0;
  double now = 0.0;
};

// The map opens asking for a homeland, also with the pointer resting where Male was pressed, over the central
// province, and while the press's release comes at that spot; the line that it is no people's homeland comes
// once the pointer is moved over it, and goes when the pointer moves onto a homeland.
TEST_F(CharacterCreationTest, TheHomelandMapNamesTheCentralProvinceOnlyOnceThePointerMovesOntoIt) {
  ASSERT_NO_FATAL_FAILURE(ToTheHomelandMap());
  const VuldoClassicRaceMapMaskV01& map = renderer.Compositor().RaceMap();
  const VuldoNativeRectV01 male = CharacterCreation::MaleRectangle;
  const VuldoClassicPointV01 resting{male.X + male.Width / 2, male.Y + male.Height / 2};
  ASSERT_LT(map.RaceAt(resting.X, resting.Y), 0);
  ASSERT_EQ(map.ProvinceAt(resting.X, resting.Y), CharacterCreation::CentralProvince);

  Draw(std::nullopt);
  const std::vector<VuldoColor32> choose = Prompt();
  Draw(resting);
  EXPECT_EQ(Prompt(), choose) << "the pointer that has not moved names the central province";
  Draw(resting, false, true);
  EXPECT_EQ(Prompt(), choose) << "the move onto Male in the frame of its press names the central province";
  const VuldoClassicPointV01 moved{resting.X + 2, resting.Y};
  ASSERT_EQ(map.ProvinceAt(moved.X, moved.Y), CharacterCreation::CentralProvince);
  Draw(moved, false, true);
  const std::vector<VuldoColor32> central = Prompt();
  EXPECT_NE(central, choose) << "the pointer moved onto the central province does not name it";
  Draw(moved);
  EXPECT_EQ(Prompt(), central) << "the pointer resting where it was moved to";
  Draw(resting, false, true);
  EXPECT_EQ(Prompt(), central) << "the pointer moved back onto its first spot";
  Draw(VuldoClassicPointV01{241, 77}, false, true);
  ASSERT_EQ(map.RaceAt(241, 77), 3);
  EXPECT_NE(Prompt(), central);
}

// A click where the pointer rests is a press, not a move: on the sea or on the central province, neither of
// which takes it, it leaves the homeland that the keys chose pulsing, names nothing, and Return takes that
// homeland.
TEST_F(CharacterCreationTest, AClickWhereThePointerRestsKeepsTheHomelandThatTheKeysChose) {
  ASSERT_NO_FATAL_FAILURE(ToTheHomelandMap());
  const VuldoClassicRaceMapMaskV01& map = renderer.Compositor().RaceMap();
  const VuldoClassicPointV01 sea{19, 117};
  const VuldoClassicPointV01 central{166, 125};
  ASSERT_LT(map.RaceAt(sea.X, sea.Y), 0);
  ASSERT_LT(map.ProvinceAt(sea.X, sea.Y), 0);
  ASSERT_LT(map.RaceAt(central.X, central.Y), 0);
  ASSERT_EQ(map.ProvinceAt(central.X, central.Y), CharacterCreation::CentralProvince);

  for (const VuldoClassicPointV01 spot : {sea, central}) {
    SCOPED_TRACE(spot == sea ? "on the sea" : "on the central province");
    pointer = spot;
    Draw(VuldoClassicPointV01{spot.X + 1, spot.Y}, false, true);
    Draw(spot, false, true);
    Tap("Down");
    Tap("Down");
    const std::vector<VuldoColor32> chosen = Picture();
    ClickAtRest();
    EXPECT_TRUE(Picture() == chosen) << "the click moved the pointer onto where it rests";
  }
  Tap("Return");
  EXPECT_EQ(session.ScreenState, Screen::RaceProvinceInformation);
  EXPECT_EQ(creation.Draft()->Choice.RaceId, 1) << "the keys' two steps chose the second homeland";
}

// The homeland's pages speak of the class as a calling, in lower case within the sentence, and of the
// homeland and its people by their names.
TEST_F(CharacterCreationTest, TheHomelandPagesNameTheClassAsACalling) {
  ASSERT_NO_FATAL_FAILURE(ToTheHomelandMap());
  Tap("Down");
  Tap("Return");
  ASSERT_EQ(session.ScreenState, Screen::RaceProvinceInformation);
  EXPECT_EQ(creation.RaceDialogText(Screen::RaceProvinceInformation),
            "This is Miros, the homeland of the Ashfolk.");
  EXPECT_EQ(creation.RaceDialogText(Screen::RaceClassGuidancePage),
            "A barbarian of the Ashfolk will find friends and foes alike on the road. Trust thy training, "
            "and be wary "
            "of what thou dost not yet understand.");
}

}  // namespace
}  // namespace vuldo
