// Occlusion: what a view's nearest opaque walls hide wholly, found on the processor before drawing.
//
// An occluder is an upright box whose four sides are drawn opaque, with no holes, toward every eye outside
// it, such as a house's solid wall or an upper storey. `MergeOccluderSides` joins the sides of many boxes
// that lie in one plane into larger rectangles: a street's row of house fronts becomes a few of them.
//
// `OcclusionBuffer` draws such rectangles into a coarse grid over one perspective view. A cell of the grid
// holds a depth only where a rectangle covers the whole cell and a pixel beyond it: the farthest depth of
// the nearest such rectangle there. It is clipped by the near and far planes as the driver clips, so it
// holds nothing that the driver does not draw. A box is hidden when every cell that it could reach holds a
// depth nearer than all of it by more than the depth buffer tells apart. A hidden box therefore changes no
// pixel, whatever order it is drawn in.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/scene/math.h"

namespace vuldo::engine {

// A rectangle of sides in the plane where axis `Axis` (0 for x, 2 for z) is `At`, drawn toward the side of
// that plane where the axis grows when `Outward` is 1, or shrinks when it is -1. It spans `Across` along the
// other level axis and `Height` along y.
struct OccluderSide {
  int Axis = 0;
  float At = 0.0f;
  float Outward = 1.0f;
  Vec2 Across{0.0f};
  Vec2 Height{0.0f};

  // Its four corners, in the order round its edge.
  std::array<Vec3, 4> Corners() const;
  // The eye stands on the side that it is drawn toward.
  bool Faces(Vec3 eye) const;
  // The nearest distance from `point` to the rectangle, squared.
  float DistanceSquared(Vec3 point) const;
};

// The sides of `boxes` joined in their planes: sides that touch or overlap along one level axis and span
// the same heights become one, and then those that touch along y and span the same width.
std::vector<OccluderSide> MergeOccluderSides(std::span<const Bounds> boxes);

class OcclusionBuffer {
 public:
  static constexpr int kColumns = 160;
  static constexpr int kRows = 100;

  // Begins a view of `view_projection`, a perspective whose clip space runs from -w to w on every axis, over
  // a viewport of `pixels`; forgets the last view's rectangles.
  void Begin(const Mat4& view_projection, Vec2 pixels);
  // A rectangle drawn opaque in this view; its corners in order round its edge.
  void Add(const std::array<Vec3, 4>& corners);
  // Done adding: the view's rectangles are ready for `Hides`.
  void Finish();
  // Every pixel that `bounds` could reach lies behind what was added, beyond the depth buffer's rounding.
  bool Hides(const Bounds& bounds) const;
  // Whether anything was added since `Begin`.
  bool Empty() const { return empty_; }

 private:
  // The nearest depth that covers each cell of a level; the cells of level 0 by row, a level above holding
  // the farthest of each 2 × 2 cells below.
  struct Level {
    int Columns = 0;
    int Rows = 0;
    std::vector<float> Depths;
  };

  Mat4 view_projection_{1.0f};
  // A pixel of the viewport, in cells.
  Vec2 pixel_{0.0f};
  bool empty_ = true;
  std::vector<Level> levels_;
};

}  // namespace vuldo::engine
