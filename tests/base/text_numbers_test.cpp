/*
 * Checks conversions between numbers or bytes and text: padded, grouped and fixed-point decimal,
 * hexadecimal and Base64. Writers take a width as a minimum, so 123 at width 2 stays 123. Readers
 * accept a text only as a whole, giving nullopt for stray signs, spaces, overflow or leftover
 * characters instead of a partial result. The limits of the integer types and ties in rounding get
 * cases of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/text/base64.h"
#include "base/text/hex.h"
#include "base/text/number_format.h"
#include "base/text/parse.h"

namespace vuldo {
namespace {

TEST(TextNumbers, FormatsPaddedDecimalAndHexadecimal) {
  EXPECT_EQ(FormatDigits(7, 2), "07");
  EXPECT_EQ(FormatDigits(123, 2), "123");
  // The width counts digits and not the sign, so -7 at width 3 takes four characters.
  EXPECT_EQ(FormatDigits(-7, 3), "-007");
  EXPECT_EQ(FormatDigits(0, 0), "0");
  EXPECT_EQ(FormatDigits(std::numeric_limits<std::int64_t>::min(), 1), "-9223372036854775808");
  EXPECT_EQ(FormatDigits(std::numeric_limits<std::uint64_t>::max(), 1), "18446744073709551615");
  EXPECT_EQ(FormatDigits(std::int8_t{-128}, 4), "-0128");
  EXPECT_EQ(FormatHex(0xBEEF, 8), "0000BEEF");
  EXPECT_EQ(FormatHex(0xBEEF, 2), "BEEF");
  EXPECT_EQ(FormatHex(0xABC, 4, LetterCase::Lower), "0abc");
  EXPECT_EQ(FormatHex(std::int32_t{-1}, 8), "FFFFFFFF");
  // A negative number is written as the bits of its own type: 16 of them here, so four digits and
  // not the eight of a widened int.
  EXPECT_EQ(FormatHex(std::int16_t{-2}, 2), "FFFE");
  EXPECT_EQ(FormatHex(std::uint64_t{0xFEDCBA9876543210}, 0), "FEDCBA9876543210");
  EXPECT_EQ(FormatHex(0, 0), "0");
  EXPECT_EQ(FormatGrouped(0), "0");
  EXPECT_EQ(FormatGrouped(999), "999");
  EXPECT_EQ(FormatGrouped(1000), "1,000");
  EXPECT_EQ(FormatGrouped(-1234567), "-1,234,567");
  EXPECT_EQ(FormatGrouped(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808");
}

TEST(TextNumbers, FormatsFractionsFromTheExactBinaryValue) {
  // UpTo is Fixed without its trailing zeros: 2.0004 at three places rounds to 2.000 and then
  // shortens to 2. A value that rounds to zero loses its minus sign, and the tie at 0.375 goes to
  // 0.38 because 8 is even.
  const struct {
    double Value;
    int Decimals;
    std::string_view Fixed;
    std::string_view UpTo;
  } cases[] = {
      {2.345, 2, "2.35", "2.35"},  // stored a little above 2.345
      {1.005, 2, "1.00", "1"},     // stored a little below 1.005
      {0.125, 2, "0.12", "0.12"},  // exact: ties go to even
      {0.375, 2, "0.38", "0.38"},
      {100000.0, 1, "100000.0", "100000"},
      {1.5, 3, "1.500", "1.5"},
      {2.0004, 3, "2.000", "2"},
      {-0.001, 2, "0.00", "0"},
      {-0.0, 1, "0.0", "0"},
      {-12.25, 1, "-12.2", "-12.2"},
      {3.0, 0, "3", "3"},
      {1e21, 0, "1000000000000000000000", "1000000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(FormatFixed(c.Value, c.Decimals), c.Fixed);
    EXPECT_EQ(FormatUpToDecimals(c.Value, c.Decimals), c.UpTo);
  }
  EXPECT_EQ(FormatFixed(std::nan(""), 2), "NaN");
  EXPECT_EQ(FormatFixed(-INFINITY, 2), "-Infinity");
  EXPECT_EQ(FormatUpToDecimals(INFINITY, 3), "Infinity");
}

TEST(TextNumbers, ParsesOnlyWholeStrictNumbers) {
  EXPECT_EQ(TryParseInteger<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(TryParseInteger<std::int32_t>("007"), 7);
  EXPECT_EQ(TryParseInteger<std::uint64_t>("18446744073709551615"),
            std::numeric_limits<std::uint64_t>::max());
  for (const std::string_view bad : {"", "-", "+1", " 1", "1 ", "1.0", "0x10", "2147483648", "1e3"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TryParseInteger<std::int32_t>(bad), std::nullopt);
  }
  // An unsigned type takes no minus sign, not even before zero.
  EXPECT_EQ(TryParseInteger<std::uint32_t>("-0"), std::nullopt);
  EXPECT_EQ(TryParseInteger<std::uint8_t>("256"), std::nullopt);

  EXPECT_EQ(TryParseDouble("-1.5"), -1.5);
  EXPECT_EQ(TryParseDouble("2e-3"), 0.002);
  EXPECT_EQ(TryParseDouble("0.1"), 0.1);
  EXPECT_EQ(TryParseFloat("0.1"), 0.1f);
  for (const std::string_view bad : {"", "inf", "nan", "1e999", "+1", " 1", "1,5", "0x1p3", "1.5x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TryParseDouble(bad), std::nullopt);
  }
  // Fits a double but lies above the largest float, about 3.4e38, so it fails instead of becoming
  // infinity.
  EXPECT_EQ(TryParseFloat("1e39"), std::nullopt);
}

TEST(TextNumbers, WritesAndReadsHexadecimalBytes) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x9F, 0xAB, 0xFF};
  EXPECT_EQ(ToHex(bytes), "009fabff");
  EXPECT_EQ(ToHex(bytes, LetterCase::Upper), "009FABFF");
  EXPECT_EQ(TryParseHex("009FabFF"), bytes);
  EXPECT_EQ(TryParseHex(""), std::vector<std::uint8_t>{});
  EXPECT_EQ(TryParseHex("0"), std::nullopt);
  EXPECT_EQ(TryParseHex("0g"), std::nullopt);
}

TEST(TextNumbers, TellsLowerHexadecimalOfExactlySoManyDigits) {
  const struct {
    std::string_view Text;
    std::size_t Digits;
    bool Lower;
  } cases[] = {
      {"09af", 4, true},   {"", 0, true},      {"09aF", 4, false}, {"09a", 4, false},
      {"09afe", 4, false}, {"09ag", 4, false}, {" 9af", 4, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLowerHex(c.Text, c.Digits), c.Lower) << c.Text;
}

TEST(TextNumbers, WritesAndReadsBase64) {
  // The byte f is 0x66: its first six bits make 25, or Z, and the last two, padded with zeros,
  // make 32, or g; two = signs fill the group of four.
  const struct {
    std::string_view Bytes;
    std::string_view Text;
  } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF", "+/8="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::vector<std::uint8_t> bytes(c.Bytes.begin(), c.Bytes.end());
    EXPECT_EQ(ToBase64(bytes), c.Text);
    EXPECT_EQ(TryParseBase64(c.Text), bytes);
  }
  // Zh== and Zm9= would give the same bytes as Zg== and Zm8= but have leftover bits set; refusing
  // them keeps one spelling for each byte string.
  for (const std::string_view bad :
       {"Zg=", "Zg", "Zh==", "Zm9=", "Z===", "Zg==Zg==", "Zm 9v", "Zm9v\n", "Zm-v"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TryParseBase64(bad), std::nullopt);
  }
}

}  // namespace
}  // namespace vuldo
