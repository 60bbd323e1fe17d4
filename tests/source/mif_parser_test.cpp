/*
 * Checks the MIF parser from raw bytes to metadata: header, levels, tags and decoded layers. Files
 * are assembled with the byte helpers, so the expected offsets and sizes can be added up by hand.
 * Faults in the walk from level to level or tag to tag are collected in Errors and keep what was
 * read before them, while a short header or a broken layer throws. ClassifyWord and
 * BuildLayerMetadata are also called directly, to test word classes and statistics without a file.
 */
#include "source/maps/mif_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "mif_bytes.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using testing::EmptyLayer;
using testing::Join;
using testing::Level;
using testing::MifHeader;
using ::testing::Pair;
using testing::Tag;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(MifParser, ReadsTheHeaderAndEveryKindOfTag) {
  // The explicit string lengths keep the closing zero byte in the data. A tag takes 6 bytes of
  // head plus its data, so the nine tags fill 95 bytes, and 31 + 6 + 95 gives the file size of
  // 132.
  const Bytes file =
      Join({MifHeader(64, 32, {{1, 3}, {200, 0}}),
            Level({Tag("INFO", Text(std::string_view("START.INF\0", 10))),
                   Tag("INFO", Text(std::string_view("start.inf\0", 10))),
                   Tag("INFO", Text(std::string_view("   \0", 4))),
                   Tag("NAME", Text(std::string_view("Hall\0", 5))), Tag("NUMF", {5}), Tag("NUMF", {}),
                   Tag("LOCK", {1, 2, 3, 4, 5, 6, 7}), Tag("FOO1", {9, 9}), EmptyLayer("MAP1")})});
  ASSERT_EQ(file.size(), 132u);

  const MifMetadata mif = MifParser::Parse("START.MIF", file);

  EXPECT_EQ(mif.Filename, "START.MIF");
  const MifHeaderMetadata& header = mif.Header;
  EXPECT_EQ(header.Tag, "MHDR");
  EXPECT_EQ(header.HeaderSize, 25);
  EXPECT_EQ(header.Unknown1, 7);
  EXPECT_EQ(header.EntryCount, 9);
  EXPECT_EQ(header.StartingLevelIndex, 0);
  EXPECT_EQ(header.LevelCountInHeader, 1);
  EXPECT_EQ(header.Unknown2, 3);
  EXPECT_EQ(header.MapWidth, 64);
  EXPECT_EQ(header.MapHeight, 32);
  ASSERT_EQ(header.StartPoints.size(), 4u);
  // The last two values are the raw coordinates divided by 128 and rounded to six places, with
  // halves going to the even digit: 1 / 128 = 0.0078125 gives 0.007812, and 3 / 128 = 0.0234375
  // gives 0.023438.
  EXPECT_EQ(header.StartPoints[0], (MifStartPointMetadata{0, 1, 3, 0.007812, 0.023438}));
  EXPECT_EQ(header.StartPoints[1], (MifStartPointMetadata{1, 200, 0, 1.5625, 0}));
  EXPECT_EQ(header.StartPoints[3], (MifStartPointMetadata{3, 0, 0, 0, 0}));

  EXPECT_TRUE(mif.Errors.empty());
  EXPECT_EQ(mif.ParsedLevelCount, 1);
  EXPECT_THAT(mif.TagHistogram, ElementsAre(Pair("FOO1", 1), Pair("INFO", 3), Pair("LOCK", 1),
                                            Pair("MAP1", 1), Pair("NAME", 1), Pair("NUMF", 2)));
  ASSERT_EQ(mif.Levels.size(), 1u);
  const MifLevelMetadata& level = mif.Levels[0];
  EXPECT_EQ(level.Offset, 31);
  EXPECT_EQ(level.LevelSize, 95);
  // ParsedBytes includes the 6-byte level head, 95 + 6, whereas LevelSize is the size stored in
  // the file.
  EXPECT_EQ(level.ParsedBytes, 101);
  // The level's list drops blank names and repeats that differ only in case. The tags themselves
  // keep what they held, as the blank reference of tag 2 shows.
  EXPECT_THAT(level.InfoReferences, ElementsAre("START.INF"));

  ASSERT_EQ(level.Tags.size(), 9u);
  EXPECT_EQ(level.Tags[0],
            (MifTagMetadata{
                .Tag = "INFO", .Offset = 37, .Size = 10, .AdvanceBytes = 16, .InfoReference = "START.INF"}));
  EXPECT_EQ(level.Tags[2].InfoReference, "   ");
  // The closing zero is part of the tag's size of 5 but not of the name length.
  EXPECT_EQ(level.Tags[3].NameStringLength, 4);
  EXPECT_EQ(level.Tags[4].Value, 5);
  // A NUMF tag without data has no value, which differs from a value of 0.
  EXPECT_EQ(level.Tags[5].Value, std::nullopt);
  // Seven bytes hold two whole 3-byte records, and the odd byte is not counted.
  EXPECT_EQ(level.Tags[6].RecordCount, 2);
  EXPECT_EQ(level.Tags[6].RecordSize, 3);
  EXPECT_EQ(level.Tags[7], (MifTagMetadata{.Tag = "FOO1", .Offset = 116, .Size = 2, .AdvanceBytes = 8}));
  ASSERT_TRUE(level.Tags[8].Layer.has_value());
  const LayerMetadata& layer = *level.Tags[8].Layer;
  // The layer's data is nothing but its 2-byte size word, so that word is included in the
  // compressed size.
  EXPECT_EQ(layer.CompressedSize, 2);
  EXPECT_EQ(layer.UncompressedSize, 0);
  EXPECT_EQ(layer.ExpectedVoxelBytes, 64 * 32 * 2);
  // The SHA-256 of empty input, as the layer decodes to no bytes.
  EXPECT_EQ(layer.DecodedSha256, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  EXPECT_EQ(layer.WordCount, 0);
}

TEST(MifParser, ExpectedVoxelBytesWrapAsThirtyTwoBitArithmetic) {
  const Bytes file = Join({MifHeader(65535, 65535), Level({EmptyLayer("FLOR")})});
  // 65535 * 65535 * 2 is 8589672450, which leaves -262142 in a signed 32-bit integer.
  EXPECT_EQ(MifParser::Parse("X.MIF", file).Levels[0].Tags[0].Layer->ExpectedVoxelBytes, -262142);
}

TEST(MifParser, RecordsWalkFaultsAndKeepsTheLevelsBeforeThem) {
  Bytes not_a_level = {'L', 'E', 'V', 'X', 0, 0};
  // Bytes outside ASCII appear as question marks in the message, one for each byte.
  Bytes high_bytes = {0x80, 0x80, 0x80, 0x80, 0, 0};
  // Three bytes cannot hold a 6-byte tag head. The level is kept without tags, and the walk
  // resumes at the same offset 37, where the bytes are reported again as trailing.
  Bytes cut_tag = {'L', 'E', 'V', 'L', 10, 0, 'I', 'N', 'F'};
  // The level claims 0x01F4 = 500 bytes, so its end lies far past the file. The tag's claimed 100
  // bytes move the walk to 37 + 6 + 100 = 143, still inside the level but beyond the data, hence a
  // single error at 143.
  Bytes overlong_tag = Join({Bytes{'L', 'E', 'V', 'L', 0xF4, 0x01}, Tag("ABCD", {1, 2})});
  overlong_tag[10] = 100;  // the tag claims 100 bytes of data
  const struct {
    const char* Name;
    Bytes Tail;
    std::vector<std::string> Errors;
    std::size_t Levels;
  } cases[] = {
      {"header only", {}, {}, 0},
      {"trailing bytes", {1, 2, 3}, {"Trailing bytes at offset 31."}, 0},
      {"not a level", not_a_level, {"Expected LEVL at offset 31, found LEVX."}, 0},
      {"after a level", Join({Level({}), high_bytes}), {"Expected LEVL at offset 37, found ????."}, 1},
      {"cut tag head", cut_tag, {"Truncated tag at offset 37.", "Trailing bytes at offset 37."}, 1},
      {"tag past the end", overlong_tag, {"Truncated tag at offset 143."}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const MifMetadata mif = MifParser::Parse("X.MIF", Join({MifHeader(4, 4), c.Tail}));
    EXPECT_EQ(mif.Errors, c.Errors);
    EXPECT_EQ(mif.Levels.size(), c.Levels);
  }
}

TEST(MifParser, CutTagEndsItsLevelWithTheTagsSoFar) {
  // The NUMF tag covers offsets 37 to 43, so the cut tag starts at 44. ParsedBytes is what was
  // really walked, 6 + 7 = 13, not the claimed 30.
  const Bytes file =
      Join({MifHeader(4, 4), Bytes{'L', 'E', 'V', 'L', 30, 0}, Tag("NUMF", {1}), Bytes{'N', 'U'}});
  const MifMetadata mif = MifParser::Parse("X.MIF", file);
  ASSERT_EQ(mif.Levels.size(), 1u);
  EXPECT_EQ(mif.Levels[0].Tags.size(), 1u);
  EXPECT_EQ(mif.Levels[0].ParsedBytes, 13);
  EXPECT_THAT(mif.Errors, ElementsAre("Truncated tag at offset 44.", "Trailing bytes at offset 44."));
}

TEST(MifParser, RefusesFilesTooShortForTheHeaderAndBrokenLayers) {
  using enum ErrorKind;
  // Three bytes cannot even hold the 4-byte tag, while 20 bytes hold it but end before the last
  // header fields, so the two error kinds differ.
  EXPECT_VULDO_ERROR(MifParser::Parse("X", Bytes{'M', 'H', 'D'}), ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(MifParser::Parse("X", Bytes(20, 0)), IndexOutOfRange, ::testing::_);
  // A layer tag of size 1 whose size word still lies inside the file.
  EXPECT_VULDO_ERROR(
      MifParser::Parse("X", Join({MifHeader(4, 4), Level({Tag("MAP1", {0}), Tag("NUMF", {1})})})),
      ArgumentOutOfRange, ::testing::_);
  // A layer tag at the very end with no room for its size word.
  EXPECT_VULDO_ERROR(MifParser::Parse("X", Join({MifHeader(4, 4), Level({Tag("FLOR", {})})})),
                     IndexOutOfRange, ::testing::_);
  // Compressed bytes that run past the end of the file.
  Bytes overlong = Join({MifHeader(4, 4), Level({Tag("MAP2", {0, 0, 1})})});
  overlong[37 + 4] = 9;
  EXPECT_VULDO_ERROR(MifParser::Parse("X", overlong), ArgumentOutOfRange, ::testing::_);
}

TEST(MifParser, ClassifiesWordsByLayer) {
  // FLOR words are judged by their high byte. MAP1 words from 0x8000 up go by the top four bits;
  // below that, equal bytes make a wall and unequal ones a raised block, with 0 taken as empty
  // first. The layer name is case-sensitive.
  const struct {
    const char* Layer;
    std::uint16_t Word;
    const char* Class;
  } cases[] = {
      {"FLOR", 0x0C00, "DryChasm"},     {"FLOR", 0x0D00, "WetChasm"},        {"FLOR", 0x0EFF, "LavaChasm"},
      {"FLOR", 0x0F00, "Floor"},        {"FLOR", 0x0005, "Floor"},           {"MAP1", 0x0000, "Empty"},
      {"MAP1", 0x8000, "EntityOrFlat"}, {"MAP1", 0x9001, "TransparentWall"}, {"MAP1", 0xA000, "Edge"},
      {"MAP1", 0xB005, "Door"},         {"MAP1", 0xC000, "Unknown0xC"},      {"MAP1", 0xD100, "Diagonal"},
      {"MAP1", 0xE000, "OtherVoxel"},   {"MAP1", 0xF000, "OtherVoxel"},      {"MAP1", 0x0101, "Wall"},
      {"MAP1", 0x0102, "Raised"},       {"MAP2", 0x0000, "Empty"},           {"MAP2", 0x0005, "CeilingWall"},
      {"map1", 0x0101, "Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    EXPECT_EQ(MifParser::ClassifyWord(c.Layer, c.Word), c.Class);
  }
}

TEST(MifParser, LayerStatisticsCountWordsAndBreakTiesByWord) {
  // Words 5, 3, 5, 3, 0 and one odd byte that is hashed but not counted.
  const Bytes decoded = {5, 0, 3, 0, 5, 0, 3, 0, 0, 0, 7};
  // The three sizes are passed in and stored as given, while the hash and the counts come from the
  // decoded bytes.
  const LayerMetadata layer = MifParser::BuildLayerMetadata("MAP1", decoded, 40, 11, 8);
  EXPECT_EQ(layer.CompressedSize, 40);
  EXPECT_EQ(layer.UncompressedSize, 11);
  EXPECT_EQ(layer.ExpectedVoxelBytes, 8);
  EXPECT_EQ(layer.DecodedSha256, Sha256Hex(decoded));
  EXPECT_EQ(layer.WordCount, 5);
  EXPECT_EQ(layer.UniqueWordCount, 3);
  EXPECT_EQ(layer.NonZeroWordCount, 4);
  EXPECT_EQ(layer.MinWord, 0);
  EXPECT_EQ(layer.MaxWord, 5);
  // Words 3 and 5 both occur twice, so the smaller one comes first.
  EXPECT_THAT(layer.TopWords,
              ElementsAre(WordCountMetadata{3, 2}, WordCountMetadata{5, 2}, WordCountMetadata{0, 1}));
  EXPECT_THAT(layer.ClassCounts, ElementsAre(Pair("Empty", 1), Pair("Raised", 4)));
}

TEST(MifParser, KeepsTheSixteenMostFrequentWords) {
  Bytes decoded;
  // Words 19 down to 0 are written in falling order, so the rising order expected among equal
  // counts cannot come from their order in the data.
  for (unsigned word = 20; word-- > 0;) testing::PutU16(decoded, word);
  testing::PutU16(decoded, 19);
  const LayerMetadata layer = MifParser::BuildLayerMetadata("FLOR", decoded, 0, 0, 0);
  ASSERT_EQ(layer.TopWords.size(), 16u);
  EXPECT_EQ(layer.TopWords[0], (WordCountMetadata{19, 2}));
  EXPECT_EQ(layer.TopWords[1], (WordCountMetadata{0, 1}));
  // Word 19 takes the first place with two occurrences, leaving fifteen places for 0 to 14.
  EXPECT_EQ(layer.TopWords[15], (WordCountMetadata{14, 1}));
}

}  // namespace
}  // namespace vuldo
