// The panels of play and the creation dialogs over the sample world's own pictures, read lazily through its
// activated release, as the game reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "classic_ui/hydrated_assets.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/inventory_screens.h"
#include "classic_ui/screens/panel_screens.h"
#include "classic_ui/screens/questionnaire_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "support/release/sample_copy.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

struct SamplePanels {
  SamplePanels() {
    resources =
        std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
    resources->Load();
    renderer = std::make_unique<VuldoClassicGameStartRendererV01>(resources);
  }
  VuldoClassicLogicalCanvasV01& Canvas() { return renderer->Compositor().Canvas(); }
  // Whether every pixel of the rectangle is the picture's own.
  bool ShowsPicture(const VuldoClassicPicture& picture, const VuldoNativeRectV01& rect) {
    for (int y = rect.Y; y < rect.YMax(); ++y)
      for (int x = rect.X; x < rect.XMax(); ++x)
        if (Canvas().LogicalPixel(x, y) != picture->At(x, y)) return false;
    return true;
  }
  bool Shows(const VuldoNativeRectV01& rect, const VuldoColor32& color) {
    for (int y = rect.Y; y < rect.YMax(); ++y)
      for (int x = rect.X; x < rect.XMax(); ++x)
        if (Canvas().LogicalPixel(x, y) == color) return true;
    return false;
  }

  testing::ActivatedSample sample;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer;
};

TEST(SamplePanels, TheLogbookWritesItsLinesInTheJournalColoursOverItsPicture) {
  SamplePanels panels;
  VuldoClassicPanelScreensV01 screens(panels.renderer->Screens());
  const std::vector<std::string> entries = {"&Find the cistern key", "Ask the jailer's widow. *"};
  screens.ComposeJournal(entries, 0);
  const VuldoClassicPicture logbook = panels.resources->First("LOGBOOK");
  ASSERT_NE(logbook, nullptr);
  const VuldoClassicCompositorV01& compositor = panels.renderer->Compositor();
  const int height = compositor.Font("VULDOFNT").Height();
  // The special line at y 30 in colour 16, the next 16 rows lower in colour 73; the rest is the picture.
  EXPECT_TRUE(panels.Shows({30, 30, 200, height}, compositor.DefaultPaletteColor(16)));
  EXPECT_TRUE(panels.Shows({30, 46, 200, height}, compositor.DefaultPaletteColor(73)));
  EXPECT_TRUE(panels.ShowsPicture(logbook, {0, 0, 320, 30}));
  EXPECT_TRUE(panels.ShowsPicture(logbook, {0, 46 + height, 320, 200 - 46 - height}));
}

// The page tells how to close the logbook in dark ink under the last line that a journal page can reach, and
// left of the turned corner where "More..." shows, inside the page's edge: no ink of the picture's own lies
// under the journal's text.
TEST(SamplePanels, TheLogbookSaysHowToCloseItWhereNoJournalLineReaches) {
  SamplePanels panels;
  const VuldoClassicPicture logbook = panels.resources->First("LOGBOOK");
  ASSERT_NE(logbook, nullptr);
  const auto inked_in = [&](const VuldoNativeRectV01& area) {
    int inked = 0;
    for (int y = area.Y; y < area.Y + area.Height; ++y)
      for (int x = area.X; x < area.X + area.Width; ++x) {
        const VuldoColor32 c = logbook->At(x, y);
        inked += c.R + c.G + c.B < 300 ? 1 : 0;
      }
    return inked;
  };
  using Screens = VuldoClassicPanelScreensV01;
  const VuldoNativeRectV01 text = Screens::JournalTextRectangle;
  const VuldoNativeRectV01 more = Screens::JournalMoreRectangle;
  EXPECT_EQ(inked_in(text), 0);
  EXPECT_GT(inked_in({text.X, text.Y + text.Height, more.X - text.X, 188 - text.Y - text.Height}), 100);
}

// A journal line's letters stand on the page's ruling: the row under the foot of its round letters is a
// rule, and no rule crosses those letters, on the first line, the lines after it and a line below a heading.
TEST(SamplePanels, TheLogbookRulesRunUnderEachLineOfTheJournal) {
  SamplePanels panels;
  VuldoClassicPanelScreensV01 screens(panels.renderer->Screens());
  const VuldoClassicPicture logbook = panels.resources->First("LOGBOOK");
  ASSERT_NE(logbook, nullptr);
  const VuldoClassicCompositorV01& compositor = panels.renderer->Compositor();
  const int height = compositor.Font("VULDOFNT").Height();
  // A rule is a row of the text's width darker than the page just above and below it.
  const auto row_light = [&](int y) {
    int sum = 0;
    for (int x = 30; x < 290; ++x) sum += logbook->At(x, y).R + logbook->At(x, y).G + logbook->At(x, y).B;
    return sum / 260;
  };
  const auto ruled = [&](int y) { return row_light(y) + 20 < std::min(row_light(y - 1), row_light(y + 1)); };
  const struct {
    std::vector<std::string> Entries;
    std::vector<int> Tops;  // where each line is drawn
  } pages[] = {
      {{"ooo ooo", "ooo ooo", "ooo ooo"}, {30, 38, 46}},
      {{"&ooo ooo", "ooo ooo", "ooo ooo"}, {30, 46, 54}},
  };
  for (const auto& page : pages) {
    screens.ComposeJournal(page.Entries, 0);
    for (std::size_t line = 0; line < page.Tops.size(); ++line) {
      const int top = page.Tops[line];
      const VuldoColor32 ink =
          compositor.DefaultPaletteColor(line == 0 && page.Entries[0][0] == '&' ? 16 : 73);
      std::vector<int> inked;
      for (int y = top; y < top + height; ++y)
        if (panels.Shows({30, y, 200, 1}, ink)) inked.push_back(y);
      ASSERT_FALSE(inked.empty()) << "line at " << top;
      EXPECT_TRUE(ruled(inked.back() + 1)) << "line at " << top;
      for (const int y : inked) EXPECT_FALSE(ruled(y)) << "line at " << top << ", row " << y;
    }
  }
}

TEST(SamplePanels, ThePauseScreenLiesOverThePlayViewWithItsValuesAndButton) {
  SamplePanels panels;
  VuldoClassicPanelScreensV01 screens(panels.renderer->Screens());
  panels.Canvas().Clear({0, 0, 0, 255});
  screens.ComposePause(150, -4);
  const VuldoColor32 choice = VuldoClassicPanelScreensV01::SheetChoice;
  EXPECT_TRUE(panels.Shows(VuldoClassicPanelScreensV01::PauseSoundValueRectangle, choice));
  EXPECT_TRUE(panels.Shows(VuldoClassicPanelScreensV01::PauseMusicValueRectangle, choice));
  EXPECT_TRUE(panels.Shows({162, 88, 145, 15}, choice));
  EXPECT_EQ(panels.Canvas().LogicalPixel(162, 95), VuldoClassicDialogBoxesV01::DarkModalBottom);
  // Where OP is transparent the canvas is too, so that the world shows through.
  const VuldoClassicPicture options = panels.resources->First("OP");
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->At(0, 0).A, 0);
  EXPECT_EQ(panels.Canvas().LogicalPixel(0, 0).A, 0);
}

TEST(SamplePanels, ThePauseScreenPaintsAButtonUnderEachOfThePanelsTargets) {
  SamplePanels panels;
  const VuldoClassicPicture options = panels.resources->First("OP");
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(options->Width, 320);
  ASSERT_EQ(options->Height, 200);
  // The pause panel's targets other than the settings button, which the game draws itself: the five buttons
  // along the foot and the four volume arrows.
  const std::vector<VuldoNativeRectV01> buttons = {
      {257, 118, 63, 29}, {65, 118, 64, 29}, {129, 118, 64, 29}, {0, 118, 65, 29},   {193, 118, 64, 29},
      {46, 79, 17, 10},   {46, 104, 17, 10}, {119, 79, 17, 10},  {119, 104, 17, 10},
  };
  for (const VuldoNativeRectV01& rect : buttons) {
    std::set<std::uint32_t> colours;
    bool opaque = true;
    for (int y = rect.Y; y < rect.YMax(); ++y) {
      for (int x = rect.X; x < rect.XMax(); ++x) {
        const VuldoColor32 pixel = options->At(x, y);
        opaque = opaque && pixel.A == 255;
        colours.insert(static_cast<std::uint32_t>(pixel.R | pixel.G << 8 | pixel.B << 16));
      }
    }
    // A frame, a face and a label or arrow at the least.
    EXPECT_TRUE(opaque) << rect.X << "," << rect.Y;
    EXPECT_GE(colours.size(), 3u) << rect.X << "," << rect.Y;
  }
}

TEST(SamplePanels, TheClassDialogOpensOnParchmentOverTheStartPicture) {
  SamplePanels panels;
  VuldoClassicQuestionnaireScreensV01 screens(panels.renderer->Screens());
  panels.renderer->SetPixelationEnabled(false);
  screens.ComposeClassMethod(1.0f);
  const VuldoClassicPicture start = panels.resources->First("STARTGAM");
  ASSERT_NE(start, nullptr);
  EXPECT_TRUE(panels.ShowsPicture(start, {0, 0, 320, 61}));
  EXPECT_FALSE(panels.ShowsPicture(start, VuldoClassicQuestionnaireScreensV01::ClassMethodParchment));
  EXPECT_TRUE(panels.Shows({69, 71, 180, 9}, VuldoClassicQuestionnaireScreensV01::ParchmentText));
  // Half open, part of the start picture still shows through the parchment.
  panels.renderer->SetPixelationEnabled(true);
  screens.ComposeClassMethod(0.5f);
  int underneath = 0;
  for (int y = 61; y < 181; ++y)
    for (int x = 69; x < 249; ++x) underneath += panels.Canvas().LogicalPixel(x, y) == start->At(x, y);
  EXPECT_GT(underneath, 180 * 120 / 4);
  EXPECT_LT(underneath, 180 * 120 * 3 / 4);
}

TEST(SamplePanels, TheParchmentAndTheClassListAreLightUnderTheirDarkText) {
  SamplePanels panels;
  panels.renderer->SetPixelationEnabled(false);
  VuldoClassicQuestionnaireScreensV01 screens(panels.renderer->Screens());
  // The mean of red, green and blue over a rectangle, from 0 to 255.
  const auto brightness = [&](const VuldoNativeRectV01& rect) {
    std::int64_t sum = 0;
    for (int y = rect.Y; y < rect.YMax(); ++y) {
      for (int x = rect.X; x < rect.XMax(); ++x) {
        const VuldoColor32 pixel = panels.Canvas().LogicalPixel(x, y);
        sum += pixel.R + pixel.G + pixel.B;
      }
    }
    return sum / (3 * rect.Width * rect.Height);
  };
  // The dark red text is some 24 bright and the brown list some 50: paper of at least 150 sets them off.
  screens.ComposeClassMethod(1.0f);
  EXPECT_GE(brightness({89, 81, 140, 80}), 150);
  // The first rows of the sample's classes as creation lists them, by name.
  std::vector<std::string> classes = testing::SampleClassNames();
  std::sort(classes.begin(), classes.end());
  classes.resize(VuldoClassicQuestionnaireScreensV01::DirectClassRows);
  screens.ComposeDirectClass(classes, 0, -1, 1.0f);
  EXPECT_GE(brightness({70, 45, 170, 66}), 150);
  // The light grey title stands on a dark band.
  EXPECT_LE(brightness({65, 20, 180, 24}), 100);
}

// The equipment list sets its rows off their ground: the inventory's rows, in dark and light inks alike,
// on the sample's own ground of the list, which its picture's test holds to every ink; the rows of a trade
// and of the spellbook, every one in the sheet's light grey, on a dark ground, where on a light one they
// could hardly be read.
TEST(SamplePanels, TheEquipmentListsGroundSetsOffTheColourOfItsRows) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  SamplePanels panels;
  VuldoClassicInventoryScreensV01 screens(panels.renderer->Screens());
  const VuldoNativeRectV01& list = layout::InventoryListRectangle;
  const VuldoNativeRectV01 below_row{list.X, list.Y + 20, list.Width, list.Height - 20};
  // The mean of red, green and blue over the list below its one row, from 0 to 255.
  const auto ground = [&] {
    std::int64_t sum = 0;
    for (int y = below_row.Y; y < below_row.YMax(); ++y) {
      for (int x = below_row.X; x < below_row.XMax(); ++x) {
        const VuldoColor32 pixel = panels.Canvas().LogicalPixel(x, y);
        sum += pixel.R + pixel.G + pixel.B;
      }
    }
    return sum / (3 * below_row.Width * below_row.Height);
  };
  const VuldoClassicPicture equip = panels.resources->First("EQUIP");
  ASSERT_TRUE(equip);
  const std::vector<VuldoClassicInventoryLineV02> carried = {{"Staff 300/300", {85, 44, 20, 255}}};
  screens.ComposeInventory(carried, 0, "INVENTORY", "", nullptr, std::nullopt, std::nullopt, "", nullptr);
  EXPECT_TRUE(panels.ShowsPicture(equip, below_row));
  const std::vector<VuldoClassicInventoryLineV02> stock = {{"Staff 300/300", layout::SheetText, "11"}};
  screens.ComposeServiceInventory(stock, 0, "Buy weapons", 54, 1);
  EXPECT_LE(ground(), 80);
  const std::vector<VuldoClassicInventoryLineV02> spells = {{"Spark Bolt  10", layout::SheetText}};
  screens.ComposeInventory(spells, 0, "SPELLBOOK", "", nullptr, std::nullopt, std::nullopt, "", nullptr);
  EXPECT_LE(ground(), 80);
}

// The equipment screen's panel frames its foot too: the screen's left edge and foot beside the Exit button
// are the panel's frame, not the button, in the inventory and in a trade's list. A trade's list covers the
// two buttons it does not take with the panel's ground, which leaves no black in the panel's foot.
TEST(SamplePanels, TheExitButtonSitsWithinItsPanelInTheInventoryAndATrade) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  SamplePanels panels;
  VuldoClassicInventoryScreensV01 screens(panels.renderer->Screens());
  const std::vector<VuldoClassicInventoryLineV02> lines = {{"Staff 300/300", layout::SheetText, "11"}};
  const VuldoNativeRectV01& exit = layout::InventoryExitButtonRectangle;
  const VuldoNativeRectV01& last = layout::InventoryThirdButtonRectangle;
  for (const bool trade : {false, true}) {
    SCOPED_TRACE(trade ? "trade" : "inventory");
    if (trade)
      screens.ComposeServiceInventory(lines, 0, "Buy weapons", 54, 1);
    else
      screens.ComposeInventory(lines, 0, "INVENTORY", "", nullptr, std::nullopt, std::nullopt, "", nullptr);
    VuldoClassicLogicalCanvasV01& canvas = panels.Canvas();
    // The frame's left edge halfway down the panel, and its foot below the list's middle.
    const VuldoColor32 left_edge = canvas.LogicalPixel(0, 100);
    const VuldoColor32 foot = canvas.LogicalPixel(85, 199);
    int off_the_frame = 0;
    for (int y = exit.Y; y < exit.YMax() - 1; ++y) off_the_frame += canvas.LogicalPixel(0, y) != left_edge;
    for (int x = exit.X + 1; x < last.XMax() - 1; ++x) off_the_frame += canvas.LogicalPixel(x, 199) != foot;
    EXPECT_EQ(off_the_frame, 0) << "pixels of the screen's edge by the buttons that are not the frame";
    if (!trade) continue;
    const VuldoNativeRectV01 beside{exit.XMax(), exit.Y, last.XMax() - exit.XMax(), exit.Height};
    EXPECT_FALSE(panels.Shows(beside, {0, 0, 0, 255}));
  }
}

// The spellbook's "Details" takes the third button of the equipment screen's foot. Round its face the target
// shows what the inventory shows there: the panel's frame, the buttons' tray and the face's edge. Inside
// the face is the brass ground of the "Spells" face beside it, as that face shows it above its word, and the
// word "Details": nothing of a flat box, nor of the word the picture has there.
TEST(SamplePanels, TheSpellbooksDetailsButtonSitsInTheTrayLikeTheButtonsBesideIt) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  using Spells = VuldoClassicSpellScreensV01;
  SamplePanels panels;
  VuldoClassicInventoryScreensV01 screens(panels.renderer->Screens());
  VuldoClassicLogicalCanvasV01& canvas = panels.Canvas();
  const std::vector<VuldoClassicInventoryLineV02> lines = {{"Spark Bolt  10", layout::SheetText}};
  screens.ComposeInventory(lines, 0, "INVENTORY", "", nullptr, std::nullopt, std::nullopt, "", nullptr);
  const std::vector<VuldoColor32> inventory = canvas.Snapshot();
  const auto before = [&](int x, int y) { return inventory[VuldoClassicLogicalCanvasV01::Index(x, y)]; };
  const auto inside = [](const VuldoNativeRectV01& face) {
    return VuldoNativeRectV01{face.X + 1, face.Y + 1, face.Width - 2, face.Height - 2};
  };
  std::vector<VuldoColor32> ground;
  const VuldoNativeRectV01 spells =
      inside(layout::InventoryFootButtonFace(layout::InventorySpellsButtonRectangle));
  for (int y = spells.Y; y < spells.Y + 2; ++y)
    for (int x = spells.X; x < spells.XMax(); ++x) ground.push_back(before(x, y));
  const auto in_ground = [&](const VuldoColor32& pixel) {
    return std::ranges::find(ground, pixel) != ground.end();
  };

  screens.ComposeInventory(lines, 0, "SPELLBOOK", "", nullptr, std::nullopt, std::nullopt, "", nullptr);
  Spells(panels.renderer->Screens()).ComposeSpellbookDetailsButton();
  const VuldoNativeRectV01& target = Spells::SpellbookDetailsRectangle;
  const VuldoNativeRectV01 face = inside(layout::InventoryFootButtonFace(target));
  int changed_round_the_face = 0;
  int foreign = 0;
  int word = 0;
  for (int y = target.Y; y < target.YMax(); ++y) {
    for (int x = target.X; x < target.XMax(); ++x) {
      const VuldoColor32 pixel = canvas.LogicalPixel(x, y);
      if (!face.Contains(x, y)) {
        changed_round_the_face += pixel != before(x, y);
      } else if (pixel == Spells::SheetChoice) {
        ++word;
      } else {
        foreign += pixel != VuldoColor32{0, 0, 0, 255} && !in_ground(pixel);
      }
    }
  }
  EXPECT_EQ(changed_round_the_face, 0) << "pixels of the frame, the tray or the face's edge drawn over";
  EXPECT_EQ(foreign, 0) << "pixels of the face neither its ground nor its word";
  EXPECT_GT(word, 0);
}

// The caption over the armour ratings stands whole between the equipment list's edge and the screen's.
TEST(SamplePanels, TheArmourCaptionFitsBetweenTheListAndTheScreensEdge) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  SamplePanels panels;
  const std::int32_t width =
      panels.renderer->Compositor().Font("VULDOFNT").Measure(layout::ArmorRatingCaption);
  const std::int32_t left = layout::ArmorRatingCaptionCentreX - width / 2;
  EXPECT_GE(left, 171);
  EXPECT_LE(left + width, 320);
}

// No head, helm, weapon, shield or piece of armour of the figure reaches the caption's rows, so that the
// caption reads whole whatever the character wears.
TEST(SamplePanels, TheFigureLeavesTheArmourCaptionClear) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  SamplePanels panels;
  const std::int32_t top = layout::ArmorRatingCaptionY;
  // The glyphs and their one-pixel shadow.
  const std::int32_t bottom = top + panels.renderer->Compositor().Font("VULDOFNT").Height() + 1;
  const auto reaches = [&](const VuldoClassicPicture& picture, VuldoClassicPointV01 at) {
    if (!picture) return false;
    for (std::int32_t y = std::max(top, at.Y); y < std::min(bottom, at.Y + picture->Height); ++y)
      for (std::int32_t x = std::max(171, at.X); x < std::min(320, at.X + picture->Width); ++x)
        if (picture->At(x - at.X, y - at.Y).A != 0) return true;
    return false;
  };
  for (const char* family : {"0EQUIP", "1EQUIP"}) {
    const std::int32_t count = panels.resources->FrameCount(family);
    ASSERT_EQ(count, 43) << family;
    for (std::int32_t frame = 0; frame < count; ++frame)
      EXPECT_FALSE(reaches(panels.resources->Frame(family, frame), {0, 0})) << family << " " << frame;
  }
  for (const char* source : {"0SLVHELM", "1SLVHELM", "MPANTS", "MSSHIRT", "FPANTS", "FSSHIRT"})
    EXPECT_FALSE(reaches(panels.resources->First(source), {0, 0})) << source;
  for (const bool female : {false, true})
    for (std::int32_t race = 0; race < 8; ++race)
      for (std::int32_t portrait = 0; portrait < 10; ++portrait)
        EXPECT_FALSE(reaches(panels.resources->HeadFrame(female, race, portrait),
                             VuldoClassicUiResourcesV01::HeadOrigin(female, race, portrait)))
            << female << " " << race << " " << portrait;
}

TEST(SamplePanels, TheSamplesSheetFontFitsEveryStatisticsField) {
  SamplePanels panels;
  const VuldoClassicBitmapFontV01& font = panels.renderer->Compositor().Font("CHARFNT");
  // The widest text a valid value gives in each format.
  const auto widest = [&](const VuldoStatScreenFieldV01& field) {
    if (field.AllowedFormatting == "0..100") return font.Measure("100");
    if (field.AllowedFormatting == "+#;-#;0") return std::max(font.Measure("+50"), font.Measure("-50"));
    if (field.AllowedFormatting == "0/0") return font.Measure("999/999");
    return font.Measure("999");
  };
  for (const VuldoStatScreenFieldV01& field : VuldoStatScreenFixedFieldRegistryV01::Fields()) {
    SCOPED_TRACE(EnumToString(field.FieldId));
    EXPECT_LE(widest(field), field.ValueRectangle.Width);
  }
}

}  // namespace
}  // namespace vuldo
