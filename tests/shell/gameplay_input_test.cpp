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
#include "engine/scene/frame_time.h"
#include "engine/scene/scene.h"
#include "gameplay/body/player_rig.h"
#include "panel_fakes.h"
#include "shell/session_interfaces.h"

namespace vuldo {
namespace {

using Intent = VuldoInputIntentV01;

struct Sheet final : IPanel {
  void Draw(PanelDrawContext&) override {}
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  bool RefusesEscape() const override { return true; }
};

class PanelShortcuts : public ::testing::Test {
 protected:
  void Press(std::set<Intent> intents, bool escape = false) {
    HandlePanelShortcuts(
        panels, escape, ++frame, [&](Intent intent) { return intents.contains(intent); },
        [&] { ++world_maps; });
  }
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
    panels.CloseSourcePanel();
  }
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
    panels.CloseSourcePanel();
    panels.TogglePanel(c.panel);
    Press({c.key});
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
    bool OwnsEscape() const override { return true; }
  };
  panels.Register("AUTOMAP", std::make_shared<Typing>());
  panels.TogglePanel("AUTOMAP");
  Press({Intent::Automap});
  EXPECT_EQ(panels.ActivePanel(), "AUTOMAP");
}

TEST_F(PanelShortcuts, TheWorldMapEndsTheStepAndEscapeComesFirst) {
  Press({Intent::WorldMap, Intent::Inventory});
  EXPECT_EQ(world_maps, 1);
  EXPECT_EQ(panels.ActivePanel(), "");
  Press({Intent::Inventory}, true);
  EXPECT_EQ(panels.ActivePanel(), "PAUSE");
  Press({}, true);
  EXPECT_EQ(panels.ActivePanel(), "");
}

TEST_F(PanelShortcuts, NothingActsUnderASheetThatRefusesEscape) {
  panels.Register("LEVELUP", std::make_shared<Sheet>());
  panels.SetPanelDirect("LEVELUP");
  Press({Intent::Inventory}, true);
  EXPECT_EQ(panels.ActivePanel(), "LEVELUP");
}

TEST(TurningHold, AHoldTurnsARightAngleInWellUnderASecondAtAnyFrameRate) {
  // Seconds held from the press, and the degrees turned by then: the rate rises from 90 to 180 degrees a
  // second over the first fifth of a second, evenly, with no lurch after it.
  const struct {
    double seconds;
    double degrees;
  } table[] = {{0.1, 11.25}, {0.2, 27.0}, {0.4, 63.0}, {0.55, 90.0}, {1.0, 171.0}, {2.0, 351.0}};
  for (const int rate : {60, 20}) {
    for (const auto& c : table) {
      TurningHold hold;
      double turned = 0.0;
      const auto frames = static_cast<int>(std::lround(c.seconds * rate));
      for (int i = 0; i < frames; ++i) turned += hold.Step(1.0f, 1.0f, 1.0 / rate);
      EXPECT_NEAR(turned, c.degrees, 1e-3) << c.seconds << " s at " << rate << " frames a second";
    }
  }
  // Every fifth of a second after the ramp turns the same 36 degrees.
  for (double t = 0.2; t < 2.0; t += 0.2)
    EXPECT_NEAR(TurningHold::DegreesAfter(t + 0.2) - TurningHold::DegreesAfter(t), 36.0, 1e-9) << t;
}

TEST(TurningHold, ALetGoOrAReversalBeginsAfreshAndAStallTurnsNoMoreThanTheLongestStep) {
  constexpr double Sixtieth = 1.0 / 60;
  TurningHold hold;
  // A tap's one frame nudges the view by about a degree and a half; half a second on, a frame turns three.
  EXPECT_NEAR(hold.Step(1.0f, 1.0f, Sixtieth), 1.5625f, 1e-4f);
  for (int i = 1; i < 30; ++i) hold.Step(1.0f, 1.0f, Sixtieth);
  EXPECT_NEAR(hold.Step(1.0f, 1.0f, Sixtieth), 3.0f, 1e-4f);
  // Let go for a frame, the next press begins at the press's rate again; so does turning the other way.
  EXPECT_EQ(hold.Step(1.0f, 0.0f, Sixtieth), 0.0f);
  EXPECT_NEAR(hold.Step(1.0f, 1.0f, Sixtieth), 1.5625f, 1e-4f);
  for (int i = 0; i < 30; ++i) hold.Step(1.0f, 1.0f, Sixtieth);
  EXPECT_NEAR(hold.Step(1.0f, -1.0f, Sixtieth), -1.5625f, 1e-4f);
  // The water's multiplier scales the turn; a five-second stall turns as the world's longest step does.
  EXPECT_NEAR(TurningHold().Step(0.5f, 1.0f, Sixtieth), 0.78125f, 1e-5f);
  EXPECT_NEAR(TurningHold().Step(1.0f, 1.0f, 5.0), TurningHold::DegreesAfter(engine::kMaxFrameStep), 1e-4f);
}

// The scene's rig, the one part of the world that the session's reset reaches.
class RiggedWorld final : public IWorldSession {
 public:
  explicit RiggedWorld(DevRoomOperatorController& rig) : rig_(rig) {}
  DevRoomOperatorController* Rig() override { return &rig_; }

 private:
  DevRoomOperatorController& rig_;
};

TEST(GameplayInputSession, ANewOrLoadedGameLooksStraightAhead) {
  ManualMonotonicClock clock;
  engine::Scene scene(
      engine::SceneSetup{&clock, {640, 400}, [](const engine::HookError& e) { ADD_FAILURE() << e.Message; }});
  engine::Node& body = scene.CreateNode("player");
  engine::Node& eye = scene.CreateNode("eye", &body);
  eye.AddComponent<engine::Camera>();
  auto& rig = body.AddComponent<DevRoomOperatorController>();
  // The last game ended looking at the ceiling; the save holds no tilt.
  rig.ApplyMouseLook(0.0f, 30.0f);
  ASSERT_EQ(rig.Pitch(), -60.0f);
  RiggedWorld world(rig);
  GameplayInput input({.World = &world});
  input.ResetForSession();
  EXPECT_EQ(rig.Pitch(), 0.0f);
  EXPECT_NEAR(eye.LocalEulerAngles().x, 0.0f, 1e-4f);
}

TEST(SpellCastFeedback, ThePlayerReadsTheOutcomeInWords) {
  using Resolution = VuldoEffectResolutionV01;
  EXPECT_EQ(SpellCastPlayerFeedback("Vigor", Resolution::Applied), "Vigor: Applied.");
  EXPECT_EQ(SpellCastPlayerFeedback("Spark Bolt", Resolution::RejectedInvalidTarget),
            "Spark Bolt: No target.");
  EXPECT_EQ(SpellCastPlayerFeedback("Spark Bolt", Resolution::RejectedNoMagicka),
            "Not enough spell points...");
  EXPECT_EQ(SpellCastPlayerFeedback("Ward", Resolution::FailClosedPendingAuthority), "Ward: Failed.");
  // A heal says how much it gave back; one that gave nothing, or failed, says so in the plain words.
  EXPECT_EQ(SpellCastPlayerFeedback("Mend", Resolution::Applied, 7), "Mend restores 7 health.");
  EXPECT_EQ(SpellCastPlayerFeedback("Mend", Resolution::Applied, 0), "Mend: Applied.");
  EXPECT_EQ(SpellCastPlayerFeedback("Mend", Resolution::Resisted, 7), "Mend: Resisted.");
}

TEST(SpellCastFeedback, AMissileTellsWhomItReachedWhereItLands) {
  using Resolution = VuldoEffectResolutionV01;
  const struct {
    Resolution Landed;
    std::string_view Creature;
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
