// Small automap projections for the tests of the map screen and of its buildings' names.
#pragma once

#include <cstdint>
#include <string>

#include "world/automap/automap_records.h"

namespace vuldo::testing {

// A level of 64 × 64 cells named "Cellar", at `zoom`, with nothing seen.
VuldoAutomapProjectionV02 AutomapLevel(float zoom = 1.5f);

VuldoAutomapProjectionCellV02 AutomapCell(VuldoAutomapCellVisualV02 visual, std::uint8_t grade,
                                          std::string word = "", std::string kind = "");

// Seen cells of one look over a block of the level, both corners included.
void AddAutomapCells(VuldoAutomapProjectionV02& level, VuldoAutomapCellVisualV02 visual, std::int32_t x0,
                     std::int32_t y0, std::int32_t x1, std::int32_t y1);

}  // namespace vuldo::testing
