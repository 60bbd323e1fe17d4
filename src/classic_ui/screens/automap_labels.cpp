#include "classic_ui/screens/automap_labels.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "classic_ui/bitmap_font.h"
#include "classic_ui/screens/automap_labels/gate_names.h"
#include "classic_ui/screens/automap_labels/name_order.h"
#include "classic_ui/screens/automap_labels/name_places.h"
#include "classic_ui/screens/automap_labels/town_cells.h"
#include "classic_ui/screens/automap_labels/whole_page.h"
#include "classic_ui/screens/map_screens.h"

namespace vuldo::VuldoAutomapLabelsV01 {
namespace {

namespace layout = VuldoClassicMapLayoutV01;

// Whether a name may take two lines: where the town's cells are a pixel, as at Fit, one line of an inn's name
// takes a whole row of the town, and the doors above and below it went unnamed. The smaller cells that
// order the names at a zoom place them on one line, so that from two pixels a cell the names stand as ever.
bool TwoLines(const VuldoAutomapProjectionV02& p) { return Maps::AutomapCellScale(p) == 1; }

// Every name as it stands on the whole town at the projection's zoom, without the player and without the
// map's edge: where the player stands and where the map is panned move and drop none of them, and the map
// draws the dart over them. Slid along the edge as the map was panned, a gate's name wandered about its gate
// and a store's went and came back.
std::vector<LabelPlacement> OnTheWholeTown(const VuldoAutomapProjectionV02& p,
                                           const VuldoClassicBitmapFontV01& font) {
  const BuiltCells built(p);
  const WaysOut ways(p, built);
  const DrawnCells drawn(p);
  const LabelPlaces places(p, font, built, ways, drawn);
  return PlaceOnWholePage(LabelsByZoom(p, font, built, ways, drawn), places, TwoLines(p), true);
}

// The x of a slid name's patch, the nearest to `from` first, from `low` to `high`: from the end nearer
// `from` inward where `from` lies beyond them, else from `from` to either side in turn.
std::vector<std::int32_t> SlidesAlongTheRow(std::int32_t from, std::int32_t low, std::int32_t high) {
  std::vector<std::int32_t> xs;
  if (low > high) return xs;
  if (from <= low) {
    for (std::int32_t x = low; x <= high; ++x) xs.push_back(x);
  } else if (from >= high) {
    for (std::int32_t x = high; x >= low; --x) xs.push_back(x);
  } else {
    xs.push_back(from);
    for (std::int32_t step = 1; from - step >= low || from + step <= high; ++step) {
      if (from - step >= low) xs.push_back(from - step);
      if (from + step <= high) xs.push_back(from + step);
    }
  }
  return xs;
}

// A name that an edge of the page would cut in its place over the whole town, slid onto the page so that it
// reads whole: along its row to stand against the side edge, or, where the top or bottom edge cuts it,
// across its door's pin to the other side and along that row, its door's middle under it all the while. Of
// those places it takes the nearest its own on its own row, then on the other, that keeps a pixel of page
// from `taken` (the names shown, their stems and pins) and stays inside the town's wall where its own place
// did, but for a marked place's. None where the door's middle is off the page, its pin lies on a name
// shown, or no such place is left. By the west wall of Miros at six pixels a cell, the names that the
// page's side cut went, and six blocks stood unnamed. The dart is drawn over a slid name as over one in its
// place: stepping off it, the name of a tavern by Stenhro's east edge stood above its door at one opening,
// below it at the next, and was gone at a third.
std::optional<LabelPlacement> SlidOntoThePage(const VuldoAutomapProjectionV02& p, const LabelPlacement& name,
                                              const TakenPage& taken, const VuldoNativeRectV01& inside,
                                              const VuldoClassicBitmapFontV01& font) {
  const VuldoNativeRectV01& page = layout::AutomapMapRectangle;
  const VuldoClassicPointV01 door = Maps::AutomapCellPixelCenter(p, name.Label->X, name.Label->Y);
  const VuldoNativeRectV01& pin = name.Pin;
  // The pin, which stays on its door, must not lie on a name shown.
  if (!page.Contains(door) || Clashes(taken.Names, Ringed(pin))) return std::nullopt;
  if (name.InTheGap) return OutsideTheGap(p, name, taken, font);
  const VuldoNativeRectV01& patch = name.Patch;
  const bool above = patch.Bottom() <= pin.Y;
  // A marked place's name, as a gate's, may reach over the wall, as it may in its own place.
  const bool walled = Intersect(patch, inside) == patch && !Marked(p, *name.Label);
  // The door's middle stays under the patch.
  const std::int32_t low = std::max(door.X - (patch.Width - 1), page.X);
  const std::int32_t high = std::min(door.X, page.Right() - patch.Width);
  for (const bool side : {above, !above}) {
    // A long stem found its name a place that hides nothing on its own side; across the door the name
    // stands as near it as any.
    const std::int32_t stem = side == above ? name.Stem.Height : std::min(name.Stem.Height, StemLength);
    const std::int32_t y = side ? pin.Y - stem - patch.Height : pin.Bottom() + stem;
    if (y < page.Y || y + patch.Height > page.Bottom()) continue;
    const VuldoNativeRectV01 stem_at{name.Stem.X, side ? y + patch.Height : pin.Bottom(), 1, stem};
    // What of the page taken lies across this row, its pixel of page about the patch and its stem.
    const VuldoNativeRectV01 band{
        page.X, std::min(y - 1, stem_at.Y), page.Width,
        std::max(y + patch.Height + 1, stem_at.Bottom()) - std::min(y - 1, stem_at.Y)};
    Rects names;
    Rects pins;
    for (const VuldoNativeRectV01& r : taken.Names)
      if (Intersect(r, band).Width > 0) names.push_back(r);
    for (const VuldoNativeRectV01& r : taken.Pins)
      if (Intersect(r, band).Width > 0) pins.push_back(r);
    for (const std::int32_t x : SlidesAlongTheRow(patch.X, low, high)) {
      LabelPlacement at = name;
      const std::int32_t dx = x - patch.X;
      const std::int32_t dy = y - patch.Y;
      at.At = {name.At.X + dx, name.At.Y + dy};
      at.SecondAt = {name.SecondAt.X + dx, name.SecondAt.Y + dy};
      at.Patch = {x, y, patch.Width, patch.Height};
      at.Stem = stem_at;
      at.Slid = true;
      if (walled && Intersect(at.Patch, inside) != at.Patch) continue;
      if (KeepsApart(at, names, pins)) return at;
    }
  }
  return std::nullopt;
}

// The names of the whole town that the map shows: those that stand whole on it in their places, and then,
// in their order, those that its edge would cut, slid onto the page where room is left for them. A building
// is named once, by the first of its doors whose name the map shows. Where the player stands moves none of
// them: the map draws the dart over them.
std::vector<LabelPlacement> Shown(const VuldoAutomapProjectionV02& p, std::vector<LabelPlacement> names,
                                  const VuldoClassicBitmapFontV01& font) {
  std::vector<LabelPlacement> shown;
  std::vector<const LabelPlacement*> cut;
  for (LabelPlacement& name : names) {
    if (!InView(name))
      cut.push_back(&name);
    else if (!AlreadyNamed(shown, *name.Label))
      shown.push_back(name);
  }
  if (cut.empty()) return shown;
  TakenPage taken;
  for (const LabelPlacement& name : shown) {
    taken.Take(name);
    taken.Pins.push_back(Ringed(name.Pin));
  }
  const VuldoNativeRectV01 inside = TownInside(p);
  for (const LabelPlacement* name : cut) {
    if (AlreadyNamed(shown, *name->Label)) continue;
    if (std::optional<LabelPlacement> slid = SlidOntoThePage(p, *name, taken, inside, font)) {
      taken.Take(*slid);
      taken.Pins.push_back(Ringed(slid->Pin));
      shown.push_back(std::move(*slid));
    }
  }
  return shown;
}

}  // namespace

VuldoNativeRectV01 Clearing(const LabelPlacement& label, const VuldoClassicBitmapFontV01& font) {
  const std::int32_t margin = font.Advance(U' ') - 1;
  return {label.Patch.X - margin, label.Patch.Y, label.Patch.Width + 2 * margin, label.Patch.Height};
}

VuldoNativeRectV01 ClearedPage(const VuldoAutomapProjectionV02& p, const LabelPlacement& label,
                               const VuldoClassicBitmapFontV01& font) {
  const VuldoNativeRectV01 inside = TownInside(p);
  if (label.InTheGap && Intersect(label.Patch, inside).Width == 0) return label.Patch;
  const VuldoNativeRectV01 clearing = Clearing(label, font);
  return Intersect(label.Patch, inside) == label.Patch ? Intersect(clearing, inside) : clearing;
}

VuldoNativeRectV01 TownInside(const VuldoAutomapProjectionV02& p) {
  const std::int32_t ring = p.MapWidth > 2 && p.MapHeight > 2 ? 1 : 0;
  // Where the wall's first and last rows may be drawn over the lanes inside them, the lanes are the wall's.
  const std::int32_t rows = ring + (ring == 1 && Maps::AutomapFoldsWallRows(p) ? 1 : 0);
  // Cell x grows to the left: the inside's left edge is the cell next to the last column.
  const VuldoNativeRectV01 left_top = Maps::AutomapCellRectangle(p, p.MapWidth - 1 - ring, rows);
  const VuldoNativeRectV01 right_bottom = Maps::AutomapCellRectangle(p, ring, p.MapHeight - 1 - rows);
  return {left_top.X, left_top.Y, right_bottom.Right() - left_top.X, right_bottom.Bottom() - left_top.Y};
}

std::vector<LabelPlacement> Place(const VuldoAutomapProjectionV02& p, const VuldoClassicBitmapFontV01& font) {
  return Shown(p, OnTheWholeTown(p, font), font);
}

}  // namespace vuldo::VuldoAutomapLabelsV01

namespace vuldo {

std::vector<VuldoAutomapLabelPlacementV01> VuldoAutomapTownNamesV01::Place(
    const VuldoAutomapProjectionV02& p, const VuldoClassicBitmapFontV01& font) {
  Town town{.Font = &font,
            .Scale = VuldoClassicMapScreensV01::AutomapCellScale(p),
            .Width = p.MapWidth,
            .Height = p.MapHeight,
            .Labels = p.BuildingLabels};
  for (const VuldoAutomapAnnotationProjectionV02& note : p.Annotations)
    town.Notes.push_back({note.VuldoX >> 7, note.VuldoY >> 7});
  for (const VuldoAutomapProjectionCellV02& cell : p.VisibleCells)
    if (cell.Visual != VuldoAutomapCellVisualV02::Walkable) town.Built.push_back({cell.X, cell.Y});
  const VuldoClassicPointV01 origin = VuldoClassicMapScreensV01::AutomapCellPixelCenter(p, 0, 0);
  if (town_ != town) {
    names_.clear();
    for (VuldoAutomapLabelPlacementV01& name : VuldoAutomapLabelsV01::OnTheWholeTown(p, font)) {
      const auto label = static_cast<std::size_t>(name.Label - p.BuildingLabels.data());
      names_.push_back({label, std::move(name)});
    }
    town_ = std::move(town);
    origin_ = origin;
  }
  const std::int32_t dx = origin.X - origin_.X;
  const std::int32_t dy = origin.Y - origin_.Y;
  const auto moved = [dx, dy](const VuldoNativeRectV01& r) {
    return VuldoNativeRectV01{r.X + dx, r.Y + dy, r.Width, r.Height};
  };
  std::vector<VuldoAutomapLabelPlacementV01> names;
  for (const Kept& kept : names_) {
    VuldoAutomapLabelPlacementV01& name = names.emplace_back(kept.Name);
    name.Label = &p.BuildingLabels[kept.Label];
    name.At = {name.At.X + dx, name.At.Y + dy};
    name.SecondAt = {name.SecondAt.X + dx, name.SecondAt.Y + dy};
    name.Patch = moved(name.Patch);
    name.Pin = moved(name.Pin);
    name.Stem = moved(name.Stem);
  }
  return VuldoAutomapLabelsV01::Shown(p, std::move(names), font);
}

}  // namespace vuldo
