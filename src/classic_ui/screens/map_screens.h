// The two map screens: the automap of the current level (cells, the player, notes, zoom and pan controls)
// and the world map (the continent, a province with its locations, an information box and three buttons),
// with the "Local Map" and "World Map" tabs they share, their hit rectangles and the mappings of their
// points.
//
// The shell owns what is shown and passes it in every pass. The automap redraws only when its projection
// object or its interface key changed, and otherwise copies its last frame back. The world map keeps the
// frame it composed for presenting, and while it is presented the pointer maps through that frame. Main
// thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/screen_context.h"
#include "classic_ui/screen_input.h"
#include "classic_ui/screens/automap_labels.h"
#include "classic_ui/screens/automap_palette.h"
#include "source/world/continental.h"
#include "source/world/world_locations.h"
#include "world/automap/automap_records.h"
#include "world/world_map_state.h"

namespace vuldo {

struct VuldoAutomapDartCoverV01;
struct VuldoAutomapDartOutlineV01;

enum class VuldoSourceWorldMapButtonV01 : std::int32_t { None = 0, Travel = 1, Search = 2, Exit = 3 };

namespace VuldoClassicMapLayoutV01 {
inline constexpr VuldoNativeRectV01 MapLocalTabRectangle{4, 2, 72, 16};
inline constexpr VuldoNativeRectV01 MapWorldTabRectangle{80, 2, 78, 16};
inline constexpr VuldoNativeRectV01 AutomapTitleRectangle{12, 20, 220, 12};
inline constexpr VuldoNativeRectV01 AutomapMapRectangle{25, 40, 180, 126};
inline constexpr VuldoNativeRectV01 AutomapNotesRectangle{236, 68, 78, 70};
inline constexpr VuldoNativeRectV01 AutomapNotesPreviousRectangle{236, 142, 37, 12};
inline constexpr VuldoNativeRectV01 AutomapNotesNextRectangle{277, 142, 37, 12};
inline constexpr VuldoNativeRectV01 AutomapZoomOutRectangle{25, 170, 22, 12};
inline constexpr VuldoNativeRectV01 AutomapZoomInRectangle{50, 170, 22, 12};
inline constexpr VuldoNativeRectV01 AutomapFitRectangle{75, 170, 35, 12};
inline constexpr VuldoNativeRectV01 AutomapCompassNorthRectangle{270, 18, 18, 18};
inline constexpr VuldoNativeRectV01 AutomapCompassSouthRectangle{270, 48, 18, 18};
inline constexpr VuldoNativeRectV01 AutomapCompassWestRectangle{246, 34, 20, 18};
inline constexpr VuldoNativeRectV01 AutomapCompassEastRectangle{290, 34, 20, 18};
inline constexpr VuldoNativeRectV01 AutomapCompassCenterRectangle{267, 34, 22, 18};
inline constexpr VuldoNativeRectV01 AutomapExitRectangle{240, 160, 66, 28};
inline constexpr VuldoNativeRectV01 AutomapHintRectangle{114, 173, 118, 10};
// Under the zoom controls and the hint: why the world tab could not open the world map here.
inline constexpr VuldoNativeRectV01 AutomapRefusalRectangle{25, 184, 207, 10};
inline constexpr std::int32_t AutomapOriginalCellScale = 3;
inline constexpr float AutomapMinimumZoom = 1.5f;
inline constexpr float AutomapMaximumZoom = 12.0f;
// A dungeon's or a building's map opens at six pixels a cell, which reads a room's walls and doors at a
// glance; a town's at two, where most of the town lies on the page and the shops, inns and temples about
// the player are named.
inline constexpr float AutomapOpeningZoom = 3.0f;
inline constexpr float AutomapSettlementOpeningZoom = 1.0f;
constexpr float AutomapOpeningZoomOf(bool settlement) {
  return settlement ? AutomapSettlementOpeningZoom : AutomapOpeningZoom;
}
inline constexpr std::int32_t AutomapMaximumCellScale = 24;
// A level too large for the map area at the classic three pixels a cell zooms out further, down to one
// pixel a cell, so that the whole of it can be seen: its least zoom is the one at which it fits, within
// the smallest zoom and the classic minimum.
inline constexpr float AutomapSmallestZoom = 0.5f;
constexpr float AutomapLeastZoom(std::int32_t width, std::int32_t height) {
  const std::int32_t fit = std::min(AutomapMapRectangle.Width / std::max(1, width),
                                    AutomapMapRectangle.Height / std::max(1, height));
  return std::clamp(static_cast<float>(fit) * 0.5f, AutomapSmallestZoom, AutomapMinimumZoom);
}
// Whether a town at `scale` pixels a cell draws its wall's first and last rows on the map's edge rows: where
// its cells are a pixel and it is a row or two taller than the map, as a city of 128 rows at Fit.
constexpr bool AutomapFoldsWallRows(bool settlement, std::int32_t scale, std::int32_t height) {
  const std::int32_t beyond = height - AutomapMapRectangle.Height;
  return settlement && scale == 1 && beyond > 0 && beyond <= 2;
}
inline constexpr std::int32_t AutomapNoteRowsPerPage = 7;
inline constexpr VuldoNativeRectV01 WorldMapSearchButtonRectangle{34, 167, 18, 28};
inline constexpr VuldoNativeRectV01 WorldMapTravelButtonRectangle{53, 167, 18, 28};
inline constexpr VuldoNativeRectV01 WorldMapExitButtonRectangle{72, 167, 18, 28};
inline constexpr VuldoNativeRectV01 WorldMapInformationRectangle{8, 20, 304, 48};
inline constexpr VuldoNativeRectV01 ContinentalWorldMapInformationRectangle{18, 156, 284, 40};
inline constexpr std::int32_t WorldMapFooterHeight = 0;
}  // namespace VuldoClassicMapLayoutV01

// The automap's interface key: what besides the projection changes its picture.
struct VuldoClassicAutomapUiV01 {
  std::string SelectedNoteId;
  std::string NoteEntryText;
  bool EntryActive = false;
  // The on-screen keyboard types the note: the keys' hint, which it would cut at its top edge, is left out.
  bool KeyboardShown = false;
  bool LocalTabHovered = false;
  bool WorldTabHovered = false;
  std::int32_t NoteScrollOffset = 0;
  // Why the world tab was refused, drawn under the controls; empty for none.
  std::string Refusal;

  bool operator==(const VuldoClassicAutomapUiV01&) const = default;
};

struct VuldoClassicWorldMapViewV01 {
  VuldoWorldMapRuntimeStateV01 State;
  const VuldoProvinceDefinitionV01* Province = nullptr;
  const VuldoWorldLocationDefinitionV02* SelectedLocation = nullptr;
  // Where the player is, marked on its province's map; null elsewhere.
  const VuldoWorldLocationDefinitionV02* CurrentLocation = nullptr;
  // Where the player is on the continent, marked there while the provinces are chosen from.
  std::optional<VuldoContinentalPointV01> CurrentContinentalPoint;
  // Every province, whose names the continent writes: the mark keeps off them all.
  std::span<const VuldoProvinceDefinitionV01> Provinces;
  std::vector<const VuldoWorldLocationDefinitionV02*> VisibleLocations;
  std::string InformationText;
  bool LocalTabHovered = false;
  bool WorldTabHovered = false;
  std::int32_t HoveredProvinceIndex = -1;
  VuldoSourceWorldMapButtonV01 HoveredButton = VuldoSourceWorldMapButtonV01::None;
  VuldoSourceWorldMapButtonV01 SelectedButton = VuldoSourceWorldMapButtonV01::None;
};

// The text as it stands when it measures within `width`; otherwise less trailing characters until it fits
// with "..." after it, and "..." appended; empty when not even that fits.
std::string EnhancedTrim(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t width);

class VuldoClassicMapScreensV01 {
 public:
  static constexpr VuldoColor32 SheetText{199, 199, 199, 255};
  static constexpr VuldoColor32 SheetChoice{190, 113, 0, 255};
  static constexpr VuldoColor32 ParchmentText{48, 12, 12, 255};
  static constexpr VuldoColor32 ParchmentListText{85, 44, 20, 255};

  VuldoClassicMapScreensV01(VuldoClassicScreenInputV01& input, VuldoClassicScreenContextV01& screens,
                            VuldoClassicAutomapPaletteV01& palette)
      : input_(input), screens_(screens), palette_(palette) {}

  // --- Automap ---
  // The screen without a map: the level name in the title box, the position and facing texts along the
  // foot, and the tabs.
  void ComposeAutomap(std::string_view level_name, std::string_view position_text,
                      std::string_view facing_text, bool local_tab_hovered, bool world_tab_hovered);
  void ComposeAutomap(const std::shared_ptr<const VuldoAutomapProjectionV02>& projection,
                      const VuldoClassicAutomapUiV01& ui);
  static std::int32_t AutomapCellScale(const VuldoAutomapProjectionV02& projection);
  static VuldoClassicPointV01 AutomapCellPixelCenter(const VuldoAutomapProjectionV02& projection,
                                                     std::int32_t cell_x, std::int32_t cell_y);
  static VuldoNativeRectV01 AutomapCellRectangle(const VuldoAutomapProjectionV02& projection,
                                                 std::int32_t cell_x, std::int32_t cell_y);
  // Whether the projection's town is drawn with its wall's first and last rows on the map's edge rows
  // (`VuldoClassicMapLayoutV01::AutomapFoldsWallRows`): a wall row that lies a pixel beyond the map is drawn
  // on the map's edge row, over the lane inside the wall, so that the map shows the town whole within its
  // wall.
  static bool AutomapFoldsWallRows(const VuldoAutomapProjectionV02& projection) {
    return VuldoClassicMapLayoutV01::AutomapFoldsWallRows(projection.SettlementMode,
                                                          AutomapCellScale(projection), projection.MapHeight);
  }
  // False and (−1, −1) outside the map area or the level.
  static bool TryAutomapPixelToCell(const VuldoAutomapProjectionV02& projection, VuldoClassicPointV01 point,
                                    VuldoClassicPointV01& cell);
  static VuldoNativeRectV01 AutomapAnnotationLineRectangle(std::int32_t row) {
    return {236, 68 + 10 * row, 78, 10};
  }
  // Heading 0 points down the map, 128 left, 256 up, 384 right; four pixels long.
  static VuldoClassicPointV01 HeadingVector(std::int32_t heading);
  void DrawMapTabs(bool local_active, bool local_hovered, bool world_hovered);
  void DrawMapTabParchment(const VuldoNativeRectV01& rect);
  void DrawAutomapControl(const VuldoNativeRectV01& rect, std::string_view label, bool enabled);

  // --- World map ---
  void BeginWorldMapPresentation() { input_.SetWorldMapPresentationActive(true); }
  void ComposeWorldMap(const VuldoClassicWorldMapViewV01& view);
  void DrawWorldMapButtonOutline(VuldoSourceWorldMapButtonV01 button, const VuldoColor32& color);
  void DrawYouAreHere(std::int32_t x, std::int32_t y, std::span<const VuldoNativeRectV01> names = {});
  // The ticks of the mark at x, y, each with its dark edge, kept off `names`.
  static std::vector<VuldoNativeRectV01> YouAreHereTicks(std::int32_t x, std::int32_t y,
                                                         std::span<const VuldoNativeRectV01> names);
  void DrawWorldMapInformation(const VuldoClassicWorldMapViewV01& view);
  // The frame composed for presenting; invalid operation "WORLD_MAP_PRESENTATION_NOT_COMPOSED" before one.
  const std::vector<VuldoColor32>& WorldMapPresentationFrame() const;
  // Ends the presentation: the pointer maps through the viewport again.
  void EndWorldMapPresentation() { input_.SetWorldMapPresentationActive(false); }
  static VuldoSourceWorldMapButtonV01 SourceWorldMapButtonAt(VuldoClassicPointV01 point);
  static VuldoNativeRectV01 WorldMapButtonRectangle(VuldoSourceWorldMapButtonV01 button);
  static VuldoNativeRectV01 WorldMapPresentationInformationRectangle(VuldoWorldMapStateV01 state);
  static VuldoViewportRectangleV01 WorldMapPresentationMapRectangle(
      const VuldoViewportRectangleV01& viewport) {
    return viewport;
  }
  static VuldoViewportRectangleV01 WorldMapPresentationFooterRectangle(
      const VuldoViewportRectangleV01& viewport) {
    return {viewport.X, viewport.YMax(), viewport.Width, 0.0f};
  }

 private:
  void FillInMap(const VuldoNativeRectV01& rect, const VuldoColor32& color);
  // A line of text from x, y as the canvas writes it, but only its pixels on the map: a name by the map's
  // edge is cut there, as the walls are.
  void DrawTextInMap(const VuldoClassicBitmapFontV01& font, std::string_view text, VuldoClassicPointV01 at,
                     const VuldoColor32& color);
  // The dart's edge, dark in its colour, over what lies beneath it, and its body over that in the colour
  // itself, each by its share of every pixel: ringed so, the dart keeps its shape on paper and on walls at
  // every heading.
  void DrawDart(const VuldoAutomapDartCoverV01& cover, const VuldoColor32& color);
  // The revealed cells of a projection by their place.
  class AutomapCellLookup;
  void DrawExploredGrid(const VuldoAutomapProjectionV02& projection, const AutomapCellLookup& cells);
  // The cells' colours: areas filled, walls as lines where they face seen floor, doors as bars.
  void DrawAutomapCells(const VuldoAutomapProjectionV02& projection, const AutomapCellLookup& cells);
  // A way out, `toward` the way it leads on the page: the cell, with an arrow of the paper beneath it.
  void DrawWayOut(const VuldoNativeRectV01& cell, std::int32_t toward_x, std::int32_t toward_y,
                  const VuldoColor32& color);
  // A line of the selected note's words: its text, the box that it is written in, and the bare page that
  // it stands on.
  struct NoteWordsLine {
    std::string Text;
    VuldoNativeRectV01 Box;
    VuldoNativeRectV01 Patch;
  };
  // Where the selected note's words stand beside its mark, line by line.
  std::vector<NoteWordsLine> PlaceNoteWords(const VuldoAutomapProjectionV02& projection,
                                            const VuldoClassicBitmapFontV01& font,
                                            const VuldoAutomapAnnotationProjectionV02& written);
  // The names of the buildings whose doors are on the map, as placed, each by its door; those that the
  // selected note's `words` would lie on give way and leave `labels`, which then holds the names written.
  void DrawBuildingLabels(const VuldoAutomapProjectionV02& projection, const VuldoClassicBitmapFontV01& font,
                          std::vector<VuldoAutomapLabelPlacementV01>& labels,
                          const std::vector<NoteWordsLine>& words);
  // The selected note's words, each line on bare page.
  void DrawNoteWords(const VuldoClassicBitmapFontV01& font, const std::vector<NoteWordsLine>& words);
  // The bare page again over `rect`, within the map.
  void ClearToPaper(const VuldoNativeRectV01& rect);
  // The bare page again over each piece of line that touches `cleared` from outside and lies wholly within
  // `reach` pixels of it, by none of the doors' `pins`: the end of a wall that a name's page cut short.
  void ClearWallEnds(const VuldoNativeRectV01& cleared, std::int32_t reach,
                     const std::vector<VuldoNativeRectV01>& pins);
  void DrawNotesPanel(const VuldoAutomapProjectionV02& projection, const VuldoClassicAutomapUiV01& ui);

  VuldoClassicScreenInputV01& input_;
  VuldoClassicScreenContextV01& screens_;
  VuldoClassicAutomapPaletteV01& palette_;
  std::vector<VuldoColor32> automap_backing_frame_;
  // The automap's picture before the map is drawn on it.
  std::vector<VuldoColor32> automap_paper_;
  std::shared_ptr<const VuldoAutomapProjectionV02> automap_frame_projection_;
  std::optional<VuldoClassicAutomapUiV01> automap_frame_ui_;
  // The open town's names, placed once at its zoom and moved with the town as the map pans.
  VuldoAutomapTownNamesV01 automap_names_;
  VuldoClassicPicture world_map_button_source_;
  std::vector<VuldoColor32> world_map_presentation_frame_;
};

}  // namespace vuldo
