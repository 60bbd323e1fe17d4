/*
 * Converts between map-local doubles, cells and integer source units, with the integer units as
 * the middle form: other conversions are built on the one-axis functions that produce them. Input
 * is checked before it is narrowed or multiplied, so a bad value raises an error and never wraps.
 * The two-axis forms call the one-axis form twice and add no rules of their own.
 */
#include "source/coordinate_bridge.h"

#include <cmath>
#include <limits>

#include "base/error.h"

namespace vuldo::VuldoCoordinateBridgeV01 {
namespace {

// These limits are the 32-bit range divided by 128: -16777216 × 128 is exactly -2147483648, and
// 16777215 × 128 + 127 is exactly 2147483647. A cell inside them can therefore take any subcell
// offset without overflow.
constexpr std::int32_t kMinCenterCell = -16777216;
constexpr std::int32_t kMaxCenterCell = 16777215;

std::int32_t CellOrigin(std::int32_t cell) {
  Require(cell >= kMinCenterCell && cell <= kMaxCenterCell, ErrorKind::Overflow,
          "Arithmetic operation resulted in an overflow.");
  return cell * VuldoUnitsPerCell;
}

}  // namespace

void RequireFinite(double value, std::string_view parameter_name) {
  RequireInRange(std::isfinite(value), parameter_name, "VULDO_COORDINATE_BRIDGE_REQUIRES_FINITE_VALUE");
}

std::int32_t PrismMapLocalToVuldoUnits(double map_local) {
  RequireFinite(map_local, "mapLocal");
  // Adding 0.5 moves the origin from the cell's centre to its corner. Flooring, not truncating,
  // keeps negatives in the right cell: -0.6 gives -12.8, then -13 units, which is cell -1.
  const double units = std::floor((map_local + 0.5) * 128.0);
  // The range must be tested while the value is still a double, since casting one that does not
  // fit is undefined. This also catches a finite input whose product becomes infinite.
  Require(units >= -2147483648.0 && units <= 2147483647.0, ErrorKind::Overflow,
          "PRISM_MAP_LOCAL_TO_VULDO_UNITS_OVERFLOW");
  return static_cast<std::int32_t>(units);
}

VuldoCoordinateBridgePointV01 PrismMapLocalToVuldoUnits(double map_local_x, double map_local_z) {
  const std::int32_t x = PrismMapLocalToVuldoUnits(map_local_x);
  return {x, PrismMapLocalToVuldoUnits(map_local_z)};
}

std::int32_t PrismMapLocalToCell(double map_local) { return PrismMapLocalToVuldoUnits(map_local) >> 7; }

VuldoCoordinateBridgeCellV01 PrismMapLocalToCell(double map_local_x, double map_local_z) {
  const std::int32_t x = PrismMapLocalToCell(map_local_x);
  return {x, PrismMapLocalToCell(map_local_z)};
}

std::int32_t CanonicalCellCenterToVuldoUnits(std::int32_t cell) {
  return CellOrigin(cell) + HalfCellVuldoUnits;
}

VuldoCoordinateBridgePointV01 CanonicalCellCenterToVuldoUnits(std::int32_t cell_x, std::int32_t cell_y) {
  const std::int32_t x = CanonicalCellCenterToVuldoUnits(cell_x);
  return {x, CanonicalCellCenterToVuldoUnits(cell_y)};
}

std::int32_t CanonicalCellSubcellToVuldoUnits(std::int32_t cell, double subcell) {
  RequireFinite(subcell, "subcell");
  RequireInRange(subcell >= 0.0 && subcell < 1.0, "subcell", "CANONICAL_SUBCELL_OUTSIDE_HALF_OPEN_CELL");
  const double scaled = subcell * 128.0;
  const double quantized = std::round(scaled);  // midpoints away from zero
  // 0.25 scales to exactly 32 and passes; 0.3 scales to 38.4, which is 0.4 from the grid, and
  // fails.
  RequireOperation(std::fabs(scaled - quantized) <= SourceSubcellGridTolerance,
                   "CANONICAL_SUBCELL_OFF_VULDO_UNIT_GRID");
  const auto units = static_cast<std::int32_t>(quantized);
  // A fraction just under 1, such as 1 - 1e-12, passes the half-open test and the tolerance yet
  // rounds to 128, which would belong to the next cell.
  RequireOperation(units < VuldoUnitsPerCell, "CANONICAL_SUBCELL_QUANTIZATION_OUTSIDE_CELL");
  return CellOrigin(cell) + units;
}

VuldoCoordinateBridgePointV01 CanonicalCellSubcellToVuldoUnits(std::int32_t cell_x, std::int32_t cell_y,
                                                               double subcell_x, double subcell_y) {
  const std::int32_t x = CanonicalCellSubcellToVuldoUnits(cell_x, subcell_x);
  return {x, CanonicalCellSubcellToVuldoUnits(cell_y, subcell_y)};
}

double CanonicalCellSubcellToPrismMapLocal(std::int32_t cell, double subcell) {
  // Cell 2 with subcell 0.5 becomes 320 units, then 320 / 128 - 0.5 = 2.0, the cell's centre.
  return VuldoUnitsToPrismMapLocal(CanonicalCellSubcellToVuldoUnits(cell, subcell));
}

void ValidatePackageCoordinateContract(double vuldo_units_per_cell, std::string_view origin,
                                       std::string_view x_axis, std::string_view y_axis) {
  RequireOperation(vuldo_units_per_cell == 128.0 &&
                       origin == "northwest cell corner; integer X/Y identify cells" && x_axis == "+X east" &&
                       y_axis == "+Y south",
                   "VULDO_COORDINATE_BRIDGE_PACKAGE_CONTRACT_MISMATCH");
}

}  // namespace vuldo::VuldoCoordinateBridgeV01
