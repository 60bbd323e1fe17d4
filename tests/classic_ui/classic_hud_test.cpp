#include "classic_ui/hud/classic_hud.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::DefaultPaletteEntry;
using testing::SolidPicture;

VuldoColor32 Shade(std::uint8_t k) { return {k, k, k, 255}; }

std::vector<VuldoClassicPicture> Liquid(std::size_t count) {
  std::vector<VuldoClassicPicture> frames;
  for (std::size_t i = 0; i < count; ++i) frames.push_back(SolidPicture("WATER", 320, 100, Shade(9)));
  return frames;
}

struct Hud {
  Hud() {
    auto source = testing::ClassicSources().Source();
    for (std::uint8_t k = 0; k < 5; ++k)
      source->AddPicture(SolidPicture("STATUS__texture-" + std::to_string(k), 40, 29,
                                      Shade(static_cast<std::uint8_t>(100 + k))));
    source->AddPicture(SolidPicture("FACES02__texture-0", 40, 20, Shade(50)));
    resources = std::make_shared<VuldoClassicUiResourcesV01>(source);
    resources->Load();
    input = std::make_unique<VuldoClassicScreenInputV01>(resources);
    hud = std::make_unique<VuldoClassicHudV01>(*input);
    hud->SetLiquidFrames(Liquid(5), Liquid(4));
  }
  VuldoColor32 At(std::int32_t x, std::int32_t y) const { return input->Canvas().LogicalPixel(x, y); }

  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicScreenInputV01> input;
  std::unique_ptr<VuldoClassicHudV01> hud;
};

TEST(ClassicHud, ChoosesTheStatusFrameByHealthThenCause) {
  using Status = std::optional<VuldoClassicHudStatusV01>;
  const struct {
    std::int32_t Health, Maximum;
    Status State;
    std::int32_t Frame;
  } cases[] = {
      {5, 50, std::nullopt, 3},
      {6, 50, std::nullopt, 0},
      {0, 0, std::nullopt, 0},
      {6, 50, VuldoClassicHudStatusV01{false, {0, 1}}, 2},
      {6, 50, VuldoClassicHudStatusV01{true, {0}}, 1},
      {6, 50, VuldoClassicHudStatusV01{true, {3}}, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VuldoClassicHudV01::SourceStatusFrame(c.Health, c.Maximum, c.State), c.Frame) << c.Health;
}

TEST(ClassicHud, ComposesTheBarWithStatusHeadAndMetersGrowingUpwards) {
  Hud hud;
  VuldoClassicHudInputV01 input;
  input.RaceId = 2;
  input.Health = 5;
  input.MaximumHealth = 50;
  input.FatigueStored = 1;
  input.MaximumFatigueStored = 4;
  input.Magicka = 3;
  input.MaximumMagicka = 4;
  input.CompassVisible = false;
  hud.hud->ComposeHud(input);
  EXPECT_EQ(hud.At(14, 166), Shade(103));               // status frame 3
  EXPECT_EQ(hud.At(14, 175), Shade(50));                // a 20-row head stands on the box's bottom
  EXPECT_EQ(hud.At(57, 188), DefaultPaletteEntry(26));  // 1 of 4 over 26 rows: 6.5 to even, 6 rows
  EXPECT_EQ(hud.At(57, 187), (VuldoColor32{0, 0, 0, 255}));
  EXPECT_EQ(hud.At(77, 174), DefaultPaletteEntry(223));  // 3 of 4: 19.5 to even, 20 rows
  EXPECT_EQ(hud.At(77, 173), (VuldoColor32{0, 0, 0, 255}));
  EXPECT_EQ(hud.At(67, 193), DefaultPaletteEntry(159));  // 5 of 50: 2.6, 3 rows
  EXPECT_EQ(hud.At(67, 190), (VuldoColor32{0, 0, 0, 255}));
  EXPECT_EQ(hud.At(141, 0), VuldoClassicHudV01::Transparent);  // no compass: the view shows through
  EXPECT_FALSE(hud.hud->CompassPresentationVisible());
}

TEST(ClassicHud, DrawsAgainWhenItsInputChangesOrSomethingElseDrewOverIt) {
  Hud hud;
  VuldoClassicLogicalCanvasV01& canvas = hud.input->Canvas();
  VuldoClassicHudInputV01 input;
  input.RaceId = 2;
  input.Health = 10;
  input.MaximumHealth = 50;
  input.Messages = {"m0"};
  hud.hud->ComposeHud(input);
  const std::vector<VuldoColor32> first = canvas.Snapshot();

  // The same input over the canvas it drew: nothing is drawn, so nothing is uploaded again.
  const std::uint64_t revision = canvas.Revision();
  hud.hud->ComposeHud(input);
  EXPECT_EQ(canvas.Revision(), revision);

  // Another screen drew over it: the same input draws the same picture again.
  canvas.Clear(Shade(7));
  hud.hud->ComposeHud(input);
  EXPECT_EQ(canvas.Snapshot(), first);

  // A new input is drawn as a HUD of its own would draw it, and so is the old one after it.
  VuldoClassicHudInputV01 hurt = input;
  hurt.Health = 40;
  hurt.Messages.push_back("m1");
  hud.hud->ComposeHud(hurt);
  Hud fresh;
  fresh.hud->ComposeHud(hurt);
  EXPECT_EQ(canvas.Snapshot(), fresh.input->Canvas().Snapshot());
  EXPECT_NE(canvas.Snapshot(), first);
  hud.hud->ComposeHud(input);
  EXPECT_EQ(canvas.Snapshot(), first);
}

TEST(ClassicHud, NeedsFiveLavaFramesOnlyUnderWater) {
  Hud hud;
  VuldoClassicHudInputV01 input;
  input.LavaPresentationActive = true;
  hud.hud->ComposeHud(input);
  EXPECT_FALSE(hud.hud->LavaViewportVisible());
  EXPECT_FALSE(hud.hud->WaterViewportVisible());
  input.WaterPresentationActive = true;
  EXPECT_VULDO_ERROR(hud.hud->ComposeHud(input), ErrorKind::InvalidOperation,
                     "LAVAANI.RCI requires five source 320x100 first-person viewport frames.");
  EXPECT_EQ(hud.hud->CurrentWaterPresentationFrame(), -1);
  input.LavaPresentationActive = false;
  input.WaterPresentationFrame = 5;
  EXPECT_VULDO_ERROR(hud.hud->ComposeHud(input), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  input.WaterPresentationFrame = 4;
  hud.hud->ComposeHud(input);
  EXPECT_EQ(hud.hud->CurrentWaterPresentationTexture(), hud.hud->ActiveLiquidFrames()[4]);
  EXPECT_EQ(hud.hud->HudViewportProjectionRectangles(),
            std::vector<VuldoNativeRectV01>{VuldoClassicHudLayoutV01::WaterViewportRectangle});
  EXPECT_VULDO_ERROR(hud.hud->SetLiquidFrames(Liquid(4), {}), ErrorKind::InvalidOperation,
                     "WATERANI.RCI requires five source 320x100 first-person viewport frames.");
}

TEST(ClassicHud, ShowsTheNewestMessagesThatFitAndScrollsBack) {
  Hud hud;
  const std::vector<std::string> messages{"m0", "m1", "m2", "m3", "m4", "m5"};
  // TEENYFNT is 5 high: (45 − 5) / 6 + 1 = 7 lines.
  EXPECT_EQ(hud.hud->SelectHudMessageHistory(messages, 0), "m0\nm1\nm2\nm3\nm4\nm5");
  EXPECT_EQ(hud.hud->SelectHudMessageHistory(messages, 1), "m0\nm1\nm2\nm3\nm4");
  EXPECT_EQ(hud.hud->SelectHudMessageHistory(messages, 9), "m0");
  const std::string long_word(200, 'x');  // 23 characters a line: 9 lines
  EXPECT_EQ(hud.hud->SelectHudMessageHistory({"m0", long_word}, 0), long_word);
  EXPECT_EQ(hud.hud->SelectHudMessageHistory({long_word.substr(0, 100), "m1", "m2", "m3"}, 0), "m1\nm2\nm3");
  EXPECT_EQ(hud.hud->SelectHudMessageHistory({}, 0), "");
  // A classic line break inside a message reads as a space; the box wraps the message itself.
  EXPECT_EQ(hud.hud->SelectHudMessageHistory({"m0", "inscribed\rin your book.\r", "x\r\ny"}, 0),
            "m0\ninscribed in your book.\nx y");
}

// A line that blows of the same words share keeps its count with its words: "(x2)" alone on a row reads like
// a damage figure. Only the count's own form is kept so: a bare figure in brackets wraps as any word.
TEST(ClassicHud, KeepsABlowsCountWithItsWords) {
  Hud hud;
  // 23 characters a line.
  const struct {
    std::string Message;
    std::string Shown;
  } cases[] = {
      {"The goblin strikes you. (x2)", "The goblin strikes\nyou. (x2)"},
      {"The rat strikes you. (x12)", "The rat strikes\nyou. (x12)"},
      {"A bat bites you. (x2)", "A bat bites you. (x2)"},
      {"The door shuts. (night)", "The door shuts. (night)"},
      {"The goblin strikes you. 2", "The goblin strikes you. 2"},
      {"The goblin strikes you. (x)", "The goblin strikes you. (x)"},
      {"The goblin strikes you. (12)", "The goblin strikes you. (12)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hud.hud->SelectHudMessageHistory({c.Message}, 0), c.Shown) << c.Message;
    EXPECT_EQ(hud.hud->MessageRows(c.Message), VuldoClassicLogicalCanvasV01::WrappedLineCount(
                                                   hud.input->Compositor().Font("TEENYFNT"), c.Shown,
                                                   VuldoClassicHudLayoutV01::HudMessageRectangle.Width))
        << c.Message;
  }
}

// The tooltip is written on the box's bottom line; the newest message stays whole above it.
TEST(ClassicHud, KeepsTheNewestMessageWholeAboveTheTooltip) {
  // TEENYFNT's glyphs are blocks: the newest message is told apart by its length, wider than the tooltip.
  const std::vector<std::string> messages{"m0", "m1", "m2", "m3", "m4", "m5", "m6", "the newest"};
  const struct {
    std::string Tooltip;
    std::int32_t NewestY;
  } cases[] = {
      {"", 151 + 6 * 6},      // seven lines of 6 rows fill the box
      {"Camp", 151 + 5 * 6},  // six end above the tooltip at row 190
  };
  const VuldoNativeRectV01 tip = VuldoClassicHudLayoutV01::TooltipRectangle;
  for (const auto& c : cases) {
    Hud hud;
    VuldoClassicHudInputV01 input;
    input.Messages = messages;
    input.Tooltip = c.Tooltip;
    hud.hud->ComposeHud(input);
    const VuldoClassicLogicalCanvasV01& canvas = hud.input->Canvas();
    const VuldoClassicBitmapFontV01& font = hud.input->Compositor().Font("TEENYFNT");
    EXPECT_EQ(
        testing::TextMisses(canvas, font, messages.back(), 220, c.NewestY, VuldoClassicHudV01::SheetText), 0)
        << c.Tooltip;
    if (c.Tooltip.empty()) continue;
    EXPECT_EQ(testing::TextMisses(canvas, font, c.Tooltip, tip.X, tip.Y, VuldoClassicHudV01::SheetChoice), 0);
    for (std::int32_t y = tip.Y; y < tip.Bottom(); ++y)
      for (std::int32_t x = tip.X; x < tip.Right(); ++x)
        ASSERT_NE(hud.At(x, y), VuldoClassicHudV01::SheetText) << x << "," << y;
  }
}

TEST(ClassicHud, AnswersEachButtonWhereItIsDrawn) {
  const struct {
    VuldoClassicPointV01 Point;
    VuldoClassicHudActionV01 Action;
  } cases[] = {
      {{14, 166}, VuldoClassicHudActionV01::Character},
      {{207, 150}, VuldoClassicHudActionV01::None},
      {{208, 150}, VuldoClassicHudActionV01::MessageScrollUp},
      {{216, 158}, VuldoClassicHudActionV01::MessageScrollUp},
      {{217, 158}, VuldoClassicHudActionV01::None},
      {{146, 151}, VuldoClassicHudActionV01::Automap},
      {{147, 151}, VuldoClassicHudActionV01::Steal},
      {{205, 196}, VuldoClassicHudActionV01::Rest},
      {{210, 199}, VuldoClassicHudActionV01::MessageScrollDown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VuldoClassicHudV01::HudActionAt(c.Point), c.Action) << c.Point.X << "," << c.Point.Y;
  EXPECT_EQ(VuldoClassicHudV01::RestCampOptionAt({82, 114}), 0);
  EXPECT_EQ(VuldoClassicHudV01::RestCampOptionAt({236, 115}), 1);
  EXPECT_EQ(VuldoClassicHudV01::RestCampOptionAt({237, 115}), -1);
}

TEST(ClassicHud, MapsTheGameplayPointerOnlyOverTheBar) {
  Hud hud;
  const VuldoGameplayPresentationGeometryV01 geometry(1920, 1080, VuldoHudProfileV01::ClassicVuldo);
  VuldoClassicPointV01 point;
  hud.input->SetVirtualPointer({30, 146}, true);
  EXPECT_FALSE(hud.hud->TryGameplayHudPointer(geometry, point));
  hud.input->SetVirtualPointer({30, 147}, true);
  ASSERT_TRUE(hud.hud->TryGameplayHudPointer(geometry, point));
  EXPECT_EQ(point, (VuldoClassicPointV01{30, 147}));
  hud.input->SetVirtualPointer({0, 0}, false);
  hud.input->Pass().MouseX = 240 + 4.5f * 100;
  hud.input->Pass().MouseY = 5.4f * 160;
  ASSERT_TRUE(hud.hud->TryGameplayHudPointer(geometry, point));
  EXPECT_EQ(point, (VuldoClassicPointV01{100, 160}));
}

TEST(ClassicHud, CentresTheStatusPopUpAndKeepsEmptyLines) {
  Hud hud;
  // VULDOFNT 7 high: 3 lines give 7 + 8 × 2 + 12 = 35; "A" measures 6, so 18 wide.
  EXPECT_EQ(hud.hud->ComposeStatusPopUp("A\r\n\r\nB"), (VuldoNativeRectV01{151, 56, 18, 35}));
  EXPECT_EQ(hud.At(0, 0), (VuldoColor32{0, 0, 0, 0}));
  EXPECT_EQ(hud.At(157, 63), VuldoClassicHudV01::StatusPopUpText);  // "A" centred on 160 from y 62
  EXPECT_VULDO_ERROR(hud.hud->ComposeStatusPopUp(" "), ErrorKind::Argument,
                     "Source status pop-up text is required.");
}

}  // namespace
}  // namespace vuldo
