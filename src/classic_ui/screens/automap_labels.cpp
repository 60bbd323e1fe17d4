#include "classic_ui/screens/automap_labels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/numbers/division.h"
#include "classic_ui/bitmap_font.h"
#include "classic_ui/screens/automap_dart.h"
#include "classic_ui/screens/dialog_boxes.h"
#include "classic_ui/screens/map_screens.h"
#include "maps/settlements/interior_records.h"

namespace vuldo::VuldoAutomapLabelsV01 {
namespace {

namespace layout = VuldoClassicMapLayoutV01;
using Maps = VuldoClassicMapScreensV01;
using LabelPlacement = VuldoAutomapLabelPlacementV01;
using Rects = std::vector<VuldoNativeRectV01>;

// The rectangle with a pixel more on every side.
VuldoNativeRectV01 Ringed(const VuldoNativeRectV01& r) {
  return {r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2};
}

// The page that the dart of a player on a gate's cell covers, whichever way they face, as on arrival by the
// gate: a gate's name on the rows of its gap keeps off it, and reads whole with the player there.
VuldoNativeRectV01 GateDart(const VuldoAutomapProjectionV02& p, const VuldoAutomapBuildingLabelV02& gate) {
  const VuldoNativeRectV01 cell = Maps::AutomapCellRectangle(p, gate.X, gate.Y);
  VuldoNativeRectV01 dart = cell;
  for (std::int32_t heading = 0; heading < 512; heading += 32) {
    const VuldoNativeRectV01 box = VuldoAutomapDartV01::Box(VuldoAutomapDartV01::Outline(cell, heading));
    const std::int32_t x = std::min(dart.X, box.X);
    const std::int32_t y = std::min(dart.Y, box.Y);
    dart = {x, y, std::max(dart.Right(), box.Right()) - x, std::max(dart.Bottom(), box.Bottom()) - y};
  }
  return dart;
}

bool Clashes(const Rects& rects, const VuldoNativeRectV01& r) {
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
bool KeepsApart(const LabelPlacement& at, const Rects& names, const Rects& pins) {
  const VuldoNativeRectV01 apart = Ringed(at.Patch);
  return !Clashes(names, apart) && !Clashes(pins, apart) && !Clashes(names, at.Stem) &&
         !Clashes(pins, at.Stem);
}

// The names go down the page and then from left to right on it (cell x grows to the left): an order of the
// town's own, so that where the player stands and which part of the town the map shows change none of them.
std::vector<const VuldoAutomapBuildingLabelV02*> LabelsDownThePage(const VuldoAutomapProjectionV02& p) {
  std::vector<const VuldoAutomapBuildingLabelV02*> order;
  for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels) order.push_back(&label);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto* a, const auto* b) { return a->Y != b->Y ? a->Y < b->Y : a->X > b->X; });
  return order;
}

// Whether two doors are one building's, as a palace's gate and door: one name near each other.
bool SameBuilding(const VuldoAutomapBuildingLabelV02& a, const VuldoAutomapBuildingLabelV02& b) {
  return a.Text == b.Text && std::abs(a.X - b.X) <= 4 && std::abs(a.Y - b.Y) <= 4;
}

// A building with two doors near each other is named once.
bool AlreadyNamed(const std::vector<LabelPlacement>& named, const VuldoAutomapBuildingLabelV02& label) {
  return std::any_of(named.begin(), named.end(),
                     [&label](const LabelPlacement& other) { return SameBuilding(*other.Label, label); });
}

// Whether the label is a town's gate, the way out that a newcomer looks for; the player has been inside the
// building; or a note stands on its door, as the mark that a citizen's directions leave: such a place's name
// goes before the others, and where no place inside the town's wall fits it, reaches over the wall.
bool Marked(const VuldoAutomapProjectionV02& p, const VuldoAutomapBuildingLabelV02& label) {
  return label.Gate || label.Entered ||
         std::any_of(p.Annotations.begin(), p.Annotations.end(), [&label](const auto& note) {
           return (note.VuldoX >> 7) == label.X && (note.VuldoY >> 7) == label.Y;
         });
}

// How far a building's name gives way where names crowd: not at all for the inns, temples and guild that a
// newcomer asks for, one step for the equipment stores, of which a town has many under long names, and two
// for the palace, whose four doors a player finds without its name. Where the map is small, a player who
// asks for the inn finds it named, not two weapon shops beside it.
std::int32_t Yielding(const VuldoAutomapBuildingLabelV02& label) {
  if (label.BuildingFamily == "EQUIP") return 1;
  return VuldoSettlementInteriorInstanceCompilerV01::IsPalaceFamily(label.BuildingFamily) ? 2 : 0;
}

bool GivesWay(const VuldoAutomapBuildingLabelV02& label) { return Yielding(label) > 0; }

// The names nearest the marked places go before the others, the gates' and those of the places that the
// player has been inside or noted: where names crowd about a gate, the inn by the way in keeps its name and
// one across the town gives way. Of two at one distance, the one down the page goes first. The stores keep
// their order down the page, so that their pins do not ring a marked store's door. Without a marked place
// the order stays down the page.
void NearestTheMarkedFirst(const VuldoAutomapProjectionV02& p,
                           std::vector<const VuldoAutomapBuildingLabelV02*>& order) {
  std::vector<const VuldoAutomapBuildingLabelV02*> marked;
  for (const VuldoAutomapBuildingLabelV02* label : order)
    if (Marked(p, *label)) marked.push_back(label);
  if (marked.empty()) return;
  const auto distance = [&marked](const VuldoAutomapBuildingLabelV02* label) {
    std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
    if (GivesWay(*label)) return nearest;
    for (const VuldoAutomapBuildingLabelV02* place : marked)
      nearest = std::min(nearest, std::abs(label->X - place->X) + std::abs(label->Y - place->Y));
    return nearest;
  };
  std::vector<std::pair<std::int32_t, const VuldoAutomapBuildingLabelV02*>> by_distance;
  for (const VuldoAutomapBuildingLabelV02* label : order) by_distance.emplace_back(distance(label), label);
  std::stable_sort(by_distance.begin(), by_distance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = by_distance[i].second;
}

// At a pixel a cell the kinds of building take turns: the first of each kind, then the second of each, and
// so on, the inns, temples and guild before the stores in each turn and the palace after all. At that zoom
// a town has room for a few names, and the long names of its inns and temples filled its rows before any
// store had a turn, though where to buy and sell is what a player looks for first. Each kind keeps its own
// order.
void KindsTakeTurns(std::vector<const VuldoAutomapBuildingLabelV02*>& order) {
  std::map<std::string, std::int32_t> turns;
  std::vector<std::pair<std::array<std::int32_t, 3>, const VuldoAutomapBuildingLabelV02*>> by_turn;
  for (const VuldoAutomapBuildingLabelV02* label : order) {
    const std::int32_t yielding = Yielding(*label);
    const std::int32_t turn = turns[label->BuildingFamily]++;
    by_turn.push_back({{yielding == 2 ? 1 : 0, turn, yielding}, label});
  }
  std::stable_sort(by_turn.begin(), by_turn.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = by_turn[i].second;
}

// The town's built cells, those that the map draws (walls, houses, doors, water), counted over the level so
// that the cells that a rectangle of cells touches are counted at once.
class BuiltCells {
 public:
  explicit BuiltCells(const VuldoAutomapProjectionV02& p)
      : width_(std::max(0, p.MapWidth)),
        height_(std::max(0, p.MapHeight)),
        sums_(static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_ + 1)) {
    for (const VuldoAutomapProjectionCellV02& cell : p.VisibleCells)
      if (cell.Visual != VuldoAutomapCellVisualV02::Walkable && cell.X >= 0 && cell.Y >= 0 &&
          cell.X < width_ && cell.Y < height_)
        sums_[Index(cell.X + 1, cell.Y + 1)] = 1;
    for (std::int32_t y = 1; y <= height_; ++y)
      for (std::int32_t x = 1; x <= width_; ++x)
        sums_[Index(x, y)] += sums_[Index(x - 1, y)] + sums_[Index(x, y - 1)] - sums_[Index(x - 1, y - 1)];
  }

  // The built cells from (x0, y0) to (x1, y1), both included and clamped to the level.
  std::int32_t Count(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    if (x0 > x1 || y0 > y1) return 0;
    return sums_[Index(x1 + 1, y1 + 1)] - sums_[Index(x0, y1 + 1)] - sums_[Index(x1 + 1, y0)] +
           sums_[Index(x0, y0)];
  }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_ + 1) + static_cast<std::size_t>(x);
  }

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::int32_t> sums_;
};

// Each door's way out, as the way toward the town's nearer gate runs: the lanes between walls that it takes
// on its first `Steps` cells, from the door to the open street. A name that covers them shuts the door in on
// the map, its cleared page wiping the lane's walls and its letters standing where the way out was drawn.
// The street itself, open on either side of the way, is where names stand.
class WaysOut {
 public:
  static constexpr std::int32_t Steps = 12;

  WaysOut(const VuldoAutomapProjectionV02& p, const BuiltCells& built) {
    const std::int32_t width = std::max(0, p.MapWidth);
    const std::int32_t height = std::max(0, p.MapHeight);
    constexpr std::int32_t far = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> steps(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), far);
    const auto at = [&](std::int32_t x, std::int32_t y) -> std::int32_t& {
      return steps[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    };
    const auto inside = [&](std::int32_t x, std::int32_t y) {
      return x >= 0 && y >= 0 && x < width && y < height;
    };
    const auto open = [&](std::int32_t x, std::int32_t y) {
      return inside(x, y) && built.Count(x, y, x, y) == 0;
    };
    // The steps from every open cell to the nearer gate, over the open cells.
    std::vector<VuldoClassicPointV01> front;
    for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels)
      if (label.Gate && open(label.X, label.Y) && at(label.X, label.Y) == far) {
        at(label.X, label.Y) = 0;
        front.push_back({label.X, label.Y});
      }
    constexpr std::array<VuldoClassicPointV01, 4> sides{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
    for (std::size_t i = 0; i < front.size(); ++i)
      for (const VuldoClassicPointV01& side : sides) {
        const VuldoClassicPointV01 next{front[i].X + side.X, front[i].Y + side.Y};
        if (!open(next.X, next.Y) || at(next.X, next.Y) != far) continue;
        at(next.X, next.Y) = at(front[i].X, front[i].Y) + 1;
        front.push_back(next);
      }
    // Each door's way: from the door, step by step to the open cell beside it nearest the gate. A cell of
    // the way lies in a lane where built cells stand on both sides of it across the step.
    for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels) {
      if (label.Gate) continue;
      std::vector<VuldoClassicPointV01> lanes;
      VuldoClassicPointV01 cell{label.X, label.Y};
      std::int32_t nearest = far;
      for (std::int32_t step = 0; step < Steps; ++step) {
        std::optional<VuldoClassicPointV01> toward;
        for (const VuldoClassicPointV01& side : sides)
          if (open(cell.X + side.X, cell.Y + side.Y) && at(cell.X + side.X, cell.Y + side.Y) < nearest) {
            nearest = at(cell.X + side.X, cell.Y + side.Y);
            toward = side;
          }
        if (!toward) break;
        cell = {cell.X + toward->X, cell.Y + toward->Y};
        const bool walled =
            !open(cell.X + toward->Y, cell.Y + toward->X) && !open(cell.X - toward->Y, cell.Y - toward->X) &&
            inside(cell.X + toward->Y, cell.Y + toward->X) && inside(cell.X - toward->Y, cell.Y - toward->X);
        if (walled) lanes.push_back(cell);
      }
      if (!lanes.empty()) lanes_.push_back(std::move(lanes));
    }
  }

  // The lanes' cells of each door whose way out takes a lane.
  const std::vector<std::vector<VuldoClassicPointV01>>& Lanes() const { return lanes_; }

 private:
  std::vector<std::vector<VuldoClassicPointV01>> lanes_;
};

// The places that a name may take about its door on one projection.
class LabelPlaces {
 public:
  // What a place that lies on another door costs, in built cells covered.
  static constexpr std::int32_t DoorCost = 1000;

  LabelPlaces(const VuldoAutomapProjectionV02& p, const VuldoClassicBitmapFontV01& font,
              const BuiltCells& built, const WaysOut& ways)
      : p_(p), font_(font), built_(built), ways_(ways), inside_(TownInside(p)) {
    for (const VuldoAutomapBuildingLabelV02& label : p.BuildingLabels)
      doors_.push_back(Ringed(Unplaced(label).Pin));
  }

  // A name not yet placed: its text fitted to the map's width and the pin on its door (the door's cell,
  // at least three pixels square).
  LabelPlacement Unplaced(const VuldoAutomapBuildingLabelV02& label) const {
    const VuldoNativeRectV01 cell = Maps::AutomapCellRectangle(p_, label.X, label.Y);
    const VuldoClassicPointV01 middle = Door(label);
    LabelPlacement name{.Label = &label,
                        .Text = ClipTextToWidth(font_, label.Text, layout::AutomapMapRectangle.Width - 2)};
    name.Pin = cell.Width >= 3 ? cell : VuldoNativeRectV01{middle.X - 1, middle.Y - 1, 3, 3};
    return name;
  }

  // The name not yet placed on two lines, broken at the word that leaves the wider line the narrowest: for
  // a long name that finds no place on one where the town's cells are a pixel, and one line of an inn's
  // name takes a whole row of the town. None for a name of one word.
  std::optional<LabelPlacement> OnTwoLines(const LabelPlacement& name) const {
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
                      std::int32_t stem = StemLength) const {
    const VuldoClassicPointV01 middle = Door(*name.Label);
    const VuldoNativeRectV01& pin = name.Pin;
    const std::int32_t width = Width(name);
    const std::int32_t height = name.Second.empty() ? font_.Height() : font_.Height() + font_.LineHeight();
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

  bool Marked(const VuldoAutomapBuildingLabelV02& label) const {
    return VuldoAutomapLabelsV01::Marked(p_, label);
  }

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
  bool BesideTheTown(const LabelPlacement& at) const {
    const VuldoNativeRectV01 left = Maps::AutomapCellRectangle(p_, p_.MapWidth - 1, 0);
    const VuldoNativeRectV01 right = Maps::AutomapCellRectangle(p_, 0, 0);
    const std::int32_t width = std::max(right.Right() - left.X, layout::AutomapMapRectangle.Width);
    const std::int32_t x = FloorDivide(left.X + right.Right() - width, 2);
    return at.Patch.X >= x && at.Patch.Right() <= x + width;
  }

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
  CellSpan UnderTheName(const LabelPlacement& at) const {
    const VuldoNativeRectV01 cleared = Cleared(at);
    const std::int32_t a = Maps::AutomapCellScale(p_);
    const VuldoNativeRectV01 origin = Maps::AutomapCellRectangle(p_, 0, 0);
    // Cell x grows to the left, so the rectangle's right edge lies in its smallest cell x.
    return {-FloorDivide(cleared.Right() - 1 - origin.X, a), FloorDivide(cleared.Y - origin.Y, a),
            -FloorDivide(cleared.X - origin.X, a), FloorDivide(cleared.Bottom() - 1 - origin.Y, a)};
  }

  // The built cells that the name's cleared page would cover: each is an outline, a house or a door that the
  // name would wipe from the map.
  std::int32_t OverBuildings(const LabelPlacement& at) const {
    const CellSpan under = UnderTheName(at);
    return built_.Count(under.X0, under.Y0, under.X1, under.Y1);
  }

  // What a place costs: the built cells that it covers, and far more each other door that it would lie on,
  // whose name would then go from the map, and each door, its own too, whose way out it would cover, which
  // would then read as shut in. A door whose name gives way to this one costs half as much: the name still
  // stands off it where it can, so that a store by an inn keeps its name, but lies on it before it lies on
  // an inn's or a temple's.
  std::int32_t Cost(const LabelPlacement& at) const {
    std::int32_t doors = 0;
    std::int32_t giving_way = 0;
    for (std::size_t i = 0; i < doors_.size(); ++i) {
      const VuldoAutomapBuildingLabelV02& label = p_.BuildingLabels[i];
      if (&label == at.Label || SameBuilding(label, *at.Label)) continue;
      if (Intersect(doors_[i], at.Patch).Width == 0 && Intersect(doors_[i], at.Stem).Width == 0) continue;
      ++(Yielding(label) > Yielding(*at.Label) ? giving_way : doors);
    }
    return OverBuildings(at) + (doors + DoorsShutIn(at)) * DoorCost + giving_way * (DoorCost / 2);
  }

  // The doors whose way out the name's cleared page would cover.
  std::int32_t DoorsShutIn(const LabelPlacement& at) const {
    const CellSpan under = UnderTheName(at);
    const auto& lanes = ways_.Lanes();
    return static_cast<std::int32_t>(std::count_if(lanes.begin(), lanes.end(), [&under](const auto& way) {
      return std::any_of(way.begin(), way.end(), [&under](const auto& cell) { return under.Holds(cell); });
    }));
  }

  // A name's places: centred on its door, then shifted to either side by its whole reach, then by each cell
  // between, then farther along in four steps, as far as the door still lies under the name; each above the
  // door's pin and then below it.
  std::vector<LabelPlacement> All(const LabelPlacement& name, std::int32_t stem = StemLength) const {
    const std::int32_t middle = Door(*name.Label).X;
    const std::int32_t width = Width(name);
    const std::int32_t centred = middle - width / 2;
    // The shifts that keep the door under the name's letters.
    const std::int32_t right = std::max(0, width / 2 - 1);
    const std::int32_t left = std::max(0, width - width / 2 - 1);
    const std::int32_t step = Maps::AutomapCellScale(p_);
    std::vector<std::int32_t> shifts{0};
    if (right > 0) shifts.push_back(std::min(right, Reach()));
    if (left > 0) shifts.push_back(-std::min(left, Reach()));
    for (std::int32_t s = step; s < Reach(); s += step) {
      if (s < right) shifts.push_back(s);
      if (s < left) shifts.push_back(-s);
    }
    // Against the wall on either side, where the door stays under the name: at a town's smallest cells a
    // name is nearly as wide as the town, and the steps along passed over the few places inside the wall.
    const auto against_the_wall = [&] {
      for (const std::int32_t x : {inside_.X + 1, inside_.Right() - width - 1})
        if (const std::int32_t s = x - centred;
            s >= -left && s <= right && std::find(shifts.begin(), shifts.end(), s) == shifts.end())
          shifts.push_back(s);
    };
    // Where the wall cuts the name centred on its door, the place against it is the nearest inside: after
    // the steps farther along, it left the name standing off its door farther than the wall made it.
    const bool by_the_wall = centred - 1 < inside_.X || centred + width + 1 > inside_.Right();
    if (by_the_wall) against_the_wall();
    for (std::int32_t part = 1; part <= 4; ++part) {
      if (const std::int32_t s = Reach() + (right - Reach()) * part / 4; s > Reach()) shifts.push_back(s);
      if (const std::int32_t s = Reach() + (left - Reach()) * part / 4; s > Reach()) shifts.push_back(-s);
    }
    if (!by_the_wall) against_the_wall();
    std::vector<LabelPlacement> found;
    for (const std::int32_t shift : shifts)
      for (const bool above : {true, false}) found.push_back(Spot(name, centred + shift, above, stem));
    return found;
  }

  // The places of `All` inside the town's wall, those that cover the fewest built cells first, and of
  // those in the order of `All`. A place beyond the name's reach is one of them only where it covers fewer
  // built cells than every place within reach, or where none within reach lies inside the wall; `far`
  // takes every one.
  std::vector<LabelPlacement> Best(const LabelPlacement& name, bool far,
                                   std::int32_t stem = StemLength) const {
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
    if (!far && nearest)
      std::erase_if(order,
                    [&](const auto& at) { return Off(places[at.second]) > Reach() && at.first >= *nearest; });
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LabelPlacement> best;
    for (const auto& [cost, i] : order) best.push_back(places[i]);
    return best;
  }

  // A gate's places on the rows of its gap in the east or west wall, with no stem: on the street that runs
  // in through the gap, beside the pin toward the town's middle, and then on the page outside the wall,
  // beside the town, its cleared page a pixel off the wall's line. Each has the letters across the pin's
  // middle row, nearest centred on it first. Only those whose cleared page covers nothing built, lies on no
  // other door and shuts in no door's lane are given: above or below its pin, a gate's name lay on the
  // houses beside the gap, and its cleared page wiped their walls. None for a gate in the top or bottom
  // wall.
  std::vector<LabelPlacement> InTheGap(const LabelPlacement& name) const {
    const VuldoAutomapBuildingLabelV02& label = *name.Label;
    // Cell x grows to the left: cell x 0 is the wall on the page's right.
    const bool right = label.X <= 1;
    const bool left = label.X >= p_.MapWidth - 2;
    if (right == left) return {};
    const VuldoNativeRectV01& pin = name.Pin;
    const VuldoNativeRectV01 wall = Maps::AutomapCellRectangle(p_, right ? 0 : p_.MapWidth - 1, label.Y);
    const std::int32_t margin = font_.Advance(U' ') - 1;
    const std::int32_t width = Width(name);
    const std::int32_t height = name.Second.empty() ? font_.Height() : font_.Height() + font_.LineHeight();
    // The x of the letters: on the street a pixel of page from the pin's ring, and outside the wall far
    // enough that the cleared page beside the letters stops a pixel short of the wall; each first off the
    // dart of a player on the pin, then nearer, where the dart would lie on its end.
    const VuldoNativeRectV01 dart = GateDart(p_, label);
    const std::array<std::int32_t, 2> on_the_street{
        right ? std::min(pin.X - 1, dart.X) - width - 2 : std::max(pin.Right() + 1, dart.Right()) + 2,
        right ? pin.X - 1 - width - 2 : pin.Right() + 1 + 2};
    const std::array<std::int32_t, 3> outside{
        right ? std::max(wall.Right() + 1 + margin, dart.Right() + 1) + 1
              : std::min(wall.X - 1 - margin, dart.X - 1) - width - 1,
        right ? wall.Right() + 1 + margin + 1 : wall.X - 1 - margin - width - 1,
        // Against the wall, where the page beside a large town leaves no more room.
        right ? wall.Right() + 1 : wall.X - width - 1};
    const std::int32_t middle = Door(label).Y;
    std::vector<std::int32_t> rows{middle - height / 2};
    for (std::int32_t step = 1; step < height; ++step)
      for (const std::int32_t y : {middle - height / 2 - step, middle - height / 2 + step})
        if (y <= middle && middle < y + height) rows.push_back(y);
    std::vector<LabelPlacement> found;
    const std::vector<std::int32_t> street_xs(on_the_street.begin(), on_the_street.end());
    const std::vector<std::int32_t> outside_xs(outside.begin(), outside.end());
    for (const bool street : {true, false})
      for (const std::int32_t x : street ? street_xs : outside_xs)
        for (const std::int32_t y : rows) {
          LabelPlacement at = name;
          at.At = {x + (width - font_.Measure(name.Text)) / 2, y};
          at.SecondAt = {x + (width - font_.Measure(name.Second)) / 2, y + font_.LineHeight()};
          at.Patch = {x - 1, y - 1, width + 2, height + 2};
          at.Stem = {};
          at.InTheGap = true;
          // Outside the wall the map clears the patch alone (`ClearedPage`), off the wall's line.
          const bool fits = street ? InsideTheWall(at) && Cost(at) == 0 : BesideTheTown(at);
          if (fits) found.push_back(std::move(at));
        }
    return found;
  }

  // The places of `All` beside the town, and those with the letters beginning over the door, the cheapest
  // first: for a name that has none inside the wall, as a gate's at a town's smallest cells, which then
  // stands on the bare page by the gap in the wall. By the wall on the page's left the patch's shadow, to the
  // right of the letters, leaves the name a place there only where its first column stands over the door.
  std::vector<LabelPlacement> Beyond(const LabelPlacement& name) const {
    std::vector<LabelPlacement> places = All(name);
    for (const bool above : {true, false}) places.push_back(Spot(name, Door(*name.Label).X, above));
    std::erase_if(places, [this](const LabelPlacement& at) { return !BesideTheTown(at); });
    std::stable_sort(places.begin(), places.end(),
                     [this](const auto& a, const auto& b) { return Cost(a) < Cost(b); });
    return places;
  }

 private:
  const VuldoAutomapProjectionV02& p_;
  const VuldoClassicBitmapFontV01& font_;
  const BuiltCells& built_;
  const WaysOut& ways_;
  VuldoNativeRectV01 inside_;
  // The rings about the doors' pins, one a label.
  Rects doors_;
};

// Whether `at` keeps a pixel of page from the name, stem and pin of `other`.
bool KeepsApartFrom(const LabelPlacement& at, const LabelPlacement& other) {
  return KeepsApart(at, {other.Patch, other.Stem}, {Ringed(other.Pin)});
}

// Whether `a` and `b` each keep a pixel of page from the other's name, stem and pin.
bool KeepApart(const LabelPlacement& a, const LabelPlacement& b) {
  return KeepsApartFrom(a, b) && KeepsApartFrom(b, a);
}

// The first of the blockers' moves, in turn, that keep apart from each other: `chosen` holds one move a
// blocker when it finds them.
bool ChooseMoves(const std::vector<std::vector<LabelPlacement>>& moves, std::vector<LabelPlacement>& chosen) {
  if (chosen.size() == moves.size()) return true;
  for (const LabelPlacement& moved : moves[chosen.size()]) {
    if (!std::all_of(chosen.begin(), chosen.end(),
                     [&moved](const LabelPlacement& other) { return KeepApart(moved, other); }))
      continue;
    chosen.push_back(moved);
    if (ChooseMoves(moves, chosen)) return true;
    chosen.pop_back();
  }
  return false;
}

// The names on the whole page as they are placed one by one, with what they take of it.
class WholePage {
 public:
  WholePage(const LabelPlaces& places, bool two_lines) : places_(places), two_lines_(two_lines) {}

  const std::vector<LabelPlacement>& Names() const { return page_; }

  // Names `label` by the best of its places that keeps apart from the names placed; false where none does.
  // The pin may lie by another door's pin, but on no name or stem.
  bool Place(const VuldoAutomapBuildingLabelV02& label) {
    const LabelPlacement name = places_.Unplaced(label);
    if (Clashes(taken_.Names, Ringed(name.Pin))) return false;
    for (const std::vector<LabelPlacement>& list : Candidates(name))
      if (Take(list)) return true;
    return false;
  }

  // Names a name left out where no place fits it, nor any that moving names would free, at one of its
  // nearer places: a pixel nearer its door, its stem a pixel long, and anywhere along its row that keeps the
  // door under it. Between two crowded rows of names, as about Hroolf's Blade Shop in Garbjoreld at two
  // pixels a cell, a pixel of page was all that a store lacked.
  bool PlaceNearer(const LabelPlacement& name) {
    if (!Clashes(taken_.Names, Ringed(name.Pin)))
      for (const std::vector<LabelPlacement>& list : Candidates(name, true))
        if (Take(list)) return true;
    return MakeRoom(name, true);
  }

  // Where up to `MovedAtMost` names placed before stand in the way of one of `name`'s places (its `nearer`
  // ones with them), they move to others of their places that keep apart from all the rest, from each other
  // and from the new name.
  bool MakeRoom(const LabelPlacement& name, bool nearer = false) {
    for (const std::vector<LabelPlacement>& list : Candidates(name, nearer))
      for (const LabelPlacement& at : list) {
        const std::vector<std::size_t> blockers = MovableBlockers(at);
        if (blockers.empty()) continue;
        std::vector<LabelPlacement> chosen;
        if (ChooseMoves(MovesOf(blockers, at), chosen)) {
          Settle(blockers, chosen, at);
          return true;
        }
      }
    return false;
  }

 private:
  static constexpr std::size_t MovedAtMost = 3;

  // Takes the first of `candidates` that keeps apart from the names placed.
  bool Take(const std::vector<LabelPlacement>& candidates) {
    for (const LabelPlacement& at : candidates) {
      if (!KeepsApart(at, taken_.Names, taken_.Pins)) continue;
      taken_.Take(at);
      taken_.Pins.push_back(Ringed(at.Pin));
      page_.push_back(at);
      return true;
    }
    return false;
  }

  // A name's places, the best first: on one line, then, with `two_lines`, on two; a marked door by the
  // town's wall, as a gate, may have no place inside the wall at a town's smallest cells, and its name then
  // reaches over the wall rather than go. The `nearer` places stand a pixel nearer the door, anywhere along
  // the row that keeps the door under the name.
  const std::vector<std::vector<LabelPlacement>>& Candidates(const LabelPlacement& name,
                                                             bool nearer = false) {
    const auto key = std::pair{name.Label, nearer};
    if (const auto found = tried_.find(key); found != tried_.end()) return found->second;
    std::vector<std::vector<LabelPlacement>> lists;
    const auto add = [&](const LabelPlacement& at) {
      lists.push_back(places_.Best(at, nearer, nearer ? StemLength - 1 : StemLength));
      if (!nearer && places_.Marked(*at.Label)) lists.push_back(places_.Beyond(at));
    };
    const std::optional<LabelPlacement> two =
        two_lines_ ? places_.OnTwoLines(name) : std::optional<LabelPlacement>{};
    // A gate's name stands on the rows of its gap where it can, on one line or on two, before its places
    // above or below the pin.
    if (!nearer && name.Label->Gate) {
      lists.push_back(places_.InTheGap(name));
      if (two) lists.push_back(places_.InTheGap(*two));
    }
    add(name);
    if (two) add(*two);
    return tried_.emplace(key, std::move(lists)).first->second;
  }

  // The places of the name placed `b`-th that keep apart from all the names but it.
  const std::vector<LabelPlacement>& FreePlacesOf(std::size_t b) {
    auto found = free_places_.find(b);
    if (found != free_places_.end()) return found->second;
    const auto key = std::pair{page_[b].Label, page_[b].Second.empty()};
    auto best = own_places_.find(key);
    if (best == own_places_.end()) best = own_places_.emplace(key, places_.Best(page_[b], false)).first;
    std::vector<LabelPlacement> free;
    for (const LabelPlacement& moved : best->second) {
      bool apart = true;
      for (std::size_t i = 0; i < page_.size() && apart; ++i)
        apart = i == b || KeepsApartFrom(moved, page_[i]);
      if (apart) free.push_back(moved);
    }
    return free_places_.emplace(b, std::move(free)).first->second;
  }

  // The names placed that stand in the way of `at`, where all of them may move; none where one may not or
  // more than `MovedAtMost` stand in the way.
  std::vector<std::size_t> MovableBlockers(const LabelPlacement& at) const {
    std::vector<std::size_t> blockers;
    for (std::size_t i = 0; i < page_.size(); ++i) {
      if (KeepApart(at, page_[i])) continue;
      // A door's pin stays where it is, and so does a marked place's name; other names may move.
      const bool on_its_pin = !KeepsApart(at, {}, {Ringed(page_[i].Pin)});
      if (blockers.size() == MovedAtMost || on_its_pin || places_.Marked(*page_[i].Label)) return {};
      blockers.push_back(i);
    }
    return blockers;
  }

  // Each blocker's other places that keep apart from the new name and from the other names as they stand.
  std::vector<std::vector<LabelPlacement>> MovesOf(const std::vector<std::size_t>& blockers,
                                                   const LabelPlacement& at) {
    std::vector<std::vector<LabelPlacement>> moves;
    for (const std::size_t b : blockers) {
      std::vector<LabelPlacement>& to = moves.emplace_back();
      for (const LabelPlacement& moved : FreePlacesOf(b))
        if (KeepApart(moved, at)) to.push_back(moved);
    }
    return moves;
  }

  // Moves the blockers to their chosen places and names `at`: all stand.
  void Settle(const std::vector<std::size_t>& blockers, const std::vector<LabelPlacement>& moved,
              const LabelPlacement& at) {
    for (std::size_t k = 0; k < blockers.size(); ++k) page_[blockers[k]] = moved[k];
    page_.push_back(at);
    free_places_.clear();
    taken_ = {};
    for (const LabelPlacement& standing : page_) {
      taken_.Take(standing);
      taken_.Pins.push_back(Ringed(standing.Pin));
    }
  }

  const LabelPlaces& places_;
  const bool two_lines_;
  std::vector<LabelPlacement> page_;
  TakenPage taken_;
  std::map<std::pair<const VuldoAutomapBuildingLabelV02*, bool>, std::vector<std::vector<LabelPlacement>>>
      tried_;
  // The places of each name placed, on its one line or its two, and those of them that keep apart from all
  // the names but it, worked out once while the page stays as it is.
  std::map<std::pair<const VuldoAutomapBuildingLabelV02*, bool>, std::vector<LabelPlacement>> own_places_;
  std::map<std::size_t, std::vector<LabelPlacement>> free_places_;
};

// Every name as it stands on the whole page, without the player and with no edge: each, in `order`, takes
// the best of its places that keeps apart from the names before it. With `two_lines`, a name that finds no
// place on one line tries its places on two. A name that finds no place then tries its places again, the
// best first, where up to three names placed before stand in the way: they move to the best of their own
// places that keep apart from all, and all stand. Only where none do is the name left out. So a store beside
// an inn is named where the inn's name can stand elsewhere by its door. A building with two doors
// near each other is named by the first; with `every_door`, its other doors then take their own places after
// all the rest, on the page that those leave, so that the map can name it by a door that it shows.
std::vector<LabelPlacement> PlaceOnWholePage(const std::vector<const VuldoAutomapBuildingLabelV02*>& order,
                                             const LabelPlaces& places, bool two_lines, bool every_door) {
  WholePage page(places, two_lines);
  std::vector<const VuldoAutomapBuildingLabelV02*> other_doors;
  std::vector<const VuldoAutomapBuildingLabelV02*> left_out;
  for (const VuldoAutomapBuildingLabelV02* label : order) {
    if (!AlreadyNamed(page.Names(), *label)) {
      if (!page.Place(*label)) left_out.push_back(label);
    } else if (every_door) {
      other_doors.push_back(label);
    }
  }
  for (const VuldoAutomapBuildingLabelV02* label : left_out)
    if (!AlreadyNamed(page.Names(), *label))
      if (const LabelPlacement name = places.Unplaced(*label); !page.MakeRoom(name)) page.PlaceNearer(name);
  for (const VuldoAutomapBuildingLabelV02* label : other_doors) page.Place(*label);
  return page.Names();
}

// Whether the map shows the name in its place over the whole town: its patch stands whole on the map. Cut by
// any of the map's edges, a name left a strip of letters that read as nothing, such as "ty gates" by the left
// edge; such a name slides onto the page instead.
bool InView(const LabelPlacement& name) {
  return Intersect(name.Patch, layout::AutomapMapRectangle) == name.Patch;
}

// Whether a name may take two lines: where the town's cells are a pixel, as at Fit, one line of an inn's name
// takes a whole row of the town, and the doors above and below it went unnamed. The smaller cells that
// order the names at a zoom place them on one line, so that from two pixels a cell the names stand as ever.
bool TwoLines(const VuldoAutomapProjectionV02& p) { return Maps::AutomapCellScale(p) == 1; }

// The order in which the names take their places at the projection's zoom: those that found a place at a
// smaller cell go first, down the page, so that a name once shown stays as the map zooms in and none
// gives its place to one that was left out. Each smaller cell, from a pixel up, puts the names that it
// placed before the rest, the equipment stores after all others and the palace after them. A name that
// reached over the town's wall at a smaller cell, where it was wider than the town, goes in its own turn:
// put first, it took the room of the names about it once the town had grown wider than it.
std::vector<const VuldoAutomapBuildingLabelV02*> LabelsByZoom(const VuldoAutomapProjectionV02& p,
                                                              const VuldoClassicBitmapFontV01& font,
                                                              const BuiltCells& built, const WaysOut& ways) {
  std::vector<const VuldoAutomapBuildingLabelV02*> order = LabelsDownThePage(p);
  NearestTheMarkedFirst(p, order);
  const auto yielding_last = [&order] {
    std::stable_sort(order.begin(), order.end(),
                     [](const auto* a, const auto* b) { return Yielding(*a) < Yielding(*b); });
  };
  yielding_last();
  VuldoAutomapProjectionV02 smaller;
  smaller.MapWidth = p.MapWidth;
  smaller.MapHeight = p.MapHeight;
  smaller.PanX = p.PanX;
  smaller.PanY = p.PanY;
  smaller.SettlementMode = p.SettlementMode;
  for (std::int32_t scale = 1; scale < Maps::AutomapCellScale(p); ++scale) {
    smaller.Zoom = static_cast<float>(scale) * 0.5f;
    std::set<const VuldoAutomapBuildingLabelV02*> placed;
    const LabelPlaces places(smaller, font, built, ways);
    for (const LabelPlacement& name : PlaceOnWholePage(order, places, false, false))
      if (places.InsideTheWall(name)) placed.insert(name.Label);
    std::stable_partition(order.begin(), order.end(), [&placed](const VuldoAutomapBuildingLabelV02* label) {
      return placed.contains(label);
    });
    yielding_last();
  }
  if (Maps::AutomapCellScale(p) == 1) KindsTakeTurns(order);
  // The marked places first of all, so that no other name takes their room, and of them the gates first:
  // down the page, a tavern that the player had been inside took the room by the gate below it, and the
  // way out went unnamed.
  std::stable_partition(order.begin(), order.end(),
                        [&p](const VuldoAutomapBuildingLabelV02* label) { return Marked(p, *label); });
  std::stable_partition(order.begin(), order.end(),
                        [](const VuldoAutomapBuildingLabelV02* label) { return label->Gate; });
  return order;
}

// Every name as it stands on the whole town at the projection's zoom, without the player and without the
// map's edge: where the player stands and where the map is panned move and drop none of them, and the map
// draws the dart over them. Slid along the edge as the map was panned, a gate's name wandered about its gate
// and a store's went and came back.
std::vector<LabelPlacement> OnTheWholeTown(const VuldoAutomapProjectionV02& p,
                                           const VuldoClassicBitmapFontV01& font) {
  const BuiltCells built(p);
  const WaysOut ways(p, built);
  const LabelPlaces places(p, font, built, ways);
  return PlaceOnWholePage(LabelsByZoom(p, font, built, ways), places, TwoLines(p), true);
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

// A gate's name on the rows of its gap that an edge of the page would cut, moved onto the page outside the
// wall, on the same rows: across the gap from the street, or along its row toward the wall, off the dart of
// a player on the pin where the page leaves room, and at the nearest against the wall; where each such
// place is cut or lies on a name shown, none. Slid along its row over its pin, it lay
// on the houses beside the gap.
std::optional<LabelPlacement> OutsideTheGap(const VuldoAutomapProjectionV02& p, const LabelPlacement& name,
                                            const TakenPage& taken, const VuldoClassicBitmapFontV01& font) {
  const bool right = name.Label->X <= 1;
  const VuldoNativeRectV01 wall = Maps::AutomapCellRectangle(p, right ? 0 : p.MapWidth - 1, name.Label->Y);
  const std::int32_t margin = font.Advance(U' ') - 1;
  const VuldoNativeRectV01 dart = GateDart(p, *name.Label);
  // The patch's x against the wall, and the one off the dart of a player on the pin.
  const std::int32_t near = right ? wall.Right() : wall.X - name.Patch.Width;
  const std::int32_t off = right ? std::max(wall.Right() + 1 + margin, dart.Right() + 1)
                                 : std::min(wall.X - 1 - margin, dart.X - 1) - name.Patch.Width;
  for (std::int32_t x = off; right ? x >= near : x <= near; x += right ? -1 : 1) {
    if (x == name.Patch.X) continue;
    LabelPlacement at = name;
    const std::int32_t dx = x - name.Patch.X;
    at.At.X += dx;
    at.SecondAt.X += dx;
    at.Patch.X = x;
    at.Slid = true;
    if (InView(at) && KeepsApart(at, taken.Names, taken.Pins)) return at;
  }
  return std::nullopt;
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
  const std::int32_t stem = name.Stem.Height;
  // A marked place's name, as a gate's, may reach over the wall, as it may in its own place.
  const bool walled = Intersect(patch, inside) == patch && !Marked(p, *name.Label);
  // The door's middle stays under the patch.
  const std::int32_t low = std::max(door.X - (patch.Width - 1), page.X);
  const std::int32_t high = std::min(door.X, page.Right() - patch.Width);
  for (const bool side : {above, !above}) {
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
