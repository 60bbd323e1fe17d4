/*
 * Checks the SHA-256 functions against known digests, then against each other. The one-shot text
 * and byte forms are compared with the constants in upper and lower case; the piecewise hasher and
 * the file functions must then agree with them. The last test covers the checks that decide
 * whether a text is a digest at all.
 */
#include "base/hash/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

// Published test vectors of the algorithm.
constexpr std::string_view kEmpty = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855";
constexpr std::string_view kAbc = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
constexpr std::string_view kTwoBlocks = "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1";
// The text is 56 bytes long. With the padding byte and the 8-byte length it comes to 65, one more
// than a 64-byte block, so a second block is needed.
constexpr std::string_view kTwoBlocksText = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
constexpr std::string_view kMillionA = "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0";

// Converts only A to F and leaves digits alone, so the expected lower-case text does not come from
// the code under test.
std::string Lowered(std::string_view hex) {
  std::string text(hex);
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  return text;
}

TEST(Sha256, MatchesTheStandardVectorsInBothCases) {
  const struct {
    std::string Text;
    std::string_view Hex;
  } cases[] = {
      {"", kEmpty},
      {"abc", kAbc},
      {std::string(kTwoBlocksText), kTwoBlocks},
      {std::string(1'000'000, 'a'), kMillionA},
  };
  for (const auto& c : cases) {
    // Cut to 20 characters so that a failure does not print a million letters.
    SCOPED_TRACE(c.Text.substr(0, 20));
    const std::vector<std::uint8_t> bytes(c.Text.begin(), c.Text.end());
    EXPECT_EQ(Sha256Hex(c.Text), c.Hex);
    EXPECT_EQ(Sha256Hex(bytes), c.Hex);
    EXPECT_EQ(Sha256HexLower(c.Text), Lowered(c.Hex));
    EXPECT_EQ(Sha256HexLower(bytes), Lowered(c.Hex));
  }
}

TEST(Sha256, PiecesGiveTheDigestOfTheWholeAndTheHasherStartsAfreshAfterFinish) {
  const std::string text(kTwoBlocksText);
  // 0 and 56 make one of the pieces empty, which must not change the digest. 55 is the longest
  // message whose padding still fits in one block.
  for (std::size_t split : {0u, 1u, 28u, 55u, 56u}) {
    SCOPED_TRACE(split);
    Sha256Hasher hasher;
    hasher.Update(std::string_view(text).substr(0, split));
    hasher.Update(std::string_view(text).substr(split));
    EXPECT_EQ(hasher.FinishHex(), kTwoBlocks);
    // No reset is called: finishing has already returned the hasher to its starting state. The
    // Finish after this one gets no input at all and so gives the digest of the empty text.
    hasher.Update("abc");
    EXPECT_EQ(hasher.FinishHexLower(), Lowered(kAbc));
    EXPECT_EQ(hasher.Finish(), Sha256(""));
  }
}

TEST(Sha256, FileIsHashedAsItsBytesAndAMissingOneNamesItsPath) {
  const testing::TempDirectory temp;
  // Larger than the read buffer, so that the file is fed in several pieces.
  const std::string text(200'000, 'a');
  WriteFile(temp / "a.bin", text);
  EXPECT_EQ(Sha256FileHex(temp / "a.bin"), Sha256Hex(text));
  EXPECT_EQ(Sha256FileHexLower(temp / "a.bin"), Sha256HexLower(text));
  EXPECT_VULDO_ERROR(Sha256File(temp / "none.bin"), ErrorKind::FileNotFound,
                     ::testing::StartsWith("FILE_OPEN_FAILED:" + (temp / "none.bin").native()));
}

TEST(Sha256, DigestTextsAreSixtyFourHexDigits) {
  const std::string lower = Sha256HexLower(std::string_view("abc"));
  struct Case {
    std::string Text;
    bool Lower;
    bool Either;
  };
  // The upper-case digest contains letters, so it fails the lower-case check alone. Dropping a
  // digit leaves 63 characters; adding "g" or a leading space restores 64, so those two must be
  // refused for the character and not for the length.
  const Case cases[] = {
      {lower, true, true},
      {Sha256Hex(std::string_view("abc")), false, true},
      {lower.substr(1), false, false},
      {lower.substr(1) + "g", false, false},
      {" " + lower.substr(1), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLowerHexSha256(c.Text), c.Lower) << c.Text;
    EXPECT_EQ(IsHexSha256(c.Text), c.Either) << c.Text;
  }
}

}  // namespace
}  // namespace vuldo
