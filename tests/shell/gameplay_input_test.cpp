#include "shell/frame/gameplay_input.h"
#include "shell/frame/player_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace vuldo {
namespace {

using Intent = VuldoInputIntentV01;

struct QuietWorld final : IPanelHostWorld {
  void ApplySimulationPause(bool) override {}
  void EnterClassicInputState() override {}
  void EnterAttackBoundary() override {}
  void DisableInteractionCursor() override {}
  void CloseRuntimeInteractions() override {}
  void ResetSessionPrompts() override {}
  bool CancelPendingDoorSpell() override { return false; }
  bool InGameplay() const override { return true; }
  bool RestRunning() const override { return false; }
  void RestartDialogueReveal() override {}
};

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
  QuietWorld world;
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
    Press({intent});  // shortcuts do nothing while a panel is open
    EXPECT_EQ(panels.ActivePanel(), panel);
    panels.CloseSourcePanel();
  }
  Press({Intent::Rest, Intent::Inventory});
  EXPECT_EQ(panels.ActivePanel(), "REST");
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

TEST(SpellCastFeedback, ThePlayerReadsTheOutcomeInWords) {
  using Resolution = VuldoEffectResolutionV01;
  EXPECT_EQ(SpellCastPlayerFeedback("Vigor", Resolution::Applied), "Vigor: Applied.");
  EXPECT_EQ(SpellCastPlayerFeedback("Spark Bolt", Resolution::RejectedInvalidTarget),
            "Spark Bolt: No target.");
  EXPECT_EQ(SpellCastPlayerFeedback("Spark Bolt", Resolution::RejectedNoMagicka),
            "Not enough spell points...");
  EXPECT_EQ(SpellCastPlayerFeedback("Ward", Resolution::FailClosedPendingAuthority), "Ward: Failed.");
}

}  // namespace
}  // namespace vuldo
