// Character creation over the sample's own pictures, driven as a player drives it: a press on each choice up
// to the homeland map, and on to the statistics sheet and the finished character.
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
#include "classic_ui/screens/creation_sheet_screens.h"
#include "classic_ui/screens/identity_screens.h"
#include "content/ondemand/direct_request.h"
#include "engine/input/input_state.h"
#include "frontend/input/input_router.h"
#include "frontend/text/text_entry.h"
#include "newgame/attribute_rows.h"
#include "newgame/loadout.h"
#include "rules/rpg/rule_math.h"
#include "settings/game_settings.h"
#include "shell/character_creation.h"
#include "shell/game_session.h"
#include "support/newgame/loadout_builder.h"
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
    // Forty questions whose answer a is valor's, and the first class for ten of them.
    for (std::int32_t number = 1; number <= 40; ++number)
      data.Questions.push_back({number,
                                "Question " + std::to_string(number) + "?",
                                {{'a', 'v', "Stand"}, {'b', 'c', "Help"}, {'c', 'l', "Read"}}});
    data.ClassVectors.push_back({.ClassId = 0, .Valor = 10});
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
    Screens().Pass().Event = event;
    Screens().SetVirtualPointer(point.value_or(VuldoClassicPointV01{0, 0}), point.has_value());
    if (press) Screens().QueueVirtualPrimaryPress(frame);
    Screens().BeginFocus("creation-" + std::to_string(visit) + "-" +
                             std::to_string(static_cast<int>(creation.Draft()->Screen)),
                         true);
    creation.Draw(now);
    Screens().EndFocus();
  }
  void Press(const VuldoNativeRectV01& rect) {
    Draw(VuldoClassicPointV01{rect.X + rect.Width / 2, rect.Y + rect.Height / 2}, true);
  }

  // The choices up to the homeland map: the class list's first class, which goes on to the name, a name and
  // Male, whose button lies over the central province.
  void ToTheHomelandMap(std::uint32_t seed = 7) {
    creation.Begin(data, seed, now);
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

  // The questionnaire chosen, its instructions passed and its ten questions answered with A.
  void ToTheVerdict() {
    creation.Begin(data, 7, now);
    Press(CharacterCreation::GenerateRectangle);
    Press(CharacterCreation::ContinueRectangle);
    ASSERT_EQ(session.ScreenState, Screen::Questionnaire);
    for (int question = 0; question < 10; ++question) Tap("A");
    ASSERT_EQ(session.ScreenState, Screen::QuestionnaireResult);
  }

  // On through the first homeland's pages to the rolled sheet, its instruction fully open.
  void ToTheSheet(std::uint32_t seed) {
    ASSERT_NO_FATAL_FAILURE(ToTheHomelandMap(seed));
    Tap("Down");
    Tap("Return");
    ASSERT_EQ(session.ScreenState, Screen::RaceProvinceInformation);
    Press(CharacterCreation::ContinueRectangle);
    Press(CharacterCreation::RaceYesRectangle);
    for (int page = 0; page < 3; ++page) Press(CharacterCreation::ContinueRectangle);
    Draw(std::nullopt);
    Draw(std::nullopt);
    ASSERT_EQ(session.ScreenState, Screen::Attributes);
    Draw(std::nullopt);
  }
  // The first seed from 1 whose roll brings no bonus points (`none`) or some.
  std::uint32_t SheetSeed(bool none) {
    for (std::uint32_t seed = 1; seed < 400; ++seed) {
      ToTheSheet(seed);
      if ((creation.Draft()->AttributePool == 0) == none) return seed;
    }
    ADD_FAILURE() << "no seed rolls " << (none ? "no" : "some") << " bonus points";
    return 0;
  }
  const VuldoGlobalRpgStateV01& Candidate() { return *creation.Draft()->CandidateRpgState; }
  std::int32_t Percent(std::int32_t row) {
    const std::string id(VuldoAttributeRowBindingRegistryV02::ByRow(row).StableId);
    return VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(Candidate().AttributesEncoded.at(id));
  }

  // The logical pixels of `rect` as last drawn.
  std::vector<VuldoColor32> Region(const VuldoNativeRectV01& rect) {
    std::vector<VuldoColor32> region;
    const VuldoClassicLogicalCanvasV01& canvas = renderer.Compositor().Canvas();
    for (int y = rect.Y; y < rect.Y + rect.Height; ++y)
      for (int x = rect.X; x < rect.X + rect.Width; ++x) region.push_back(canvas.LogicalPixel(x, y));
    return region;
  }
  // The statistics instruction's text as the sheet draws it with `text` over the draft.
  std::vector<VuldoColor32> InstructionWith(std::string_view text) {
    VuldoClassicCreationSheetScreensV01 sheet(renderer.Screens());
    sheet.ComposeCharacterSheet(*creation.Draft(), *data.Registry, false, 0);
    sheet.DrawStatisticsInstruction(text, 1.0f);
    return Region(VuldoClassicCreationSheetScreensV01::StatisticsInstructionTextRectangle);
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
  // The interface event that each drawing passes: none, or a repaint, which the menu focus collects in.
  VuldoClassicEventV01* event = nullptr;
  // Counts the creations begun afresh: each one's screens are menus of their own to the focus, as each
  // screen state entered is to the game's.
  std::int32_t visit = 0;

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

// The name prompt's caret stands still for a second once the prompt is open, so that a newcomer sees at once
// that it waits for typing, then blinks each half second; a key brings it back still after the new letter.
TEST_F(CharacterCreationTest, TheNameCaretStandsStillAfterOpeningAndAfterEachKey) {
  creation.Begin(data, 7, now);
  Press(CharacterCreation::SelectRectangle);
  Press(CharacterCreation::ClassListRectangle(0));
  ASSERT_EQ(session.ScreenState, Screen::Name);
  const double opened = now;
  const VuldoClassicBitmapFontV01& font = renderer.Screens().Font("FONT_A");
  // Whether the caret shows after `typed`, drawn `seconds` after the prompt opened.
  const auto caret = [&](double seconds, std::string_view typed) {
    now = opened + seconds - 1.0;
    Draw(std::nullopt);
    const VuldoNativeRectV01 column{61 + font.Measure(typed), 101, 1, font.Height()};
    const std::vector<VuldoColor32> ink(static_cast<std::size_t>(font.Height()),
                                        VuldoClassicIdentityScreensV01::ParchmentText);
    return Region(column) == ink;
  };
  EXPECT_TRUE(caret(0.5, ""));
  EXPECT_TRUE(caret(1.4, ""));
  EXPECT_TRUE(caret(1.7, "")) << "on in the first half of its blink";
  EXPECT_FALSE(caret(2.1, "")) << "off in the second half";
  text.Type(U'A');
  EXPECT_TRUE(caret(2.2, "A")) << "back at once after the key";
  EXPECT_TRUE(caret(3.1, "A"));
  EXPECT_FALSE(caret(3.8, "A"));
}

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

// Each dialog of two choices opens with its mark on the choice under a pointer left resting there by the
// mouse, as a click takes it, and on its first choice otherwise: over neither, with no pointer, or when the
// keys led last.
// On the class list the mark follows the mouse over the names, but not once the keys have led since, and
// each arrow turns a page of six names: Return and a press take the class that the marking shows.
TEST_F(CharacterCreationTest, TheClassListMarksTheNameUnderTheMouseAndItsArrowsTurnAPage) {
  using C = CharacterCreation;
  const auto centre = [](const VuldoNativeRectV01& rect) {
    return VuldoClassicPointV01{rect.X + rect.Width / 2, rect.Y + rect.Height / 2};
  };
  const auto open_list = [&] {
    ++visit;
    pointer.reset();
    creation.Begin(data, 7, now);
    Press(C::SelectRectangle);
    ASSERT_EQ(session.ScreenState, Screen::DirectClass);
  };
  // The class that `downs` presses of Down and then Return take.
  const auto by_keys = [&](int downs) {
    open_list();
    for (int i = 0; i < downs; ++i) Tap("Down");
    Tap("Return");
    EXPECT_EQ(session.ScreenState, Screen::Name);
    return creation.Draft()->Choice.ClassId;
  };
  const std::int32_t first = by_keys(0);
  const std::int32_t third = by_keys(2);
  const std::int32_t seventh = by_keys(6);
  ASSERT_NE(first, third);
  ASSERT_NE(third, seventh);

  for (const bool mouse_led : {true, false}) {
    open_list();
    renderer.KeyboardMenuFocus().SetMouseLed(mouse_led);
    pointer = centre(C::ClassListRectangle(2));
    Draw(pointer);
    Tap("Return");
    EXPECT_EQ(creation.Draft()->Choice.ClassId, mouse_led ? third : first) << "mouse led " << mouse_led;
  }

  open_list();
  Press(VuldoClassicQuestionnaireScreensV01::DirectClassDownRectangle);
  Press(C::ClassListRectangle(0));
  EXPECT_EQ(creation.Draft()->Choice.ClassId, seventh);
}

TEST_F(CharacterCreationTest, ADialogsMarkOpensOnTheChoiceUnderTheRestingMouse) {
  using C = CharacterCreation;
  const std::uint32_t plain_sheet = SheetSeed(true);
  struct Dialog {
    const char* What;
    std::function<void()> Open;
    Screen Opened;
    VuldoNativeRectV01 First;
    VuldoNativeRectV01 Second;
  };
  const Dialog dialogs[] = {
      {"the class method", [&] { creation.Begin(data, 7, now); }, Screen::ClassPath, C::GenerateRectangle,
       C::SelectRectangle},
      {"the questionnaire's verdict", [&] { ToTheVerdict(); }, Screen::QuestionnaireResult,
       C::ResultYesRectangle, C::ResultNoRectangle},
      {"the verdict's class met again from the name",
       [&] {
         ToTheVerdict();
         Press(C::ResultYesRectangle);
         text.Cancel();
       },
       Screen::ClassConfirmation, C::ResultYesRectangle, C::ResultNoRectangle},
      {"the gender",
       [&] {
         creation.Begin(data, 7, now);
         Press(C::SelectRectangle);
         Press(C::ClassListRectangle(0));
         Draw(std::nullopt);
         for (const char32_t letter : std::u32string(U"Ovenna")) text.Type(letter);
         text.Submit();
       },
       Screen::Sex, C::MaleRectangle, C::FemaleRectangle},
      {"the homeland",
       [&] {
         ToTheHomelandMap();
         Tap("Down");
         Tap("Return");
         Press(C::ContinueRectangle);
       },
       Screen::RaceProvinceConfirmation, C::RaceYesRectangle, C::RaceNoRectangle},
      {"the statistics",
       [&] {
         ToTheSheet(plain_sheet);
         Press(C::ContinueRectangle);
         Press(C::DoneRectangle);
       },
       Screen::StatisticsChoice, C::SaveStatsRectangle, C::RerollStatsRectangle},
  };
  const auto centre = [](const VuldoNativeRectV01& rect) {
    return VuldoClassicPointV01{rect.X + rect.Width / 2, rect.Y + rect.Height / 2};
  };
  for (const Dialog& dialog : dialogs) {
    const VuldoClassicPointV01 between{dialog.First.X + dialog.First.Width / 2,
                                       (dialog.First.Y + dialog.First.Height + dialog.Second.Y) / 2};
    struct Case {
      const char* What;
      std::optional<VuldoClassicPointV01> Pointer;
      bool MouseLed;
      VuldoNativeRectV01 Marked;
    };
    const Case cases[] = {
        {"the mouse resting on the second choice", centre(dialog.Second), true, dialog.Second},
        {"the mouse resting on the first choice", centre(dialog.First), true, dialog.First},
        {"the mouse resting between them", between, true, dialog.First},
        {"no pointer", std::nullopt, true, dialog.First},
        {"the keys led since the mouse left it on the second choice", centre(dialog.Second), false,
         dialog.First},
    };
    for (const Case& c : cases) {
      ++visit;
      renderer.KeyboardMenuFocus().SetMouseLed(false);
      dialog.Open();
      ASSERT_EQ(session.ScreenState, dialog.Opened) << dialog.What << ", " << c.What;
      renderer.KeyboardMenuFocus().SetMouseLed(c.MouseLed);
      VuldoClassicEventV01 repaint;
      repaint.Kind = VuldoClassicEventKindV01::Repaint;
      event = &repaint;
      Draw(c.Pointer);
      Draw(c.Pointer);
      event = nullptr;
      EXPECT_EQ(renderer.KeyboardMenuFocus().Focused(), std::optional(c.Marked))
          << dialog.What << ", " << c.What;
    }
  }
}

// A click where the pointer rests is a press, not a move: on the sea or on the central province, neither of
// which takes it, it leaves the homeland that the keys chose pulsing, names nothing, and Return takes that
// homeland.
TEST_F(CharacterCreationTest, AClickWhereThePointerRestsKeepsTheHomelandThatTheKeysChose) {
  ASSERT_NO_FATAL_FAILURE(ToTheHomelandMap());
  const VuldoClassicRaceMapMaskV01& map = renderer.Compositor().RaceMap();
  const VuldoClassicPointV01 sea{19, 117};
  const VuldoClassicPointV01 central{166, 100};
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

// The homeland map and the face step name the keys that they answer, and those keys do what the hints say: an
// arrow marks a homeland and Return takes it; an arrow changes the face and Return takes it, as Done does.
TEST_F(CharacterCreationTest, TheHintsNameTheKeysThatTheStepsAnswer) {
  using Sheet = VuldoClassicCreationSheetScreensV01;
  const auto names_the_keys = [](std::string_view hint) {
    return hint.find("arrow") != std::string_view::npos && hint.find("Return") != std::string_view::npos;
  };
  EXPECT_TRUE(names_the_keys(CharacterCreation::RaceMapPrompt)) << CharacterCreation::RaceMapPrompt;
  ASSERT_NO_FATAL_FAILURE(ToTheHomelandMap());
  Tap("Right");
  Tap("Return");
  EXPECT_EQ(session.ScreenState, Screen::RaceProvinceInformation);

  std::string face;
  const VuldoClassicBitmapFontV01& font = renderer.Screens().Font("VULDOFNT");
  for (const std::string_view line : Sheet::AppearanceInstructionLines) {
    face += std::string(line) + " ";
    EXPECT_LE(font.Measure(line), Sheet::AppearanceInstructionsRectangle.Width - 16) << line;
  }
  EXPECT_TRUE(names_the_keys(face)) << face;
  ASSERT_NO_FATAL_FAILURE(ToTheSheet(SheetSeed(true)));
  Press(CharacterCreation::ContinueRectangle);
  Press(CharacterCreation::DoneRectangle);
  ASSERT_EQ(session.ScreenState, Screen::StatisticsChoice);
  Press(CharacterCreation::SaveStatsRectangle);
  Press(CharacterCreation::ContinueRectangle);
  ASSERT_EQ(session.ScreenState, Screen::Portrait);
  const std::string first = creation.Draft()->Choice.PortraitId;
  Tap("Right");
  EXPECT_NE(creation.Draft()->Choice.PortraitId, first) << "an arrow left the face as it was";
  Tap("Return");
  EXPECT_TRUE(creation.TakeConfirmed().has_value()) << "Return did not take the face";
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
  EXPECT_EQ(
      creation.RaceDialogText(Screen::RaceClassGuidancePage),
      "As a barbarian of the Ashfolk, thou wilt gain 1 to 11 health with each level and cast no spells. "
      "Thou mayst wear any armour, bear any shield and wield any weapon. No disease takes hold of thee, "
      "and no poisoning spell.");
}

// Every class's guidance page, for every people, fits the parchment sized to it: the copy's own rules and
// fonts, whose longest page lists seven weapons and three shields.
TEST_F(CharacterCreationTest, EveryClassGuidanceFitsItsParchment) {
  const VuldoGlobalRpgRegistryV01 rules =
      VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([this](std::string_view file) {
        return VuldoDirectContentRequestV01::RequireAsset(
                   sample.Context(),
                   std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
            .ArtifactPath;
      });
  const VuldoClassicBitmapFontV01& font = renderer.Compositor().Font("FONT_A");
  for (std::int32_t class_id = 0; class_id < static_cast<std::int32_t>(rules.Classes.size()); ++class_id)
    for (const VuldoRaceDefinitionV01& race : rules.Races) {
      const std::string text = ClassGuidance(rules, class_id, race.OriginalName);
      const VuldoNativeRectV01 dialog = VuldoClassicIdentityScreensV01::SourceSizedMessageBounds(font, text);
      const std::int32_t lines =
          VuldoClassicLogicalCanvasV01::WrappedLineCount(font, text, dialog.Width - 24);
      EXPECT_LE(lines * font.LineHeight(), dialog.Height - 20) << text;
    }
}

// The guidance page tells a class apart by its rules: the health of its hit die, its spell points over
// intelligence, the armour, shields and weapons it may carry, and the gifts that its class code brings.
TEST(ClassGuidanceTest, TellsEachClassByItsRules) {
  using Permission = VuldoClassEquipmentPermissionV01;
  struct Case {
    std::int32_t ClassId;
    // Changes to the class's code and gear before the page is read; none where absent.
    std::function<void(VuldoClassDefinitionV01&, Permission&)> Change;
    std::string_view Text;
  };
  const std::vector<Case> cases = {
      {0, nullptr,
       "As a mage of the Ashfolk, thou wilt gain 1 to 6 health with each level and cast spells: thy spell "
       "points "
       "will be twice thy intelligence. Thou mayst wear only leather, bear a shield a and wield a weapon 0 "
       "or "
       "a weapon 1."},
      {3, nullptr,
       "As a zuvivire of the Ashfolk, thou wilt gain 1 to 11 health with each level and cast spells: thy "
       "spell points will be three times thy intelligence. Thou mayst wear only leather, bear a shield a and "
       "wield "
       "a weapon 0 or a weapon 1. Spells cast at thee may give thee spell points, but rest gives none back."},
      {4, nullptr,
       "As a healer of the Ashfolk, thou wilt gain 1 to 6 health with each level and cast spells: thy "
       "spell points "
       "will be twice thy intelligence. Thou mayst wear only leather, bear a shield a and wield a weapon 0 "
       "or "
       "a weapon 1. Thy wounds close faster than others' at rest."},
      {6, nullptr,
       "As a bard of the Ashfolk, thou wilt gain 1 to 6 health with each level and cast spells: thy spell "
       "points "
       "will be equal to thy intelligence. Thou mayst wear only leather, bear a shield a and wield a weapon "
       "0 "
       "or a weapon 1."},
      {9,
       [](VuldoClassDefinitionV01&, Permission& gear) {
         gear.AllWeapons = false;
         gear.AllowedWeaponIds = {2};
         gear.AllowedShieldIds = {7, 8};
         gear.MinimumAllowedArmorSubtype = 1;
       },
       "As a lampwright of the Ashfolk, thou wilt gain 1 to 11 health with each level and cast no spells. "
       "Thou mayst wear chain or leather, bear a shield a or a shield b and wield a weapon 2."},
      {12, [](VuldoClassDefinitionV01& c, Permission&) { c.FullClassCode = 77; },
       "As a skirmisher of the Ashfolk, thou wilt gain 1 to 6 health with each level and cast no spells. "
       "Thou mayst wear any armour, bear any shield and wield any weapon. With a bow or a dagger thy blows "
       "may land as critical strikes, for triple harm."},
      {12,
       [](VuldoClassDefinitionV01& c, Permission& gear) {
         c.FullClassCode = 76;
         gear.MinimumAllowedArmorSubtype = 3;
         gear.AllowedShieldIds = {};
       },
       "As a skirmisher of the Ashfolk, thou wilt gain 1 to 6 health with each level and cast no spells. "
       "Thou mayst wear no armour, bear no shield and wield any weapon. Foes find thee hard to hit while "
       "thou art young in thy calling. With any weapon but a bow or a dagger thy blows may land as critical "
       "strikes, for triple harm."},
      {17, nullptr,
       "As a knight of the Ashfolk, thou wilt gain 1 to 11 health with each level and cast no spells. Thou "
       "mayst wear plate or chain, bear any shield and wield any weapon. No paralysis takes hold of thee, "
       "and "
       "each day thou mendest thy worn gear a little."},
  };
  for (const Case& c : cases) {
    VuldoGlobalRpgRegistryV01 registry = testing::TestRuleRegistry();
    if (c.Change) {
      const auto id = static_cast<std::size_t>(c.ClassId);
      c.Change(registry.Classes[id], registry.ClassEquipmentPermissions[id]);
    }
    EXPECT_EQ(ClassGuidance(registry, c.ClassId, "Ashfolk"), c.Text) << "class " << c.ClassId;
  }
}

// The roll's instruction says what the roll brought: the points to give, or that there are none.
TEST_F(CharacterCreationTest, TheSheetsInstructionSaysWhetherTheRollBringsBonusPoints) {
  for (const bool none : {true, false}) {
    SCOPED_TRACE(none ? "no bonus points" : "bonus points");
    const std::uint32_t seed = SheetSeed(none);
    ASSERT_NE(seed, 0u);
    ASSERT_NO_FATAL_FAILURE(ToTheSheet(seed));
    const std::vector<VuldoColor32> shown =
        Region(VuldoClassicCreationSheetScreensV01::StatisticsInstructionTextRectangle);
    const std::string_view said =
        none ? CharacterCreation::NoBonusInstruction : CharacterCreation::BonusInstruction;
    const std::string_view other =
        none ? CharacterCreation::BonusInstruction : CharacterCreation::NoBonusInstruction;
    EXPECT_TRUE(shown == InstructionWith(said));
    EXPECT_FALSE(shown == InstructionWith(other));
  }
}

// The keys that the instruction names take its box away and act at once: Down chooses the next attribute and
// Right raises the chosen one, as on the open sheet.
TEST_F(CharacterCreationTest, TheInstructionsKeysGiveThePointsAtOnce) {
  const std::uint32_t seed = SheetSeed(false);
  ASSERT_NE(seed, 0u);
  for (const bool down_first : {true, false}) {
    SCOPED_TRACE(down_first ? "Down, then Right" : "Right");
    ASSERT_NO_FATAL_FAILURE(ToTheSheet(seed));
    const std::int32_t pool = creation.Draft()->AttributePool;
    const std::int32_t row = down_first ? 1 : 0;
    const std::int32_t rolled = Percent(row);
    ASSERT_LT(rolled, 100);
    if (down_first) {
      Tap("Down");
      EXPECT_EQ(session.ScreenState, Screen::BonusPointAllocation);
      EXPECT_EQ(creation.Draft()->AttributePool, pool);
    }
    Tap("Right");
    EXPECT_EQ(session.ScreenState, Screen::BonusPointAllocation);
    EXPECT_EQ(creation.Draft()->AttributePool, pool - 1);
    EXPECT_EQ(Percent(row), rolled + 1);
  }
}

// Done with points left says so beside Done, where neither the attributes nor the points are covered; the
// sheet stays, and the notice goes after a while.
TEST_F(CharacterCreationTest, DoneWithPointsLeftSaysSoWithoutCoveringTheSheet) {
  using Sheet = VuldoClassicCreationSheetScreensV01;
  ASSERT_NO_FATAL_FAILURE(ToTheSheet(SheetSeed(false)));
  Press(CharacterCreation::ContinueRectangle);
  ASSERT_EQ(session.ScreenState, Screen::BonusPointAllocation);
  Draw(std::nullopt);
  // The names, the attributes, the derived values, the points and the status lines.
  const VuldoNativeRectV01 sheet{0, 0, 320, Sheet::DoneRefusalRectangle.Y};
  const std::vector<VuldoColor32> before = Region(sheet);
  const std::vector<VuldoColor32> quiet = Region(Sheet::DoneRefusalRectangle);

  Press(CharacterCreation::DoneRectangle);
  Draw(std::nullopt);
  EXPECT_EQ(session.ScreenState, Screen::BonusPointAllocation);
  EXPECT_EQ(session.Status, Sheet::PointsLeftRefusal);
  EXPECT_TRUE(Region(sheet) == before) << "the notice covers the sheet";
  EXPECT_FALSE(Region(Sheet::DoneRefusalRectangle) == quiet) << "nothing beside Done says why it did nothing";
  for (double waited = 0; waited <= Sheet::DoneRefusalSeconds; waited += 1.0) Draw(std::nullopt);
  EXPECT_TRUE(Region(Sheet::DoneRefusalRectangle) == quiet);
}

// The sheet shows the gold and the experience that the committed character begins play with.
TEST_F(CharacterCreationTest, TheSheetShowsTheGoldAndExperienceThatPlayBeginsWith) {
  ASSERT_NO_FATAL_FAILURE(ToTheSheet(SheetSeed(false)));
  const std::uint32_t gold = Candidate().Gold;
  const std::uint32_t experience = Candidate().Experience;
  Press(CharacterCreation::ContinueRectangle);
  ASSERT_EQ(session.ScreenState, Screen::BonusPointAllocation);
  for (int row = 0; creation.Draft()->AttributePool > 0 && row < 8;) {
    const std::int32_t pool = creation.Draft()->AttributePool;
    Tap("Right");
    if (creation.Draft()->AttributePool == pool && ++row < 8) Tap("Down");
  }
  ASSERT_EQ(creation.Draft()->AttributePool, 0);
  Press(CharacterCreation::DoneRectangle);
  ASSERT_EQ(session.ScreenState, Screen::StatisticsChoice);
  Press(CharacterCreation::SaveStatsRectangle);
  Press(CharacterCreation::ContinueRectangle);
  ASSERT_EQ(session.ScreenState, Screen::Portrait);
  Press(CharacterCreation::DoneRectangle);
  std::optional<VuldoCharacterCreationDraftV01> confirmed = creation.TakeConfirmed();
  ASSERT_TRUE(confirmed.has_value());
  EXPECT_EQ(confirmed->CandidateRpgState->Gold, gold) << "the sheet's gold changed while points were given";
  EXPECT_EQ(confirmed->CandidateRpgState->Experience, experience);

  const VuldoNewGameStateV01 game =
      VuldoNewGameLoadoutResolverV01::Commit(*confirmed, testing::TestLoadoutRegistry(*data.Registry), {});
  EXPECT_EQ(game.Rpg.Gold, gold);
  EXPECT_EQ(game.Rpg.Experience, experience);
  EXPECT_EQ(experience, 700u);
}

}  // namespace
}  // namespace vuldo
