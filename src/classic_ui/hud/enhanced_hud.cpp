/*
 * Draws the quick list and the small map into a private logical canvas and maps clicks on those
 * panels back to actions. EnhancedPanelColumns turns a panel's screen width into logical columns;
 * drawing, destination and hit test all use that count, so they must change together. The row
 * numbers in DrawList are likewise repeated in EnhancedHudActionAt. ComposeEnhancedPanels clears
 * the canvas, paints both frames and then their contents, with the cursor stamp last.
 */
#include "classic_ui/hud/enhanced_hud.h"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "base/error.h"
#include "base/log/log.h"
#include "base/numbers/rounding.h"
#include "classic_ui/screens/map_screens.h"

namespace vuldo {
namespace {

using Action = VuldoEnhancedHudActionV01;

}  // namespace

std::int32_t VuldoClassicEnhancedHudV01::EnhancedPanelColumns(
    const VuldoGameplayPresentationGeometryV01& geometry, const VuldoViewportRectangleV01& panel) {
  // A 500 pixel panel at scale 4 has 125 columns. The upper limit keeps the list, drawn from
  // column 0, clear of the map panel, which starts at column 160.
  return std::clamp(static_cast<std::int32_t>(std::floor(panel.Width / geometry.ClassicScaleX())), 24, 156);
}

VuldoViewportRectangleV01 VuldoClassicEnhancedHudV01::EnhancedPanelDestination(
    const VuldoGameplayPresentationGeometryV01& geometry, const VuldoViewportRectangleV01& panel) {
  // Only whole columns are shown, and the remainder is split between the two sides: 502 pixels at
  // scale 4 give 125 columns, 500 pixels wide, with a margin of 1 on each side.
  const float width = geometry.ClassicScaleX() * static_cast<float>(EnhancedPanelColumns(geometry, panel));
  return {panel.X + (panel.Width - width) * 0.5f, panel.Y, width, panel.Height};
}

VuldoEnhancedHudActionV01 VuldoClassicEnhancedHudV01::EnhancedHudActionAt(
    const VuldoGameplayPresentationGeometryV01& geometry, float client_x, float client_y) {
  if (!geometry.HasEnhancedHud()) return Action::None;
  const VuldoViewportRectangleV01 list = EnhancedPanelDestination(geometry, geometry.EnhancedSpellsRect());
  const std::int32_t c = EnhancedPanelColumns(geometry, geometry.EnhancedSpellsRect());
  if (list.Contains(client_x, client_y)) {
    // From here the point is in the panel's own logical pixels, the units DrawList draws in.
    const float lx = (client_x - list.X) / geometry.ClassicScaleX();
    const float ly = (client_y - list.Y) / geometry.ClassicScaleY();
    const bool left = lx < static_cast<float>(c) / 2.0f;
    // The bands match the rows DrawList paints. Row 0, the top border, and row 42, between the
    // paging row and the rule above the buttons, belong to no band.
    if (ly >= 43) return left ? Action::Equipment : Action::Favorite;
    if (ly >= 34 && ly < 42) return left ? Action::PreviousSpells : Action::NextSpells;
    if (ly >= 1 && ly < 10) {
      // With c = 62, lx = 25 gives 24 * 3 / 60 = 1.2, so tab 1. The clamp gives the right border
      // column, which would yield 3, to the last tab; the finite check comes first because
      // converting NaN or infinity to an integer is undefined.
      const float tab = std::trunc((lx - 1) * 3 / static_cast<float>(c - 2));
      const std::int32_t t = std::isfinite(tab) ? std::clamp(static_cast<std::int32_t>(tab), 0, 2) : 0;
      return static_cast<Action>(static_cast<std::int32_t>(Action::ItemsTab) + t);
    }
    // The action names a row of the visible page, not an entry: ly = 27 gives row 2, so Spell2. It
    // is returned even when that row is empty, so the caller has to add the page and check the
    // count.
    if (ly >= 10 && ly < 34)
      return static_cast<Action>(static_cast<std::int32_t>(Action::Spell0) +
                                 static_cast<std::int32_t>((ly - 10) / 8));
  }
  if (EnhancedPanelDestination(geometry, geometry.EnhancedMapRect()).Contains(client_x, client_y))
    return Action::Automap;
  return Action::None;
}

void VuldoClassicEnhancedHudV01::EnhancedPanel(VuldoClassicLogicalCanvasV01& canvas,
                                               const VuldoNativeRectV01& rect) {
  // The border is a full fill that the inset background then covers, leaving a one-pixel frame.
  canvas.FillRect(rect, EnhancedPanelBorder);
  canvas.FillRect({rect.X + 1, rect.Y + 1, rect.Width - 2, rect.Height - 2}, EnhancedPanelBackground);
}

bool VuldoClassicEnhancedHudV01::ComposeEnhancedPanels(const VuldoGameplayPresentationGeometryV01& geometry,
                                                       const VuldoEnhancedHudViewV01& view) {
  if (!geometry.HasEnhancedHud() || !input_.Pass().IsRenderEvent()) return false;
  if (!canvas_) canvas_ = std::make_unique<VuldoClassicLogicalCanvasV01>(input_.Compositor().Pass());
  // The canvas is kept between passes, so without this clear an old cursor stamp or a wider panel
  // would remain.
  canvas_->Clear({0, 0, 0, 0});
  const std::int32_t c = EnhancedPanelColumns(geometry, geometry.EnhancedSpellsRect());
  const std::int32_t m = EnhancedPanelColumns(geometry, geometry.EnhancedMapRect());
  EnhancedPanel(*canvas_, {0, 0, c, 53});
  EnhancedPanel(*canvas_, {160, 0, m, 53});
  DrawList(c, view);
  DrawSmallMap(m, view);
  // The stamp goes below the panels' 53 rows, so it never covers them.
  const bool stamp =
      view.CursorVisible && geometry.ContainsClassicHud(input_.Pass().MouseX, input_.Pass().MouseY);
  if (stamp) input_.Compositor().DrawCursorAt(CursorStamp, canvas_.get());
  return stamp;
}

void VuldoClassicEnhancedHudV01::DrawList(std::int32_t c, const VuldoEnhancedHudViewV01& view) {
  VuldoClassicLogicalCanvasV01& canvas = *canvas_;
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("TEENYFNT");
  const std::int32_t t = c - 2;
  constexpr const char* kTabs[] = {"I", "M", "F"};
  for (std::int32_t i = 0; i < 3; ++i) {
    // Dividing i * t rather than using a fixed tab width makes the tabs meet without gaps and fill
    // all t columns: t = 61 gives widths 20, 20 and 21.
    const std::int32_t left = i * t / 3 + 1;
    const std::int32_t right = (i * t + t) / 3;
    const std::int32_t w = right - i * t / 3;
    if (i == view.Tab) canvas.FillRect({left, 1, w, 8}, Selection);
    canvas.DrawCenteredText(font, EnhancedTrim(font, kTabs[i], w - 2), (left + right + 1) / 2, 2,
                            i == view.Tab ? LootText : SheetText, false);
  }
  canvas.FillRect({1, 9, t, 1}, EnhancedPanelBorder);
  const std::int32_t count = static_cast<std::int32_t>(view.Entries.size());
  if (count == 0) {
    const char* empty = view.Tab == 0 ? "No items" : view.Tab == 1 ? "No spells" : "No favorites";
    canvas.DrawCenteredText(font, EnhancedTrim(font, empty, c - 6), c / 2, 20, SheetText, false);
  }
  // The page follows from the selection alone: Selected = 4 shows entries 3 to 5 and highlights
  // the middle row.
  const std::int32_t page = view.Selected / 3;
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int32_t index = page * 3 + i;
    if (index >= count) break;
    const VuldoEnhancedHudEntryV01& entry = view.Entries[static_cast<std::size_t>(index)];
    const std::int32_t y = 10 + 8 * i;
    if (index == view.Selected) canvas.FillRect({1, y, t, 8}, Selection);
    // Active wins over Available, so an active entry keeps its highlight colour even when it is
    // unavailable.
    const VuldoColor32 color = entry.Active ? LootText : entry.Available ? SheetText : Unavailable;
    const std::int32_t status_width = font.Measure(entry.Status);
    // The label starts at 3 and the status at c - status_width - 3, so this width leaves 3 pixels
    // between them: with c = 62 and a status of 5, the label may reach 51 and the status starts at
    // 54.
    canvas.DrawText(font, EnhancedTrim(font, (entry.Favorite ? "*" : "") + entry.Label, c - status_width - 9),
                    3, y, color, false);
    canvas.DrawText(font, entry.Status, c - status_width - 3, y, color, false);
  }
  // Rounds up, so 7 entries make 3 pages; an empty list still reads "1/1".
  const std::int32_t pages = std::max(1, (count + 2) / 3);
  canvas.FillRect({1, 34, t, 1}, EnhancedPanelBorder);
  // Dimming an arrow changes its look only; the hit test still reports the paging action on the
  // first or last page.
  canvas.DrawText(font, "<", 3, 35, view.Selected < 3 ? EnhancedPanelBorder : SheetText, false);
  canvas.DrawText(font, ">", c - font.Measure(">") - 3, 35,
                  page + 1 < pages ? SheetText : EnhancedPanelBorder, false);
  canvas.DrawCenteredText(font, fmt::format("{}/{}", page + 1, pages), c / 2, 35, SheetText, false);
  canvas.FillRect({1, 43, t, 1}, EnhancedPanelBorder);
  canvas.FillRect({c / 2, 44, 1, 8}, EnhancedPanelBorder);
  canvas.DrawCenteredText(font, "Open", c / 4, 45, SheetText, false);
  // The count is tested first because an empty list has no entry at Selected; otherwise Selected
  // must lie inside Entries.
  const bool favorite = count > 0 && view.Entries[static_cast<std::size_t>(view.Selected)].Favorite;
  canvas.DrawCenteredText(font, favorite ? "Fav-" : "Fav+", c * 3 / 4, 45,
                          count > 0 ? SheetText : EnhancedPanelBorder, false);
}

void VuldoClassicEnhancedHudV01::DrawSmallMap(std::int32_t m, const VuldoEnhancedHudViewV01& view) {
  VuldoClassicLogicalCanvasV01& canvas = *canvas_;
  const VuldoClassicBitmapFontV01& font = input_.Compositor().Font("TEENYFNT");
  // Leaves the border and one background pixel visible on each side of the map.
  const VuldoNativeRectV01 area{162, 2, m - 4, 49};
  // Cells with reveal grade 0 are skipped below and so stay in this fog colour.
  canvas.FillRect(area, EnhancedFog);
  if (!palette_unavailable_ && view.Map) {
    bool ready = false;
    try {
      // False means not ready yet: the panel shows "..." and the next composition tries again. An
      // Error sets the flag instead, which ends the attempts and so logs the warning once.
      ready = palette_.TryPrepareAutomapPalette();
    } catch (const Error& error) {
      palette_unavailable_ = true;
      LogWarning("ENHANCED_HUD_MAP_PALETTE_UNAVAILABLE: " + error.Message());
    }
    if (ready) {
      const double cx = (m - 4) * 0.5 + 162;
      for (const VuldoAutomapProjectionCellV02& cell : view.Map->VisibleCells) {
        if (cell.RevealGrade == 0) continue;
        // X is mirrored, so cells with a greater X lie further left; the extra -1 makes the square
        // start at the cell's far edge. With m = 100 the centre is 210, and a player at 10.5 in
        // cell 10 puts that cell's square at 209, astride the centre.
        const auto px = static_cast<std::int32_t>(std::floor(cx + (view.PlayerCellX - cell.X - 1) * 2.0));
        const auto py = static_cast<std::int32_t>(std::floor((cell.Y - view.PlayerCellY) * 2.0 + 26.5));
        // Cells far from the player would otherwise be painted over the border or into the list
        // panel.
        const VuldoNativeRectV01 square = Intersect({px, py, 2, 2}, area);
        if (square.Width < 1 || square.Height < 1) continue;
        canvas.FillRect(square, palette_.TryAutomapColor(cell).value_or(EnhancedGround));
      }
      const auto fx = static_cast<std::int32_t>(std::floor(cx));
      const std::int32_t fy = 26;
      // Drawn after the cells, which would otherwise cover it.
      canvas.FillRect({fx - 1, fy - 1, 3, 3}, PlayerMarker);
      const VuldoClassicPointV01 heading = VuldoClassicMapScreensV01::HeadingVector(view.Facing);
      // Four dots at quarter steps along the heading vector, the last at its tip. A component of 2
      // would give offsets 0, 1, 2, 2, as halves round to even.
      for (std::int32_t n = 1; n <= 4; ++n) {
        canvas.FillRect({fx + static_cast<std::int32_t>(RoundHalfToEven(heading.X * n / 4.0)),
                         fy + static_cast<std::int32_t>(RoundHalfToEven(heading.Y * n / 4.0)), 1, 1},
                        PlayerMarker);
      }
      canvas.DrawText(font, "N", 164, 3, SheetText, true);
      return;
    }
  }
  canvas.DrawCenteredText(font, palette_unavailable_ ? "No map" : "...", m / 2 + 160, 23, SheetText, false);
}

}  // namespace vuldo
