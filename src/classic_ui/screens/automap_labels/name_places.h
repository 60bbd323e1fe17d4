// Where a name may stand about its door: the pin on the door, the places above and below it, and what
// each place costs in walls and doors covered; with what the names placed so far take of the page.
//
// Pure layout on the logical screen, by the map screen's cell geometry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "classic_ui/bitmap_font.h"
#include "classic_ui/native_rect.h"
#include "classic_ui/screens/automap_labels.h"
#include "classic_ui/screens/automap_labels/name_order.h"
#include "classic_ui/screens/automap_labels/town_cells.h"
#include "classic_ui/screens/map_screens.h"
#include "world/automap/automap_records.h"

namespace vuldo::VuldoAutomapLabelsV01 {

using LabelPlacement = VuldoAutomapLabelPlacementV01;
using Rects = std::vector<VuldoNativeRectV01>;
using Maps = VuldoClassicMapScreensV01;

// The rectangle with a pixel more on every side.
inline VuldoNativeRectV01 Ringed(const VuldoNativeRectV01& r) {
  return {r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2};
}

inline bool Clashes(const Rects& rects, const VuldoNativeRectV01& r) {
  return std::any_of(rects.begin(), rects.end(),
                     [&r](const VuldoNativeRectV01& other) { return Intersect(r, other).Width > 0; });
}

// What the names placed so far take of the page: their patches and stems, and the rings about their pins.
struct TakenPage {
  Rects Names;
  Rects Pins;

  void Take(const LabelPlacement& at) {
    Names.push_back(at.Patch);
    Names.push_back(at.Stem);
  }
};

// A name and its stem keep a pixel of page from the names, stems and pins in `names` and `pins`.
inline bool KeepsApart(const LabelPlacement& at, const Rects& names, const Rects& pins) {
  const VuldoNativeRectV01 apart = Ringed(at.Patch);
  return !Clashes(names, apart) && !Clashes(pins, apart) && !Clashes(names, at.Stem) &&
         !Clashes(pins, at.Stem);
}

// Whether the map shows the name in its place over the whole town: its patch stands whole on the map. Cut by
// any of the map's edges, a name left a strip of letters that read as nothing, such as "ty gates" by the left
// edge; such a name slides onto the page instead.
inline bool InView(const LabelPlacement& name) {
  return Intersect(name.Patch, VuldoClassicMapLayoutV01::AutomapMapRectangle) == name.Patch;
}

// The places that a name may take about its door on one projection.
class LabelPlaces {
 public:
  // What a place that lies on another door costs, in built cells covered.
  static constexpr std::int32_t DoorCost = 1000;
  // How many lines of letters a name that hides nothing may stand farther off its door than on its short
  // stem. Where the street by a door is narrower than a name, as at three pixels a cell, a stem a line
  // longer left it on the house fronts while a wider street lay a few cells on.
  static constexpr std::int32_t FarStemLines = 3;

  LabelPlaces(const VuldoAutomapProjectionV02& p, const VuldoClassicBitmapFontV01& font,
              const BuiltCells& built, const WaysOut& ways, const DrawnCells& drawn);

  // A name not yet placed: its text fitted to the map's width and the pin on its door (the door's cell,
  // at least three pixels square).
  LabelPlacement Unplaced(const VuldoAutomapBuildingLabelV02& label) const;

  // The name not yet placed on two lines, broken at the word that leaves the wider line the narrowest: for
  // a long name that finds no place on one where the town's cells are a pixel, and one line of an inn's
  // name takes a whole row of the town. None for a name of one word.
  std::optional<LabelPlacement> OnTwoLines(const LabelPlacement& name) const;

  // The width of the name's letters on one line, also where it takes two.
  std::int32_t OneLineWidth(const LabelPlacement& name) const {
    return name.Second.empty() ? font_.Measure(name.Text) : font_.Measure(name.Text + " " + name.Second);
  }

  // The width of the name's letters, of its wider line where it takes two.
  std::int32_t Width(const LabelPlacement& name) const {
    return std::max(font_.Measure(name.Text), font_.Measure(name.Second));
  }

  VuldoClassicPointV01 Door(const VuldoAutomapBuildingLabelV02& label) const {
    return Maps::AutomapCellPixelCenter(p_, label.X, label.Y);
  }

  // A name with its letters from x, above its door's pin or below it, `stem` pixels of page off it. A name
  // on two lines has each line centred on the other.
  LabelPlacement Spot(const LabelPlacement& name, std::int32_t x, bool above,
                      std::int32_t stem = StemLength) const;

  bool Marked(const VuldoAutomapBuildingLabelV02& label) const {
    return VuldoAutomapLabelsV01::Marked(p_, label);
  }

  // The longest stem of a place that hides nothing: a cell longer, and at least a line of letters longer,
  // or from three pixels a cell `FarStemLines` lines. Below that every street is narrower than a name, and
  // names that stood farther off took the room of a crowd of stores.
  std::int32_t ClearStemLength() const {
    const std::int32_t scale = Maps::AutomapCellScale(p_);
    return StemLength + std::max(scale, (scale >= 3 ? FarStemLines : 1) * font_.LineHeight());
  }

  // The stems that `Clear` tries after `StemLength`, this far apart: a quarter of a cell, at least a pixel.
  // A pixel at a time, the largest cells took a frame's time to place a town's names.
  std::int32_t ClearStemStep() const { return std::max(1, Maps::AutomapCellScale(p_) / 4); }

  // The pixels that a name's middle may stand off its door's.
  std::int32_t Reach() const { return ReachCells * Maps::AutomapCellScale(p_); }

  // How far the name's middle stands off its door's, across the page.
  std::int32_t Off(const LabelPlacement& at) const {
    return std::abs(at.Patch.X + 1 + Width(at) / 2 - Door(*at.Label).X);
  }

  // Whether the name's patch lies inside the town's wall.
  bool InsideTheWall(const LabelPlacement& at) const { return Intersect(at.Patch, inside_) == at.Patch; }

  // Whether the name's patch lies across the page that the map shows with the town in its middle: where a
  // name wider than the town reaches over its wall, it stays on the bare page beside the town.
  bool BesideTheTown(const LabelPlacement& at) const;

  // The page that the drawing clears for the name: beside its letters, but not into the town's wall.
  VuldoNativeRectV01 Cleared(const LabelPlacement& at) const {
    return Intersect(Clearing(at, font_), inside_);
  }

  // The cells that the name's cleared page touches, from the corner (X0, Y0) to (X1, Y1), both included.
  struct CellSpan {
    std::int32_t X0, Y0, X1, Y1;

    bool Holds(const VuldoClassicPointV01& cell) const {
      return cell.X >= X0 && cell.X <= X1 && cell.Y >= Y0 && cell.Y <= Y1;
    }
  };
  CellSpan UnderTheName(const LabelPlacement& at) const;
  // The cells that a rectangle of the page touches.
  CellSpan Span(const VuldoNativeRectV01& page) const;

  // The built cells that the name's cleared page would cover: each is an outline, a house or a door that the
  // name would wipe from the map.
  std::int32_t OverBuildings(const LabelPlacement& at) const;

  // What a place costs: the built cells that it covers, and far more each other door that it would lie on,
  // whose name would then go from the map, and each door, its own too, whose way out it would cover, which
  // would then read as shut in. A door whose name gives way to this one costs half as much: the name still
  // stands off it where it can, so that a store by an inn keeps its name, but lies on it before it lies on
  // an inn's or a temple's.
  std::int32_t Cost(const LabelPlacement& at) const;

  // The doors whose way out the name's cleared page would cover.
  std::int32_t DoorsShutIn(const LabelPlacement& at) const;

  // A name's places: centred on its door, then shifted to either side by its whole reach, then by each cell
  // between, then farther along in four steps, as far as the door still lies under the name; each above the
  // door's pin and then below it.
  std::vector<LabelPlacement> All(const LabelPlacement& name, std::int32_t stem = StemLength) const;

  // The places of `All` inside the town's wall, those that cover the fewest built cells first, and of
  // those in the order of `All`. A place beyond the name's reach is one of them only where it covers fewer
  // built cells than every place within reach, or where none within reach lies inside the wall; `far`
  // takes every one.
  std::vector<LabelPlacement> Best(const LabelPlacement& name, bool far,
                                   std::int32_t stem = StemLength) const;

  // A gate's places on the rows of its gap in the east or west wall, with no stem: on the street that runs
  // in through the gap, beside the pin toward the town's middle, and then on the page outside the wall,
  // beside the town, its cleared page a pixel off the wall's line. Each has the letters across the pin's
  // middle row, nearest centred on it first. Only those whose cleared page covers nothing built, lies on no
  // other door and shuts in no door's lane are given: above or below its pin, a gate's name lay on the
  // houses beside the gap, and its cleared page wiped their walls. None for a gate in the top or bottom
  // wall.
  std::vector<LabelPlacement> InTheGap(const LabelPlacement& name) const;

  // Whether the page that the map clears for the name, and a pixel of page about it, lie on no wall's line
  // and no other built cell, and its stem runs up no door's lane: the name then hides nothing of the town
  // and leaves no end of a wall by it.
  bool HidesNothing(const LabelPlacement& at) const;

  // The places of `All` on a stem of `stem` pixels that hide nothing and lie on no other door and no door's
  // lane, inside the town's wall or beside the town as for `Best`, and in its order.
  std::vector<LabelPlacement> Clear(const LabelPlacement& name, std::int32_t stem) const;

  // Whether any of the name's places on its short stem, inside the town's wall, would hide something of the
  // town: only then may it stand farther off. Where nothing is built about a door, a longer stem gains no
  // wall, and names about a crowd of doors took each other's places from one zoom to the next.
  bool WallsBy(const LabelPlacement& name) const;

  // The places of `All` beside the town, and those with the letters beginning over the door, the cheapest
  // first: for a name that has none inside the wall, as a gate's at a town's smallest cells, which then
  // stands on the bare page by the gap in the wall. By the wall on the page's left the patch's shadow, to the
  // right of the letters, leaves the name a place there only where its first column stands over the door.
  std::vector<LabelPlacement> Beyond(const LabelPlacement& name) const;

 private:
  const VuldoAutomapProjectionV02& p_;
  const VuldoClassicBitmapFontV01& font_;
  const BuiltCells& built_;
  const WaysOut& ways_;
  const DrawnCells& drawn_;
  VuldoNativeRectV01 inside_;
  // The rings about the doors' pins, one a label.
  Rects doors_;
};

}  // namespace vuldo::VuldoAutomapLabelsV01
