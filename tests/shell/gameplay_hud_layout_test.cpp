/*
 * Checks the parts of the gameplay HUD that can be worked out without drawing: scale, boxes and
 * font size of the modern layout, tooltip texts, diagnostic lines and the test for a pointer over
 * the HUD. Expected values are mostly exact pixels, so a change of margin or rounding shows up
 * here. One test sends button actions through a real panel host and message log, and another
 * measures the tooltips with a font loaded from the sample release.
 */
#include "shell/hud/gameplay_hud_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "classic_ui/bitmap_font.h"
#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/hydrated_assets.h"
#include "shell/hud/message_log.h"
#include "shell/panels/panel_host.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

using Action = VuldoClassicHudActionV01;
using namespace GameplayHud;

// Reaching the line after the call is itself a failure; without it a function that accepted the
// bad value would pass unnoticed. The parameter name is compared as well, so an error raised for a
// different argument does not count.
template <typename F>
void ExpectOutOfRange(F call, std::string_view parameter) {
  try {
    call();
    ADD_FAILURE() << "no error for " << parameter;
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::ArgumentOutOfRange);
    EXPECT_EQ(error.Parameter(), parameter);
  }
}

TEST(GameplayHudLayout, TheModernScaleFollowsTheRequestAndTheScreen) {
  struct Case {
    std::int32_t width, height;
    float requested, scale;
  };
  // The request is held between 0.75 and 2.5 and then cut to what the width allows, width / 764.
  // So 640 pixels turn 1.5 into about 0.838, and 1600 turn 4.0 into about 2.094. The result has a
  // lower floor of its own: 381 / 764 is just under 0.5 and comes out as 0.5.
  for (const Case& c : {Case{640, 480, 1.5f, 640.0f / 764.0f}, Case{381, 480, 1.0f, 0.5f},
                        Case{1920, 1080, 1.0f, 1.0f}, Case{1600, 1080, 4.0f, 1600.0f / 764.0f},
                        Case{3840, 2160, 4.0f, 2.5f}, Case{1920, 1080, 0.1f, 0.75f}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.requested);
    EXPECT_FLOAT_EQ(ModernHudEffectiveScale(c.width, c.height, c.requested), c.scale);
  }
  ExpectOutOfRange([] { ModernHudEffectiveScale(0, 10, 1.0f); }, "screenWidth");
  ExpectOutOfRange([] { ModernHudEffectiveScale(10, 0, 1.0f); }, "screenHeight");
}

TEST(GameplayHudLayout, TheModernBoxesAndTheFontSize) {
  // The box keeps 14 pixels from the right edge: 1920 - 14 - 396 = 1510. It ends at the same
  // height as the vitals box below, 950 + 104 = 972 + 82 = 1054.
  EXPECT_EQ(ModernHudMessagesRectangle(1920, 1080, 1.0f), (VuldoViewportRectangleV01{1510, 950, 396, 104}));
  EXPECT_EQ(ModernHudVitalsRectangle(1920, 1080, 1.0f), (VuldoViewportRectangleV01{14, 972, 340, 82}));
  // The control is 22 high and sits 4 above the box it is given, both scaled. Here 20 - 26 would
  // be -6, so it is held at the top of the screen; at scale 2 the next case gives 900 - 52 = 848.
  EXPECT_EQ(ModernHudStatusControlRectangle({14, 20, 60, 29}, 1.0f),
            (VuldoViewportRectangleV01{14, 0, 72, 22}));
  EXPECT_EQ(ModernHudStatusControlRectangle({14, 900, 136, 58}, 2.0f),
            (VuldoViewportRectangleV01{14, 848, 144, 44}));
  // The size is 12 times the scale, never under 10, with halves going to the even number: 1.125
  // gives 13.5 and so 14, while 1.375 gives 16.5 and so 16.
  for (const auto& [s, size] : std::vector<std::pair<float, int>>{
           {640.0f / 764.0f, 10}, {0.5f, 10}, {1.0f, 12}, {1.125f, 14}, {1.375f, 16}, {2.5f, 30}})
    EXPECT_EQ(ModernHudFontSize(s), size) << s;
}

TEST(GameplayHudLayout, TooltipsAndTheTwoSheetsOfTheHud) {
  EXPECT_EQ(HudTooltip(Action::Journal), "Logbook");
  EXPECT_EQ(HudTooltip(Action::Inventory), "Use Item");
  EXPECT_EQ(HudTooltip(Action::Rest), "Camp");
  EXPECT_EQ(HudTooltip(Action::None), "");
  // A value outside the enumeration has an empty tooltip and raises no error, unlike the panel
  // lookup below, which throws for an action it has no panel for.
  EXPECT_EQ(HudTooltip(static_cast<Action>(42)), "");
  EXPECT_EQ(SourcePanelForHudAction(Action::Character), "CHARACTER");
  EXPECT_EQ(SourcePanelForHudAction(Action::Status), "STATUS");
  ExpectOutOfRange([] { SourcePanelForHudAction(Action::Rest); }, "action");
}

// The HUD cuts a tooltip, a letter at a time, to the width of its box; in the sample's TEENYFNT every
// button's name stands whole there, the longest of them "Draw/Sheathe Weapon".
TEST(GameplayHudLayout, EveryTooltipStandsWholeInItsBox) {
  testing::ActivatedSample sample;
  std::optional<std::vector<std::uint8_t>> bytes =
      VuldoHydratedGameStartAssetsV01().LoadClassicUiBytes("TEENYFNT.DAT");
  ASSERT_TRUE(bytes.has_value());
  const VuldoClassicBitmapFontV01 font("TEENYFNT", std::move(*bytes));
  const std::int32_t width = VuldoClassicHudLayoutV01::TooltipRectangle.Width;
  // Walks the numeric range of the enumeration, so an action added between these two is checked
  // without a change here. An empty tooltip stops the test, since it would fit a box of any width
  // and prove nothing.
  for (std::int32_t action = static_cast<std::int32_t>(Action::Character);
       action <= static_cast<std::int32_t>(Action::MessageScrollDown); ++action) {
    const std::string_view tooltip = HudTooltip(static_cast<Action>(action));
    ASSERT_FALSE(tooltip.empty()) << action;
    EXPECT_LE(font.Measure(tooltip), width) << tooltip;
  }
}

// Ignores what the host asks of it and gives fixed answers: play is under way, no rest is running
// and no door spell is pending. The panels' state in the test therefore depends on the HUD actions
// alone.
struct QuietWorld final : IPanelHostWorld {
  void ApplySimulationPause(bool) override {}
  void EnterClassicInputState() override {}
  void EnterAttackBoundary() override {}
  void CloseRuntimeInteractions() override {}
  void ResetSessionPrompts() override {}
  bool CancelPendingDoorSpell() override { return false; }
  bool InGameplay() const override { return true; }
  bool RestRunning() const override { return false; }
  void RestartSourceDialogueReveal() override {}
};

TEST(GameplayHudLayout, EachHudButtonOpensItsPanelOrCallsItsVerb) {
  QuietWorld world;
  PanelHost panels(world);
  MessageLog messages;
  std::vector<std::string> verbs;
  const HudVerbs calls{[&] { verbs.push_back("ready"); }, [&] { verbs.push_back("steal"); }};
  for (const auto& [action, panel] :
       std::vector<std::pair<Action, std::string>>{{Action::Character, "CHARACTER"},
                                                   {Action::Automap, "AUTOMAP"},
                                                   {Action::Status, "STATUS"},
                                                   {Action::Spellbook, "SPELLBOOK"},
                                                   {Action::Journal, "JOURNAL"},
                                                   {Action::Inventory, "USEITEM"},
                                                   {Action::Rest, "REST"}}) {
    // The same action opens its panel and then closes it, so each pair in the table starts with no
    // panel open.
    HandleHudAction(action, panels, messages, calls);
    EXPECT_EQ(panels.ActivePanel(), panel);
    HandleHudAction(action, panels, messages, calls);
    EXPECT_EQ(panels.ActivePanel(), "");
  }
  HandleHudAction(Action::ReadySheath, panels, messages, calls);
  HandleHudAction(Action::Steal, panels, messages, calls);
  HandleHudAction(Action::None, panels, messages, calls);
  // The action None, sent last, adds nothing to the list.
  EXPECT_EQ(verbs, (std::vector<std::string>{"ready", "steal"}));
  messages.ResetForSession(1);
  messages.AddMessage("a");
  messages.AddMessage("b");
  HandleHudAction(Action::MessageScrollUp, panels, messages, calls);
  EXPECT_EQ(messages.ScrollOffset(), 1);
  HandleHudAction(Action::MessageScrollDown, panels, messages, calls);
  EXPECT_EQ(messages.ScrollOffset(), 0);
}

TEST(GameplayHudLayout, DiagnosticLines) {
  EXPECT_EQ(OriginalDiagnosticText(false, false, 0.016, 3, 4), "");
  EXPECT_EQ(OriginalDiagnosticText(true, false, 1.0 / 60.0, 3, 4), "60 FPS");
  EXPECT_EQ(OriginalDiagnosticText(true, false, 0.4, 3, 4), "2 FPS");  // 2.5 to even
  // A frame time of zero counts as 0.0001 seconds, which gives a finite figure where a plain
  // division would not.
  EXPECT_EQ(OriginalDiagnosticText(true, false, 0.0, 3, 4), "10000 FPS");
  EXPECT_EQ(OriginalDiagnosticText(true, true, 0.5, 12, 7), "2 FPS\nX 12  Y 7");
  EXPECT_EQ(OriginalDiagnosticText(false, true, 0.5, -1, 0), "X -1  Y 0");
}

TEST(GameplayHudLayout, ThePointerIsOverTheHudOfTheProfile) {
  // The classic HUD is a strip along the bottom of the 320 by 200 screen: at x 10 its top edge
  // lies below 140 and no lower than 150.
  const VuldoGameplayPresentationGeometryV01 classic(320, 200, VuldoHudProfileV01::ClassicVuldo);
  EXPECT_TRUE(PointerOverGameplayHud(classic, 10, 150, 1.0f, 1.0f));
  EXPECT_FALSE(PointerOverGameplayHud(classic, 10, 140, 1.0f, 1.0f));
  const VuldoGameplayPresentationGeometryV01 modern(1920, 1080, VuldoHudProfileV01::ModernMinimal);
  // This is the top left corner of the messages box, and it counts as inside. The right edge is
  // 1510 + 396 = 1906, the first column outside.
  EXPECT_TRUE(PointerOverGameplayHud(modern, 1510, 950, 1.0f, 1.0f));
  EXPECT_FALSE(PointerOverGameplayHud(modern, 1906, 1000, 1.0f, 1.0f));  // the right edge is outside
  EXPECT_FALSE(PointerOverGameplayHud(modern, 960, 540, 1.0f, 1.0f));
}

}  // namespace
}  // namespace vuldo
