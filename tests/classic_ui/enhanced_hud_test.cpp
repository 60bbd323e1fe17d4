/*
 * Checks the side panels that stand in the gaps beside the classic frame. The placement and hit
 * tests need only static functions and a geometry, while the drawing tests build a whole panel
 * object, compose a made-up view and read single pixels back. Both kinds work in panel columns and
 * rows, so a position that is drawn can be compared with the one that answers a click. The last
 * test follows state that outlives a single compose.
 */
#include "classic_ui/hud/enhanced_hud.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "support/log_capture.h"

namespace vuldo {
namespace {

using Enhanced = VuldoClassicEnhancedHudV01;
using Action = VuldoEnhancedHudActionV01;

// 1980 × 1080: the classic frame is 1440 wide at 4.5 pixels a column, so each gap is 270 pixels, 60 columns.
const VuldoGameplayPresentationGeometryV01 kGeometry(1980, 1080, VuldoHudProfileV01::ClassicEnhanced);

// Members are destroyed in reverse order, so the panels go first, before the input and palette
// they were built on, and the resources go last. Keep that order when adding members.
struct Panels {
  Panels() {
    auto source = testing::ClassicSources().Source();
    resources = std::make_shared<VuldoClassicUiResourcesV01>(source);
    resources->Load();
    input = std::make_unique<VuldoClassicScreenInputV01>(resources);
    palette = std::make_unique<VuldoClassicAutomapPaletteV01>(*resources);
    enhanced = std::make_unique<Enhanced>(*input, *palette);
  }
  // Takes panel columns and rows, not screen pixels, and reads what the latest compose drew.
  VuldoColor32 At(std::int32_t x, std::int32_t y) const { return enhanced->Canvas()->LogicalPixel(x, y); }

  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicScreenInputV01> input;
  std::unique_ptr<VuldoClassicAutomapPaletteV01> palette;
  std::unique_ptr<Enhanced> enhanced;
};

// The selection is an index into the whole list, not into a page, and is passed on unchecked:
// List(0, 0) selects entry 0 of nothing.
VuldoEnhancedHudViewV01 List(std::int32_t count, std::int32_t selected, std::int32_t tab = 0) {
  VuldoEnhancedHudViewV01 view;
  for (std::int32_t i = 0; i < count; ++i)
    view.Entries.push_back({"", std::nullopt, "Item", "", false, false, true});
  view.Selected = selected;
  view.Tab = tab;
  return view;
}

TEST(EnhancedHud, SizesEachPanelToItsGapWithinLimits) {
  const float x = kGeometry.ClassicScaleX();
  // The width in columns is held between 24 and 156: a gap of 20 gives 24, one of 200 gives 156,
  // and the real gap of 60 is kept.
  EXPECT_EQ(Enhanced::EnhancedPanelColumns(kGeometry, {0, 0, 20 * x, 10}), 24);
  EXPECT_EQ(Enhanced::EnhancedPanelColumns(kGeometry, {0, 0, 200 * x, 10}), 156);
  EXPECT_EQ(Enhanced::EnhancedPanelColumns(kGeometry, kGeometry.EnhancedSpellsRect()), 60);
  const VuldoViewportRectangleV01 narrow =
      Enhanced::EnhancedPanelDestination(kGeometry, {100, 5, 20 * x, 10});
  // The 4 columns added to reach 24 are shared by both sides, so the panel starts 2 columns left
  // of its gap.
  EXPECT_FLOAT_EQ(narrow.X, 100 - 2 * x);
  EXPECT_FLOAT_EQ(narrow.Width, 24 * x);
}

TEST(EnhancedHud, AnswersTabsRowsPagingAndButtonsWhereTheyAreDrawn) {
  const VuldoViewportRectangleV01 list =
      Enhanced::EnhancedPanelDestination(kGeometry, kGeometry.EnhancedSpellsRect());
  // Turns a column and row of the panel into the screen point that the hit test expects.
  const auto at = [&](float lx, float ly) {
    return Enhanced::EnhancedHudActionAt(kGeometry, list.X + lx * kGeometry.ClassicScaleX(),
                                         list.Y + ly * kGeometry.ClassicScaleY());
  };
  // The samples at 10, 30 and 59 of 60 columns fall in the three tabs. Row 34.5 holds the paging
  // halves, row 50 the two buttons, and row 42.5 between them answers nothing.
  const struct {
    float Lx, Ly;
    Action Expected;
  } cases[] = {{10, 5, Action::ItemsTab},       {30, 5, Action::MagicTab},
               {59, 5, Action::FavoritesTab},   {10, 34.5f, Action::PreviousSpells},
               {40, 34.5f, Action::NextSpells}, {10, 42.5f, Action::None},
               {40, 50, Action::Favorite},      {10, 50, Action::Equipment},
               {10, 12, Action::Spell0},        {10, 27, Action::Spell2}};
  for (const auto& c : cases) EXPECT_EQ(at(c.Lx, c.Ly), c.Expected) << c.Lx << "," << c.Ly;
  const VuldoViewportRectangleV01 map =
      Enhanced::EnhancedPanelDestination(kGeometry, kGeometry.EnhancedMapRect());
  EXPECT_EQ(Enhanced::EnhancedHudActionAt(kGeometry, map.X + 1, map.Y + 1), Action::Automap);
  const VuldoGameplayPresentationGeometryV01 classic(1980, 1080, VuldoHudProfileV01::ClassicVuldo);
  // 45 / 4.5 and 27 / 5.4 give column 10, row 5, the point that was the items tab above. Under the
  // classic profile it does nothing.
  EXPECT_EQ(Enhanced::EnhancedHudActionAt(classic, list.X + 45, list.Y + 27), Action::None);
}

TEST(EnhancedHud, PagesTheListAndDimsWhatCannotMove) {
  Panels panels;
  // TEENYFNT glyphs are 3 wide: ">" stands at 60 − 3 − 3.
  const struct {
    // A page holds three entries, so seven make the pages 0–2, 3–5 and 6. Entry 4 can page both
    // ways, entry 6 only back and entry 1 only forward.
    std::int32_t Count, Selected;
    bool PreviousBright, NextBright;
  } cases[] = {{7, 4, true, true}, {7, 6, true, false}, {7, 1, false, true}, {0, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Selected);
    panels.enhanced->ComposeEnhancedPanels(kGeometry, List(c.Count, c.Selected));
    EXPECT_EQ(panels.At(3, 35), c.PreviousBright ? Enhanced::SheetText : Enhanced::EnhancedPanelBorder);
    EXPECT_EQ(panels.At(54, 35), c.NextBright ? Enhanced::SheetText : Enhanced::EnhancedPanelBorder);
  }
  // The selected row of page 2 (entry 4) is its second.
  panels.enhanced->ComposeEnhancedPanels(kGeometry, List(7, 4));
  EXPECT_EQ(panels.At(50, 18), Enhanced::Selection);
  EXPECT_EQ(panels.At(50, 10), Enhanced::EnhancedPanelBackground);
  // An empty favourites tab: "Fav+" centred on 45 from x 37, dim.
  panels.enhanced->ComposeEnhancedPanels(kGeometry, List(0, 0, 2));
  EXPECT_EQ(panels.At(37, 45), Enhanced::EnhancedPanelBorder);
}

TEST(EnhancedHud, SaysNoMapForeverOnceThePaletteFailed) {
  Panels panels;
  VuldoEnhancedHudViewV01 view = List(1, 0);
  // A view without a map leaves the palette untried, so nothing has failed yet.
  panels.enhanced->ComposeEnhancedPanels(kGeometry, view);
  EXPECT_FALSE(panels.enhanced->PaletteUnavailable());
  view.Map = std::make_shared<VuldoAutomapProjectionV02>();
  testing::LogCapture log;
  // The first compose with a map fails to get the palette and logs it; the second must add no
  // message, or a log line would come with every frame.
  panels.enhanced->ComposeEnhancedPanels(kGeometry, view);
  panels.enhanced->ComposeEnhancedPanels(kGeometry, view);
  EXPECT_TRUE(panels.enhanced->PaletteUnavailable());
  EXPECT_EQ(log.Messages(),
            std::vector<std::string>{
                "ENHANCED_HUD_MAP_PALETTE_UNAVAILABLE: ORIGINAL_AUTOMAP_EMBEDDED_PALETTE_REQUIRED"});
}

}  // namespace
}  // namespace vuldo
