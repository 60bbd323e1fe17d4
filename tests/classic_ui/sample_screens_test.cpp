// The classic screens over the sample world's own pictures, read lazily through its activated release.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "base/text/case.h"
#include "classic_fixture.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/memory_picture_source.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/creation_sheet_screens.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "classic_ui/screens/gameplay_destinations.h"
#include "classic_ui/screens/inventory_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "newgame/character_creation.h"
#include "rules/rpg/magic/conditions.h"
#include "source/world/city_data_decoder.h"
#include "source/world/continental.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"
#include "world/calendar/world_clock.h"

namespace vuldo {
namespace {

// Writes the canvas to the folder named by VULDO_SCREENS_SHOTS, when it is set, to look at.
void Shot(const VuldoClassicLogicalCanvasV01& canvas, const std::string& name) {
  const char* folder = std::getenv("VULDO_SCREENS_SHOTS");
  if (folder == nullptr) return;
  const VuldoClassicPicture shot = VuldoClassicPictures::FromBottomUp(
      name, 320, 200, std::vector<VuldoColor32>(canvas.Pixels().begin(), canvas.Pixels().end()));
  WriteFile(std::filesystem::path(folder) / (name + ".png"), EncodePicturePng(*shot));
}

using testing::TextMisses;

struct SampleScreens {
  SampleScreens() {
    resources =
        std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
    resources->Load();
    renderer = std::make_unique<VuldoClassicGameStartRendererV01>(resources);
  }

  testing::ActivatedSample sample;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer;
};

TEST(SampleScreens, ComposeTheMainMenuFromTheCopysOwnPicture) {
  SampleScreens screens;
  EXPECT_TRUE(screens.resources->LazyDirectContent());
  screens.renderer->ComposeMainMenu();
  const VuldoClassicPicture menu = screens.resources->First("MENU");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Width, 320);
  const auto& canvas = screens.renderer->Compositor().Canvas();
  for (const auto& [x, y] : {std::pair{0, 0}, {160, 100}, {319, 199}, {37, 151}})
    EXPECT_EQ(canvas.LogicalPixel(x, y), menu->At(x, y)) << x << "," << y;
  Shot(canvas, "main-menu");
}

TEST(SampleScreens, PointingAtAProvinceTintsExactlyItsMaskAndNamesItsRace) {
  SampleScreens screens;
  auto& compositor = screens.renderer->Compositor();
  auto& canvas = compositor.Canvas();
  screens.renderer->ComposeSource("VELMARRA");
  const std::vector<VuldoColor32> before = canvas.Snapshot();
  // The middle of the fourth province's bounds.
  EXPECT_EQ(screens.resources->RaceAtLogicalPoint({241.5f, 77.5f}), 3);
  EXPECT_EQ(compositor.RaceMap().RaceAt(241, 77), 3);
  canvas.DrawRaceMask(compositor.RaceMap(), 3, {255, 230, 41, 128});
  std::int32_t tinted = 0;
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x) {
      const bool changed = canvas.LogicalPixel(x, y) != before[VuldoClassicLogicalCanvasV01::Index(x, y)];
      ASSERT_EQ(changed, compositor.RaceMap().Contains(3, x, y)) << x << "," << y;
      tinted += changed ? 1 : 0;
    }
  EXPECT_GT(tinted, 3000);
  Shot(canvas, "race-map");
}

// Every race and class of the sample, rolled as creation rolls them, fits the sheet's fixed fields in the
// sample's own fonts.
TEST(SampleScreens, ComposeTheCreationSheetOfEveryRaceAndClass) {
  SampleScreens screens;
  const VuldoGlobalRpgRegistryV01 registry =
      VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([&](std::string_view file) {
        return VuldoDirectContentRequestV01::RequireAsset(
                   screens.sample.Context(),
                   std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
            .ArtifactPath;
      });
  namespace creation = VuldoCharacterCreationRuntimeV01;
  VuldoClassicCreationSheetScreensV01 sheet(screens.renderer->Screens());
  const auto& canvas = screens.renderer->Compositor().Canvas();
  for (std::int32_t race = 0; race < 8; ++race)
    for (std::int32_t class_id = 0; class_id < 18; ++class_id) {
      SCOPED_TRACE(::testing::Message() << "race " << race << ", class " << class_id);
      VuldoCharacterCreationDraftV01 draft =
          creation::New(static_cast<std::uint32_t>(1000 + race * 18 + class_id));
      draft.Choice.Name = "Wenlowyn of the Marches";
      draft.Choice.RaceId = race;
      draft.Choice.ClassId = class_id;
      draft.Choice.SexVariant = (class_id % 2) == 1;
      draft.Choice.PortraitId = creation::PortraitId(race, draft.Choice.SexVariant, class_id % 10);
      creation::GenerateCandidate(registry, draft);
      sheet.ComposeCharacterSheet(draft, registry, true, class_id % 8);
      ASSERT_EQ(sheet.LastStatDrawTrace().size(), 17u);
      if (race == 3 && class_id == 6) Shot(canvas, "creation-sheet");
    }
  // CHARSTAT's own pixels frame the values, where they are not its colour key.
  const VuldoClassicPicture charstat = screens.resources->First("CHARSTAT");
  ASSERT_NE(charstat, nullptr);
  ASSERT_FALSE(charstat->At(100, 190).SameRgb(charstat->At(0, 0)));
  EXPECT_EQ(canvas.LogicalPixel(100, 190), charstat->At(100, 190));
}

// Every label that CHARSTAT prints stands inside its place: a label too long for it, set to end at the
// place's right, runs left into the row's blank or into the value before it.
TEST(SampleScreens, EveryLabelOfTheCharacterSheetFitsItsPlace) {
  SampleScreens screens;
  const VuldoClassicPicture charstat = screens.resources->First("CHARSTAT");
  ASSERT_NE(charstat, nullptr);
  // The panel's own shades, from a stretch of it where nothing is printed.
  std::vector<VuldoColor32> panel;
  for (std::int32_t y = 110; y < 125; ++y)
    for (std::int32_t x = 150; x < 175; ++x)
      if (std::find(panel.begin(), panel.end(), charstat->At(x, y)) == panel.end())
        panel.push_back(charstat->At(x, y));
  const auto inked = [&](std::int32_t left, std::int32_t right, std::int32_t top) {
    std::int32_t count = 0;
    for (std::int32_t y = top; y < top + 8; ++y)
      for (std::int32_t x = left; x < right; ++x)
        if (std::find(panel.begin(), panel.end(), charstat->At(x, y)) == panel.end()) ++count;
    return count;
  };
  const auto fields = VuldoStatScreenFixedFieldRegistryV01::Fields();
  for (const VuldoStatScreenFieldV01& field : fields) {
    SCOPED_TRACE(field.SourceLabel);
    const VuldoNativeRectV01& label = field.LabelRectangle;
    // The blank before the label runs from the panel's inner edge or the end of the value before it.
    std::int32_t before = 6;
    for (const VuldoStatScreenFieldV01& other : fields)
      if (other.ValueRectangle.Y == label.Y && other.ValueRectangle.XMax() <= label.X)
        before = std::max(before, other.ValueRectangle.XMax());
    EXPECT_GT(inked(label.X, label.XMax(), label.Y), 0);
    EXPECT_EQ(inked(before, label.X, label.Y), 0);
  }
}

// Each derived value sits in a slot of its own that is its box, three columns of panel part it from its own
// label, and two show again before the label that follows it in the row: a value set at the left of its box,
// as at creation, stands clear of its label, and one set at the right, as during play, ends in a blank column
// of the slot and so stands as far from the next label.
TEST(SampleScreens, EveryDerivedValueOfTheCharacterSheetHasItsOwnSlot) {
  SampleScreens screens;
  const VuldoClassicPicture charstat = screens.resources->First("CHARSTAT");
  ASSERT_NE(charstat, nullptr);
  std::vector<VuldoColor32> panel;
  for (std::int32_t y = 110; y < 125; ++y)
    for (std::int32_t x = 150; x < 175; ++x)
      if (std::find(panel.begin(), panel.end(), charstat->At(x, y)) == panel.end())
        panel.push_back(charstat->At(x, y));
  const auto on_panel = [&](std::int32_t x, std::int32_t y) {
    return std::find(panel.begin(), panel.end(), charstat->At(x, y)) != panel.end();
  };
  const auto fields = VuldoStatScreenFixedFieldRegistryV01::Fields();
  for (const VuldoStatScreenFieldV01& field : fields) {
    if (field.AttributeId) continue;
    SCOPED_TRACE(field.SourceLabel);
    const VuldoNativeRectV01& box = field.ValueRectangle;
    // The glyphs' inked rows and the rim below them: all slot.
    for (std::int32_t y = box.Y; y < box.Y + 6; ++y)
      for (std::int32_t x = box.X; x < box.XMax(); ++x) ASSERT_FALSE(on_panel(x, y)) << x << "," << y;
    for (std::int32_t y = box.Y; y < box.Y + 8; ++y)
      for (std::int32_t x = box.X - 3; x < box.X; ++x) EXPECT_TRUE(on_panel(x, y)) << x << "," << y;
    // The row between this slot and the one below it, and the two columns before the next label, are panel.
    for (std::int32_t x = box.X; x < box.XMax(); ++x) EXPECT_TRUE(on_panel(x, box.Y + 6)) << x;
    for (const VuldoStatScreenFieldV01& next : fields)
      if (next.LabelRectangle.Y == box.Y && next.LabelRectangle.X >= box.XMax()) {
        for (std::int32_t y = box.Y; y < box.Y + 6; ++y)
          for (std::int32_t x = box.XMax(); x < box.XMax() + 2; ++x)
            EXPECT_TRUE(on_panel(x, y)) << x << "," << y;
      }
  }
}

TEST(SampleScreens, ComposeTheHudAndTheLoadMenu) {
  SampleScreens screens;
  VuldoClassicHudInputV01 hud;
  hud.PlayerName = "Aldwyn";
  hud.RaceId = 3;
  hud.PortraitIndex = 4;
  hud.Health = 30;
  hud.MaximumHealth = 40;
  hud.FatigueStored = 8000;
  hud.MaximumFatigueStored = 16384;
  hud.Magicka = 5;
  hud.MaximumMagicka = 20;
  hud.FacingHeading = 100;
  hud.Messages = {"You wake in a cold cell.", "The door is locked."};
  hud.Tooltip = "Automap";
  screens.renderer->Hud().ComposeHud(hud);
  const VuldoClassicPicture bar = screens.resources->First("P1");
  const auto& canvas = screens.renderer->Compositor().Canvas();
  EXPECT_EQ(canvas.LogicalPixel(300, 148), bar->At(300, 1));
  Shot(canvas, "hud");
}

// A disease just caught is told in two lines, which stand in the sample's message box together with the
// blow that follows them, whatever the disease wears down; the status pop-up, which does not wrap, tells the
// same wear within the screen. Both say spell points, as the sheet and the spell maker do.
TEST(SampleScreens, ADiseasesWearFitsTheMessageBoxAndTheStatusPopUp) {
  SampleScreens screens;
  VuldoClassicHudV01& hud = screens.renderer->Hud();
  const std::int32_t told =
      hud.MessageRows("You have contracted a disease.") + hud.MessageRows("The goblin strikes you.");
  for (std::int32_t id = VuldoCreatureConditionRuntimeV01::FirstDisease;
       id <= VuldoCreatureConditionRuntimeV01::LastDisease; ++id) {
    VuldoRpgRngV01 rng(static_cast<std::uint32_t>(id));
    const auto modifiers = VuldoCreatureConditionRuntimeV01::RollDiseaseModifiers(id, rng);
    VuldoActiveSpellEffectV01 effect;
    effect.ConditionPeriodicModifiers.assign(modifiers.begin(), modifiers.end());
    const std::string brief = VuldoCreatureConditionRuntimeV01::DiseaseWearBrief(effect);
    const std::string text = VuldoCreatureConditionRuntimeV01::DiseaseWearText(effect);
    ASSERT_FALSE(brief.empty()) << id;
    ASSERT_FALSE(text.empty()) << id;
    EXPECT_LE(told + hud.MessageRows(brief), hud.MessageBoxRows()) << id << ": " << brief;
    const VuldoNativeRectV01 popup = hud.ComposeStatusPopUp(text);
    EXPECT_TRUE(popup.X >= 0 && popup.X + popup.Width <= 320) << id << ": " << text;
    for (const std::string& said : {brief, text})
      EXPECT_EQ(ToLower(said).find("magicka"), std::string::npos) << id << ": " << said;
  }
}

// A crime caught in a settlement is told in one line, and the guards come for it about a second later and
// strike at once: the crime's line stands in the sample's message box with their arrival, their blows and
// the death they bring, so that the death is told with its cause.
TEST(SampleScreens, ACaughtCrimeTheGuardsTheirBlowsAndTheDeathFitTheMessageBox) {
  SampleScreens screens;
  const VuldoClassicHudV01& hud = screens.renderer->Hud();
  const std::int32_t guards = hud.MessageRows("The guards are here!") +
                              hud.MessageRows("Guard strikes you. (x12)") + hud.MessageRows("You have died.");
  for (const char* crime :
       {"Caught picking the lock!", "Caught picking a pocket!", "You are caught trying to steal!",
        "You are caught trying to sneak in!", "Citizen killed! The guards are coming!"})
    EXPECT_LE(hud.MessageRows(crime) + guards, hud.MessageBoxRows())
        << crime << ": " << hud.MessageRows(crime) << " rows";
}

// The contrast of two colours as the eye weighs their light: 1 for the same, 21 for black on white.
double Contrast(const VuldoColor32& a, const VuldoColor32& b) {
  const auto light = [](const VuldoColor32& c) {
    const auto linear = [](std::uint8_t v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B) + 0.05;
  };
  return std::max(light(a), light(b)) / std::min(light(a), light(b));
}

// The canvas's pixel laid over the world view's opaque `ground`, as the presenter draws the text's box.
VuldoColor32 Over(const VuldoColor32& pixel, const VuldoColor32& ground) {
  const auto mix = [&](std::uint8_t top, std::uint8_t under) {
    return static_cast<std::uint8_t>((top * pixel.A + under * (255 - pixel.A) + 127) / 255);
  };
  return {mix(pixel.R, ground.R), mix(pixel.G, ground.G), mix(pixel.B, ground.B), 255};
}

// The words drawn over the world view read over the whitest lit wall as over the darkest: every pixel
// beside a glyph, laid over the wall, stands far enough from the glyph's colour. The dungeon's descriptive
// text, the hours a rest has run and the frame rate and position read-out each sit in a box of their own.
TEST(SampleScreens, TheWordsOverTheViewReadOverABrightAndADarkWall) {
  namespace layout = VuldoClassicHudLayoutV01;
  struct Case {
    const char* name;
    std::string VuldoClassicHudInputV01::*field;
    std::string words;
    VuldoNativeRectV01 box;
    std::optional<std::uint8_t> palette_index;
    std::int32_t least_glyph_pixels;
  };
  const Case cases[] = {
      {"descriptive text", &VuldoClassicHudInputV01::DescriptiveViewportText,
       "Fresh air drifts from the south-east. The way out cannot be far, "
       "and the draught grows colder with every step along the wall.",
       layout::DescriptiveViewportTextRectangle, layout::DescriptiveViewportTextPaletteIndex, 300},
      {"rest hours", &VuldoClassicHudInputV01::RestElapsedText, "12 hours passed...",
       layout::RestElapsedTextRectangle, layout::RestElapsedTextPaletteIndex, 60},
      {"diagnostic read-out", &VuldoClassicHudInputV01::DiagnosticText, "58 FPS\nX 14  Y 27",
       layout::OriginalDiagnosticRectangle, std::nullopt, 60},
      // A word too long for a line is broken by character, so its lines run the box's whole width.
      {"read-out as wide as its box", &VuldoClassicHudInputV01::DiagnosticText, std::string(80, 'H'),
       layout::OriginalDiagnosticRectangle, std::nullopt, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleScreens screens;
    VuldoClassicHudInputV01 hud;
    hud.MaximumHealth = 40;
    hud.MaximumFatigueStored = 16384;
    hud.MaximumMagicka = 20;
    hud.*c.field = c.words;
    screens.renderer->Hud().ComposeHud(hud);
    const auto& canvas = screens.renderer->Compositor().Canvas();
    const VuldoColor32 text = c.palette_index
                                  ? screens.renderer->Compositor().DefaultPaletteColor(*c.palette_index)
                                  : VuldoClassicHudV01::SheetChoice;
    const auto glyph = [&](std::int32_t x, std::int32_t y) {
      return c.box.Contains(x, y) && canvas.LogicalPixel(x, y) == text;
    };
    for (const auto& [wall, ground] : {std::pair{"white stone", VuldoColor32{255, 255, 255, 255}},
                                       {"pale stone", VuldoColor32{194, 194, 185, 255}},
                                       {"dark slate", VuldoColor32{36, 45, 65, 255}}}) {
      SCOPED_TRACE(wall);
      std::int32_t glyphs = 0;
      double worst = 21.0;
      for (std::int32_t y = c.box.Y; y < c.box.YMax(); ++y)
        for (std::int32_t x = c.box.X; x < c.box.XMax(); ++x) {
          if (!glyph(x, y)) continue;
          ++glyphs;
          for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
              if (!glyph(x + dx, y + dy))
                worst = std::min(worst, Contrast(text, Over(canvas.LogicalPixel(x + dx, y + dy), ground)));
        }
      EXPECT_GT(glyphs, c.least_glyph_pixels);
      EXPECT_GE(worst, 4.5);
    }
    Shot(canvas, std::string("viewport-") + c.name);
  }
}

// A rest begun where the view has a description, as a draught's, writes its hours clear of it: in the
// canvas, whose boxes the presenter lays over the view, and on a window's screen.
TEST(SampleScreens, TheRestsHoursStandClearOfTheViewsDescription) {
  namespace layout = VuldoClassicHudLayoutV01;
  namespace destinations = VuldoClassicGameplayDestinationsV01;
  SampleScreens screens;
  VuldoClassicHudInputV01 hud;
  hud.MaximumHealth = 40;
  hud.MaximumFatigueStored = 16384;
  hud.MaximumMagicka = 20;
  hud.DescriptiveViewportText =
      "Fresh air drifts from the south-east. The way out cannot be far, and the draught grows colder.";
  VuldoClassicHudV01& renderer_hud = screens.renderer->Hud();
  const auto& canvas = screens.renderer->Compositor().Canvas();
  const auto pixels = [&canvas](const VuldoNativeRectV01& box) {
    std::vector<VuldoColor32> seen;
    for (std::int32_t y = box.Y; y < box.YMax(); ++y)
      for (std::int32_t x = box.X; x < box.XMax(); ++x) seen.push_back(canvas.LogicalPixel(x, y));
    return seen;
  };
  renderer_hud.ComposeHud(hud);
  const std::vector<VuldoColor32> alone = pixels(layout::DescriptiveViewportTextRectangle);

  hud.RestElapsedText = "3 hours passed...";
  renderer_hud.ComposeHud(hud);
  EXPECT_EQ(pixels(layout::DescriptiveViewportTextRectangle), alone);
  const std::vector<VuldoNativeRectV01> boxes = renderer_hud.HudViewportProjectionRectangles();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], layout::DescriptiveViewportTextRectangle);
  const VuldoNativeRectV01 rest = boxes[1];
  EXPECT_FALSE(rest.Overlaps(boxes[0]));
  const VuldoColor32 hours =
      screens.renderer->Compositor().DefaultPaletteColor(layout::RestElapsedTextPaletteIndex);
  const std::vector<VuldoColor32> rest_pixels = pixels(rest);
  EXPECT_GT(std::count(rest_pixels.begin(), rest_pixels.end(), hours), 40);
  EXPECT_EQ(renderer_hud.ModernMinimalViewportProjectionRectangles(), boxes);
  for (const auto& [width, height] : {std::pair{640, 400}, {1280, 800}, {1920, 1080}}) {
    SCOPED_TRACE(width);
    const VuldoGameplayPresentationGeometryV01 screen(width, height, VuldoHudProfileV01::ClassicVuldo);
    const VuldoViewportRectangleV01 words = destinations::ViewportTextDestination(screen, boxes[0]);
    const VuldoViewportRectangleV01 below = destinations::ViewportTextDestination(screen, rest);
    EXPECT_GE(below.Y, words.Y + words.Height);
  }
  // Without a description the hours keep their place under the compass.
  hud.DescriptiveViewportText.clear();
  renderer_hud.ComposeHud(hud);
  EXPECT_EQ(renderer_hud.HudViewportProjectionRectangles(),
            std::vector<VuldoNativeRectV01>{layout::RestElapsedTextRectangle});
  Shot(canvas, "viewport-rest-hours-below-description");
}

// The frame rate and position read-out beside the view's description: neither box carries a slice of the
// other onto the screen, and the read-out keeps every pixel of its two lines.
TEST(SampleScreens, TheReadOutStandsClearOfTheViewsDescription) {
  namespace layout = VuldoClassicHudLayoutV01;
  namespace destinations = VuldoClassicGameplayDestinationsV01;
  SampleScreens screens;
  VuldoClassicHudInputV01 hud;
  hud.MaximumHealth = 40;
  hud.MaximumFatigueStored = 16384;
  hud.MaximumMagicka = 20;
  hud.DiagnosticText = "58 FPS\nX 14  Y 27";
  VuldoClassicHudV01& renderer_hud = screens.renderer->Hud();
  const auto& canvas = screens.renderer->Compositor().Canvas();
  const auto glyphs = [&canvas](const VuldoNativeRectV01& box) {
    std::int32_t count = 0;
    for (std::int32_t y = box.Y; y < box.YMax(); ++y)
      for (std::int32_t x = box.X; x < box.XMax(); ++x)
        count += canvas.LogicalPixel(x, y) == VuldoClassicHudV01::SheetChoice ? 1 : 0;
    return count;
  };
  renderer_hud.ComposeHud(hud);
  const std::int32_t alone = glyphs(layout::OriginalDiagnosticRectangle);
  EXPECT_GT(alone, 60);

  hud.DescriptiveViewportText = "A brass key glints on the ledge in the corner.";
  renderer_hud.ComposeHud(hud);
  const std::vector<VuldoNativeRectV01> boxes = renderer_hud.HudViewportProjectionRectangles();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], layout::DescriptiveViewportTextRectangle);
  const VuldoNativeRectV01 read_out = boxes[1];
  EXPECT_FALSE(read_out.Overlaps(boxes[0]));
  EXPECT_EQ(glyphs(read_out), alone);
  EXPECT_EQ(renderer_hud.ModernMinimalViewportProjectionRectangles(), boxes);
  for (const auto& [width, height] : {std::pair{640, 400}, {1280, 800}, {1920, 1080}}) {
    SCOPED_TRACE(width);
    const VuldoGameplayPresentationGeometryV01 screen(width, height, VuldoHudProfileV01::ClassicVuldo);
    const VuldoViewportRectangleV01 words = destinations::ViewportTextDestination(screen, boxes[0]);
    const VuldoViewportRectangleV01 above = destinations::ViewportTextDestination(screen, read_out);
    EXPECT_LE(above.Y + above.Height, words.Y);
  }
  // Without a description the read-out keeps its whole box.
  hud.DescriptiveViewportText.clear();
  renderer_hud.ComposeHud(hud);
  EXPECT_EQ(renderer_hud.HudViewportProjectionRectangles(),
            std::vector<VuldoNativeRectV01>{layout::OriginalDiagnosticRectangle});
  Shot(canvas, "viewport-read-out-above-description");
}

// The presenter lays the view's boxes and the compass over the view as pieces of the canvas; at a scale that
// is not whole a piece's edge pixels take in the texel beside it. Those texels are clear, so that no piece
// draws a dark seam along its edge.
TEST(SampleScreens, TheViewsPiecesHaveClearTexelsAround) {
  namespace layout = VuldoClassicHudLayoutV01;
  SampleScreens screens;
  VuldoClassicHudInputV01 hud;
  hud.MaximumHealth = 40;
  hud.MaximumFatigueStored = 16384;
  hud.MaximumMagicka = 20;
  hud.CompassVisible = true;
  hud.DescriptiveViewportText = "Fresh air from the gate out blows from the west.";
  hud.DiagnosticText = "58 FPS\nX 14  Y 27";
  hud.RestElapsedText = "3 hours passed...";
  VuldoClassicHudV01& renderer_hud = screens.renderer->Hud();
  const auto& canvas = screens.renderer->Compositor().Canvas();
  renderer_hud.ComposeHud(hud);
  std::vector<VuldoNativeRectV01> pieces = renderer_hud.HudViewportProjectionRectangles();
  ASSERT_EQ(pieces.size(), 3u);
  pieces.push_back(VuldoClassicGameplayDestinationsV01::HudCompassRectangle);
  const auto in_a_piece = [&pieces](std::int32_t x, std::int32_t y) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [x, y](const VuldoNativeRectV01& piece) { return piece.Contains(x, y); });
  };
  for (const VuldoNativeRectV01& piece : pieces) {
    SCOPED_TRACE(::testing::Message() << "piece at " << piece.X << ", " << piece.Y);
    std::int32_t beside = 0;
    std::int32_t covered = 0;
    for (std::int32_t y = piece.Y - 1; y <= piece.YMax(); ++y)
      for (std::int32_t x = piece.X - 1; x <= piece.XMax(); ++x) {
        if (!layout::HudWorldRectangle.Contains(x, y) || in_a_piece(x, y)) continue;
        ++beside;
        covered += canvas.LogicalPixel(x, y).A != 0 ? 1 : 0;
      }
    EXPECT_GT(beside, 0);
    EXPECT_EQ(covered, 0);
  }
}

TEST(SampleScreens, TheLoadMenuWritesItsSlotsAndFooterOverItsPicture) {
  SampleScreens screens;
  VuldoClassicLoadMenuV01 menu;
  menu.SlotLabels = {"Slot 1: Aldwyn, level 3", "Slot 2: empty", "Slot 3: empty"};
  menu.SelectedSlot = 1;
  menu.PrimaryLabel = "Load";
  menu.SecondaryLabel = "Back";
  namespace Clock = VuldoOriginalWorldClockRuntimeV01;
  menu.LeftFooter = "Saved 12 " + std::string(Clock::SourceMonthNames[Clock::SourceInitialMonthIndex]);
  menu.ShowDelete = true;
  screens.renderer->ComposeLoadMenu(menu);
  const auto& canvas = screens.renderer->Compositor().Canvas();
  const VuldoClassicBitmapFontV01& font = screens.renderer->Compositor().Font("VULDOFNT");
  const VuldoColor32 text = VuldoClassicBasicScreensV01::SheetText;
  const VuldoColor32 choice = VuldoClassicBasicScreensV01::SheetChoice;
  const std::int32_t h = font.Height();
  // Slot k's label at (5, 8 + 14k - h / 2), the selected one in the choice colour; the footer along y 178,
  // "Delete" centred on x 187.
  EXPECT_EQ(TextMisses(canvas, font, menu.SlotLabels[0], 5, 8 - h / 2, text), 0);
  EXPECT_EQ(TextMisses(canvas, font, menu.SlotLabels[1], 5, 22 - h / 2, choice), 0);
  EXPECT_EQ(TextMisses(canvas, font, menu.SlotLabels[2], 5, 36 - h / 2, text), 0);
  EXPECT_EQ(TextMisses(canvas, font, menu.LeftFooter, 4, 178, choice), 0);
  EXPECT_EQ(TextMisses(canvas, font, "Delete", 187 - font.Measure("Delete") / 2, 178, choice), 0);
  EXPECT_EQ(TextMisses(canvas, font, "Load", 225, 178, choice), 0);
  EXPECT_EQ(TextMisses(canvas, font, "Back", 268, 178, choice), 0);
  // Between the texts the copy's own picture shows: the empty slots, and the box above the footer.
  const VuldoClassicPicture picture = screens.resources->First("LOADSAVE");
  ASSERT_NE(picture, nullptr);
  for (std::int32_t y = 50; y < 178; ++y)
    for (std::int32_t x = 0; x < 320; ++x)
      ASSERT_EQ(canvas.LogicalPixel(x, y), picture->At(x, y)) << x << "," << y;
  Shot(canvas, "load-menu");
}

// The load list's left footer is written from x 4, and its focus frame runs down column 1: the footer box's
// own frame lies there too, under the focus frame, and the two columns before the text are the box's inside,
// so that neither frame touches the text at any scale.
TEST(SampleScreens, TheLoadMenusFooterTextStandsClearOfItsBoxsFrame) {
  SampleScreens screens;
  const VuldoClassicPicture picture = screens.resources->First("LOADSAVE");
  ASSERT_NE(picture, nullptr);
  // The footer box's top edge, away from its corners, is its frame's colour.
  const VuldoColor32 frame = picture->At(160, 146);
  ASSERT_NE(frame, picture->At(160, 150));
  for (std::int32_t y = 172; y < 192; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(picture->At(1, y), frame);
    EXPECT_NE(picture->At(2, y), frame);
    EXPECT_NE(picture->At(3, y), frame);
  }
}

// A service's menu is a dark box centred on the screen, one 24-pixel row for the title and each choice.
TEST(SampleScreens, AServiceMenuIsADarkBoxWithItsRowsCentred) {
  SampleScreens screens;
  screens.renderer->SetPixelationEnabled(false);
  VuldoClassicDialogueScreensV01 dialogue(screens.renderer->Screens().Boxes());
  const std::vector<std::string> choices = {"Buy", "Sell", "Repair"};
  dialogue.ComposeServiceMenu("The Iron Anvil", choices, 1, 1.0f);
  const auto& canvas = screens.renderer->Compositor().Canvas();
  const VuldoClassicBitmapFontV01& font = screens.renderer->Compositor().Font("VULDOFNT");
  std::int32_t width = font.Measure("The Iron Anvil");
  for (const std::string& c : choices) width = std::max(width, font.Measure(c));
  width = std::max(80, std::min(300, width + 68));
  width += width % 2;
  const VuldoNativeRectV01 box{160 - width / 2, 100 - 48, width, 96};
  ASSERT_EQ(dialogue.ServiceMenuChoiceRectangle("The Iron Anvil", choices, 1),
            (VuldoNativeRectV01{box.X, box.Y + 48, width, 24}));
  using Boxes = VuldoClassicDialogBoxesV01;
  // Each row's dark pattern: its top, left, right and bottom edges and the middle.
  for (std::int32_t row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const std::int32_t top = box.Y + 24 * row;
    EXPECT_EQ(canvas.LogicalPixel(box.X + 10, top), Boxes::DarkModalTop);
    EXPECT_EQ(canvas.LogicalPixel(box.X, top + 12), Boxes::DarkModalBottom);
    EXPECT_EQ(canvas.LogicalPixel(box.XMax() - 1, top + 12), Boxes::DarkModalRight);
    EXPECT_EQ(canvas.LogicalPixel(box.XMax() - 1, top), Boxes::DarkModalTopRight);
    EXPECT_EQ(canvas.LogicalPixel(box.X + 10, top + 23), Boxes::DarkModalBottom);
    EXPECT_EQ(canvas.LogicalPixel(box.X + 4, top + 3), Boxes::DarkModal);
    const std::string_view label = row == 0 ? std::string_view("The Iron Anvil") : choices[row - 1];
    EXPECT_EQ(TextMisses(canvas, font, label, 160 - font.Measure(label) / 2, top + (24 - font.Height()) / 2,
                         Boxes::SheetChoice),
              0);
  }
  // The selected choice is marked, and the world shows around the box.
  EXPECT_EQ(
      TextMisses(canvas, font, ">", box.X + 8, box.Y + 48 + (24 - font.Height()) / 2, Boxes::SheetChoice), 0);
  EXPECT_EQ(canvas.LogicalPixel(box.X - 1, 100).A, 0);
  EXPECT_EQ(canvas.LogicalPixel(160, box.Y - 1).A, 0);
  EXPECT_EQ(canvas.LogicalPixel(160, box.YMax()).A, 0);
  Shot(canvas, "service-menu");
}

// The bounds of the pixels of a picture of the whole screen that pass the test.
VuldoNativeRectV01 BoundsWhere(const std::function<bool(std::int32_t x, std::int32_t y)>& test) {
  std::int32_t left = 320, top = 200, right = -1, bottom = -1;
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x)
      if (test(x, y)) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? VuldoNativeRectV01{} : VuldoNativeRectV01{left, top, right - left + 1, bottom - top + 1};
}

// A worn chain cuirass covers the doll's shirt, over the body and under the screen's frame.
TEST(SampleScreens, AWornCuirassLiesOnTheDollsChest) {
  SampleScreens screens;
  VuldoClassicInventoryScreensV01 inventory(screens.renderer->Screens());
  const VuldoPaperDollCompositionV01 doll{
      false, 2, 3, {{VuldoEquipmentSlotV01::Torso, "ITEM-1", "VULDO-ITEM-CHAIN-CUIRASS-V01", "0EQUIP", 29}}};
  const std::vector<std::string> items = {"Chain cuirass"};
  inventory.ComposeInventory(items, 0, "INVENTORY", "", &doll, 3, 214u, "Ayla Venn", nullptr);
  const auto& canvas = screens.renderer->Compositor().Canvas();
  const VuldoClassicPicture cuirass = screens.resources->Frame("0EQUIP", 29);
  const VuldoClassicPicture frame = screens.resources->First("EQUIP");
  const VuldoClassicPicture shirt = screens.resources->First("MSSHIRT");
  ASSERT_TRUE(cuirass && frame && shirt);
  ASSERT_EQ(cuirass->Width, 320);
  ASSERT_EQ(cuirass->Height, 200);
  std::int32_t shown = 0;
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x)
      if (cuirass->At(x, y).A == 255 && frame->At(x, y).A == 0) {
        ASSERT_EQ(canvas.LogicalPixel(x, y), cuirass->At(x, y)) << x << "," << y;
        ++shown;
      }
  EXPECT_GT(shown, 1000);
  const VuldoNativeRectV01 worn =
      BoundsWhere([&](std::int32_t x, std::int32_t y) { return cuirass->At(x, y).A == 255; });
  const VuldoNativeRectV01 chest =
      BoundsWhere([&](std::int32_t x, std::int32_t y) { return shirt->At(x, y).A == 255; });
  const VuldoClassicPointV01 middle{worn.X + worn.Width / 2, worn.Y + worn.Height / 2};
  EXPECT_TRUE(chest.Contains(middle)) << middle.X << "," << middle.Y;
  Shot(canvas, "inventory");
}

// A weapon in the doll's hand stands clear of the bare forearm above the fist: a blade laid along it reads
// as a second, sleeved arm. The hand itself is where the gauntlets go; a cross guard may touch the wrist.
TEST(SampleScreens, AHeldWeaponLeavesTheForearmBare) {
  SampleScreens screens;
  VuldoClassicUiResourcesV01& resources = *screens.resources;
  for (const bool female : {false, true}) {
    const VuldoClassicPicture body = resources.First(female ? "CHRBKF00" : "CHARBK00");
    const VuldoClassicPicture shirt = resources.First(female ? "FSSHIRT" : "MSSHIRT");
    const VuldoClassicPicture pants = resources.First(female ? "FPANTS" : "MPANTS");
    const std::string equip = female ? "1EQUIP" : "0EQUIP";
    const VuldoClassicPicture gauntlets = resources.Frame(equip, 19);
    ASSERT_TRUE(body && shirt && pants && gauntlets);
    // Bare skin of the dressed doll, out of the gauntlets' reach: warm and light, unlike its homeland's
    // sky and grass, its shirt and its trousers.
    const auto bare_arm = [&](std::int32_t x, std::int32_t y) {
      if (shirt->At(x, y).A != 0 || pants->At(x, y).A != 0 || gauntlets->At(x, y).A != 0) return false;
      const VuldoColor32 c = body->At(x, y);
      return c.R > 150 && c.R > c.G + 20 && c.R > c.B + 40;
    };
    for (std::int32_t frame = 0; frame <= 17; ++frame) {
      const VuldoClassicPicture weapon = resources.Frame(equip, frame);
      ASSERT_TRUE(weapon) << equip << " " << frame;
      std::int32_t covered = 0;
      for (std::int32_t y = 0; y < 200; ++y)
        for (std::int32_t x = 0; x < 320; ++x)
          if (weapon->At(x, y).A != 0 && bare_arm(x, y)) ++covered;
      EXPECT_LE(covered, 8) << equip << " frame " << frame;
    }
  }
}

TEST(SampleScreens, ComposeTheAutomapAndAProvinceOfTheWorldMap) {
  SampleScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>();
  level->DisplayName = "The Cellars \u2014 under the keep";
  level->MapWidth = level->MapHeight = 24;
  level->Zoom = 3.0f;
  level->PlayerCellX = level->PlayerCellY = 12;
  for (std::int32_t y = 8; y < 17; ++y)
    for (std::int32_t x = 8; x < 17; ++x) {
      VuldoAutomapProjectionCellV02 cell;
      cell.X = x;
      cell.Y = y;
      cell.RevealGrade = 21;
      const bool edge = x == 8 || x == 16 || y == 8 || y == 16;
      cell.Visual = edge ? VuldoAutomapCellVisualV02::Wall : VuldoAutomapCellVisualV02::Walkable;
      cell.MapWord = "0x0102";
      level->VisibleCells.push_back(cell);
    }
  level->Annotations.push_back({"a", 10 * 128, 10 * 128, "A locked chest"});
  VuldoClassicAutomapUiV01 ui;
  ui.SelectedNoteId = "a";
  screens.renderer->Maps().ComposeAutomap(level, ui);
  const auto& canvas = screens.renderer->Compositor().Canvas();
  // Scale 6: the origin cell is centred at (184, 34), so the player's cell (12, 12) is at (112, 106).
  EXPECT_EQ(canvas.LogicalPixel(112, 106), screens.renderer->AutomapPalette().AutomapPaletteColor(150));
  Shot(canvas, "automap");

  VuldoProvinceDefinitionV01 province;
  province.ProvinceIndex = 0;
  province.SourceName = "Corvath";
  province.SourceMapAsset = "CORVATH.IMG";
  VuldoWorldLocationDefinitionV02 town;
  town.SourceName = "Ashford";
  town.LocationClass = VuldoWorldLocationClassV02::Town;
  town.WorldX = 150;
  town.WorldY = 110;
  VuldoClassicWorldMapViewV01 view;
  view.State.State = VuldoWorldMapStateV01::LocationInformation;
  view.Province = &province;
  view.SelectedLocation = &town;
  view.VisibleLocations = {&town};
  view.InformationText = "A market town on the river.";
  view.SelectedButton = VuldoSourceWorldMapButtonV01::Travel;
  screens.renderer->Maps().ComposeWorldMap(view);
  EXPECT_EQ(screens.renderer->Maps().WorldMapPresentationFrame().size(), 64000u);
  Shot(canvas, "world-map");
}

TEST(SampleScreens, ADoorOnTheAutomapStandsApartFromTheWallsThePaperAndThePlayersMark) {
  SampleScreens screens;
  VuldoClassicAutomapPaletteV01& palette = screens.renderer->AutomapPalette();
  const VuldoColor32 door = palette.AutomapPaletteColor(74);
  struct Case {
    const char* What;
    std::uint8_t Index;
  };
  // A closed door is a bar across its doorway; drawn in the walls' ink it reads as more wall.
  for (const Case& c : {Case{"a wall fully seen", 53}, Case{"a wall seen less", 56},
                        Case{"a wall seen dimly", 60}, Case{"the paper", 63}, Case{"a coloured wall", 244},
                        Case{"the player's mark", 150}, Case{"the way up", 151}, Case{"the way down", 149}}) {
    const VuldoColor32 other = palette.AutomapPaletteColor(c.Index);
    const int apart = std::abs(door.R - other.R) + std::abs(door.G - other.G) + std::abs(door.B - other.B);
    EXPECT_GE(apart, 120) << c.What;
  }
}

// The ticks that mark the player's place on the continent keep off every province's name, which the
// continent writes where the game sets the province's label: a town of Corvath put a tick over the name of
// its neighbour Sundral. And they read as one mark: Branvath, between the names of Corvath and Sundral, had
// its top tick beyond Corvath's name, far from the other two. Wherever the player is, no pixel of the ticks
// or their dark edges lies in a name, and at least two ticks point in at the place, all from one distance.
TEST(SampleScreens, TheMarkOnTheContinentKeepsOffEveryProvincesName) {
  constexpr VuldoColor32 White{255, 255, 255, 255};
  SampleScreens screens;
  const VuldoFileProvider& files = screens.sample.Context().SourceRuntime().ValidatedSourceProvider();
  const VuldoWorldLocationRegistryV02 registry = VuldoCityData65DecoderV01::Decode(
      *files.ReadAllBytes("CITYDATA.65").Bytes, ToLower(files.Sha256Hex("CITYDATA.65")));
  std::vector<VuldoNativeRectV01> names;
  for (const VuldoProvinceDefinitionV01& province : registry.Provinces) {
    const VuldoClassicPicture label = screens.resources->WorldProvinceLabel(province.ProvinceIndex);
    ASSERT_NE(label, nullptr);
    names.push_back({province.ContinentalX + (province.ContinentalWidth - label->Width) / 2,
                     province.ContinentalY + (province.ContinentalHeight - label->Height) / 2, label->Width,
                     label->Height});
  }
  VuldoClassicWorldMapViewV01 view;
  view.State.State = VuldoWorldMapStateV01::ContinentalMap;
  view.Provinces = registry.Provinces;
  screens.renderer->Maps().ComposeWorldMap(view);
  const std::vector<VuldoColor32> bare = screens.renderer->Maps().WorldMapPresentationFrame();
  std::int32_t marked = 0;
  for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
    if (location.IsBootstrapLocation || !location.Active()) continue;
    SCOPED_TRACE(location.SourceName + " " + location.LocationId);
    const VuldoProvinceDefinitionV01& province = registry.Provinces.at(location.ProvinceIndex);
    view.CurrentContinentalPoint = Continental(province, location);
    screens.renderer->Maps().ComposeWorldMap(view);
    const std::vector<VuldoColor32>& frame = screens.renderer->Maps().WorldMapPresentationFrame();
    const VuldoContinentalPointV01 here = *view.CurrentContinentalPoint;
    std::int32_t white = 0;
    std::vector<std::string> on_names;
    // How far the white pixels lie from the place: each tick is four pixels along one way.
    std::int32_t nearest = 320, farthest = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      if (frame[i] == bare[i]) continue;
      if (frame[i] == White) ++white;
      // The frame is the canvas's, its rows from the foot up.
      const auto x = static_cast<std::int32_t>(i % 320);
      const auto y = 199 - static_cast<std::int32_t>(i / 320);
      for (std::size_t p = 0; p < names.size(); ++p)
        if (names[p].Contains(x, y)) on_names.push_back(fmt::format("{},{} on {}", x, y, p));
      if (frame[i] == White) {
        const std::int32_t off = std::abs(x - here.X) + std::abs(y - here.Y);
        nearest = std::min(nearest, off);
        farthest = std::max(farthest, off);
      }
    }
    EXPECT_GE(white, 2 * 4);
    EXPECT_THAT(on_names, ::testing::IsEmpty());
    EXPECT_EQ(farthest - nearest, 3) << "ticks from " << nearest << " to " << farthest << " pixels off";
    ++marked;
  }
  EXPECT_GT(marked, 200);
}

// The pixels of `text` in TEENYFNT at (x, y) that are not `ink` in the picture.
std::int32_t LabelMisses(const VuldoClassicPicture& picture, const VuldoClassicBitmapFontV01& font,
                         std::string_view text, std::int32_t x, std::int32_t y, VuldoColor32 ink) {
  std::int32_t count = 0;
  for (const char ch : text) {
    for (std::int32_t row = 0; row < font.Height(); ++row)
      for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column)
        if (font.Pixel(ch, column, row) && picture->At(x + column, y + row) != ink) ++count;
    x += font.Advance(ch);
  }
  return count;
}

// The colour of the first pixel of `ch` drawn at (x, y).
VuldoColor32 GlyphInk(const VuldoClassicPicture& picture, const VuldoClassicBitmapFontV01& font, char ch,
                      std::int32_t x, std::int32_t y) {
  for (std::int32_t row = 0; row < font.Height(); ++row)
    for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column)
      if (font.Pixel(ch, column, row)) return picture->At(x + column, y + row);
  return {};
}

// The spellmaker's help tells the player to choose "Save Vs." and to "Buy Spell", so the box of the element
// and the buy button are labelled so, the box ending before the element that the game writes at x 244.
TEST(SampleScreens, TheSpellmakersControlsAreLabelledAsItsHelpNamesThem) {
  SampleScreens screens;
  const VuldoClassicPicture picture = screens.resources->First("SPELLMKR");
  ASSERT_NE(picture, nullptr);
  const VuldoClassicBitmapFontV01& font = screens.renderer->Compositor().Font("TEENYFNT");
  const VuldoColor32 ink = GlyphInk(picture, font, 'S', 203, 49);
  ASSERT_EQ(LabelMisses(picture, font, "Save Vs.", 203, 49, ink), 0);
  EXPECT_LE(203 + font.Measure("Save Vs."), 242);
  // The help says "Buy Spell adds it to your spellbook", so the buy button reads the same words, centred
  // and whole inside it: (201, 186, 45, 13), its foot cut at y 196 to leave the page's frame whole.
  constexpr std::string_view Buy = "Buy Spell";
  const std::int32_t buy_x = 201 + 45 / 2 - font.Measure(Buy) / 2;
  const std::int32_t buy_y = 186 + (10 - font.Height()) / 2;
  EXPECT_GE(buy_x, 202);
  EXPECT_LE(buy_x + font.Measure(Buy), 245);
  const VuldoColor32 light = GlyphInk(picture, font, 'B', buy_x, buy_y);
  EXPECT_NE(light, ink);
  EXPECT_EQ(LabelMisses(picture, font, Buy, buy_x, buy_y, light), 0);
  if (const char* folder = std::getenv("VULDO_SCREENS_SHOTS"))
    WriteFile(std::filesystem::path(folder) / "spellmaker.png", EncodePicturePng(*picture));
}

// Each label of the two magic pages stands on the line of the figure that the game writes after it: level
// with a TEENYFNT figure, which starts at the top of its place, and a row lower beside a VULDOFNT one, whose
// letters stand a row taller. A field's label ends two columns before its place; the element is "Save Vs."
// on both pages.
TEST(SampleScreens, TheMagicPagesLabelsStandOnTheLinesOfTheirFigures) {
  struct Label {
    const char* Picture;
    std::string_view Text;
    std::int32_t X;  // -1: ends two columns before `Place`
    VuldoNativeRectV01 Place;
    bool TextFace;
  };
  const Label labels[] = {
      {"SPELLMKR", "Name", -1, {45, 23, 148, 9}, true},
      {"SPELLMKR", "Level", -1, {46, 33, 40, 9}, true},
      {"SPELLMKR", "Gold", -1, {240, 24, 65, 9}, false},
      {"SPELLMKR", "Price", -1, {250, 34, 55, 9}, false},
      {"SPELLMKR", "Points", -1, {260, 60, 45, 9}, false},
      {"SPELLMKR", "Spell", -1, {67, 48, 134, 9}, true},  // ends before the box round the name
      {"SPELLMKR", "Target", 18, {50, 60, 145, 9}, false},
      {"SPELLMKR", "Save Vs.", 203, {244, 49, 62, 9}, false},
      {"CHARSPEL", "Name", -1, {46, 23, 148, 9}, true},
      {"CHARSPEL", "Level", -1, {43, 34, 50, 9}, true},
      {"CHARSPEL", "Gold", -1, {247, 23, 61, 9}, false},
      {"CHARSPEL", "Price", -1, {261, 34, 47, 9}, false},
      {"CHARSPEL", "Spell", -1, {73, 48, 128, 9}, true},
      {"CHARSPEL", "Target", -1, {56, 60, 140, 9}, false},
      {"CHARSPEL", "Save Vs.", -1, {244, 49, 64, 9}, false},
      {"CHARSPEL", "Points", -1, {261, 60, 47, 9}, false},
  };
  SampleScreens screens;
  const VuldoClassicBitmapFontV01& font = screens.renderer->Compositor().Font("TEENYFNT");
  for (const Label& label : labels) {
    const VuldoClassicPicture picture = screens.resources->First(label.Picture);
    ASSERT_NE(picture, nullptr);
    const std::int32_t x = label.X >= 0 ? label.X : label.Place.X - 2 - font.Measure(label.Text);
    const std::int32_t y = label.Place.Y + (label.TextFace ? 1 : 0);
    const VuldoColor32 ink = GlyphInk(picture, font, label.Text.front(), x, y);
    EXPECT_EQ(LabelMisses(picture, font, label.Text, x, y, ink), 0) << label.Picture << " " << label.Text;
  }
}

// The spell sheet frames "Delete Spell" in (124, 174, 70, 10), just above the previous button's target
// (92, 184, 80, 16): the two rows under the box are parchment, none of the button's face or edge, so the box
// stands apart from the button rather than on it.
TEST(SampleScreens, TheSpellSheetsDeleteBoxStandsClearOfThePreviousButton) {
  SampleScreens screens;
  const VuldoClassicPicture sheet = screens.resources->First("CHARSPEL");
  ASSERT_NE(sheet, nullptr);
  // The face's own colour, from inside it, left of its word.
  const VuldoColor32 face = sheet->At(95, 190);
  int touching = 0;
  for (int y = 184; y < 186; ++y)
    for (int x = 124; x < 172; ++x) touching += sheet->At(x, y) == face;
  EXPECT_EQ(touching, 0);
}

// The spell sheet's and the spellmaker's buttons along the foot lie inside the page's frame, which runs
// unbroken along the foot and up the right edge, past the targets that reach the screen's edges.
TEST(SampleScreens, TheMagicPagesFramesRunUnbrokenPastTheirButtons) {
  SampleScreens screens;
  constexpr int Frame = 3;
  for (const char* name : {"CHARSPEL", "SPELLMKR"}) {
    SCOPED_TRACE(name);
    const VuldoClassicPicture picture = screens.resources->First(name);
    ASSERT_NE(picture, nullptr);
    int broken = 0;
    for (int row = 200 - Frame; row < 200; ++row)
      for (int x = Frame; x < 320 - Frame; ++x) broken += picture->At(x, row) != picture->At(160, row);
    for (int column = 320 - Frame; column < 320; ++column)
      for (int y = Frame; y < 200 - Frame; ++y) broken += picture->At(column, y) != picture->At(column, 100);
    EXPECT_EQ(broken, 0) << "pixels of the frame's foot and right edge that are not the frame";
  }
}

}  // namespace
}  // namespace vuldo
