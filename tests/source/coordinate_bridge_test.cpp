/*
 * Checks the conversions between integer map units, cells with subcells, and map-local
 * coordinates, then three small decoders for floor words, template variants and code page 437
 * text. One cell is 128 units wide, and a map-local value is half a cell less than the matching
 * cell coordinate. The cases sit on cell edges, at negative values and at the ends of the 32-bit
 * range, where rounding or overflow would go wrong first.
 */
#include "source/coordinate_bridge.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "source/cp437.h"
#include "source/floor_word.h"
#include "source/world/palace_variant.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Bridge = VuldoCoordinateBridgeV01;

// C++ division rounds towards zero and would put -1 in cell 0 with remainder -1. Rounding down
// gives cell -1 and subcell 127, since -1 * 128 + 127 = -1. In the same way -129 is cell -2,
// subcell 127, and the subcell stays within 0 to 127.
TEST(CoordinateBridge, UnitsFloorIntoCellsAndSubcells) {
  const struct {
    std::int32_t Units, Cell, Subcell;
  } cases[] = {{-1, -1, 127}, {127, 0, 127}, {128, 1, 0}, {-128, -1, 0}, {-129, -2, 127}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Units);
    EXPECT_EQ(Bridge::VuldoUnitsToCell(c.Units), c.Cell);
    EXPECT_EQ(Bridge::VuldoUnitsToSubcellUnits(c.Units), c.Subcell);
  }
  EXPECT_EQ(Bridge::VuldoUnitsToCell(VuldoCoordinateBridgePointV01{-1, 300}),
            (VuldoCoordinateBridgeCellV01{-1, 2}));
  EXPECT_EQ(Bridge::VuldoUnitsToCanonicalCellCoordinate(1), 0.0078125);
  EXPECT_EQ(Bridge::VuldoUnitsToSubcellFraction(-1), 127 * 0.0078125);
}

// The units are floor((mapLocal + 0.5) * 128). For 0.4921875 that is 63 + 64 = 127, and for
// -0.5078125 it is -65 + 64 = -1. The inputs are multiples of 1/128, which a double holds exactly,
// so the way back can be compared with equality.
TEST(CoordinateBridge, MapLocalRoundsDownToUnitsAndBack) {
  const struct {
    double MapLocal;
    std::int32_t Units;
  } cases[] = {{0.0, 64}, {-0.5, 0}, {0.4921875, 127}, {0.5, 128}, {-0.5078125, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MapLocal);
    EXPECT_EQ(Bridge::PrismMapLocalToVuldoUnits(c.MapLocal), c.Units);
    EXPECT_EQ(Bridge::VuldoUnitsToPrismMapLocal(c.Units), std::floor(c.MapLocal * 128) / 128);
  }
  EXPECT_EQ(Bridge::PrismMapLocalToCell(-0.5078125), -1);
  EXPECT_EQ(Bridge::PrismMapLocalToCell(0.5, 2.0), (VuldoCoordinateBridgeCellV01{1, 2}));
}

// At 16777215.5 the sum is 16777216, and times 128 that is 2147483648, one more than a 32-bit
// integer holds. At 16777215.49 the product is about 2147483646.72 and rounds down to a value that
// fits.
TEST(CoordinateBridge, RefusesValuesOutsideItsRange) {
  EXPECT_VULDO_ERROR(Bridge::PrismMapLocalToVuldoUnits(16777215.5), ErrorKind::Overflow,
                     "PRISM_MAP_LOCAL_TO_VULDO_UNITS_OVERFLOW");
  EXPECT_EQ(Bridge::PrismMapLocalToVuldoUnits(16777215.49), 2147483646);
  EXPECT_VULDO_ERROR(Bridge::PrismMapLocalToVuldoUnits(std::nan("")), ErrorKind::ArgumentOutOfRange,
                     "VULDO_COORDINATE_BRIDGE_REQUIRES_FINITE_VALUE");
  try {
    Bridge::PrismMapLocalToVuldoUnits(std::numeric_limits<double>::infinity(), std::nan(""));
    // Without this line the test would pass when no error is thrown, because the catch block would
    // not run.
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.Parameter(), "mapLocal");
  }
  // A cell centre is cell * 128 + 64: 2147483520 + 64 = 2147483584, which is 63 below the maximum.
  // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  EXPECT_EQ(Bridge::CanonicalCellCenterToVuldoUnits(16777215), 2147483647 - 63);
  EXPECT_EQ(Bridge::CanonicalCellCenterToVuldoUnits(-16777216), -2147483647 - 1 + 64);
  EXPECT_VULDO_ERROR(Bridge::CanonicalCellCenterToVuldoUnits(16777216), ErrorKind::Overflow, ::testing::_);
}

// The units are cell * 128 + subcell * 128, so cell 3 with 0.5 gives 384 + 64 = 448, and cell -1
// with 0.25 gives -128 + 32 = -96. A subcell of 1.0 belongs to the next cell and is refused.
TEST(CoordinateBridge, SubcellsMustLieOnTheUnitGridInsideTheCell) {
  EXPECT_EQ(Bridge::CanonicalCellSubcellToVuldoUnits(3, 0.5), 448);
  EXPECT_EQ(Bridge::CanonicalCellSubcellToVuldoUnits(3, 0.0), 384);
  EXPECT_EQ(Bridge::CanonicalCellSubcellToVuldoUnits(-1, 0.25), -96);
  EXPECT_EQ(Bridge::CanonicalCellSubcellToPrismMapLocal(3, 0.5), 3.0);
  EXPECT_VULDO_ERROR(Bridge::CanonicalCellSubcellToVuldoUnits(3, 1.0), ErrorKind::ArgumentOutOfRange,
                     "CANONICAL_SUBCELL_OUTSIDE_HALF_OPEN_CELL");
  EXPECT_VULDO_ERROR(Bridge::CanonicalCellSubcellToVuldoUnits(3, -0.0078125), ErrorKind::ArgumentOutOfRange,
                     "CANONICAL_SUBCELL_OUTSIDE_HALF_OPEN_CELL");
  // 0.3 * 128 = 38.4 is not a whole unit. The largest double below 1.0, tested next, passes the
  // range check but rounds to 128 units, outside the cell, and so has an error of its own.
  EXPECT_VULDO_ERROR(Bridge::CanonicalCellSubcellToVuldoUnits(3, 0.3), ErrorKind::InvalidOperation,
                     "CANONICAL_SUBCELL_OFF_VULDO_UNIT_GRID");
  EXPECT_VULDO_ERROR(Bridge::CanonicalCellSubcellToVuldoUnits(3, std::nextafter(1.0, 0.0)),
                     ErrorKind::InvalidOperation, "CANONICAL_SUBCELL_QUANTIZATION_OUTSIDE_CELL");
  // Both subcells are bad, 0.3 off the grid and 1.0 outside the cell. The error is the one for
  // 0.3, so the first axis is judged before the second.
  EXPECT_VULDO_ERROR(Bridge::CanonicalCellSubcellToVuldoUnits(0, 0, 0.3, 1.0), ErrorKind::InvalidOperation,
                     "CANONICAL_SUBCELL_OFF_VULDO_UNIT_GRID");
}

// The texts are compared as a contract: turning one axis round or moving the scale by half a unit
// is enough for a refusal.
TEST(CoordinateBridge, PackageContractIsExact) {
  EXPECT_NO_THROW(Bridge::ValidatePackageCoordinateContract(
      128.0, "northwest cell corner; integer X/Y identify cells", "+X east", "+Y south"));
  EXPECT_VULDO_ERROR(Bridge::ValidatePackageCoordinateContract(
                         128.0, "northwest cell corner; integer X/Y identify cells", "+X east", "+Y north"),
                     ErrorKind::InvalidOperation, "VULDO_COORDINATE_BRIDGE_PACKAGE_CONTRACT_MISMATCH");
  EXPECT_VULDO_ERROR(Bridge::ValidatePackageCoordinateContract(
                         127.5, "northwest cell corner; integer X/Y identify cells", "+X east", "+Y south"),
                     ErrorKind::InvalidOperation, "VULDO_COORDINATE_BRIDGE_PACKAGE_CONTRACT_MISMATCH");
}

// The high byte decides: the words with 0x0C, 0x0D and 0x0E have no floor, and the cases around
// them mark both ends of that range.
TEST(FloorWord, ChasmWordsHaveNoFloor) {
  const struct {
    std::uint16_t Word;
    bool Present;
  } cases[] = {{0x0B00, true},  {0x0BFF, true},  {0x0C00, false},
               {0x0D00, false}, {0x0EFF, false}, {0x0F00, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    EXPECT_EQ(VuldoTerrainMagicRuntimeV01::FloorWordPresent(c.Word), c.Present);
  }
}

// The shift s is twice the top four bits of the flags: 0x10 gives 2 * 1 = 2, 0xF8 gives 2 * 15 =
// 30, and 0x07 gives 0 because the low bits do not count. The variant is the combined word modulo
// 3, plus 1, so it lies between 1 and 3.
TEST(PalaceVariant, ShiftsByTheFlagsTopBits) {
  const struct {
    std::int32_t X, Y, Flags, Variant;
  } cases[] = {
      // s = 0: low byte 0x01 (bits 8-15 of 0x0100), high byte 0x02: 0x0201 = 513, 513 % 3 = 0.
      {0x0100, 0x02, 0x00, 1},
      // s = 0: 0x0000 -> 1; 0x0001 with y = 0 and x = 0x0100 -> 1 % 3 = 1 -> 2.
      {0x0100, 0x00, 0x07, 2},
      // flags 0x10: s = 2. x << 2 = 0x0400, bits 8-15 = 0x04; y << 2 = 0x04: 0x0404 = 1028, % 3 = 2 -> 3.
      {0x0100, 0x01, 0x10, 3},
      // flags 0xF8: s = 30; x << 30 keeps only bits 30-31, so bits 8-15 are 0; y = 1 << 30 has a low byte of
      // 0.
      {0x7FFF, 0x01, 0xF8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Flags);
    EXPECT_EQ(ResolveTemplateVariant(c.X, c.Y, c.Flags), c.Variant);
  }
}

// The result is UTF-8. Byte 0x0A stays a line feed instead of becoming the glyph that the code
// page draws for it.
TEST(Cp437, DecodesBothHalves) {
  const std::uint8_t bytes[] = {0x41, 0x0A, 0x80, 0xE1, 0xB0, 0xFF};
  EXPECT_EQ(DecodeCp437(bytes),
            "A\n\xC3\x87\xC3\x9F\xE2\x96\x91\xC2\xA0");  // U+00C7, U+00DF, U+2591, U+00A0
}

}  // namespace
}  // namespace vuldo
