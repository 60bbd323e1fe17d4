/*
 * Checks the sample KVD.EXE by unpacking it and reading names and numbers at fixed offsets of the
 * image, then checks the two classes behind such tables by themselves. The fixture generates and
 * unpacks the executable once, and its tests only read the shared result. The last two tests need
 * no executable: they provoke the errors of SampleExecutableImage and SampleExecutableTables and
 * compare the messages.
 */
#include "sample/executable/executable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample/executable/image_writer.h"
#include "sample/executable/table_data.h"
#include "sample/generator.h"
#include "source/codecs/executable_unpacker.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Reads count strings that lie back to back, each ended by a zero byte. The offset steps over each
// terminator, so a string of three letters at 100 puts the next one at 104. One string too many or
// too few in a table therefore shifts those after it, which is why the tests often look at the
// last.
std::vector<std::string> StringsAt(const std::vector<std::uint8_t>& image, std::size_t offset,
                                   std::size_t count) {
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < count; ++i) {
    std::string text;
    while (image[offset] != 0) text.push_back(static_cast<char>(image[offset++]));
    ++offset;
    strings.push_back(text);
  }
  return strings;
}

// Low byte first: the bytes 0x00 0x03 give 768.
std::uint16_t WordAt(const std::vector<std::uint8_t>& image, std::size_t offset) {
  return static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
}

// Holds the packed file and its unpacked image in static pointers, because generating the world
// for each test would repeat the same work.
class SampleExecutable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const SampleFileSet files = GenerateSampleWorld(1);
    const SampleFile* exe = files.Find("KVD.EXE");
    // A failed ASSERT leaves the set-up at once with the pointers not yet set still null, which
    // delete in the tear-down accepts.
    ASSERT_NE(exe, nullptr);
    // The file set is local to this function, so the bytes are copied to outlive it.
    packed_ = new std::vector<std::uint8_t>(exe->Bytes);
    const PkliteExecutableUnpackResult unpacked =
        PkliteExecutableUnpacker::Unpack(*packed_, PkliteExecutableUnpacker::DefaultCompressedStartOffset);
    ASSERT_TRUE(unpacked.Succeeded) << unpacked.StopReason;
    image_ =
        new std::vector<std::uint8_t>(unpacked.DecompressedBytes->begin(), unpacked.DecompressedBytes->end());
  }
  static void TearDownTestSuite() {
    delete packed_;
    delete image_;
  }
  static std::vector<std::uint8_t>* packed_;
  static std::vector<std::uint8_t>* image_;
};
std::vector<std::uint8_t>* SampleExecutable::packed_ = nullptr;
std::vector<std::uint8_t>* SampleExecutable::image_ = nullptr;

TEST_F(SampleExecutable, UnpacksToTheFullImageWithItsNamesInPlace) {
  // The exact size comes first, since the fixed offsets below are read without a range check.
  ASSERT_EQ(image_->size(), 305520u);
  EXPECT_EQ((*packed_)[0], 'M');
  EXPECT_EQ((*packed_)[1], 'Z');

  const auto creatures = StringsAt(*image_, 0x36DBE, 24);
  EXPECT_EQ(creatures.front(), "Rat");
  EXPECT_EQ(creatures[15], "Homonculus");
  EXPECT_EQ(creatures.back(), "Kessok Morvek");
  EXPECT_EQ(StringsAt(*image_, 0x3DC04, 18)[10], "Dai-Katana");
  EXPECT_EQ(StringsAt(*image_, 0x3E03F, 8).back(), "Ebony");
  EXPECT_EQ(StringsAt(*image_, 0x3E500, 8)[2], "Willpower");
  EXPECT_EQ(StringsAt(*image_, 0x3E7FF, 24).front(), "rat@.cfa");
  EXPECT_EQ(StringsAt(*image_, 0x3EFF0, 16)[8], "Thrumvald");
  EXPECT_EQ(StringsAt(*image_, 0x4106F, 6).back(), "None");
  EXPECT_EQ(StringsAt(*image_, 0x4239A, 7).back(), "bar");
  const auto travel = StringsAt(*image_, 0x37665, 3);
  EXPECT_EQ(travel[0].back(), ' ');
  EXPECT_NE(travel[2].find("%d"), std::string::npos);
}

TEST_F(SampleExecutable, HoldsTheNumbersThatTheRulesCheck) {
  EXPECT_EQ((*image_)[0x3E450 + 5], 229);  // class code of class 5
  EXPECT_EQ((*image_)[0x3E5D5 + 15], 30);  // hit die of class 15
  // 100572 is more than the 65535 that a word can hold; the word holds the difference, 28572.
  EXPECT_EQ(WordAt(*image_, 0x411C4), 100572 - 72000);
  EXPECT_EQ(WordAt(*image_, 0x417C5), 24013);
  EXPECT_EQ((*image_)[0x3E080 + 7], 100);
  // A dagger, shortsword and broadsword give the starting loads.
  EXPECT_EQ(WordAt(*image_, 0x3DCB0 + 2), 128);
  // Entries are two bytes wide, so +2, +4 and +6 are weapons 1, 2 and 3, the same numbers that the
  // class lists are searched for below.
  EXPECT_EQ(WordAt(*image_, 0x3DCB0 + 4), 768);
  EXPECT_EQ(WordAt(*image_, 0x3DCB0 + 6), 1536);
  // Weapon damage is the rules' range widened by 4 at both ends: the dagger's 1 to 6 is stored 5 to 10.
  EXPECT_EQ((*image_)[0x3DCFB + 2], 5);
  EXPECT_EQ((*image_)[0x3DCFB + 3], 10);
}

TEST_F(SampleExecutable, EveryClassListEndsAndAllowsTheStartingWeapon) {
  for (std::size_t c = 0; c < 18; ++c) {
    SCOPED_TRACE(c);
    const std::uint16_t pointer = WordAt(*image_, 0x36385 + 2 * c);
    // A zero pointer means that the class has no list, so there is nothing to check.
    if (pointer == 0) continue;
    std::vector<std::uint8_t> list;
    // Pointers count from 0x32760: a pointer of 0x100 leads to 0x32860. The list runs up to a 0xFF
    // byte, which is not part of it.
    for (std::size_t at = 0x32760 + pointer; (*image_)[at] != 0xFF; ++at) list.push_back((*image_)[at]);
    ASSERT_LE(list.size(), 18u);
    // Classes 0 to 5 must allow weapon 1, 6 to 11 weapon 2 and 12 to 17 weapon 3.
    const std::uint8_t start = c < 6 ? 1 : c < 12 ? 2 : 3;
    EXPECT_NE(std::find(list.begin(), list.end(), start), list.end());
  }
}

TEST_F(SampleExecutable, CountsFiftyEightSubtypesAndCombinesEveryLiveEffectPair) {
  int subtypes = 0;
  for (std::size_t e = 0; e < 25; ++e) subtypes += WordAt(*image_, 0x410F5 + 2 * e);
  EXPECT_EQ(subtypes, 58);
  for (std::size_t i = 0; i < 25; ++i) {
    for (std::size_t j = 0; j < 25; ++j) {
      // Effects 8 and 14 combine with nothing, and no effect with itself. The other 23 give 23 *
      // 22 = 506 nonzero cells of the 625, and the rest must be zero.
      const bool live = i != j && i != 8 && i != 14 && j != 8 && j != 14;
      EXPECT_EQ((*image_)[0x38B90 + 25 * i + j] != 0, live) << i << " " << j;
    }
  }
  // The first effect's subtype names lie where its pointer says, above the data segment.
  const std::uint16_t names = WordAt(*image_, 0x40E26);
  EXPECT_EQ(StringsAt(*image_, 0x3BA00 + names, 4).front(), "Disease");
}

TEST(SampleExecutableImage, RefusesOverlapsOverrunsAndBadStrings) {
  SampleExecutableImage image;
  const std::uint8_t four[] = {1, 2, 3, 4};
  image.PutBytes("first", 100, four);
  EXPECT_VULDO_ERROR(image.PutBytes("second", 102, four), ErrorKind::InvalidData,
                     "SAMPLE_EXECUTABLE_TABLE_OVERLAP:second:first");
  // Bytes 104 to 107 touch the first table without overlapping it. This also shows that the
  // refused second table claimed nothing, as it would have covered 104 and 105.
  image.PutBytes("neighbour", 104, four);
  EXPECT_VULDO_ERROR(image.PutBytes("tail", SampleExecutableImage::Size - 2, four), ErrorKind::InvalidData,
                     "SAMPLE_EXECUTABLE_TABLE_OUTSIDE:tail");

  const std::vector<std::string> names = {"Ash", "Birch"};
  // With their terminators the names take 4 + 6 = 10 bytes, one more than the room of 9.
  EXPECT_VULDO_ERROR(image.PutStrings("trees", 200, names, 9), ErrorKind::InvalidData,
                     "SAMPLE_EXECUTABLE_TABLE_ROOM_EXCEEDED:trees");
  // With the last argument true the room must be filled exactly, and 12 leaves two bytes over.
  EXPECT_VULDO_ERROR(image.PutStrings("trees", 200, names, 12, true), ErrorKind::InvalidData,
                     "SAMPLE_EXECUTABLE_TABLE_ROOM_NOT_FILLED:trees");
  const std::vector<std::string> bad = {"Ash", "Ash"};
  // A repeated string is refused, and the message ends with its index, counted from 0.
  EXPECT_VULDO_ERROR(image.PutStrings("twice", 300, bad, 20), ErrorKind::InvalidData,
                     "SAMPLE_EXECUTABLE_STRING_INVALID:twice:1");
  const std::vector<std::string> empty = {"Ash", ""};
  EXPECT_VULDO_ERROR(image.PutStrings("empty", 300, empty, 20), ErrorKind::InvalidData,
                     "SAMPLE_EXECUTABLE_STRING_INVALID:empty:1");
  // Ten bytes fit exactly, at the place where the two refused attempts left the range free.
  image.PutStrings("trees", 200, names, 10, true);
  EXPECT_EQ(image.Bytes()[203], 0);
  EXPECT_EQ(image.Bytes()[204], 'B');
}

TEST(SampleExecutableTables, NameTheTableWhoseCountIsWrong) {
  const SampleExecutableTables tables = SampleExecutableTables::Load();
  EXPECT_VULDO_ERROR(tables.Strings("weapons", 17), ErrorKind::InvalidData,
                     "SAMPLE_DATA_INVALID:executable_strings.txt: weapons holds 18 strings, not 17");
  EXPECT_VULDO_ERROR(tables.Bytes("weapon_prices", 17), ErrorKind::InvalidData,
                     "SAMPLE_DATA_INVALID:executable_numbers.txt: weapon_prices holds 18 values, not 17");
  // The count is right here, but 768 does not fit in a byte. Only the start of the message is
  // compared.
  EXPECT_VULDO_ERROR(
      tables.Bytes("weapon_weights", 18), ErrorKind::InvalidData,
      ::testing::StartsWith("SAMPLE_DATA_INVALID:executable_numbers.txt: weapon_weights: 768 lies"));
}

}  // namespace
}  // namespace vuldo
