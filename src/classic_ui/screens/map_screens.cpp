#include "classic_ui/screens/map_screens.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include <fmt/core.h>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "base/text/strings.h"
#include "classic_ui/bitmap_font.h"
#include "classic_ui/screens/automap_dart.h"
#include "classic_ui/screens/automap_labels.h"
#include "classic_ui/screens/automap_walls.h"

namespace vuldo {
namespace {

namespace layout = VuldoClassicMapLayoutV01;
using State = VuldoWorldMapStateV01;

// The least pixels a cell at which seen floor is ruled.
constexpr std::int32_t GridLeastCellScale = 6;
// A way out's cell with its arrow is drawn in the title's colour, which the page sets apart from its walls:
// in the cell's own colour, that of doors, a town's gate read as one more piece of its wall's brown.
constexpr std::uint8_t WayOutPaletteIndex = 24;
// The colour of doors, closed or open.
constexpr std::uint8_t DoorPaletteIndex = 74;

std::int32_t RoundToEven(double value) { return static_cast<std::int32_t>(RoundHalfToEven(value)); }

// The dart's dark edge: its colour at three tenths.
VuldoColor32 DartEdgeColor(const VuldoColor32& color) {
  return {static_cast<std::uint8_t>(color.R * 3 / 10), static_cast<std::uint8_t>(color.G * 3 / 10),
          static_cast<std::uint8_t>(color.B * 3 / 10), 255};
}

// `from` moved toward `to` by `share` of a dart's whole pixel.
VuldoColor32 Mix(const VuldoColor32& from, const VuldoColor32& to, std::int32_t share) {
  constexpr std::int32_t whole = VuldoAutomapDartCoverV01::Whole;
  const auto channel = [share](std::int32_t a, std::int32_t b) {
    return static_cast<std::uint8_t>((a * (whole - share) + b * share + whole / 2) / whole);
  };
  return {channel(from.R, to.R), channel(from.G, to.G), channel(from.B, to.B), 255};
}

std::u32string_view BeforeEmDash(std::u32string_view text) {
  const std::size_t dash = text.find(U'\u2014');
  return dash == std::u32string_view::npos ? text : text.substr(0, dash);
}

}  // namespace

std::string EnhancedTrim(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t width) {
  if (font.Measure(text) <= width) return std::string(text);
  std::u32string characters = DecodeCharacters(text);
  while (!characters.empty()) {
    characters.pop_back();
    if (font.Measure(characters + U"...") <= width) return EncodeCharacters(characters) + "...";
  }
  return {};
}

// --- Automap geometry ---

std::int32_t VuldoClassicMapScreensV01::AutomapCellScale(const VuldoAutomapProjectionV02& projection) {
  return std::clamp(RoundToEven(static_cast<double>(projection.Zoom) * 2.0), 1,
                    layout::AutomapMaximumCellScale);
}

VuldoClassicPointV01 VuldoClassicMapScreensV01::AutomapCellPixelCenter(
    const VuldoAutomapProjectionV02& projection, std::int32_t cell_x, std::int32_t cell_y) {
  const double a = AutomapCellScale(projection);
  const auto oy = static_cast<std::int32_t>(
      std::floor(126 * 0.5 + 40 - (projection.PanY + (projection.MapHeight - 1) * 0.5) * a));
  const auto ox = static_cast<std::int32_t>(
      std::floor((projection.PanX + (projection.MapWidth - 1) * 0.5) * a + (180 * 0.5 + 25)));
  const auto scale = static_cast<std::int32_t>(a);
  return {ox - cell_x * scale, oy + cell_y * scale};
}

VuldoNativeRectV01 VuldoClassicMapScreensV01::AutomapCellRectangle(
    const VuldoAutomapProjectionV02& projection, std::int32_t cell_x, std::int32_t cell_y) {
  const std::int32_t a = AutomapCellScale(projection);
  const VuldoClassicPointV01 center = AutomapCellPixelCenter(projection, cell_x, cell_y);
  return {center.X - a / 2, center.Y - a / 2, a, a};
}

bool VuldoClassicMapScreensV01::TryAutomapPixelToCell(const VuldoAutomapProjectionV02& projection,
                                                      VuldoClassicPointV01 point,
                                                      VuldoClassicPointV01& cell) {
  cell = {-1, -1};
  if (!layout::AutomapMapRectangle.Contains(point)) return false;
  const std::int32_t a = AutomapCellScale(projection);
  const VuldoClassicPointV01 origin = AutomapCellPixelCenter(projection, 0, 0);
  const auto x = static_cast<std::int32_t>(-std::floor(static_cast<double>(point.X + a / 2 - origin.X) / a));
  const auto y = static_cast<std::int32_t>(std::floor(static_cast<double>(point.Y + a / 2 - origin.Y) / a));
  if (x < 0 || y < 0 || x >= projection.MapWidth || y >= projection.MapHeight) return false;
  cell = {x, y};
  return true;
}

VuldoClassicPointV01 VuldoClassicMapScreensV01::HeadingVector(std::int32_t heading) {
  const double wrapped = std::clamp(heading - std::floor(heading / 512.0) * 512.0, 0.0, 512.0);
  const double angle = wrapped * 0.012271847;
  return {RoundToEven(-4.0 * std::sin(angle)), RoundToEven(4.0 * std::cos(angle))};
}

// --- Tabs and controls ---

void VuldoClassicMapScreensV01::DrawMapTabParchment(const VuldoNativeRectV01& rect) {
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  const VuldoClassicCompositorV01& compositor = input_.Compositor();
  canvas.FillRect(rect, compositor.CharacterPaletteColor(250));
  canvas.FillRect({rect.X, rect.Y, rect.Width, 1}, compositor.CharacterPaletteColor(251));
  canvas.FillRect({rect.X, rect.Y, 1, rect.Height}, compositor.CharacterPaletteColor(251));
  canvas.FillRect({rect.X, rect.Bottom() - 1, rect.Width, 1}, compositor.CharacterPaletteColor(249));
  canvas.FillRect({rect.Right() - 1, rect.Y, 1, rect.Height}, compositor.CharacterPaletteColor(249));
}

void VuldoClassicMapScreensV01::DrawMapTabs(bool local_active, bool local_hovered, bool world_hovered) {
  DrawMapTabParchment(layout::MapLocalTabRectangle);
  DrawMapTabParchment(layout::MapWorldTabRectangle);
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("TEENYFNT");
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  canvas.DrawCenteredText(font, "Local Map", 40, 6,
                          local_active || local_hovered ? SheetChoice : ParchmentText, true);
  canvas.DrawCenteredText(font, "World Map", 119, 6,
                          !local_active || world_hovered ? SheetChoice : ParchmentText, true);
}

void VuldoClassicMapScreensV01::DrawAutomapControl(const VuldoNativeRectV01& rect, std::string_view label,
                                                   bool enabled) {
  const VuldoColor32 color = palette_.AutomapPaletteColor(enabled ? 6 : 48);
  screens_.Boxes().DrawBorder(rect, color);
  input_.Canvas().DrawCenteredText(input_.Compositor().Font("TEENYFNT"), label,
                                   RoundToEven(rect.X + rect.Width / 2.0), rect.Y + 3, color, false);
}

// --- Automap ---

void VuldoClassicMapScreensV01::ComposeAutomap(std::string_view level_name, std::string_view position_text,
                                               std::string_view facing_text, bool local_tab_hovered,
                                               bool world_tab_hovered) {
  screens_.ComposeSource("AUTOMAP");
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("VULDOFNT");
  // In the title box, as the full automap has its title: centred on the screen at y 10 it would lie under
  // the tabs, which are drawn after it, and the player would read only its end.
  canvas.DrawCenteredText(font, ClipTextToWidth(font, level_name, layout::AutomapTitleRectangle.Width), 122,
                          20, SheetChoice, true);
  canvas.DrawText(font, position_text, 10, 181, SheetText, true);
  screens_.Boxes().DrawClippedText(font, facing_text, {190, 181, 120, 10}, SheetText, true, true);
  DrawMapTabs(true, local_tab_hovered, world_tab_hovered);
}

void VuldoClassicMapScreensV01::DrawDart(const VuldoAutomapDartCoverV01& cover, const VuldoColor32& color) {
  const VuldoColor32 edge = DartEdgeColor(color);
  // One colour over the whole body: a back paled toward white stood out of the page more than the tip, and
  // the dart read the way its back faced.
  const VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  const VuldoNativeRectV01 area = Intersect(cover.Area, layout::AutomapMapRectangle);
  for (std::int32_t y = area.Y; y < area.Bottom(); ++y)
    for (std::int32_t x = area.X; x < area.Right(); ++x) {
      const std::size_t at = cover.Index(x, y);
      if (cover.Edge[at] == 0) continue;
      const VuldoColor32 under = Mix(canvas.LogicalPixel(x, y), edge, cover.Edge[at]);
      FillInMap({x, y, 1, 1}, Mix(under, color, cover.Body[at]));
    }
}

// Which revealed cells are open: seen, and no wall, raised block, bars or edge of the level; and which of
// them are ways out.
class VuldoClassicMapScreensV01::AutomapCellLookup {
 public:
  explicit AutomapCellLookup(const VuldoAutomapProjectionV02& projection) {
    visuals_.reserve(projection.VisibleCells.size());
    for (const VuldoAutomapProjectionCellV02& cell : projection.VisibleCells)
      if (cell.RevealGrade != 0) {
        visuals_.emplace(Key(cell.X, cell.Y), cell.Visual);
        if (IsWayOut(cell)) ways_out_.insert(Key(cell.X, cell.Y));
      }
  }
  static bool IsWayOut(const VuldoAutomapProjectionCellV02& cell) {
    return VuldoAutomapTransitionLook(cell.TransitionKind) == VuldoAutomapCellVisualV02::TransitionExit;
  }
  static bool IsWallLike(VuldoAutomapCellVisualV02 visual) {
    return VuldoAutomapWallsV01::IsWallLike(visual);
  }
  bool IsOpen(std::int32_t x, std::int32_t y) const {
    const auto found = visuals_.find(Key(x, y));
    return found != visuals_.end() && !IsWallLike(found->second);
  }
  // Which of the cell's neighbours are open, on the page.
  VuldoAutomapWallSidesV01 WallSides(std::int32_t x, std::int32_t y) const {
    return {.Left = IsOpen(x + 1, y),
            .Right = IsOpen(x - 1, y),
            .Up = IsOpen(x, y - 1),
            .Down = IsOpen(x, y + 1),
            .UpLeft = IsOpen(x + 1, y - 1),
            .UpRight = IsOpen(x - 1, y - 1),
            .DownLeft = IsOpen(x + 1, y + 1),
            .DownRight = IsOpen(x - 1, y + 1)};
  }
  // Open, and no way out: a town's gate is two such cells side by side, each opening on the street alone.
  bool IsFloor(std::int32_t x, std::int32_t y) const {
    return IsOpen(x, y) && !ways_out_.contains(Key(x, y));
  }

 private:
  static std::int64_t Key(std::int32_t x, std::int32_t y) {
    return (static_cast<std::int64_t>(x) << 32) | static_cast<std::uint32_t>(y);
  }
  std::unordered_map<std::int64_t, VuldoAutomapCellVisualV02> visuals_;
  std::unordered_set<std::int64_t> ways_out_;
};

void VuldoClassicMapScreensV01::DrawExploredGrid(const VuldoAutomapProjectionV02& projection,
                                                 const AutomapCellLookup& cells) {
  // Faint lines on the cells' edges over the floor the player has seen, so that a seen room reads as ruled
  // squares on the bare paper of what is still unknown, and the squares follow the map's pan and zoom. They
  // stay well under the walls' lines, which are the map's strongest; below six pixels a cell they are
  // gone, for there lines every cell or two crowd the walls and names out.
  const std::int32_t scale = AutomapCellScale(projection);
  if (projection.MapWidth <= 0 || projection.MapHeight <= 0 || scale < GridLeastCellScale) return;
  // Cell x grows to the left: the level's left edge is that of its last column.
  const VuldoNativeRectV01 first = AutomapCellRectangle(projection, projection.MapWidth - 1, 0);
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  const auto on_line = [scale](std::int32_t at, std::int32_t origin) {
    return ((at - origin) % scale + scale) % scale == 0;
  };
  for (const VuldoAutomapProjectionCellV02& cell : projection.VisibleCells) {
    if (!cells.IsOpen(cell.X, cell.Y)) continue;
    const VuldoNativeRectV01 area =
        Intersect(AutomapCellRectangle(projection, cell.X, cell.Y), layout::AutomapMapRectangle);
    for (std::int32_t y = area.Y; y < area.Bottom(); ++y)
      for (std::int32_t x = area.X; x < area.Right(); ++x) {
        if (!on_line(x, first.X) && !on_line(y, first.Y)) continue;
        const VuldoColor32 c = canvas.LogicalPixel(x, y);
        canvas.SetLogicalPixel(
            x, y,
            {static_cast<std::uint8_t>(c.R * 15 / 16), static_cast<std::uint8_t>(c.G * 15 / 16),
             static_cast<std::uint8_t>(c.B * 15 / 16), c.A});
      }
  }
}

void VuldoClassicMapScreensV01::DrawAutomapCells(const VuldoAutomapProjectionV02& projection,
                                                 const AutomapCellLookup& cells) {
  using Visual = VuldoAutomapCellVisualV02;
  const std::int32_t scale = AutomapCellScale(projection);
  // A door's bar is a third of a cell, at least two pixels.
  const std::int32_t line = VuldoAutomapWallsV01::LineWidth(scale);
  const std::int32_t bar = std::max(2, scale / 3);
  const VuldoNativeRectV01& map = layout::AutomapMapRectangle;
  const bool folds = AutomapFoldsWallRows(projection);
  for (const VuldoAutomapProjectionCellV02& cell : projection.VisibleCells) {
    VuldoNativeRectV01 r = AutomapCellRectangle(projection, cell.X, cell.Y);
    if (folds && cell.Y == 0 && r.Bottom() == map.Y) r.Y = map.Y;
    if (folds && cell.Y == projection.MapHeight - 1 && r.Y == map.Bottom()) r.Y = map.Bottom() - 1;
    if (Intersect(r, map).Width <= 0) continue;
    const std::optional<VuldoColor32> color = palette_.TryAutomapColor(cell);
    if (!color) continue;
    // Cell x grows to the left on the page and cell y downwards.
    const bool left = cells.IsOpen(cell.X + 1, cell.Y);
    const bool right = cells.IsOpen(cell.X - 1, cell.Y);
    const bool up = cells.IsOpen(cell.X, cell.Y - 1);
    const bool down = cells.IsOpen(cell.X, cell.Y + 1);
    if (AutomapCellLookup::IsWallLike(cell.Visual)) {
      // A wall is drawn only where it faces seen floor, as a thin line on that side, so that rooms read as
      // outlines and a gap in a wall as a gap in the line; rock with no floor beside it stays paper. Bars,
      // which one sees through, are a dotted line.
      const bool bars = cell.Visual == Visual::TransparentWall;
      const auto side = [&](const VuldoNativeRectV01& rect) {
        if (!bars) return FillInMap(rect, *color);
        const bool across = rect.Width >= rect.Height;
        const std::int32_t length = across ? rect.Width : rect.Height;
        for (std::int32_t at = 0; at < length; at += 2 * line)
          FillInMap(across ? VuldoNativeRectV01{rect.X + at, rect.Y, std::min(line, length - at), rect.Height}
                           : VuldoNativeRectV01{rect.X, rect.Y + at, rect.Width, std::min(line, length - at)},
                    *color);
      };
      const VuldoAutomapWallSidesV01 open = cells.WallSides(cell.X, cell.Y);
      for (const VuldoNativeRectV01& rect : VuldoAutomapWallsV01::Sides(r, line, open)) side(rect);
      if (!bars)
        for (const VuldoNativeRectV01& rect : VuldoAutomapWallsV01::Corners(r, line, open))
          FillInMap(rect, *color);
      continue;
    }
    const bool door = cell.Visual == Visual::DoorClosed || cell.Visual == Visual::DoorOpen;
    if (door && (left || right) != (up || down)) {
      // A door is a bar across its doorway, from jamb to jamb; an open one keeps only the ends of the bar.
      const bool across = up || down;
      const VuldoNativeRectV01 whole =
          across ? VuldoNativeRectV01{r.X, r.Y + (r.Height - bar) / 2, r.Width, bar}
                 : VuldoNativeRectV01{r.X + (r.Width - bar) / 2, r.Y, bar, r.Height};
      if (cell.Visual == Visual::DoorClosed) {
        FillInMap(whole, *color);
      } else {
        const std::int32_t end = std::max(1, scale / 4);
        if (across) {
          FillInMap({whole.X, whole.Y, end, whole.Height}, *color);
          FillInMap({whole.Right() - end, whole.Y, end, whole.Height}, *color);
        } else {
          FillInMap({whole.X, whole.Y, whole.Width, end}, *color);
          FillInMap({whole.X, whole.Bottom() - end, whole.Width, end}, *color);
        }
      }
      continue;
    }
    // A way out of the level that opens on floor on one side only: its cell with an arrow of paper cut out
    // of it, pointing from that floor out through the wall, so that it reads apart from a door's bar.
    const bool floor_left = cells.IsFloor(cell.X + 1, cell.Y);
    const bool floor_right = cells.IsFloor(cell.X - 1, cell.Y);
    const bool floor_up = cells.IsFloor(cell.X, cell.Y - 1);
    const bool floor_down = cells.IsFloor(cell.X, cell.Y + 1);
    const std::int32_t floor_sides = int{floor_left} + int{floor_right} + int{floor_up} + int{floor_down};
    if (AutomapCellLookup::IsWayOut(cell) && floor_sides == 1 && scale >= 6) {
      const std::int32_t toward_x = floor_left ? 1 : floor_right ? -1 : 0;
      const std::int32_t toward_y = floor_up ? 1 : floor_down ? -1 : 0;
      DrawWayOut(r, toward_x, toward_y, palette_.AutomapPaletteColor(WayOutPaletteIndex));
      continue;
    }
    // Too small for its arrow, a town's gate is a gap in the town's wall, which a whole cell would fill.
    if (AutomapCellLookup::IsWayOut(cell) && floor_sides == 1 && projection.SettlementMode) continue;
    // Too small for its arrow, a dungeon's way out is its whole cell in the way out's green: in the cell's
    // own colour, that of doors, it read as one more piece of wall.
    if (AutomapCellLookup::IsWayOut(cell)) {
      FillInMap(r, palette_.AutomapPaletteColor(WayOutPaletteIndex));
      continue;
    }
    // Water, chasms, lava, the ways to other levels, and a door whose way through cannot be told: the cell.
    FillInMap(r, *color);
  }
}

void VuldoClassicMapScreensV01::DrawWayOut(const VuldoNativeRectV01& cell, std::int32_t toward_x,
                                           std::int32_t toward_y, const VuldoColor32& color) {
  // The arrow's shaft runs from the floor's side to the middle of the cell, its head from there to near the
  // far side, each as a share of the cell.
  const double a = cell.Width;
  const double cx = cell.X + a / 2.0;
  const double cy = cell.Y + cell.Height / 2.0;
  const double tip = 0.42 * a;
  const double base = -0.02 * a;
  const double head = 0.4 * a;
  const double tail = -0.42 * a;
  const double shaft = 0.14 * a;
  for (std::int32_t y = cell.Y; y < cell.Bottom(); ++y)
    for (std::int32_t x = cell.X; x < cell.Right(); ++x) {
      const double dx = x + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      const double along = dx * toward_x + dy * toward_y;
      const double across = std::abs(dx * toward_y - dy * toward_x);
      const bool in_head = along >= base && along <= tip && across <= (tip - along) * head / (tip - base);
      const bool in_shaft = along >= tail && along < base && across <= shaft;
      if (!in_head && !in_shaft) FillInMap({x, y, 1, 1}, color);
    }
}

void VuldoClassicMapScreensV01::FillInMap(const VuldoNativeRectV01& rect, const VuldoColor32& color) {
  const VuldoNativeRectV01 clipped = Intersect(rect, layout::AutomapMapRectangle);
  if (clipped.Width > 0 && clipped.Height > 0) input_.Canvas().FillRect(clipped, color);
}

void VuldoClassicMapScreensV01::DrawTextInMap(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                              VuldoClassicPointV01 at, const VuldoColor32& color) {
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  if (!canvas.IsRenderEvent()) return;
  const VuldoNativeRectV01& map = layout::AutomapMapRectangle;
  const bool black_shadow = VuldoClassicLogicalCanvasV01::ShouldDrawBlackShadow(color);
  const VuldoColor32 shadow{0, 0, 0, color.A};
  const auto glyph = [&](char32_t ch, std::int32_t x0, std::int32_t y0, const VuldoColor32& ink) {
    for (std::int32_t row = 0; row < font.Height(); ++row)
      for (std::int32_t column = 0; column < font.RasterWidth(ch); ++column)
        if (font.Pixel(ch, column, row) && map.Contains(x0 + column, y0 + row))
          canvas.SetLogicalPixel(x0 + column, y0 + row, ink);
  };
  std::int32_t pen = at.X;
  for (char32_t ch : DecodeCharacters(text)) {
    if (ch == U'\t') ch = U' ';
    if (ch != U' ') {
      if (black_shadow) glyph(ch, pen + 1, at.Y + 1, shadow);
      glyph(ch, pen, at.Y, color);
    }
    pen += font.Advance(ch);
  }
}

void VuldoClassicMapScreensV01::ComposeAutomap(
    const std::shared_ptr<const VuldoAutomapProjectionV02>& projection, const VuldoClassicAutomapUiV01& ui) {
  RequireArgument(projection != nullptr, "projection");
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  if (!canvas.IsRenderEvent()) return;
  if (!automap_backing_frame_.empty() && automap_frame_projection_ == projection && automap_frame_ui_ == ui) {
    canvas.RestoreSnapshot(automap_backing_frame_);
    return;
  }
  const VuldoAutomapProjectionV02& p = *projection;
  screens_.ComposeSource("AUTOMAP");
  // The bare page, which a building's name clears of lines before it is written.
  canvas.Snapshot(automap_paper_);
  const VuldoClassicBitmapFontV01& title_font = input_.Compositor().Font("VULDOFNT");
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("TEENYFNT");

  const std::u32string name = DecodeCharacters(p.DisplayName);
  const std::string place = EncodeCharacters(BeforeEmDash(name));
  std::string title(Trim(place));
  if (!p.WildernessMode && !p.SettlementMode) title += fmt::format(" - Level {}", p.LevelIndex + 1);
  canvas.DrawCenteredText(title_font, ClipTextToWidth(title_font, title, 220), 122, 20,
                          palette_.AutomapPaletteColor(24), true);

  const AutomapCellLookup cells(p);
  DrawExploredGrid(p, cells);
  DrawAutomapCells(p, cells);

  const VuldoAutomapAnnotationProjectionV02* selected = nullptr;
  for (const VuldoAutomapAnnotationProjectionV02& note : p.Annotations)
    if (!ui.SelectedNoteId.empty() && note.StableId == ui.SelectedNoteId) selected = &note;
  // The selected note's text, when the map shows it.
  const VuldoAutomapAnnotationProjectionV02* written =
      selected != nullptr && !ui.EntryActive &&
              layout::AutomapMapRectangle.Contains(
                  AutomapCellPixelCenter(p, selected->VuldoX >> 7, selected->VuldoY >> 7))
          ? selected
          : nullptr;

  std::vector<VuldoAutomapLabelPlacementV01> names = automap_names_.Place(p, font);
  // A mark on a door whose name it bears, as a citizen's directions leave one, reads by that name where it
  // stands: the map reads the same with the mark chosen or not, but for the mark's red. Written again
  // beside the mark, the name stood elsewhere on each opening, and the names about it gave way to it.
  if (written != nullptr &&
      std::any_of(names.begin(), names.end(), [written](const VuldoAutomapLabelPlacementV01& name) {
        return (written->VuldoX >> 7) == name.Label->X && (written->VuldoY >> 7) == name.Label->Y &&
               written->Text == name.Label->Text;
      }))
    written = nullptr;
  const std::vector<NoteWordsLine> words =
      written != nullptr ? PlaceNoteWords(p, font, *written) : std::vector<NoteWordsLine>{};
  DrawBuildingLabels(p, font, names, words);
  DrawNoteWords(font, words);

  if (const std::optional<VuldoAutomapDartOutlineV01> outline = VuldoAutomapDartV01::PlayerDart(p)) {
    const VuldoColor32 dart_color = palette_.AutomapPaletteColor(150);
    const VuldoAutomapDartCoverV01 dart = VuldoAutomapDartV01::Cover(*outline);
    // Whole over the names, their stems and pins, so that the player always sees where they stand; the names
    // keep their places wherever the player is. Letters written again over it, pale and ringed, cut the dart
    // at a pixel or two a cell until a player could not find it among the names.
    DrawDart(dart, dart_color);
  }

  for (const VuldoAutomapAnnotationProjectionV02& note : p.Annotations) {
    const bool is_selected = !ui.SelectedNoteId.empty() && note.StableId == ui.SelectedNoteId;
    const VuldoClassicPointV01 center = AutomapCellPixelCenter(p, note.VuldoX >> 7, note.VuldoY >> 7);
    if (layout::AutomapMapRectangle.Contains(center))
      FillInMap({center.X - 1, center.Y - 1, 3, 3}, palette_.AutomapPaletteColor(is_selected ? 150 : 74));
  }
  DrawNotesPanel(p, ui);
  DrawAutomapControl(layout::AutomapZoomOutRectangle, "-",
                     p.Zoom > layout::AutomapLeastZoom(p.MapWidth, p.MapHeight));
  DrawAutomapControl(layout::AutomapZoomInRectangle, "+", p.Zoom < layout::AutomapMaximumZoom);
  DrawAutomapControl(layout::AutomapFitRectangle, "Fit", true);
  screens_.Boxes().DrawClippedText(font, ui.EntryActive ? "Enter saves / Esc cancels" : "+/- or wheel: zoom",
                                   layout::AutomapHintRectangle, palette_.AutomapPaletteColor(6), false);
  if (!ui.Refusal.empty())
    screens_.Boxes().DrawClippedText(font, ui.Refusal, layout::AutomapRefusalRectangle,
                                     palette_.AutomapPaletteColor(6), false);
  DrawMapTabs(true, ui.LocalTabHovered, ui.WorldTabHovered);

  canvas.Snapshot(automap_backing_frame_);
  automap_frame_projection_ = projection;
  automap_frame_ui_ = ui;
}

std::vector<VuldoClassicMapScreensV01::NoteWordsLine> VuldoClassicMapScreensV01::PlaceNoteWords(
    const VuldoAutomapProjectionV02& p, const VuldoClassicBitmapFontV01& font,
    const VuldoAutomapAnnotationProjectionV02& written) {
  const VuldoClassicPointV01 center = AutomapCellPixelCenter(p, written.VuldoX >> 7, written.VuldoY >> 7);
  const std::int32_t margin = font.Advance(U' ') - 1;
  // The letters stay between `left` and `right`: on the map, and in a town inside its wall, where the words
  // have room there on one side of the mark or the other. At a town's smallest cells a mark's words ran on
  // over the wall and wiped it.
  std::int32_t left = 25;
  std::int32_t right = 205;
  std::int32_t w = std::min(160, 180 - 4);
  const auto wrapped = [&font, &written](std::int32_t width) {
    return VuldoClassicLogicalCanvasV01::WrappedLines(font, written.Text, width);
  };
  const auto widest = [&font](const std::vector<std::string>& lines) {
    std::int32_t width = 0;
    for (const std::string& line : lines) width = std::max(width, font.Measure(line));
    return width;
  };
  const std::int32_t after = center.X + 4;
  std::vector<std::string> lines = wrapped(w);
  if (p.SettlementMode) {
    const VuldoNativeRectV01 inside =
        Intersect(VuldoAutomapLabelsV01::TownInside(p), layout::AutomapMapRectangle);
    const std::int32_t town_left = std::max(left, inside.X + 1 + margin);
    const std::int32_t town_right = std::min(right, inside.Right() - 1 - margin);
    const std::int32_t room = std::max(town_right - after, center.X - 4 - town_left);
    std::vector<std::string> town_lines = wrapped(std::min(w, room));
    if (room > 0 && widest(town_lines) <= room) {
      left = town_left;
      right = town_right;
      w = std::min(w, room);
      lines = std::move(town_lines);
    }
  }
  const std::int32_t block = std::min(126, static_cast<std::int32_t>(lines.size()) * font.LineHeight());
  const std::int32_t width = widest(lines);
  // Beside its mark: after it where the words fit, before it where they would run past the right bound.
  // Clamped by the width that they may wrap to, a mark on the right of the map had its words drawn far off
  // to the left, by another part of the town.
  const std::int32_t x = after + width <= right ? after : std::max(left, center.X - 4 - width);
  const std::int32_t y = std::max(40, std::min(center.Y + 4, 166 - block));
  std::vector<NoteWordsLine> placed;
  std::int32_t line_y = y;
  for (const std::string& line : lines) {
    if (line_y + font.Height() > 166) break;
    placed.push_back({line,
                      {x, line_y, std::min(w, right - x), font.Height()},
                      {x - 1 - margin, line_y - 1, font.Measure(line) + 2 + 2 * margin, font.Height() + 2}});
    line_y += font.LineHeight();
  }
  return placed;
}

void VuldoClassicMapScreensV01::DrawNoteWords(const VuldoClassicBitmapFontV01& font,
                                              const std::vector<NoteWordsLine>& words) {
  // Each line on a patch of bare page, as a building's name stands, so that no wall runs through it.
  for (const NoteWordsLine& line : words) {
    ClearToPaper(line.Patch);
    screens_.Boxes().DrawClippedText(font, line.Text, line.Box, palette_.AutomapPaletteColor(6), true);
  }
}

void VuldoClassicMapScreensV01::ClearToPaper(const VuldoNativeRectV01& r) {
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  const VuldoNativeRectV01 clipped = Intersect(r, layout::AutomapMapRectangle);
  for (std::int32_t py = clipped.Y; py < clipped.Bottom(); ++py)
    for (std::int32_t px = clipped.X; px < clipped.Right(); ++px)
      canvas.SetLogicalPixel(px, py, automap_paper_[VuldoClassicLogicalCanvasV01::Index(px, py)]);
}

void VuldoClassicMapScreensV01::ClearWallEnds(const VuldoNativeRectV01& cleared, std::int32_t reach,
                                              const std::vector<VuldoNativeRectV01>& pins) {
  if (cleared.Width <= 0 || cleared.Height <= 0) return;
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  const VuldoNativeRectV01& map = layout::AutomapMapRectangle;
  const VuldoNativeRectV01 around{cleared.X - reach, cleared.Y - reach, cleared.Width + 2 * reach,
                                  cleared.Height + 2 * reach};
  // A line's pixel stands well off the page beneath it; the seen floor's faint grid does not.
  const auto ink = [&](std::int32_t x, std::int32_t y) {
    const VuldoColor32 at = canvas.LogicalPixel(x, y);
    const VuldoColor32& page = automap_paper_[VuldoClassicLogicalCanvasV01::Index(x, y)];
    return std::max({std::abs(at.R - page.R), std::abs(at.G - page.G), std::abs(at.B - page.B)}) > 40;
  };
  const auto index = [&around](std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>((y - around.Y) * around.Width + (x - around.X));
  };
  std::vector<bool> seen(static_cast<std::size_t>(around.Width * around.Height));
  const auto take_piece = [&](std::int32_t x0, std::int32_t y0) {
    if (!map.Contains({x0, y0}) || seen[index(x0, y0)] || !ink(x0, y0)) return;
    // The piece of line, four ways joined: it goes on past the reach, to the map's edge and on beyond it or
    // to a door's pin, or it ends within.
    std::vector<VuldoClassicPointV01> piece{{x0, y0}};
    seen[index(x0, y0)] = true;
    bool ends = true;
    for (std::size_t i = 0; i < piece.size(); ++i)
      for (const VuldoClassicPointV01 step : {VuldoClassicPointV01{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const VuldoClassicPointV01 next{piece[i].X + step.X, piece[i].Y + step.Y};
        if (cleared.Contains(next)) continue;
        const bool by_pin = std::any_of(pins.begin(), pins.end(), [&next](const VuldoNativeRectV01& pin) {
          return VuldoNativeRectV01{pin.X - 1, pin.Y - 1, pin.Width + 2, pin.Height + 2}.Contains(next);
        });
        if (by_pin || !map.Contains(next) || (!around.Contains(next) && ink(next.X, next.Y))) {
          ends = false;
          continue;
        }
        if (!around.Contains(next) || seen[index(next.X, next.Y)] || !ink(next.X, next.Y)) continue;
        seen[index(next.X, next.Y)] = true;
        piece.push_back(next);
      }
    if (!ends) return;
    for (const VuldoClassicPointV01& at : piece)
      canvas.SetLogicalPixel(at.X, at.Y, automap_paper_[VuldoClassicLogicalCanvasV01::Index(at.X, at.Y)]);
  };
  for (std::int32_t x = cleared.X; x < cleared.Right(); ++x) {
    take_piece(x, cleared.Y - 1);
    take_piece(x, cleared.Bottom());
  }
  for (std::int32_t y = cleared.Y; y < cleared.Bottom(); ++y) {
    take_piece(cleared.X - 1, y);
    take_piece(cleared.Right(), y);
  }
}

void VuldoClassicMapScreensV01::DrawBuildingLabels(const VuldoAutomapProjectionV02& p,
                                                   const VuldoClassicBitmapFontV01& font,
                                                   std::vector<VuldoAutomapLabelPlacementV01>& labels,
                                                   const std::vector<NoteWordsLine>& words) {
  const VuldoColor32 ink = palette_.AutomapPaletteColor(6);
  std::vector<VuldoNativeRectV01> pins;
  // A building's pin is in the colour of doors, so that a named door reads as a door, as the unnamed ones
  // beside it do; in the letters' black it read as a mark of its own. A gate's pin, on the street inside
  // the gap, keeps the letters' colour.
  std::vector<VuldoColor32> pin_colors;
  std::vector<bool> gates;
  for (const VuldoAutomapLabelPlacementV01& label : labels) {
    pins.push_back(label.Pin);
    pin_colors.push_back(label.Label->Gate ? ink : palette_.AutomapPaletteColor(DoorPaletteIndex));
    gates.push_back(label.Label->Gate);
  }
  // The selected note's words go before the names that they would lie on: a citizen's mark written over an
  // inn's name left neither readable. Such a name gives way while the note is shown; its door keeps its pin.
  std::erase_if(labels, [&](const VuldoAutomapLabelPlacementV01& label) {
    const VuldoNativeRectV01 clearing = VuldoAutomapLabelsV01::Clearing(label, font);
    return std::any_of(words.begin(), words.end(), [&](const NoteWordsLine& line) {
      return Intersect(line.Patch, clearing).Width > 0 || Intersect(line.Patch, label.Stem).Width > 0;
    });
  });
  // The doors' pins each on a ring of bare page, so that they stand out of the walls' lines; all rings first,
  // since two doors' pins may lie side by side. A pin inside the town's wall, as a gate's by its gap, keeps
  // inside it with its ring, so that the wall stays whole. A gate's pin stands on the street, off the walls,
  // and has no ring: at a pixel a cell a ring wiped the house fronts beside the road in.
  const VuldoNativeRectV01 inside = VuldoAutomapLabelsV01::TownInside(p);
  for (std::size_t i = 0; i < pins.size(); ++i) {
    VuldoNativeRectV01& pin = pins[i];
    const VuldoNativeRectV01 ring{pin.X - 1, pin.Y - 1, pin.Width + 2, pin.Height + 2};
    const bool walled = inside.Contains({pin.X + pin.Width / 2, pin.Y + pin.Height / 2});
    if (!gates[i]) ClearToPaper(walled ? Intersect(ring, inside) : ring);
    if (walled) pin = Intersect(pin, inside);
  }
  // Each name on a patch of bare page, so that walls do not run through its letters, which reaches on along
  // the name's rows a space's width beyond it: a wall line a letter's gap after a name read as one more
  // letter of it ("Tavern]"); the town's wall stays whole, but for a name that stands across it, beyond the
  // wall. Every patch is cleared before any name is written, so that where two names stand close, the one's
  // margin leaves the other's letters whole.
  std::vector<VuldoNativeRectV01> cleared;
  for (const VuldoAutomapLabelPlacementV01& label : labels) {
    cleared.push_back(VuldoAutomapLabelsV01::ClearedPage(p, label, font));
    ClearToPaper(cleared.back());
  }
  // What the cleared page left of a wall about a name, a corner or a few pixels of line by its letters, read
  // as a stray mark of the name ("_Chapel"): such ends go with the page beneath the name. A longer wall
  // stays, and so does a house whose door is pinned, which the name is for.
  const std::int32_t reach = std::clamp(2 * AutomapCellScale(p), 4, 8);
  for (const VuldoNativeRectV01& rect : cleared) ClearWallEnds(rect, reach, pins);
  for (const VuldoAutomapLabelPlacementV01& label : labels) {
    DrawTextInMap(font, label.Text, label.At, ink);
    if (!label.Second.empty()) DrawTextInMap(font, label.Second, label.SecondAt, ink);
    FillInMap(label.Stem, ink);
  }
  for (std::size_t i = 0; i < pins.size(); ++i) FillInMap(pins[i], pin_colors[i]);
}

void VuldoClassicMapScreensV01::DrawNotesPanel(const VuldoAutomapProjectionV02& p,
                                               const VuldoClassicAutomapUiV01& ui) {
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("TEENYFNT");
  VuldoClassicDialogBoxesV01& boxes = screens_.Boxes();
  const VuldoColor32 text_color = palette_.AutomapPaletteColor(6);
  const auto row = [&](std::int32_t i) { return AutomapAnnotationLineRectangle(i); };
  const std::int32_t count = static_cast<std::int32_t>(p.Annotations.size());
  const std::int32_t rows = layout::AutomapNoteRowsPerPage;
  const std::int32_t scroll = std::clamp(ui.NoteScrollOffset, 0, std::max(0, count - rows));
  if (ui.EntryActive) {
    boxes.DrawClippedText(font, "Write a note:", row(0), text_color, false);
    const std::vector<std::string> lines =
        VuldoClassicLogicalCanvasV01::WrappedLines(font, ui.NoteEntryText + "_", 78);
    const std::int32_t shown = std::max(1, (70 - 20) / font.LineHeight());
    const std::size_t first = lines.size() > static_cast<std::size_t>(shown) ? lines.size() - shown : 0;
    std::int32_t y = 78;
    for (std::size_t i = first; i < lines.size(); ++i, y += font.LineHeight())
      boxes.DrawClippedText(font, lines[i], {236, y, 78, font.Height()}, text_color, false);
    if (ui.KeyboardShown) return;
    // Wider than a row, the hint breaks after its slash onto the row below, which the paging controls
    // leave free while a note is written: clipped to one row it read "Enter save / Esc".
    constexpr std::string_view hint = "Enter save / Esc cancel";
    if (font.Measure(hint) <= row(6).Width) {
      boxes.DrawClippedText(font, hint, row(6), text_color, false);
    } else {
      const std::size_t slash = hint.find('/') + 1;
      boxes.DrawClippedText(font, hint.substr(0, slash), row(6), text_color, false);
      boxes.DrawClippedText(font, Trim(hint.substr(slash)), row(7), text_color, false);
    }
    return;
  }
  for (std::int32_t i = 0; i < rows && scroll + i < count; ++i) {
    const VuldoAutomapAnnotationProjectionV02& note = p.Annotations[static_cast<std::size_t>(scroll + i)];
    const bool is_selected = !ui.SelectedNoteId.empty() && note.StableId == ui.SelectedNoteId;
    const std::string text = EnhancedTrim(font, (is_selected ? "> " : "") + note.Text, 78);
    boxes.DrawClippedText(font, text, row(i), palette_.AutomapPaletteColor(is_selected ? 74 : 6), false);
  }
  if (p.WildernessMode) return;
  if (count == 0)
    input_.Canvas().DrawWrapped(font, "Left drag to pan. Right click to write a note.",
                                layout::AutomapNotesRectangle, text_color, false);
  DrawAutomapControl(layout::AutomapNotesPreviousRectangle, "Prev", scroll > 0);
  DrawAutomapControl(layout::AutomapNotesNextRectangle, "Next", scroll + rows < count);
}

// --- World map ---

void VuldoClassicMapScreensV01::ComposeWorldMap(const VuldoClassicWorldMapViewV01& view) {
  input_.SetWorldMapPresentationActive(true);
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  VuldoClassicUiResourcesV01& resources = screens_.Resources();
  const State s = view.State.State;
  const bool continental = s == State::ContinentalMap || s == State::ProvinceSelection;
  std::string image = "VELMARRA";
  if (view.Province != nullptr && !continental)
    image = std::filesystem::path(view.Province->SourceMapAsset).stem().string();
  screens_.ComposeSource(image);

  if (continental) {
    world_map_button_source_ = nullptr;
    if (view.HoveredProvinceIndex >= 0) {
      double p = std::fmod(input_.Pass().UnscaledTime * 5.0, 2.0);
      if (p < 0) p += 2.0;
      const double k = 0.74 + 0.26 * (1.0 - std::abs(p - 1.0));
      const VuldoColor32 tint{255, static_cast<std::uint8_t>(RoundToEven((0.72 + 0.18 * k) * 255.0)), 41,
                              static_cast<std::uint8_t>(RoundToEven(58.0 * k))};
      canvas.DrawProvinceMask(input_.Compositor().RaceMap(), view.HoveredProvinceIndex, tint);
    }
    // A province's label in the middle of its rectangle, where the continent's picture writes its name.
    const auto label_place = [&resources](const VuldoProvinceDefinitionV01& province) {
      const VuldoClassicPicture label = resources.WorldProvinceLabel(province.ProvinceIndex);
      if (!label) return VuldoNativeRectV01{};
      return VuldoNativeRectV01{province.ContinentalX + (province.ContinentalWidth - label->Width) / 2,
                                province.ContinentalY + (province.ContinentalHeight - label->Height) / 2,
                                label->Width, label->Height};
    };
    if (view.Province != nullptr) {
      if (const VuldoClassicPicture label = resources.WorldProvinceLabel(view.Province->ProvinceIndex)) {
        const VuldoNativeRectV01 at = label_place(*view.Province);
        canvas.Blit(label, at.X, at.Y, false);
      }
    }
    if (view.CurrentContinentalPoint) {
      std::vector<VuldoNativeRectV01> names;
      for (const VuldoProvinceDefinitionV01& province : view.Provinces)
        names.push_back(label_place(province));
      DrawYouAreHere(view.CurrentContinentalPoint->X, view.CurrentContinentalPoint->Y, names);
    }
  } else {
    world_map_button_source_ = resources.First(image);
    for (const VuldoWorldLocationDefinitionV02* location : view.VisibleLocations) {
      const auto location_class = static_cast<std::int32_t>(location->LocationClass);
      if (const VuldoClassicPicture icon = resources.WorldLocationIcon(location_class))
        canvas.Blit(icon, location->WorldX - icon->Width / 2, location->WorldY - icon->Height / 2, false);
      if (location == view.SelectedLocation) continue;
      if (const VuldoClassicPicture outline = resources.WorldLocationOutline(location_class, false))
        canvas.Blit(outline, location->WorldX - outline->Width / 2, location->WorldY - outline->Height / 2,
                    false);
    }
    if (view.SelectedLocation != nullptr) {
      const bool blink = static_cast<std::int64_t>(std::floor(input_.Pass().RealTime * 5.0)) % 2 == 0;
      const VuldoWorldLocationDefinitionV02& location = *view.SelectedLocation;
      if (const VuldoClassicPicture outline =
              resources.WorldLocationOutline(static_cast<std::int32_t>(location.LocationClass), blink))
        canvas.Blit(outline, location.WorldX - outline->Width / 2, location.WorldY - outline->Height / 2,
                    false);
    }
    if (view.CurrentLocation != nullptr)
      DrawYouAreHere(view.CurrentLocation->WorldX, view.CurrentLocation->WorldY);
    DrawWorldMapButtonOutline(view.SelectedButton, {214, 18, 18, 255});
    if (view.HoveredButton != view.SelectedButton)
      DrawWorldMapButtonOutline(view.HoveredButton, {255, 44, 32, 255});
  }
  DrawMapTabs(false, view.LocalTabHovered, view.WorldTabHovered);
  DrawWorldMapInformation(view);
  VuldoClassicPointV01 pointer;
  if (input_.Pass().Event != nullptr && input_.TryPointer(pointer)) input_.Compositor().DrawCursorAt(pointer);
  if (canvas.IsRenderEvent()) canvas.Snapshot(world_map_presentation_frame_);
}

// Four white ticks, edged in black, point in at the place from around its icon, all at one distance from it,
// so that they read as one mark. A tick that would cross one of `names`, the provinces' names that the
// continent writes, is left out: it neither hides the letters nor stands apart from the others. Where that
// would leave fewer than two ticks, as for a place on a name or in a narrow gap between two, the ticks stand
// out together, a pixel at a time, until two stand clear.
std::vector<VuldoNativeRectV01> VuldoClassicMapScreensV01::YouAreHereTicks(
    std::int32_t x, std::int32_t y, std::span<const VuldoNativeRectV01> names) {
  constexpr std::int32_t Gap = 5;
  constexpr std::int32_t Length = 4;
  struct Way {
    std::int32_t X, Y;
  };
  constexpr Way ways[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  // A tick with its dark edge, its near end `gap` pixels from the place along `way`.
  const auto edged_tick = [&](const Way& way, std::int32_t gap) {
    const std::int32_t near_x = x + way.X * (gap + 1);
    const std::int32_t near_y = y + way.Y * (gap + 1);
    const std::int32_t far_x = x + way.X * (gap + Length);
    const std::int32_t far_y = y + way.Y * (gap + Length);
    return VuldoNativeRectV01{std::min(near_x, far_x) - 1, std::min(near_y, far_y) - 1,
                              (way.X != 0 ? Length : 1) + 2, (way.Y != 0 ? Length : 1) + 2};
  };
  const auto clear = [&](const VuldoNativeRectV01& edged) {
    return std::none_of(names.begin(), names.end(), [&](const VuldoNativeRectV01& name) {
      return name.Width > 0 && edged.Overlaps(name);
    });
  };
  std::vector<VuldoNativeRectV01> ticks;
  for (std::int32_t gap = Gap; ticks.size() < 2 && gap < 320; ++gap) {
    ticks.clear();
    for (const Way& way : ways)
      if (const VuldoNativeRectV01 edged = edged_tick(way, gap); clear(edged)) ticks.push_back(edged);
  }
  return ticks;
}

void VuldoClassicMapScreensV01::DrawYouAreHere(std::int32_t x, std::int32_t y,
                                               std::span<const VuldoNativeRectV01> names) {
  VuldoClassicLogicalCanvasV01& canvas = input_.Canvas();
  constexpr VuldoColor32 Edge{0, 0, 0, 255};
  constexpr VuldoColor32 Tick{255, 255, 255, 255};
  const std::vector<VuldoNativeRectV01> ticks = YouAreHereTicks(x, y, names);
  for (const VuldoNativeRectV01& edged : ticks) canvas.FillRect(edged, Edge);
  for (const VuldoNativeRectV01& edged : ticks)
    canvas.FillRect({edged.X + 1, edged.Y + 1, edged.Width - 2, edged.Height - 2}, Tick);
}

void VuldoClassicMapScreensV01::DrawWorldMapButtonOutline(VuldoSourceWorldMapButtonV01 button,
                                                          const VuldoColor32& color) {
  const VuldoNativeRectV01 rect = WorldMapButtonRectangle(button);
  if (rect.Width < 1 || rect.Height < 1) return;
  input_.Canvas().DrawSourceButtonOutline(world_map_button_source_, rect, color);
}

void VuldoClassicMapScreensV01::DrawWorldMapInformation(const VuldoClassicWorldMapViewV01& view) {
  const State s = view.State.State;
  if (s == State::ContinentalMap || s == State::ProvinceSelection || s == State::ProvinceMap) return;
  VuldoClassicCompositorV01& compositor = input_.Compositor();
  VuldoClassicLogicalCanvasV01& canvas = compositor.Canvas();
  compositor.DrawParchment(layout::WorldMapInformationRectangle);
  std::string title = view.Province != nullptr ? view.Province->SourceName : "Velmarra";
  if (view.SelectedLocation != nullptr && !view.SelectedLocation->DisplayName().empty())
    title += " - " + view.SelectedLocation->DisplayName();
  const VuldoClassicBitmapFontV01& large = compositor.Font("VULDOFNT");
  const VuldoClassicBitmapFontV01& small = compositor.Font("TEENYFNT");
  if (s == State::LocationSearch) {
    canvas.DrawWrappedCentered(large, "Search: " + view.State.SearchText + "_", {16, 23, 288, 17},
                               ParchmentText, false);
    canvas.DrawWrappedCentered(small, title, {16, 42, 288, 8}, ParchmentText, false);
    canvas.DrawWrappedCentered(small, view.InformationText, {16, 54, 288, 10}, ParchmentListText, false);
    return;
  }
  canvas.DrawWrappedCentered(large, title, {16, 24, 288, 10}, ParchmentText, false);
  canvas.DrawWrappedCentered(small, view.InformationText, {16, 37, 288, 27}, ParchmentListText, false);
}

const std::vector<VuldoColor32>& VuldoClassicMapScreensV01::WorldMapPresentationFrame() const {
  RequireOperation(!world_map_presentation_frame_.empty(), "WORLD_MAP_PRESENTATION_NOT_COMPOSED");
  return world_map_presentation_frame_;
}

VuldoSourceWorldMapButtonV01 VuldoClassicMapScreensV01::SourceWorldMapButtonAt(VuldoClassicPointV01 point) {
  for (const auto button : {VuldoSourceWorldMapButtonV01::Travel, VuldoSourceWorldMapButtonV01::Search,
                            VuldoSourceWorldMapButtonV01::Exit})
    if (WorldMapButtonRectangle(button).Contains(point)) return button;
  return VuldoSourceWorldMapButtonV01::None;
}

VuldoNativeRectV01 VuldoClassicMapScreensV01::WorldMapButtonRectangle(VuldoSourceWorldMapButtonV01 button) {
  switch (button) {
    case VuldoSourceWorldMapButtonV01::Travel:
      return layout::WorldMapTravelButtonRectangle;
    case VuldoSourceWorldMapButtonV01::Search:
      return layout::WorldMapSearchButtonRectangle;
    case VuldoSourceWorldMapButtonV01::Exit:
      return layout::WorldMapExitButtonRectangle;
    case VuldoSourceWorldMapButtonV01::None:
      break;
  }
  return {};
}

VuldoNativeRectV01 VuldoClassicMapScreensV01::WorldMapPresentationInformationRectangle(
    VuldoWorldMapStateV01 state) {
  if (state == State::ContinentalMap || state == State::ProvinceSelection || state == State::ProvinceMap)
    return {};
  return layout::WorldMapInformationRectangle;
}

}  // namespace vuldo
