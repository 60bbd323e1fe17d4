#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/numbers/approximate.h"
#include "base/numbers/checked.h"
#include "base/numbers/division.h"
#include "base/numbers/rounding.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin32 = std::numeric_limits<std::int32_t>::min();

TEST(Numbers, CheckedArithmeticRaisesOverflowOnlyPastTheEdge) {
  EXPECT_EQ(CheckedAdd(kMax32 - 1, 1), kMax32);
  EXPECT_EQ(CheckedSubtract(kMin32 + 1, 1), kMin32);
  EXPECT_EQ(CheckedMultiply(-65536, 32768), kMin32);
  EXPECT_EQ(CheckedAdd<std::uint8_t>(200, 55), 255);
  EXPECT_VULDO_ERROR(CheckedAdd(kMax32, 1), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedSubtract(kMin32, 1), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedMultiply(65536, 32768), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedNegate(kMin32), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedAdd<std::uint8_t>(200, 56), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedSubtract<std::uint32_t>(0, 1), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
}

TEST(Numbers, NarrowingKeepsValuesThatFit) {
  EXPECT_EQ(CheckedNarrow<std::int16_t>(std::int64_t{-32768}), -32768);
  EXPECT_EQ(CheckedNarrow<std::uint8_t>(255), 255);
  EXPECT_VULDO_ERROR(CheckedNarrow<std::int16_t>(32768), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedNarrow<std::uint32_t>(-1), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedNarrow<std::int64_t>(std::numeric_limits<std::uint64_t>::max()),
                     ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");

  EXPECT_EQ(CheckedTruncate<std::int32_t>(-2.9), -2);
  EXPECT_EQ(CheckedTruncate<std::int32_t>(2147483647.9), kMax32);
  EXPECT_EQ(CheckedTruncate<std::int32_t>(-2147483648.9), kMin32);
  EXPECT_EQ(CheckedTruncate<std::uint8_t>(-0.5), 0);
  for (const double bad : {2147483648.0, -2147483649.0, std::nan(""), double{INFINITY}}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(CheckedTruncate<std::int32_t>(bad), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  }
  EXPECT_VULDO_ERROR(CheckedTruncate<std::uint8_t>(-1.0), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(CheckedTruncate<std::int64_t>(9223372036854775808.0), ErrorKind::Overflow,
                     "ARITHMETIC_OVERFLOW");
}

TEST(Numbers, WrappingArithmeticTakesTheResultModuloTheWidth) {
  EXPECT_EQ(WrappingAdd(kMax32, 1), kMin32);
  EXPECT_EQ(WrappingSubtract(kMin32, 1), kMax32);
  EXPECT_EQ(WrappingMultiply(0x10000, 0x10000), 0);
  EXPECT_EQ(WrappingMultiply<std::uint32_t>(0x41C64E6D, 0x41C64E6D), 0xC2A29A69u);
  EXPECT_EQ(WrappingMultiply<std::uint16_t>(0xFFFF, 0xFFFF), 1);
  EXPECT_EQ(WrappingAdd<std::uint8_t>(250, 10), 4);
}

TEST(Numbers, RoundsTiesToEvenOrAwayFromZero) {
  const struct {
    double Value;
    double Even;
    double Away;
  } cases[] = {
      {2.5, 2, 3},    {3.5, 4, 4},        {-2.5, -2, -3},
      {-3.5, -4, -4}, {0.5, 0, 1},        {2.4, 2, 2},
      {2.6, 3, 3},    {-0.4, -0.0, -0.0}, {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(RoundHalfToEven(c.Value), c.Even);
    EXPECT_EQ(RoundHalfAwayFromZero(c.Value), c.Away);
    EXPECT_EQ(RoundHalfToEven(static_cast<float>(c.Value)), static_cast<float>(c.Even));
  }
  EXPECT_EQ(RoundHalfToEven(0.125, 2), 0.12);
  EXPECT_EQ(RoundHalfAwayFromZero(0.125, 2), 0.13);
  // 2.675 is stored a little below the tie, but its product with 100 rounds to exactly 267.5.
  EXPECT_EQ(RoundHalfAwayFromZero(2.675, 2), 2.68);
  EXPECT_EQ(RoundHalfToEven(2.665, 2), 2.66);
  EXPECT_EQ(RoundHalfToEven(123.4567891, 6), 123.456789);
  EXPECT_EQ(RoundHalfToEven(1e17 + 16, 3), 1e17 + 16);
  EXPECT_VULDO_ERROR(RoundHalfToEven(1.0, 16), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(Numbers, FloorDivisionAndModuloRoundTowardNegativeInfinity) {
  const struct {
    int Dividend;
    int Divisor;
    int Quotient;
  } divisions[] = {
      {7, 2, 3}, {-7, 2, -4}, {7, -2, -4}, {-7, -2, 3}, {-8, 2, -4}, {0, -3, 0}, {kMin32, 1, kMin32},
  };
  for (const auto& d : divisions) {
    SCOPED_TRACE(::testing::Message() << d.Dividend << " / " << d.Divisor);
    EXPECT_EQ(FloorDivide(d.Dividend, d.Divisor), d.Quotient);
  }
  EXPECT_EQ(Modulo(-7, 2), 1);
  EXPECT_EQ(Modulo(-512, 512), 0);
  EXPECT_EQ(Modulo(-513, 512), 511);
  EXPECT_EQ(Modulo(kMin32, 512), 0);
  EXPECT_EQ(Modulo(kMin32, kMax32), kMax32 - 1);
  EXPECT_EQ(Modulo(515u, 512u), 3u);
  EXPECT_VULDO_ERROR(FloorDivide(1, 0), ErrorKind::Argument, "DIVISOR_ZERO");
  EXPECT_VULDO_ERROR(FloorDivide(kMin32, -1), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_VULDO_ERROR(Modulo(5, -3), ErrorKind::ArgumentOutOfRange, "DIVISOR_NOT_POSITIVE");
}

TEST(Numbers, ApproximateEqualityScalesWithMagnitude) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  EXPECT_TRUE(ApproximatelyEqual(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(ApproximatelyEqual(1.0f, 1.000002f));
  EXPECT_TRUE(ApproximatelyEqual(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(ApproximatelyEqual(1e6f, 1e6f + 2.0f));
  EXPECT_TRUE(ApproximatelyEqual(0.0f, 7 * tiny));
  EXPECT_FALSE(ApproximatelyEqual(0.0f, 8 * tiny));
  EXPECT_FALSE(ApproximatelyEqual(0.0f, 1e-30f));
  EXPECT_FALSE(ApproximatelyEqual(NAN, NAN));
  EXPECT_FALSE(ApproximatelyEqual(INFINITY, INFINITY));
}

}  // namespace
}  // namespace vuldo
