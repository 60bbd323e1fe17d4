#include "shell/frame/gameplay_input.h"
#include "shell/frame/player_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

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

TEST_F(PanelShortcuts, OnlyTheStatusPopUpClosesWithTheKeyThatOpenedIt) {
  // Window open, key pressed, whether the window stays open. The other windows close by their own input.
  const struct {
    const char* panel;
    Intent key;
    bool stays;
  } cases[] = {
      {"STATUS", Intent::Status, false},      {"STATUS", Intent::Inventory, true},
      {"STATUS", Intent::Rest, true},         {"INVENTORY", Intent::Status, true},
      {"INVENTORY", Intent::Inventory, true}, {"CONTAINER", Intent::Status, true},
      {"JOURNAL", Intent::Journal, true},     {"REST", Intent::Rest, true},
  };
  for (const auto& c : cases) {
    panels.CloseSourcePanel();
    panels.TogglePanel(c.panel);
    Press({c.key});
    EXPECT_EQ(panels.ActivePanel(), c.stays ? c.panel : "")
        << c.panel << " with intent " << static_cast<int>(c.key);
  }
  // The press that shows the pop-up does not also hide it, and the next one does.
  panels.CloseSourcePanel();
  Press({Intent::Status});
  EXPECT_EQ(panels.ActivePanel(), "STATUS");
  Press({Intent::Status});
  EXPECT_EQ(panels.ActivePanel(), "");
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

TEST(TurningKeys, AHeldKeyTurnsNinetyDegreesASecondAtAnyFrameRate) {
  // A second's hold at frame rates from 60 down to 4 a second turns the same; a stall turns no more than
  // the world's longest step.
  for (const int rate : {60, 30, 20, 12, 8, 4}) {
    const GameplayInput::Frame frame{.UnscaledDeltaSeconds = 1.0 / rate};
    float turned = 0;
    for (int i = 0; i < rate; ++i) turned += GameplayInput::ClassicTurnDegrees(1.0f, 1.0f, frame);
    EXPECT_NEAR(turned, 90.0f, 1e-3f) << rate << " frames a second";
  }
  EXPECT_NEAR(GameplayInput::ClassicTurnDegrees(1.0f, -1.0f, {.UnscaledDeltaSeconds = 1.0 / 60}), -1.5f,
              1e-5f);
  EXPECT_NEAR(GameplayInput::ClassicTurnDegrees(0.5f, 1.0f, {.UnscaledDeltaSeconds = 5.0}), 13.5f, 1e-4f);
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
      {Resolution::Applied, "goblin", false, "Spark Bolt strikes the goblin."},
      {Resolution::Applied, "", false, "Spark Bolt strikes your foe."},
      {Resolution::RejectedInvalidTarget, "", false, "Spark Bolt hits no one."},
      {Resolution::Resisted, "goblin", false, "The goblin resists Spark Bolt."},
      {Resolution::RejectedImmune, "", false, "Your foe is immune to Spark Bolt."},
      {Resolution::Reflected, "rat", false, "The rat turns Spark Bolt back."},
      {Resolution::Absorbed, "rat", false, "The rat absorbs Spark Bolt."},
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
