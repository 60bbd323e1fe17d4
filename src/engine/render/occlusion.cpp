#include "engine/render/occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace vuldo::engine {
namespace {

// How far the eye stands off a side's plane, at least, for the side to face it: a side seen edge-on fills
// no cell.
constexpr float kFacingMargin = 1e-3f;

// The depth, in normalized device units, by which a box must lie behind what hides it: 32 steps of a 24-bit
// depth buffer, beyond the rounding of the driver's depths and of these.
constexpr float kDepthMargin = 32.0f * 2.0f / 16777216.0f;

constexpr float kFar = std::numeric_limits<float>::infinity();

struct ClipPoint {
  double X, Y, Z, W;
};

ClipPoint ToClip(const Mat4& view_projection, Vec3 point) {
  const Vec4 clip = view_projection * Vec4(point, 1.0f);
  return {clip.x, clip.y, clip.z, clip.w};
}

// Keeps the part of `polygon` where `side` is at least 0, as the driver clips.
template <typename Side>
void ClipBy(std::vector<ClipPoint>& polygon, std::vector<ClipPoint>& room, Side side) {
  room.clear();
  for (std::size_t at = 0; at < polygon.size(); ++at) {
    const ClipPoint& a = polygon[at];
    const ClipPoint& b = polygon[(at + 1) % polygon.size()];
    const double sa = side(a);
    const double sb = side(b);
    if (sa >= 0.0) room.push_back(a);
    if ((sa >= 0.0) != (sb >= 0.0)) {
      const double t = sa / (sa - sb);
      room.push_back(
          {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z), a.W + t * (b.W - a.W)});
    }
  }
  polygon.swap(room);
}

}  // namespace

std::array<Vec3, 4> OccluderSide::Corners() const {
  const auto at = [&](float across, float height) {
    return Axis == 0 ? Vec3(At, height, across) : Vec3(across, height, At);
  };
  return {at(Across.x, Height.x), at(Across.y, Height.x), at(Across.y, Height.y), at(Across.x, Height.y)};
}

bool OccluderSide::Faces(Vec3 eye) const { return Outward * (eye[Axis] - At) > kFacingMargin; }

float OccluderSide::DistanceSquared(Vec3 point) const {
  const int across_axis = Axis == 0 ? 2 : 0;
  const float off = point[Axis] - At;
  const float across = point[across_axis] - std::clamp(point[across_axis], Across.x, Across.y);
  const float up = point.y - std::clamp(point.y, Height.x, Height.y);
  return off * off + across * across + up * up;
}

std::vector<OccluderSide> MergeOccluderSides(std::span<const Bounds> boxes) {
  std::vector<OccluderSide> sides;
  sides.reserve(boxes.size() * 4);
  for (const Bounds& box : boxes) {
    const Vec2 height{box.Min.y, box.Max.y};
    sides.push_back({0, box.Min.x, -1.0f, {box.Min.z, box.Max.z}, height});
    sides.push_back({0, box.Max.x, 1.0f, {box.Min.z, box.Max.z}, height});
    sides.push_back({2, box.Min.z, -1.0f, {box.Min.x, box.Max.x}, height});
    sides.push_back({2, box.Max.z, 1.0f, {box.Min.x, box.Max.x}, height});
  }
  const auto plane = [](const OccluderSide& s) { return std::tuple(s.Axis, s.Outward, s.At); };
  // Along the level axis first, among sides of the same heights; then upward, among those of the same width.
  // Sides join only where they touch or overlap, so the joined rectangle holds no gap.
  const auto join = [&](auto key, auto span) {
    std::sort(sides.begin(), sides.end(), [&](const OccluderSide& a, const OccluderSide& b) {
      return std::tuple(key(a), span(a).x) < std::tuple(key(b), span(b).x);
    });
    std::vector<OccluderSide> joined;
    for (const OccluderSide& side : sides) {
      if (!joined.empty() && key(joined.back()) == key(side) && span(side).x <= span(joined.back()).y) {
        span(joined.back()).y = std::max(span(joined.back()).y, span(side).y);
        continue;
      }
      joined.push_back(side);
    }
    sides = std::move(joined);
  };
  join([&](const OccluderSide& s) { return std::tuple(plane(s), s.Height.x, s.Height.y); },
       [](auto& s) -> auto& { return s.Across; });
  join([&](const OccluderSide& s) { return std::tuple(plane(s), s.Across.x, s.Across.y); },
       [](auto& s) -> auto& { return s.Height; });
  return sides;
}

void OcclusionBuffer::Begin(const Mat4& view_projection, Vec2 pixels) {
  view_projection_ = view_projection;
  empty_ = true;
  if (levels_.empty()) {
    levels_.push_back({kColumns, kRows, {}});
    while (levels_.back().Columns > 1 || levels_.back().Rows > 1) {
      const Level& below = levels_.back();
      levels_.push_back({(below.Columns + 1) / 2, (below.Rows + 1) / 2, {}});
    }
  }
  levels_.front().Depths.assign(static_cast<std::size_t>(kColumns) * kRows, kFar);
  pixel_ = pixels.x >= 1.0f && pixels.y >= 1.0f
               ? Vec2(static_cast<float>(kColumns) / pixels.x, static_cast<float>(kRows) / pixels.y)
               : Vec2(0.0f);
}

void OcclusionBuffer::Add(const std::array<Vec3, 4>& corners) {
  if (pixel_.x <= 0.0f) return;
  std::vector<ClipPoint> polygon;
  std::vector<ClipPoint> room;
  polygon.reserve(8);
  room.reserve(8);
  for (const Vec3& corner : corners) polygon.push_back(ToClip(view_projection_, corner));
  ClipBy(polygon, room, [](const ClipPoint& p) { return p.Z + p.W; });
  ClipBy(polygon, room, [](const ClipPoint& p) { return p.W - p.Z; });
  ClipBy(polygon, room, [](const ClipPoint& p) { return p.W - 1e-6; });
  if (polygon.size() < 3) return;

  // In cells of the grid, with the depth that the driver interpolates in the same way.
  struct Point {
    double X, Y, Depth;
  };
  std::vector<Point> points;
  points.reserve(polygon.size());
  for (const ClipPoint& p : polygon)
    points.push_back({(p.X / p.W + 1.0) * 0.5 * kColumns, (p.Y / p.W + 1.0) * 0.5 * kRows, p.Z / p.W});
  const auto cross = [](const Point& o, const Point& a, const Point& b) {
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
  };
  // The depth's plane through the polygon's largest triangle from its first point.
  std::size_t best = 1;
  double area = 0.0;
  for (std::size_t at = 1; at + 1 < points.size(); ++at) {
    const double a = cross(points[0], points[at], points[at + 1]);
    if (std::fabs(a) > std::fabs(area)) {
      area = a;
      best = at;
    }
  }
  if (std::fabs(area) < 1e-6) return;
  const Point& p0 = points[0];
  const Point& p1 = points[best];
  const Point& p2 = points[best + 1];
  const double slope_x =
      ((p1.Depth - p0.Depth) * (p2.Y - p0.Y) - (p2.Depth - p0.Depth) * (p1.Y - p0.Y)) / area;
  const double slope_y =
      ((p2.Depth - p0.Depth) * (p1.X - p0.X) - (p1.Depth - p0.Depth) * (p2.X - p0.X)) / area;
  const double orientation = area > 0.0 ? 1.0 : -1.0;
  // A corner of a cell counts as inside when a pixel round it is inside too.
  const double margin = std::max(pixel_.x, pixel_.y);
  double min_y = points[0].Y, max_y = points[0].Y;
  for (const Point& p : points) {
    min_y = std::min(min_y, p.Y);
    max_y = std::max(max_y, p.Y);
  }
  const int y0 = std::max(0, static_cast<int>(std::ceil(min_y)));
  const int y1 = std::min(kRows, static_cast<int>(std::floor(max_y)));
  if (y1 <= y0) return;
  // The corners inside along row `y`, from the first to the last; none when the first lies beyond the last.
  const auto corners_along = [&](int y) {
    double low = 0.0, high = kColumns;
    for (std::size_t at = 0; at < points.size(); ++at) {
      const Point& a = points[at];
      const Point& b = points[(at + 1) % points.size()];
      // Inside this edge by the margin: `slope * x >= bound`.
      const double slope = -orientation * (b.Y - a.Y);
      const double bound = margin * std::hypot(b.X - a.X, b.Y - a.Y) -
                           orientation * ((b.X - a.X) * (y - a.Y) + (b.Y - a.Y) * a.X);
      if (slope > 0.0)
        low = std::max(low, bound / slope);
      else if (slope < 0.0)
        high = std::min(high, bound / slope);
      else if (bound > 0.0)
        return std::pair(1, 0);
    }
    return std::pair(static_cast<int>(std::ceil(low)), static_cast<int>(std::floor(high)));
  };
  // The farthest corner of each cell, where the depth's plane rises.
  const int far_x = slope_x > 0.0 ? 1 : 0;
  const int far_y = slope_y > 0.0 ? 1 : 0;
  std::vector<float>& depths = levels_.front().Depths;
  auto below = corners_along(y0);
  for (int y = y0; y < y1; ++y) {
    const auto above = corners_along(y + 1);
    // Its four corners inside.
    const int first = std::max(below.first, above.first);
    const int last = std::min(below.second, above.second) - 1;
    for (int x = first; x <= last; ++x) {
      const auto farthest =
          static_cast<float>(p0.Depth + slope_x * (x + far_x - p0.X) + slope_y * (y + far_y - p0.Y));
      float& cell = depths[static_cast<std::size_t>(y) * kColumns + x];
      cell = std::min(cell, farthest);
      empty_ = false;
    }
    below = above;
  }
}

void OcclusionBuffer::Finish() {
  if (empty_) return;
  for (std::size_t level = 1; level < levels_.size(); ++level) {
    const Level& below = levels_[level - 1];
    Level& here = levels_[level];
    here.Depths.assign(static_cast<std::size_t>(here.Columns) * here.Rows, kFar);
    for (int y = 0; y < here.Rows; ++y)
      for (int x = 0; x < here.Columns; ++x) {
        float farthest = 0.0f;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int bx = std::min(2 * x + dx, below.Columns - 1);
            const int by = std::min(2 * y + dy, below.Rows - 1);
            farthest = std::max(farthest, below.Depths[static_cast<std::size_t>(by) * below.Columns + bx]);
          }
        here.Depths[static_cast<std::size_t>(y) * here.Columns + x] = farthest;
      }
  }
}

bool OcclusionBuffer::Hides(const Bounds& bounds) const {
  if (empty_) return false;
  double min_x = kFar, max_x = -kFar, min_y = kFar, max_y = -kFar, nearest = kFar;
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 point{(corner & 1) ? bounds.Max.x : bounds.Min.x, (corner & 2) ? bounds.Max.y : bounds.Min.y,
                     (corner & 4) ? bounds.Max.z : bounds.Min.z};
    const ClipPoint p = ToClip(view_projection_, point);
    // Reaching the eye's side of the near plane, it may show anywhere.
    if (p.W <= 1e-6 || p.Z + p.W <= 0.0) return false;
    const double x = (p.X / p.W + 1.0) * 0.5 * kColumns;
    const double y = (p.Y / p.W + 1.0) * 0.5 * kRows;
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
    nearest = std::min(nearest, p.Z / p.W);
  }
  // A pixel beyond its corners, for the rounding of the driver's coverage.
  const double margin = std::max(pixel_.x, pixel_.y);
  const int x0 = std::max(0, static_cast<int>(std::floor(min_x - margin)));
  const int x1 = std::min(kColumns, static_cast<int>(std::ceil(max_x + margin)));
  const int y0 = std::max(0, static_cast<int>(std::floor(min_y - margin)));
  const int y1 = std::min(kRows, static_cast<int>(std::ceil(max_y + margin)));
  if (x1 <= x0 || y1 <= y0) return false;
  const double behind = nearest - kDepthMargin;
  // From the finest level at which the box reaches no more than 4 × 4 cells, down to the cells of level 0
  // where a coarser cell holds something as far as the box.
  std::size_t level = 0;
  while (level + 1 < levels_.size() &&
         (((x1 - 1) >> level) - (x0 >> level) > 3 || ((y1 - 1) >> level) - (y0 >> level) > 3))
    ++level;
  const auto hidden = [&](const auto& self, std::size_t at, int x, int y) -> bool {
    const Level& cells = levels_[at];
    if (cells.Depths[static_cast<std::size_t>(y) * cells.Columns + x] < behind) return true;
    if (at == 0) return false;
    const Level& below = levels_[at - 1];
    for (int by = 2 * y; by <= std::min(2 * y + 1, below.Rows - 1); ++by)
      for (int bx = 2 * x; bx <= std::min(2 * x + 1, below.Columns - 1); ++bx) {
        const bool within = (bx << (at - 1)) < x1 && ((bx + 1) << (at - 1)) > x0 && (by << (at - 1)) < y1 &&
                            ((by + 1) << (at - 1)) > y0;
        if (within && !self(self, at - 1, bx, by)) return false;
      }
    return true;
  };
  for (int y = y0 >> level; y <= (y1 - 1) >> level; ++y)
    for (int x = x0 >> level; x <= (x1 - 1) >> level; ++x)
      if (!hidden(hidden, level, x, y)) return false;
  return true;
}

}  // namespace vuldo::engine
