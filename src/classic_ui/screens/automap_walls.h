// Where the automap draws a wall: a thin line along each side of a wall's cell that faces open floor, and a
// dot in each corner where the floor meets the wall only at a point. So rooms and houses read as outlines.
//
// Pure geometry on the logical screen. The map screen draws these lines; the town's names keep off them.
#pragma once

#include <cstdint>
#include <vector>

#include "classic_ui/native_rect.h"
#include "world/automap/automap_records.h"

namespace vuldo {

// Which of a wall cell's eight neighbours are open, on the page (cell x grows to the left, y downwards).
struct VuldoAutomapWallSidesV01 {
  bool Left = false;
  bool Right = false;
  bool Up = false;
  bool Down = false;
  bool UpLeft = false;
  bool UpRight = false;
  bool DownLeft = false;
  bool DownRight = false;
};

namespace VuldoAutomapWallsV01 {

// Walls, raised blocks, bars and the level's edge: the cells drawn as lines where they face open cells.
bool IsWallLike(VuldoAutomapCellVisualV02 visual);

// A wall's line at a cell scale: a quarter of a cell, rounded, at least a pixel, so that from six pixels a
// cell it is twice the grid's.
std::int32_t LineWidth(std::int32_t scale);

// The lines along the sides of the wall's cell `cell` that face open cells, left, right, up and down.
std::vector<VuldoNativeRectV01> Sides(const VuldoNativeRectV01& cell, std::int32_t line,
                                      const VuldoAutomapWallSidesV01& open);

// The corners of a room that meet the wall's cell only at a point, where no side's line reaches them.
std::vector<VuldoNativeRectV01> Corners(const VuldoNativeRectV01& cell, std::int32_t line,
                                        const VuldoAutomapWallSidesV01& open);

}  // namespace VuldoAutomapWallsV01
}  // namespace vuldo
