#include "sample/pictures/figure.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace vuldo {
namespace {

struct Projected {
  std::int32_t X;
  std::int32_t Y;
  std::int32_t Depth;
};

// The viewer at angle 0 sees the front; each view turns the figure an eighth of a turn further.
Projected Project(const FigurePoint& point, int view) {
  const std::int32_t angle = view * 16;
  const std::int32_t c = KitCosine(angle);
  const std::int32_t s = KitSine(angle);
  return {(point.X * c + point.Z * s) / 256, point.Y, (point.Z * c - point.X * s) / 256};
}

}  // namespace

void TurnAndGround(FigurePose& pose, std::int32_t angle, std::int32_t FigurePoint::*from,
                   std::int32_t FigurePoint::*to) {
  const std::int32_t c = KitCosine(angle);
  const std::int32_t s = KitSine(angle);
  std::int32_t lowest = 1 << 20;
  for (FigurePoint& p : pose.Joints) {
    const std::int32_t a = (p.*from * c - p.*to * s) / 256;
    const std::int32_t b = (p.*from * s + p.*to * c) / 256;
    p.*from = a;
    p.*to = b;
    lowest = std::min(lowest, p.Y);
  }
  for (FigurePoint& p : pose.Joints) p.Y -= lowest;
}

IndexedPictureToWrite DrawFigure(const FigureDrawing& drawing, const FigurePose& pose, int view,
                                 std::int32_t width, std::int32_t height) {
  std::vector<Projected> joints;
  for (const FigurePoint& joint : pose.Joints) joints.push_back(Project(joint, view));
  std::vector<std::size_t> order(drawing.Limbs.size());
  std::iota(order.begin(), order.end(), 0);
  // Far limbs first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const FigureLimb& la = drawing.Limbs[a];
    const FigureLimb& lb = drawing.Limbs[b];
    return joints[la.From].Depth + joints[la.To].Depth < joints[lb.From].Depth + joints[lb.To].Depth;
  });

  // Drawn on a larger canvas first, then moved so that the lowest pixel is on the bottom row.
  const std::int32_t margin = 32;
  PictureCanvas canvas(width + 2 * margin, height + 2 * margin);
  const std::int32_t origin_x = margin + width / 2;
  const std::int32_t ground = margin + height - 1;
  for (const std::size_t index : order) {
    const FigureLimb& limb = drawing.Limbs[index];
    const Projected& a = joints[limb.From];
    const Projected& b = joints[limb.To];
    const std::int32_t ax = origin_x + a.X;
    const std::int32_t ay = ground - a.Y;
    const std::int32_t bx = origin_x + b.X;
    const std::int32_t by = ground - b.Y;
    const std::int32_t reach = std::max(limb.Radius, limb.EndRadius) + 1;
    const std::int32_t dx = bx - ax;
    const std::int32_t dy = by - ay;
    const std::int32_t length_squared = std::max(1, dx * dx + dy * dy);
    for (std::int32_t y = std::min(ay, by) - reach; y <= std::max(ay, by) + reach; ++y) {
      for (std::int32_t x = std::min(ax, bx) - reach; x <= std::max(ax, bx) + reach; ++x) {
        // The nearest point of the limb's axis, as a fraction of 256 along it.
        const std::int32_t t = std::clamp(((x - ax) * dx + (y - ay) * dy) * 256 / length_squared, 0, 256);
        const std::int32_t nx = x - (ax + dx * t / 256);
        const std::int32_t ny = y - (ay + dy * t / 256);
        const std::int32_t radius = limb.Radius + (limb.EndRadius - limb.Radius) * t / 256;
        if (nx * nx + ny * ny > radius * radius + radius) continue;
        // Lit from the upper left: the side facing it is the limb's level, the far side steps down.
        const std::int32_t facing = radius == 0 ? 0 : (nx + ny) * 256 / (2 * radius + 1);
        const std::int32_t step =
            std::clamp((facing + 256) * drawing.ShadeSteps / 512, 0, drawing.ShadeSteps - 1);
        canvas.Set(x, y, RampIndex(limb.Ramp, std::clamp(limb.Level - step * 2, 1, 15)));
      }
    }
  }
  canvas.Outline(drawing.OutlineIndex);

  // The lowest row that shows within the frame's own columns.
  std::int32_t lowest = 0;
  for (std::int32_t y = canvas.Height() - 1; y >= 0 && lowest == 0; --y) {
    for (std::int32_t x = margin; x < margin + width; ++x) {
      if (canvas.At(x, y) != 0) {
        lowest = y;
        break;
      }
    }
  }
  const std::int32_t top = lowest - (height - 1);
  IndexedPictureToWrite frame{.Width = width, .Height = height};
  frame.Indices.resize(static_cast<std::size_t>(width * height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) frame.Indices[y * width + x] = canvas.At(x + margin, y + top);
  }
  return frame;
}

}  // namespace vuldo
