// The stored form of lists of cell ids, which a visited map holds by the thousand: the explored cells, their
// automap reveal grades, the automap's revealed cells.
//
// A cell id is its level's id, ":cell:" and its two coordinates
// (`VuldoNormalizedMapImporterV02::CellIdInLevel`), and cells are mostly revealed row by row, so a list is
// stored as runs: [level id, x, y, count] stands for the cells x to x + count - 1 of row y, in that order. A
// cell alone, or an id of another shape, stays a text of its own, so every list reads back exactly as it was
// written, in its order:
//
//   ["VULDO-MAP-LOCATION-P00-S14:L000:cell:00:00", ..., "odd id"]         the older form, read as it was
//   [["VULDO-MAP-LOCATION-P00-S14:L000", 0, 0, 128], ..., "odd id"]       the form written now
//
// Grades by cell id are runs of one grade: [level id, x, y, count, grade], or [id, grade] for a cell alone or
// an id of another shape; the older form, an object of ids and grades, still reads.
//
//   VULDO_FIELDS(..., VULDO_FIELD(ExploredCellIds, json::Form<CellIdRunsForm>{}), ...)
#pragma once

#include <cstdint>
#include <string>

#include "base/json/codec.h"
#include "maps/state/cell_sets.h"

namespace vuldo {

struct CellIdRunsForm {
  using Type = CellIdSet;
  static const json::Codec& Get();
};

struct CellGradeRunsForm {
  using Type = CellGradeMap;
  static const json::Codec& Get();
};

}  // namespace vuldo
