/*
 * Fills in automap records for tests, so that each test states only what matters to it. A test
 * makes a level first, then adds blocks of cells or places single ones itself.
 */
#include "automap_fixture.h"

#include <utility>

namespace vuldo::testing {

VuldoAutomapProjectionV02 AutomapLevel(float zoom) {
  VuldoAutomapProjectionV02 projection;
  projection.DisplayName = "Cellar";
  projection.MapWidth = 64;
  projection.MapHeight = 64;
  projection.Zoom = zoom;
  return projection;
}

// Leaves X and Y to the caller.
VuldoAutomapProjectionCellV02 AutomapCell(VuldoAutomapCellVisualV02 visual, std::uint8_t grade,
                                          std::string word, std::string kind) {
  VuldoAutomapProjectionCellV02 cell;
  cell.Visual = visual;
  cell.RevealGrade = grade;
  cell.MapWord = std::move(word);
  cell.TransitionKind = std::move(kind);
  return cell;
}

void AddAutomapCells(VuldoAutomapProjectionV02& level, VuldoAutomapCellVisualV02 visual, std::int32_t x0,
                     std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  // Goes row by row with both ends included: (2,3) to (4,3) appends three cells. Reversed corners
  // append none, and overlapping blocks list a position twice.
  for (std::int32_t y = y0; y <= y1; ++y)
    for (std::int32_t x = x0; x <= x1; ++x) {
      VuldoAutomapProjectionCellV02 cell = AutomapCell(visual, 21, "0");
      cell.X = x;
      cell.Y = y;
      level.VisibleCells.push_back(cell);
    }
}

}  // namespace vuldo::testing
