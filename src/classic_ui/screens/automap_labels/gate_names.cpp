#include "classic_ui/screens/automap_labels/gate_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "classic_ui/screens/automap_dart.h"
#include "classic_ui/screens/map_screens.h"

namespace vuldo::VuldoAutomapLabelsV01 {

namespace {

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

}  // namespace

std::vector<LabelPlacement> LabelPlaces::InTheGap(const LabelPlacement& name) const {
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

}  // namespace vuldo::VuldoAutomapLabelsV01
