// The names of a town's buildings on the automap: where each name stands about its door on one projection,
// with its patch of bare page, its door's pin and the stem that joins the two.
//
// Pure layout on the logical screen, by the map screen's cell geometry; the map screen clears the page and
// writes what is placed here, and keeps the town's names placed while its map pans.
//
// The steps are in automap_labels/, one subject a file:
// - town_cells.h: the built cells, and the lanes by which doors reach their streets;
// - name_order.h: which names go first where names crowd;
// - name_places.h: a name's pin and its places about its door, and what each costs;
// - gate_names.h: a gate's name on the rows of its gap;
// - whole_page.h: all the names placed over the whole town at a zoom.
// automap_labels.cpp shows them on the page and slides onto it those that its edge would cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classic_ui/native_rect.h"
#include "world/automap/automap_records.h"

namespace vuldo {

class VuldoClassicBitmapFontV01;

// A building's name as the automap writes it: its text drawn from `At`, the patch of bare page under it
// and its shadow, the pin on its door (the door's cell, at least three pixels square, on a ring of bare
// page) and the stem that joins the two, so that the name reads as the door's and not as a neighbour's.
// A long name that found no place on one line takes two, broken at a word: `Text` is then its first line
// and `Second` its second, drawn from `SecondAt` a line lower, each centred on the other.
struct VuldoAutomapLabelPlacementV01 {
  const VuldoAutomapBuildingLabelV02* Label = nullptr;
  std::string Text;
  VuldoClassicPointV01 At;
  std::string Second;
  VuldoClassicPointV01 SecondAt;
  VuldoNativeRectV01 Patch;
  VuldoNativeRectV01 Pin;
  VuldoNativeRectV01 Stem;
  // Slid onto the page from its place over the whole town, which an edge of the page would cut.
  bool Slid = false;
  // A gate's name on the rows of its gap, beside its pin, with no stem: on the street that runs in through
  // the gap, or on the page outside the wall.
  bool InTheGap = false;

  bool operator==(const VuldoAutomapLabelPlacementV01&) const = default;
};

namespace VuldoAutomapLabelsV01 {

// The pixels of page between a name's patch and its door's pin; a name that finds no place so, nor any that
// moving others would free, may stand a pixel nearer.
inline constexpr std::int32_t StemLength = 2;
// The cells that a name's middle may stand off its door's, across the page.
inline constexpr std::int32_t ReachCells = 3;

// The names of the town's buildings that the map shows. Each is first placed on the whole page by the town
// alone, those placed at a smaller zoom first, the equipment stores after the gates, inns, temples and guild
// (at a pixel a cell, the first of each kind before the second of each), the palace after the stores, those
// nearest a marked place first and each group down the page and then from left to right: above its door's pin
// or below it, centred on the door, shifted across it or against the wall, with its patch inside the town's
// wall (the level's outer ring of cells); a name wider than the town inside its wall reaches over the wall,
// no farther than the page beside a town in its middle. Of the places that keep a pixel of page from every
// name, pin and stem placed before, it takes the one that lies on the fewest other doors and doors whose lane
// to the street it covers (the lane between walls that the way from the door toward the nearer gate takes), a
// door whose name gives way to it counting half, then whose cleared page covers the fewest built cells
// (walls, houses, doors, water), and of those the nearest: within `ReachCells` cells of the door, or farther
// along, the door still under the name, where that covers fewer or where nothing within reach lies inside the
// wall. Before all of those it takes a place that hides nothing of the town, whose cleared page and a pixel
// about it lie on no wall's line, house, door or water, and on no door or lane: on the shortest stem, from
// `StemLength` up to a cell or a line of letters longer, or three lines from three pixels a cell, that leaves
// one free. Where the town's cells are a pixel, a name that fits nowhere on one line tries the same places on
// two, broken at a word; one wider than the town on one line may still reach over the wall on two. A name
// that fits nowhere tries its places again where up to three names placed before stand in the way and can
// move to others of their own, and then a pixel nearer its door, anywhere along its row; only then is it left
// out. A building with two doors near each other is named once. A marked place, a town's gate, a door with a
// note on it or a building that the player has been inside, is named before all others, the gates first;
// where no place inside the wall fits it, its name may reach over the wall onto the page beside the town. A
// gate in the east or west wall is named on the rows of its gap where that wipes no wall: on the street
// through the gap, or on the page outside the wall, with no stem. Neither where the player stands nor the pan
// moves any of these places: the names are placed once over the whole town at the zoom, and the map shows
// those of them that stand whole on it. So a name stands by its door at every pan, and a name shown at one
// opening stands in its place at the next. The map draws the player's dart whole over the names. A name that
// an edge of the page would cut slides onto the page along that edge, its door still under its letters, or to
// the other side of its door on a short stem where the top or bottom edge cuts it, on no other name shown,
// the dart drawn over it too; only where no room is left does the map leave it out.
std::vector<VuldoAutomapLabelPlacementV01> Place(const VuldoAutomapProjectionV02& projection,
                                                 const VuldoClassicBitmapFontV01& font);

// The page cleared for a name: its patch, reaching on along its rows a space's width beyond it.
VuldoNativeRectV01 Clearing(const VuldoAutomapLabelPlacementV01& label,
                            const VuldoClassicBitmapFontV01& font);

// The page that the map clears for a name before it is written: its clearing, inside the town's wall for a
// name inside it; for a gate's name outside the wall beside its gap, its patch alone, off the wall's line.
VuldoNativeRectV01 ClearedPage(const VuldoAutomapProjectionV02& projection,
                               const VuldoAutomapLabelPlacementV01& label,
                               const VuldoClassicBitmapFontV01& font);

// The page inside the town's wall, the level's outer ring of cells, where the names and their cleared page
// stay: also inside the lanes along its first and last rows where the map draws those rows over them.
VuldoNativeRectV01 TownInside(const VuldoAutomapProjectionV02& projection);

}  // namespace VuldoAutomapLabelsV01

// A town's names as `VuldoAutomapLabelsV01::Place` places them, kept for the map that is open: one town at
// one zoom. A pan moves the whole town on the page by whole pixels and moves no name about its door, so the
// names placed once over the whole town move with it, and a pan frame only chooses those that lie on the
// map and slides those that its edge would cut. Another zoom, town, building, note or seen cell places them
// anew.
class VuldoAutomapTownNamesV01 {
 public:
  std::vector<VuldoAutomapLabelPlacementV01> Place(const VuldoAutomapProjectionV02& projection,
                                                   const VuldoClassicBitmapFontV01& font);

 private:
  // What the placement reads of a projection, but for its pan.
  struct Town {
    const VuldoClassicBitmapFontV01* Font = nullptr;
    std::int32_t Scale = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<VuldoAutomapBuildingLabelV02> Labels;
    // The cells of the notes, and the built cells (walls, houses, doors, water).
    std::vector<VuldoClassicPointV01> Notes;
    std::vector<VuldoClassicPointV01> Built;

    bool operator==(const Town&) const = default;
  };
  // A name on the whole page, by its label's place in the town's list.
  struct Kept {
    std::size_t Label = 0;
    VuldoAutomapLabelPlacementV01 Name;
  };

  std::optional<Town> town_;
  // The names as they stood with the town's first cell's middle at `origin_`.
  std::vector<Kept> names_;
  VuldoClassicPointV01 origin_;
};

}  // namespace vuldo
