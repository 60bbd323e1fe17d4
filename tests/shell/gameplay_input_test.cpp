/*
 * Checks how a frame's input becomes panel changes and turning, how a session reset levels the
 * view, and how spell results become sentences. The panel tests share a fixture that feeds a set
 * of pressed intents through HandlePanelShortcuts into a PanelHost over a fake world, then read
 * ActivePanel to see what came of it. The turning and spell tests call the functions directly with
 * plain values, mostly from tables. The reset test builds a small scene with a rig and a camera,
 * tilts it, and hands it to GameplayInput through a stub world.
 */
#include "shell/frame/gameplay_input.h"
#include "shell/frame/player_actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/time/clock.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "gameplay/body/player_rig.h"
#include "panel_fakes.h"
#include "shell/session_interfaces.h"

namespace vuldo {
namespace {

using Intent = VuldoInputIntentV01;

// Stands in for a window that must be answered: it covers the screen and turns escape away.
struct Sheet final : IPanel {
  void Draw(PanelDrawContext&) override {}
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  bool RefusesEscape() const override { return true; }
};

// State carries over between presses within one test, while each test starts with a new fixture,
// so a panel left open matters to the next press of the same test.
class PanelShortcuts : public ::testing::Test {
 protected:
  // Plays one frame of input. The frame number goes up before the call, so two presses in a row
  // count as separate frames, the first being 1. The world map callback only counts, so asking for
  // the map opens no panel here.
  void Press(std::set<Intent> intents, bool escape = false) {
    HandlePanelShortcuts(
        panels, escape, ++frame, [&](Intent intent) { return intents.contains(intent); },
        [&] { ++world_maps; });
  }
  // Declared before the panels because the host is built from a reference to it and must be
  // destroyed first.
  testing::FakePanelWorld world;
  PanelHost panels{world};
  std::int64_t frame = 0;
  int world_maps = 0;
};

TEST_F(PanelShortcuts, EachIntentOpensItsPanelAndALaterOneInTheSameFrameWins) {
  for (const auto& [intent, panel] :
       std::vector<std::pair<Intent, std::string>>{{Intent::Inventory, "INVENTORY"},
                                                   {Intent::Spellbook, "SPELLBOOK"},
                                                   {Intent::CharacterSheet, "CHARACTER"},
                                                   {Intent::Status, "STATUS"},
                                                   {Intent::Automap, "AUTOMAP"},
                                                   {Intent::Journal, "JOURNAL"},
                                                   {Intent::Rest, "REST"}}) {
    Press({intent});
    EXPECT_EQ(panels.ActivePanel(), panel);
    // The next intent must meet an empty screen, since another window's key leaves an open window
    // as it is.
    panels.CloseSourcePanel();
  }
  // The set is only asked whether it contains an intent, so the order written here has no effect;
  // the handler's own order makes REST win.
  Press({Intent::Rest, Intent::Inventory});
  EXPECT_EQ(panels.ActivePanel(), "REST");
}

TEST_F(PanelShortcuts, EachWindowClosesWithTheKeyThatOpenedIt) {
  // Window open, key pressed, whether the window stays open. Another window's key leaves it as it is.
  const struct {
    const char* panel;
    Intent key;
    bool stays;
  } cases[] = {
      {"INVENTORY", Intent::Inventory, false},
      {"SPELLBOOK", Intent::Spellbook, false},
      {"CHARACTER", Intent::CharacterSheet, false},
      {"STATUS", Intent::Status, false},
      {"AUTOMAP", Intent::Automap, false},
      {"JOURNAL", Intent::Journal, false},
      {"REST", Intent::Rest, false},
      {"STATUS", Intent::Inventory, true},
      {"STATUS", Intent::CharacterSheet, true},
      {"CHARACTER", Intent::Status, true},
      {"INVENTORY", Intent::Spellbook, true},
      {"SPELLBOOK", Intent::Inventory, true},
      {"JOURNAL", Intent::Rest, true},
      {"CONTAINER", Intent::Inventory, true},
      {"CONTAINER", Intent::Status, true},
  };
  for (const auto& c : cases) {
    // Cases that stay leave their window open, and two STATUS cases follow each other. Closing
    // first lets the toggle open the window instead of meeting it already open.
    panels.CloseSourcePanel();
    panels.TogglePanel(c.panel);
    Press({c.key});
    // An empty name means that no panel is open.
    EXPECT_EQ(panels.ActivePanel(), c.stays ? c.panel : "")
        << c.panel << " with intent " << static_cast<int>(c.key);
  }
  // The press that shows the window does not also hide it, and the next one does.
  for (const auto& [key, panel] :
       std::vector<std::pair<Intent, std::string>>{{Intent::Inventory, "INVENTORY"},
                                                   {Intent::Spellbook, "SPELLBOOK"},
                                                   {Intent::CharacterSheet, "CHARACTER"},
                                                   {Intent::Status, "STATUS"},
                                                   {Intent::Automap, "AUTOMAP"},
                                                   {Intent::Journal, "JOURNAL"},
                                                   {Intent::Rest, "REST"}}) {
    // Clears the CONTAINER window that the last case of the table leaves open.
    panels.CloseSourcePanel();
    Press({key});
    EXPECT_EQ(panels.ActivePanel(), panel);
    Press({key});
    EXPECT_EQ(panels.ActivePanel(), "") << panel;
  }
}

TEST_F(PanelShortcuts, AWindowTakingTypedTextKeepsItsKey) {
  // While a note or a rest duration is being typed, the window's own key does not close it.
  struct Typing final : IPanel {
    void Draw(PanelDrawContext&) override {}
    PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
    // This answer marks the window as busy with typing. Without it the automap's key would close
    // the window, as in the test before.
    bool OwnsEscape() const override { return true; }
  };
  panels.Register("AUTOMAP", std::make_shared<Typing>());
  panels.TogglePanel("AUTOMAP");
  Press({Intent::Automap});
  EXPECT_EQ(panels.ActivePanel(), "AUTOMAP");
}

TEST_F(PanelShortcuts, TheWorldMapEndsTheStepAndEscapeComesFirst) {
  // The map request is counted once and the inventory asked for in the same frame stays shut.
  Press({Intent::WorldMap, Intent::Inventory});
  EXPECT_EQ(world_maps, 1);
  EXPECT_EQ(panels.ActivePanel(), "");
  // Escape with no window open brings up PAUSE, and the inventory key of that frame is dropped.
  // The next escape closes PAUSE again.
  Press({Intent::Inventory}, true);
  EXPECT_EQ(panels.ActivePanel(), "PAUSE");
  Press({}, true);
  EXPECT_EQ(panels.ActivePanel(), "");
}

TEST_F(PanelShortcuts, NothingActsUnderASheetThatRefusesEscape) {
  panels.Register("LEVELUP", std::make_shared<Sheet>());
  panels.SetPanelDirect("LEVELUP");
  // Escape and a panel key arrive together, so the sheet has to withstand both in a single frame.
  Press({Intent::Inventory}, true);
  EXPECT_EQ(panels.ActivePanel(), "LEVELUP");
}

TEST(TurningKeys, AHoldTurnsASteadyNinetyDegreesASecondAtAnyFrameRate) {
  // Holds of half a second, a second and two, at frame rates from 60 down to 4 a second: each frame turns
  // 1.5 degrees for each sixtieth of a second it took, the last frame of a hold as much as the first.
  const struct {
    double seconds;
    float degrees;
  } holds[] = {{0.5, 45.0f}, {1.0, 90.0f}, {2.0, 180.0f}};
  // The slowest rate gives steps of 0.25 s, still under the 0.3 s limit on a step. At 3 frames a
  // second the limit would cut each step and the totals would fall short.
  for (const int rate : {60, 30, 20, 12, 8, 4}) {
    const GameplayInput::Frame frame{.UnscaledDeltaSeconds = 1.0 / rate};
    for (const auto& hold : holds) {
      float turned = 0.0f;
      // Every hold is a whole number of frames at these rates. Half a second at 4 a second is 2
      // frames of 22.5 degrees, 45 in all.
      const auto frames = static_cast<int>(std::lround(hold.seconds * rate));
      for (int i = 0; i < frames; ++i) {
        const float step = GameplayInput::ClassicTurnDegrees(1.0f, 1.0f, frame);
        EXPECT_NEAR(step, 90.0f / rate, 1e-4f) << "frame " << i << " at " << rate << " frames a second";
        turned += step;
      }
      // The tolerance is wider than for one step because rounding adds up over as many as 120
      // float additions.
      EXPECT_NEAR(turned, hold.degrees, 1e-3f) << hold.seconds << " s at " << rate << " frames a second";
    }
  }
}

TEST(TurningKeys, TheWatersMultiplierAndTheSideScaleTheTurnAndAStallTurnsNoMoreThanTheLongestStep) {
  constexpr GameplayInput::Frame Sixtieth{.UnscaledDeltaSeconds = 1.0 / 60};
  // At the steady rate a sixtieth of a second is 90 / 60 = 1.5 degrees. The second argument gives
  // the side by its sign, and the first scales the amount, so 0.5 gives 0.75.
  EXPECT_NEAR(GameplayInput::ClassicTurnDegrees(1.0f, -1.0f, Sixtieth), -1.5f, 1e-5f);
  EXPECT_NEAR(GameplayInput::ClassicTurnDegrees(0.5f, 1.0f, Sixtieth), 0.75f, 1e-5f);
  // A five-second stall turns as the world's longest step does, 0.3 s of the steady rate.
  EXPECT_NEAR(GameplayInput::ClassicTurnDegrees(0.5f, 1.0f, {.UnscaledDeltaSeconds = 5.0}), 13.5f, 1e-4f);
  // A clock that steps backwards must not turn the player the other way.
  EXPECT_EQ(GameplayInput::ClassicTurnDegrees(1.0f, 1.0f, {.UnscaledDeltaSeconds = -1.0}), 0.0f);
}

// The scene's rig, the one part of the world that the session's reset reaches.
class RiggedWorld final : public IWorldSession {
 public:
  // Keeps only a reference, so the rig must outlive this world.
  explicit RiggedWorld(DevRoomOperatorController& rig) : rig_(rig) {}
  DevRoomOperatorController* Rig() override { return &rig_; }

 private:
  DevRoomOperatorController& rig_;
};

TEST(GameplayInputSession, ANewOrLoadedGameLooksStraightAhead) {
  ManualMonotonicClock clock;
  // An error raised in a scene hook fails the test instead of passing unnoticed.
  engine::Scene scene(
      engine::SceneSetup{&clock, {640, 400}, [](const engine::HookError& e) { ADD_FAILURE() << e.Message; }});
  engine::Node& body = scene.CreateNode("player");
  engine::Node& eye = scene.CreateNode("eye", &body);
  eye.AddComponent<engine::Camera>();
  auto& rig = body.AddComponent<DevRoomOperatorController>();
  // The last game ended looking at the ceiling; the save holds no tilt.
  rig.ApplyMouseLook(0.0f, 30.0f);
  // Without a real tilt beforehand, the zero expected after the reset would prove nothing.
  ASSERT_EQ(rig.Pitch(), -60.0f);
  RiggedWorld world(rig);
  GameplayInput input({.World = &world});
  input.ResetForSession();
  EXPECT_EQ(rig.Pitch(), 0.0f);
  // The rig's stored pitch and the eye node's own rotation are checked separately, since a reset
  // of the number alone would leave the camera tilted.
  EXPECT_NEAR(eye.LocalEulerAngles().x, 0.0f, 1e-4f);
}

TEST(SpellCastFeedback, ThePlayerReadsTheOutcomeInWords) {
  using Resolution = VuldoEffectResolutionV01;
  EXPECT_EQ(SpellCastPlayerFeedback("Vigor", Resolution::Applied), "Vigor: Applied.");
  EXPECT_EQ(SpellCastPlayerFeedback("Spark Bolt", Resolution::RejectedInvalidTarget),
            "Spark Bolt: No target.");
  // This refusal is a whole sentence of its own and leaves out the spell's name.
  EXPECT_EQ(SpellCastPlayerFeedback("Spark Bolt", Resolution::RejectedNoMagicka),
            "Not enough spell points...");
  EXPECT_EQ(SpellCastPlayerFeedback("Ward", Resolution::FailClosedPendingAuthority), "Ward: Failed.");
  // A heal says how much it gave back; one that gave nothing, or failed, says so in the plain words.
  EXPECT_EQ(SpellCastPlayerFeedback("Mend", Resolution::Applied, 7), "Mend restores 7 health.");
  EXPECT_EQ(SpellCastPlayerFeedback("Mend", Resolution::Applied, 0), "Mend: Applied.");
  // The amount counts only with an applied result, so the 7 passed here is ignored.
  EXPECT_EQ(SpellCastPlayerFeedback("Mend", Resolution::Resisted, 7), "Mend: Resisted.");
}

TEST(SpellCastFeedback, AMissileTellsWhomItReachedWhereItLands) {
  using Resolution = VuldoEffectResolutionV01;
  const struct {
    Resolution Landed;
    // Empty when no name is known; the sentence then says "your foe". A name that opens the
    // sentence gets a capital, as "the goblin" becomes "The goblin resists Spark Bolt."
    std::string_view Creature;
    // An area spell speaks of its targets together. Results other than a hit or no target fall
    // back to the short form, as in "Spark Bolt: Resisted."
    bool Area;
    std::string_view Words;
  } cases[] = {
      {Resolution::Applied, "the goblin", false, "Spark Bolt strikes the goblin."},
      {Resolution::Applied, "", false, "Spark Bolt strikes your foe."},
      {Resolution::RejectedInvalidTarget, "", false, "Spark Bolt hits no one."},
      {Resolution::Resisted, "the goblin", false, "The goblin resists Spark Bolt."},
      {Resolution::RejectedImmune, "", false, "Your foe is immune to Spark Bolt."},
      {Resolution::Reflected, "the rat", false, "The rat turns Spark Bolt back."},
      {Resolution::Absorbed, "the rat", false, "The rat absorbs Spark Bolt."},
      {Resolution::Applied, "Kessok Morvek", false, "Spark Bolt strikes Kessok Morvek."},
      {Resolution::Applied, "", true, "Spark Bolt bursts over its targets."},
      {Resolution::RejectedInvalidTarget, "", true, "Spark Bolt bursts over no one."},
      {Resolution::Resisted, "", true, "Spark Bolt: Resisted."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpellLandingPlayerFeedback("Spark Bolt", c.Landed, c.Creature, c.Area), c.Words)
        << EnumName(c.Landed) << " " << c.Creature << (c.Area ? " area" : "");
}

}  // namespace
}  // namespace vuldo
