/*
 * Builds the candidate places for a building's name about its door, drops those that stand off the
 * allowed page, and ranks the rest by what they would cover. `Unplaced` makes the starting
 * placement and `OnTwoLines` may break it in two; `All` then spreads it into places through
 * `Spot`. `Best`, `Clear` and `Beyond` filter that list and order it by `Cost`. The sorts are
 * stable, so the sequence in which `All` emits its places decides between equal costs. The object
 * holds references to the projection, font and cell tables, which must outlive it.
 */
#include "classic_ui/screens/automap_labels/name_places.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/numbers/division.h"
#include "classic_ui/screens/automap_labels/name_order.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "classic_ui/screens/map_screens.h"

namespace vuldo::VuldoAutomapLabelsV01 {

namespace layout = VuldoClassicMapLayoutV01;

LabelPlaces::LabelPlaces(const VuldoAutomapProjectionV02& p, const VuldoClassicBitmapFontV01& font,
                         const BuiltCells& built, const WaysOut& ways, const DrawnCells& drawn)
    : p_(p), font_(font), built_(built), ways_(ways), drawn_(drawn), inside_(TownInside(p)) {
  // One ring for each label, in the labels' own order: `Cost` reads `doors_[i]` and
  // `BuildingLabels[i]` as a pair, so a label skipped here would set every later ring against the
  // wrong building.
  for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels)
    doors_.push_back(Ringed(Unplaced(label).Pin));
}

// Only the label, text and pin are set; the letters' position, patch and stem wait for `Spot`. The
// placement points at the label it is given, so that label must outlive it.
LabelPlacement LabelPlaces::Unplaced(const VuldoAutomapBuildingLabelV02& label) const {
  const VuldoNativeRectV01 cell = Maps::AutomapCellRectangle(p_, label.X, label.Y);
  const VuldoClassicPointV01 middle = Door(label);
  LabelPlacement name{.Label = &label,
                      .Text = ClipTextToWidth(font_, label.Text, layout::AutomapMapRectangle.Width - 2)};
  // A cell one or two pixels wide gives way to a three-pixel square about its middle: a middle at
  // (50, 20) gives a pin covering 49 to 51 across and 19 to 21 down.
  name.Pin = cell.Width >= 3 ? cell : VuldoNativeRectV01{middle.X - 1, middle.Y - 1, 3, 3};
  return name;
}

// Tries a break at each space of the label's full text, not of the name's text, which may already
// be clipped. Breaks into widths 40 and 70 or 60 and 50 compare as 70 and 60, so the second wins;
// at equal widths the earlier break stays.
std::optional<LabelPlacement> LabelPlaces::OnTwoLines(const LabelPlacement& name) const {
  const std::string& text = name.Label->Text;
  std::optional<LabelPlacement> two;
  for (std::size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
    LabelPlacement at = name;
    at.Text = ClipTextToWidth(font_, text.substr(0, space), layout::AutomapMapRectangle.Width - 2);
    at.Second = ClipTextToWidth(font_, text.substr(space + 1), layout::AutomapMapRectangle.Width - 2);
    if (at.Text.empty() || at.Second.empty()) continue;
    if (!two || Width(at) < Width(*two)) two = std::move(at);
  }
  return two;
}

LabelPlacement LabelPlaces::Spot(const LabelPlacement& name, std::int32_t x, bool above,
                                 std::int32_t stem) const {
  const VuldoClassicPointV01 middle = Door(*name.Label);
  const VuldoNativeRectV01& pin = name.Pin;
  const std::int32_t width = Width(name);
  const std::int32_t height = name.Second.empty() ? font_.Height() : font_.Height() + font_.LineHeight();
  // The extra pixel is the patch's border, so that the stem exactly fills the space between patch
  // and pin. With the pin's top at 50, a stem of 4 and letters 7 high, y is 38, the patch runs
  // from 37 up to 46, and the stem from 46 up to 50.
  const std::int32_t y = above ? pin.Y - stem - height - 1 : pin.Bottom() + stem + 1;
  LabelPlacement at = name;
  at.At = {x + (width - font_.Measure(name.Text)) / 2, y};
  at.SecondAt = {x + (width - font_.Measure(name.Second)) / 2, y + font_.LineHeight()};
  // The patch runs a pixel round the letters, and takes in their shadow to the right and below.
  at.Patch = {x - 1, y - 1, width + 2, height + 2};
  // The stem leaves the door's middle.
  const std::int32_t stem_x = std::clamp(middle.X, pin.X, std::max(pin.X, pin.Right() - 1));
  at.Stem = {stem_x, above ? at.Patch.Bottom() : pin.Bottom(), 1, stem};
  return at;
}

// Tests only across the page, not up and down. The span is centred on the town and as wide as the
// wider of town and map: a town from 40 to 100 on a map 200 wide gives x = (140 - 200) / 2 = -30,
// so patches may lie from -30 to 170.
bool LabelPlaces::BesideTheTown(const LabelPlacement& at) const {
  const VuldoNativeRectV01 left = Maps::AutomapCellRectangle(p_, p_.MapWidth - 1, 0);
  const VuldoNativeRectV01 right = Maps::AutomapCellRectangle(p_, 0, 0);
  const std::int32_t width = std::max(right.Right() - left.X, layout::AutomapMapRectangle.Width);
  const std::int32_t x = FloorDivide(left.X + right.Right() - width, 2);
  return at.Patch.X >= x && at.Patch.Right() <= x + width;
}

LabelPlaces::CellSpan LabelPlaces::UnderTheName(const LabelPlacement& at) const { return Span(Cleared(at)); }

// The offsets are often negative, so they must round down rather than toward zero. With four-pixel
// cells, an origin at 100 and a rectangle from 90 up to 98, the right edge gives -3 / 4, hence -1
// and cell 1, and the left gives -10 / 4, hence -3 and cell 3.
LabelPlaces::CellSpan LabelPlaces::Span(const VuldoNativeRectV01& cleared) const {
  const std::int32_t a = Maps::AutomapCellScale(p_);
  const VuldoNativeRectV01 origin = Maps::AutomapCellRectangle(p_, 0, 0);
  // Cell x grows to the left, so the rectangle's right edge lies in its smallest cell x.
  return {-FloorDivide(cleared.Right() - 1 - origin.X, a), FloorDivide(cleared.Y - origin.Y, a),
          -FloorDivide(cleared.X - origin.X, a), FloorDivide(cleared.Bottom() - 1 - origin.Y, a)};
}

std::int32_t LabelPlaces::OverBuildings(const LabelPlacement& at) const {
  const CellSpan under = UnderTheName(at);
  return built_.Count(under.X0, under.Y0, under.X1, under.Y1);
}

std::int32_t LabelPlaces::Cost(const LabelPlacement& at) const {
  std::int32_t doors = 0;
  std::int32_t giving_way = 0;
  for (std::size_t i = 0; i < doors_.size(); ++i) {
    const VuldoAutomapBuildingLabelV02& label = p_.BuildingLabels[i];
    // Another door of the same building is no obstacle, since one name serves both.
    if (&label == at.Label || SameBuilding(label, *at.Label)) continue;
    if (Intersect(doors_[i], at.Patch).Width == 0 && Intersect(doors_[i], at.Stem).Width == 0) continue;
    // Only a door that yields strictly more than this name is cheap; equals cost in full. Covering
    // 12 built cells, one equal door and one yielding door comes to 12 + 1000 + 500 = 1512.
    ++(Yielding(label) > Yielding(*at.Label) ? giving_way : doors);
  }
  return OverBuildings(at) + (doors + DoorsShutIn(at)) * DoorCost + giving_way * (DoorCost / 2);
}

// A lane counts once, whether the name covers one of its cells or all of them.
std::int32_t LabelPlaces::DoorsShutIn(const LabelPlacement& at) const {
  const CellSpan under = UnderTheName(at);
  const auto& lanes = ways_.Lanes();
  return static_cast<std::int32_t>(std::count_if(lanes.begin(), lanes.end(), [&under](const auto& way) {
    return std::any_of(way.begin(), way.end(), [&under](const auto& cell) { return under.Holds(cell); });
  }));
}

std::vector<LabelPlacement> LabelPlaces::All(const LabelPlacement& name, std::int32_t stem) const {
  const std::int32_t middle = Door(*name.Label).X;
  const std::int32_t width = Width(name);
  const std::int32_t centred = middle - width / 2;
  // The shifts that keep the door under the name's letters.
  const std::int32_t right = std::max(0, width / 2 - 1);
  // For a width of 21 the letters run from 10 left of the door to 10 right of it. The limits are
  // then 9 to the right, which starts them a pixel left of the door, and 10 to the left, which
  // ends them on it.
  const std::int32_t left = std::max(0, width - width / 2 - 1);
  const std::int32_t step = Maps::AutomapCellScale(p_);
  std::vector<std::int32_t> shifts{0};
  if (right > 0) shifts.push_back(std::min(right, Reach()));
  if (left > 0) shifts.push_back(-std::min(left, Reach()));
  // The bounds are strict because the end shifts are already in the list. With a reach of 12, a
  // step of 4 and limits of 10 and 20, the shifts are 0, 10, -12, 4, -4, 8, -8.
  for (std::int32_t s = step; s < Reach(); s += step) {
    if (s < right) shifts.push_back(s);
    if (s < left) shifts.push_back(-s);
  }
  // Against the wall on either side, where the door stays under the name: at a town's smallest cells a
  // name is nearly as wide as the town, and the steps along passed over the few places inside the wall.
  const auto against_the_wall = [&] {
    // The patch reaches a pixel past the letters on either side, so these are the outermost x at
    // which it still lies within `inside_`.
    for (const std::int32_t x : {inside_.X + 1, inside_.Right() - width - 1})
      if (const std::int32_t s = x - centred;
          s >= -left && s <= right && std::find(shifts.begin(), shifts.end(), s) == shifts.end())
        shifts.push_back(s);
  };
  // Where the wall cuts the name centred on its door, the place against it is the nearest inside: after
  // the steps farther along, it left the name standing off its door farther than the wall made it.
  const bool by_the_wall = centred - 1 < inside_.X || centred + width + 1 > inside_.Right();
  if (by_the_wall) against_the_wall();
  // With a reach of 12 and a limit of 40 the four parts give 19, 26, 33 and 40. A limit within
  // reach gives nothing beyond it, and the test drops them all.
  for (std::int32_t part = 1; part <= 4; ++part) {
    if (const std::int32_t s = Reach() + (right - Reach()) * part / 4; s > Reach()) shifts.push_back(s);
    if (const std::int32_t s = Reach() + (left - Reach()) * part / 4; s > Reach()) shifts.push_back(-s);
  }
  if (!by_the_wall) against_the_wall();
  std::vector<LabelPlacement> found;
  // Above comes before below for each shift, so it wins where both cost the same.
  for (const std::int32_t shift : shifts)
    for (const bool above : {true, false}) found.push_back(Spot(name, centred + shift, above, stem));
  return found;
}

std::vector<LabelPlacement> LabelPlaces::Best(const LabelPlacement& name, bool far, std::int32_t stem) const {
  const std::vector<LabelPlacement> places = All(name, stem);
  std::vector<std::pair<std::int32_t, std::size_t>> order;
  std::optional<std::int32_t> nearest;
  // A name wider than the town inside its wall, as at a town's smallest cells, reaches over the wall; so
  // does such a name on two lines, though they are narrower than the town.
  const bool wider_than_the_town = inside_.Width < OneLineWidth(name) + 2;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (wider_than_the_town ? !BesideTheTown(places[i]) : !InsideTheWall(places[i])) continue;
    const std::int32_t cost = Cost(places[i]);
    if (Off(places[i]) <= Reach()) nearest = std::min(nearest.value_or(cost), cost);
    order.emplace_back(cost, i);
  }
  // If the cheapest place within reach costs 3, a farther one costing 3 goes and one costing 2
  // stays. With no place within reach, `nearest` is empty and the far ones all remain.
  if (!far && nearest)
    std::erase_if(order,
                  [&](const auto& at) { return Off(places[at.second]) > Reach() && at.first >= *nearest; });
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LabelPlacement> best;
  for (const auto& [cost, i] : order) best.push_back(places[i]);
  return best;
}

bool LabelPlaces::HidesNothing(const LabelPlacement& at) const {
  if (drawn_.Under(p_, Ringed(ClearedPage(p_, at, font_)))) return false;
  // Only the stem is held against the lanes here; lanes under the letters are counted by
  // `DoorsShutIn`, which `Clear` takes in through `Cost`.
  const CellSpan stem = Span(at.Stem);
  const auto& lanes = ways_.Lanes();
  return std::none_of(lanes.begin(), lanes.end(), [&stem](const auto& way) {
    return std::any_of(way.begin(), way.end(), [&stem](const auto& cell) { return stem.Holds(cell); });
  });
}

std::vector<LabelPlacement> LabelPlaces::Clear(const LabelPlacement& name, std::int32_t stem) const {
  // As `Best` orders them, but weighing only the places that hide nothing: the others cost a frame's time.
  const bool wider_than_the_town = inside_.Width < OneLineWidth(name) + 2;
  std::vector<std::pair<std::int32_t, LabelPlacement>> clear;
  std::optional<std::int32_t> nearest;
  for (LabelPlacement& at : All(name, stem)) {
    if ((wider_than_the_town ? !BesideTheTown(at) : !InsideTheWall(at)) || !HidesNothing(at)) continue;
    const std::int32_t cost = Cost(at);
    // The two are equal only when the door and lane terms are all zero, so this drops any place
    // that touches another door or shuts in a lane.
    if (cost != OverBuildings(at)) continue;
    if (Off(at) <= Reach()) nearest = std::min(nearest.value_or(cost), cost);
    clear.emplace_back(cost, std::move(at));
  }
  if (nearest)
    std::erase_if(clear, [&](const auto& at) { return Off(at.second) > Reach() && at.first >= *nearest; });
  std::stable_sort(clear.begin(), clear.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LabelPlacement> places;
  for (auto& [cost, at] : clear) places.push_back(std::move(at));
  return places;
}

bool LabelPlaces::WallsBy(const LabelPlacement& name) const {
  const bool wider_than_the_town = inside_.Width < OneLineWidth(name) + 2;
  const std::vector<LabelPlacement> places = All(name);
  return std::any_of(places.begin(), places.end(), [&](const LabelPlacement& at) {
    return (wider_than_the_town ? BesideTheTown(at) : InsideTheWall(at)) && !HidesNothing(at);
  });
}

std::vector<LabelPlacement> LabelPlaces::Beyond(const LabelPlacement& name) const {
  std::vector<LabelPlacement> places = All(name);
  // `All` shifts right no farther than letters starting a pixel left of the door; these two start
  // right on it.
  for (const bool above : {true, false}) places.push_back(Spot(name, Door(*name.Label).X, above));
  // Dropping places first spares the sort their cost, which it works out anew at each comparison.
  // Doors and walls covered only rank a place here and never rule it out.
  std::erase_if(places, [this](const LabelPlacement& at) { return !BesideTheTown(at); });
  std::stable_sort(places.begin(), places.end(),
                   [this](const auto& a, const auto& b) { return Cost(a) < Cost(b); });
  return places;
}

}  // namespace vuldo::VuldoAutomapLabelsV01
