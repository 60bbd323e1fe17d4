// Positions in the three forms that maps, saves and the scene use, and the one set of rules between them.
//
// Source units are the classic integer world units, 128 to a cell side. A cell is an integer index of a
// level's grid, origin at the north-west corner, +X east, +Y south. Map-local coordinates are the engine's,
// one unit a cell with integer values at cell centres. Cells are floors of units / 128 (an arithmetic shift),
// so negative units fall into negative cells; the subcell part is always 0 to 127.
//
// Pure arithmetic with fixed quantization, so that a position written into a save or a package reads back
// exactly. Nothing allocates unless it fails. Two-axis forms convert X first, so a bad X is reported before
// Y.
#pragma once

#include <cstdint>
#include <string_view>

namespace vuldo {

struct VuldoCoordinateBridgePointV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const VuldoCoordinateBridgePointV01&) const = default;
};

struct VuldoCoordinateBridgeCellV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const VuldoCoordinateBridgeCellV01&) const = default;
};

namespace VuldoCoordinateBridgeV01 {

inline constexpr int VuldoUnitsPerCell = 128;
inline constexpr int HalfCellVuldoUnits = 64;
inline constexpr double PrismMapLocalUnitsPerVuldoUnit = 0.0078125;
inline constexpr double SourceSubcellGridTolerance = 1e-9;

// Argument out of range "VULDO_COORDINATE_BRIDGE_REQUIRES_FINITE_VALUE" for `parameter_name` on NaN or
// infinity.
void RequireFinite(double value, std::string_view parameter_name);

// floor((map_local + 0.5) * 128); overflow "PRISM_MAP_LOCAL_TO_VULDO_UNITS_OVERFLOW" outside 32 bits.
std::int32_t PrismMapLocalToVuldoUnits(double map_local);
VuldoCoordinateBridgePointV01 PrismMapLocalToVuldoUnits(double map_local_x, double map_local_z);

constexpr double VuldoUnitsToPrismMapLocal(std::int32_t vuldo_units) {
  return vuldo_units * PrismMapLocalUnitsPerVuldoUnit - 0.5;
}
constexpr std::int32_t VuldoUnitsToCell(std::int32_t vuldo_units) { return vuldo_units >> 7; }
constexpr VuldoCoordinateBridgeCellV01 VuldoUnitsToCell(VuldoCoordinateBridgePointV01 point) {
  return {point.X >> 7, point.Y >> 7};
}
constexpr std::int32_t VuldoUnitsToSubcellUnits(std::int32_t vuldo_units) { return vuldo_units & 127; }
constexpr double VuldoUnitsToCanonicalCellCoordinate(std::int32_t vuldo_units) {
  return vuldo_units * PrismMapLocalUnitsPerVuldoUnit;
}
constexpr double VuldoUnitsToSubcellFraction(std::int32_t vuldo_units) {
  return (vuldo_units & 127) * PrismMapLocalUnitsPerVuldoUnit;
}

std::int32_t PrismMapLocalToCell(double map_local);
VuldoCoordinateBridgeCellV01 PrismMapLocalToCell(double map_local_x, double map_local_z);

// cell * 128 + 64; overflow outside cells -16777216 to 16777215.
std::int32_t CanonicalCellCenterToVuldoUnits(std::int32_t cell);
VuldoCoordinateBridgePointV01 CanonicalCellCenterToVuldoUnits(std::int32_t cell_x, std::int32_t cell_y);

// cell * 128 + the subcell fraction in units. The fraction must lie in [0, 1) ("subcell", argument out of
// range "CANONICAL_SUBCELL_OUTSIDE_HALF_OPEN_CELL") and on the 1/128 grid within 1e-9 units (invalid
// operation "CANONICAL_SUBCELL_OFF_VULDO_UNIT_GRID"); one that rounds up to 128 fails with
// "CANONICAL_SUBCELL_QUANTIZATION_OUTSIDE_CELL".
std::int32_t CanonicalCellSubcellToVuldoUnits(std::int32_t cell, double subcell);
VuldoCoordinateBridgePointV01 CanonicalCellSubcellToVuldoUnits(std::int32_t cell_x, std::int32_t cell_y,
                                                               double subcell_x, double subcell_y);
double CanonicalCellSubcellToPrismMapLocal(std::int32_t cell, double subcell);

// Invalid operation "VULDO_COORDINATE_BRIDGE_PACKAGE_CONTRACT_MISMATCH" unless a package's coordinate system
// is exactly 128 units a cell, "northwest cell corner; integer X/Y identify cells", "+X east" and "+Y south".
void ValidatePackageCoordinateContract(double vuldo_units_per_cell, std::string_view origin,
                                       std::string_view x_axis, std::string_view y_axis);

}  // namespace VuldoCoordinateBridgeV01
}  // namespace vuldo
