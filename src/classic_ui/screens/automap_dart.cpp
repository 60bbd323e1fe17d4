#include "classic_ui/screens/automap_dart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "classic_ui/interface_resources.h"
#include "classic_ui/screens/map_screens.h"

namespace vuldo {
namespace {

using Cover = VuldoAutomapDartCoverV01;

// How far the dark edge reaches out from the body: past a pixel's diagonal, so that a pixel beside one that
// the body covers whole lies wholly within the edge.
constexpr double EdgeWidth = 1.5;
// The points counted in a pixel, a grid this many a side, and how far the farthest lies from its middle.
constexpr std::int32_t Samples = 8;
static_assert(Samples * Samples == Cover::Whole);
constexpr double SampleReach = (Samples - 1) * 0.5 / Samples * std::numbers::sqrt2;

double DistanceToSegment(double x, double y, const VuldoLogicalPointV01& a, const VuldoLogicalPointV01& b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double t = std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(a.X + t * dx - x, a.Y + t * dy - y);
}

// Whether a point lies within the outline, and how far it lies from the nearest of its sides.
struct Place {
  bool Inside = false;
  double Distance = 0;
};

Place PlaceOf(const VuldoAutomapDartOutlineV01& outline, double x, double y) {
  const std::array<VuldoLogicalPointV01, 4>& corners = outline.Corners;
  Place place{
      VuldoClassicUiResourcesV01::PointInPolygon({static_cast<float>(x), static_cast<float>(y)}, corners),
      DistanceToSegment(x, y, corners.back(), corners.front())};
  for (std::size_t i = 1; i < corners.size(); ++i)
    place.Distance = std::min(place.Distance, DistanceToSegment(x, y, corners[i - 1], corners[i]));
  return place;
}

struct Share {
  std::uint8_t Body = 0;
  std::uint8_t Edge = 0;
};

// The shares of the pixel at (x, y). A pixel whose middle lies farther from the outline, and from the edge's
// rim, than any of its points lies wholly on one side of each, and its shares need no counting.
Share ShareOf(const VuldoAutomapDartOutlineV01& outline, std::int32_t x, std::int32_t y) {
  const Place middle = PlaceOf(outline, x + 0.5, y + 0.5);
  if (middle.Distance > SampleReach) {
    if (middle.Inside) return {Cover::Whole, Cover::Whole};
    if (middle.Distance < EdgeWidth - SampleReach) return {0, Cover::Whole};
    if (middle.Distance > EdgeWidth + SampleReach) return {};
  }
  Share share;
  for (std::int32_t j = 0; j < Samples; ++j)
    for (std::int32_t i = 0; i < Samples; ++i) {
      const Place point = PlaceOf(outline, x + (i + 0.5) / Samples, y + (j + 0.5) / Samples);
      share.Body += point.Inside ? 1 : 0;
      share.Edge += point.Inside || point.Distance <= EdgeWidth ? 1 : 0;
    }
  return share;
}

}  // namespace

VuldoAutomapDartOutlineV01 VuldoAutomapDartV01::Outline(const VuldoNativeRectV01& cell,
                                                        std::int32_t heading) {
  const double cx = cell.X + cell.Width / 2.0;
  const double cy = cell.Y + cell.Height / 2.0;
  const double angle = (heading - std::floor(heading / 512.0) * 512.0) * 0.012271847;
  // Along the heading as `VuldoClassicMapScreensV01::HeadingVector` points, and square to it.
  const double ax = -std::sin(angle);
  const double ay = std::cos(angle);
  const double size = cell.Width;
  const double length = std::max(10.0, 1.25 * size + 2.5);
  // Longer than it is across its barbs, so that at a slant it reads the way its tip points, not a barb's.
  // A straight back made a plain wedge, which the eye took for a cone opening the way its back faced; the
  // notch sweeps the barbs back, as an arrow's are, and still leaves the back a body's width where the dart
  // is a few pixels across.
  const double tip = 0.75 * length;
  const double back = -0.25 * length;
  const double notch = back + 0.15 * length;
  const double half_width = 0.28 * length;
  const auto at = [&](double along, double across) {
    return VuldoLogicalPointV01{static_cast<float>(cx + along * ax + across * ay),
                                static_cast<float>(cy + along * ay - across * ax)};
  };
  return {{at(tip, 0), at(back, half_width), at(notch, 0), at(back, -half_width)}};
}

std::optional<VuldoAutomapDartOutlineV01> VuldoAutomapDartV01::PlayerDart(
    const VuldoAutomapProjectionV02& projection) {
  using Maps = VuldoClassicMapScreensV01;
  const std::int32_t x = projection.PlayerCellX;
  const std::int32_t y = projection.PlayerCellY;
  if (!VuldoClassicMapLayoutV01::AutomapMapRectangle.Contains(Maps::AutomapCellPixelCenter(projection, x, y)))
    return std::nullopt;
  return Outline(Maps::AutomapCellRectangle(projection, x, y), projection.PlayerFacing);
}

VuldoNativeRectV01 VuldoAutomapDartV01::Box(const VuldoAutomapDartOutlineV01& outline) {
  const auto [left, right] = std::minmax({outline.Corners[0].X, outline.Corners[1].X, outline.Corners[3].X});
  const auto [top, bottom] = std::minmax({outline.Corners[0].Y, outline.Corners[1].Y, outline.Corners[3].Y});
  const auto x0 = static_cast<std::int32_t>(std::floor(left - EdgeWidth));
  const auto y0 = static_cast<std::int32_t>(std::floor(top - EdgeWidth));
  const auto x1 = static_cast<std::int32_t>(std::ceil(right + EdgeWidth));
  const auto y1 = static_cast<std::int32_t>(std::ceil(bottom + EdgeWidth));
  return {x0, y0, x1 - x0, y1 - y0};
}

VuldoAutomapDartCoverV01 VuldoAutomapDartV01::Cover(const VuldoAutomapDartOutlineV01& outline) {
  VuldoAutomapDartCoverV01 cover{Box(outline), {}, {}};
  const VuldoNativeRectV01& area = cover.Area;
  const auto pixels = static_cast<std::size_t>(area.Width * area.Height);
  cover.Body.resize(pixels);
  cover.Edge.resize(pixels);
  for (std::int32_t y = area.Y; y < area.Bottom(); ++y)
    for (std::int32_t x = area.X; x < area.Right(); ++x) {
      const Share share = ShareOf(outline, x, y);
      cover.Body[cover.Index(x, y)] = share.Body;
      cover.Edge[cover.Index(x, y)] = share.Edge;
    }
  return cover;
}

}  // namespace vuldo
