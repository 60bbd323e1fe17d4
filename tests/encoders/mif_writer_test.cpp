/*
 * Builds small maps with WriteMif and checks them in two ways: byte for byte against a literal,
 * and by reading them back through the parser, the layer grid extractor and the interaction
 * extractor. Words supplies repeatable layer contents, so a failure can be reproduced. The JSON
 * test carries the read results on through the level structure and navigation builders, each of
 * which needs the output of the step before. The last tests pin down repeatable output and the
 * refusal of values that the format's fields cannot hold.
 */
#include "encoders/maps/mif_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "source/maps/layer_reference_resolver.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"
#include "source/maps/navigation_planner.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// The first 20 of every 37 words are zero whatever the seed; the other 17 take one of the nine
// values 0x0101 to 0x0909. With seed 3, word 20 is 60 % 9 + 1 = 7, so 0x0707.
std::vector<std::uint16_t> Words(std::size_t count, std::uint32_t seed) {
  std::vector<std::uint16_t> words(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Long runs, repeats and a scatter of distinct walls, as a real level has.
    words[i] = (i % 37 < 20) ? 0 : static_cast<std::uint16_t>(0x0101 * ((i * seed) % 9 + 1));
  }
  return words;
}

TEST(MifWriter, WritesTheSmallestMapByteForByte) {
  MifToWrite to_write{
      .StartPoints = {{{1, 2}}}, .MapWidth = 3, .MapHeight = 4, .Levels = {{MifTags::Numf(5)}}};
  // Both size fields leave out their own tag and length bytes. The header's 25 is 2 unnamed bytes,
  // 16 for four X and four Y words, and 7 for the rest; the level's 7 is NUMF's four letters, two
  // length bytes and one value byte. Start points not given are written as zeros.
  const std::vector<std::uint8_t> expected = {
      'M', 'H', 'D', 'R', 25, 0, 0,   0,  // tag, header size, two unnamed bytes
      1,   0,   0,   0,   0,  0, 0,   0,  // start point X
      2,   0,   0,   0,   0,  0, 0,   0,  // start point Y
      0,   1,   0,   3,   0,  4, 0,       // starting level, level count, map size
      'L', 'E', 'V', 'L', 7,  0, 'N', 'U', 'M', 'F', 1, 0, 5};
  EXPECT_EQ(WriteMif(to_write), expected);
}

TEST(MifWriter, EveryTagReadsBack) {
  const std::vector<std::uint16_t> flor = Words(12, 3);
  const std::vector<std::uint16_t> map1 = Words(12, 5);
  const std::vector<std::uint16_t> map2 = Words(12, 7);
  // 10000 words do not match the 4 by 3 map size in the header, and the extractor is expected to
  // report 100 by 100 for this layer.
  const std::vector<std::uint16_t> oversized = Words(10000, 11);
  // The records reach the ends of their ranges: 0 and 255 for the unsigned lock bytes, -128 and
  // 127 for the signed last two trigger values.
  const std::vector<MifLockRecordMetadata> locks = {{1, 2, 3}, {255, 0, 9}};
  const std::vector<MifTargetRecordMetadata> targets = {{4, 5}};
  const std::vector<MifTriggerRecordMetadata> triggers = {{1, 1, -1, 5}, {2, 3, 127, -128}};
  const MifToWrite to_write{
      .Tag = "MHDR",
      .Unknown1 = 9,
      .EntryCount = 2,
      .StartPoints = {{{200, 328}, {1, 3}, {0, 0}, {65535, 64}}},
      .StartingLevelIndex = 1,
      .Unknown2 = 4,
      .MapWidth = 4,
      .MapHeight = 3,
      .HeaderTail = {0xAA, 0xBB},
      .Levels = {{MifTags::Info("DUNGEON.INF"), MifTags::Name("The Pit"), MifTags::Numf(3),
                  MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", map1), MifTags::Layer("MAP2", map2),
                  MifTags::Locks(locks), MifTags::Targets(targets), MifTags::Triggers(triggers),
                  MifTags::Raw("XTRA", {1, 2, 3})},
                 {MifTags::Layer("MAP1", oversized)}}};
  const std::vector<std::uint8_t> bytes = WriteMif(to_write);

  const MifMetadata mif = MifParser::Parse("PIT.MIF", bytes);
  EXPECT_TRUE(mif.Errors.empty());
  // 25 bytes of fixed fields plus the two HeaderTail bytes.
  EXPECT_EQ(mif.Header.HeaderSize, 27);
  EXPECT_EQ(mif.Header.Unknown1, 9);
  EXPECT_EQ(mif.Header.EntryCount, 2);
  EXPECT_EQ(mif.Header.StartingLevelIndex, 1);
  EXPECT_EQ(mif.Header.LevelCountInHeader, 2);
  EXPECT_EQ(mif.Header.Unknown2, 4);
  // Start coordinates are divided by 128: 200 / 128 = 1.5625 and 328 / 128 = 2.5625.
  EXPECT_EQ(mif.Header.StartPoints[0], (MifStartPointMetadata{0, 200, 328, 1.5625, 2.5625}));
  EXPECT_EQ(mif.Header.StartPoints[3].X, 65535);
  ASSERT_EQ(mif.Levels.size(), 2u);
  EXPECT_THAT(mif.Levels[0].InfoReferences, ElementsAre("DUNGEON.INF"));
  EXPECT_EQ(mif.Levels[0].Tags[1].NameStringLength, 7);
  EXPECT_EQ(mif.Levels[0].Tags[2].Value, 3);
  EXPECT_EQ(mif.Levels[0].Tags[9].Tag, "XTRA");
  // LevelSize leaves out the four tag letters and the two size bytes, which makes the 6.
  EXPECT_EQ(mif.Levels[0].ParsedBytes, mif.Levels[0].LevelSize + 6);

  const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(bytes);
  ASSERT_EQ(grids.size(), 4u);
  EXPECT_EQ(grids[0].Words, flor);
  EXPECT_EQ(grids[1].Words, map1);
  EXPECT_EQ(grids[2].Words, map2);
  EXPECT_EQ(std::tuple(grids[3].LevelIndex, grids[3].Width, grids[3].Height), std::tuple(1, 100, 100));
  EXPECT_EQ(grids[3].Words, oversized);
  // Grids skip the tags that hold no layer, so grid 1 is MAP1, which is tag 4 of the level.
  EXPECT_EQ(grids[1].DecodedSha256, mif.Levels[0].Tags[4].Layer->DecodedSha256);

  const std::vector<MifInteractionMetadata> interactions = MifInteractionExtractor::Extract(bytes);
  // One entry per level comes back, even for level 1, which has no lock, target or trigger.
  ASSERT_EQ(interactions.size(), 2u);
  EXPECT_EQ(interactions[0].Locks, locks);
  EXPECT_EQ(interactions[0].Targets, targets);
  EXPECT_EQ(interactions[0].Triggers, triggers);
}

TEST(MifWriter, EveryCutOfAMapEndsInAResultOrAClearError) {
  const MifToWrite to_write{.MapWidth = 4,
                            .MapHeight = 4,
                            .Levels = {{MifTags::Info("A.INF"), MifTags::Layer("FLOR", Words(16, 3)),
                                        MifTags::Triggers({{1, 2, 3, 4}})},
                                       {MifTags::Layer("MAP1", Words(16, 5)), MifTags::Locks({{1, 1, 1}})}}};
  const std::vector<std::uint8_t> bytes = WriteMif(to_write);
  // Tries each proper prefix, from no bytes to one short of the whole map. A reader may return a
  // result or throw Error; an exception of an unrelated type escapes the lambda and fails the
  // test.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    const std::span<const std::uint8_t> cut(bytes.data(), length);
    const auto only_our_errors = [](auto read) {
      try {
        read();
      } catch (const Error&) {
      }
    };
    only_our_errors([&] { MifParser::Parse("CUT.MIF", cut); });
    only_our_errors([&] { MifLayerGridExtractor::Extract(cut); });
    only_our_errors([&] { MifInteractionExtractor::Extract(cut); });
  }
}

// T is deduced from the argument, so whole vectors go through the same check. The type needs
// equality as well as JSON reading and writing.
template <typename T>
void ExpectJsonRoundTrip(const T& value) {
  EXPECT_EQ(json::Read<T>(json::Write(value, json::Canonical)), value);
}

TEST(MifWriter, MapRecordsReadBackFromTheirJson) {
  const MifToWrite to_write{
      .StartPoints = {{{64, 64}}},
      .MapWidth = 4,
      .MapHeight = 4,
      .Levels = {{MifTags::Info("A.INF"), MifTags::Layer("MAP1", Words(16, 3)),
                  MifTags::Layer("FLOR", Words(16, 5)), MifTags::Triggers({{1, 2, 3, -4}}),
                  MifTags::Locks({{1, 1, 1}}), MifTags::Targets({{2, 2}})}}};
  const std::vector<std::uint8_t> bytes = WriteMif(to_write);
  const MifMetadata mif = MifParser::Parse("A.MIF", bytes);
  const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(bytes);
  const std::vector<MifInteractionMetadata> interactions = MifInteractionExtractor::Extract(bytes);
  // The planner takes the structures built here, which in turn come from the parsed map and its
  // grids, so the calls cannot be reordered.
  const auto structures = VuldoLevelStructureBuilder::Build(mif, grids, {});
  const auto plans = VuldoNavigationPlanner::Build(mif, structures, {});

  ExpectJsonRoundTrip(mif);
  ExpectJsonRoundTrip(grids);
  ExpectJsonRoundTrip(interactions);
  ExpectJsonRoundTrip(interactions[0].ToSummary());
  ExpectJsonRoundTrip(LayerReferenceResolver::Resolve(mif, {}));
  ExpectJsonRoundTrip(structures[0].ToSummary());
  ExpectJsonRoundTrip(plans);
  ExpectJsonRoundTrip(plans[0].ToSummary());
  // The start X of 64 becomes 64 / 128 = 0.5. The comma in the expected text rules out a longer
  // number such as 0.50.
  EXPECT_THAT(json::Write(plans[0].ToSummary(), json::Canonical),
              ::testing::HasSubstr("\"primary_spawn_prism_x\": 0.5,"));
}

TEST(MifWriter, SameMapSameBytes) {
  const MifToWrite to_write{
      .MapWidth = 8, .MapHeight = 8, .Levels = {{MifTags::Layer("MAP1", Words(64, 13))}}};
  EXPECT_EQ(WriteMif(to_write), WriteMif(to_write));
}

TEST(MifWriter, RefusesWhatTheFormatCannotHold) {
  using enum ErrorKind;
  const auto level = [](std::vector<MifTagToWrite> tags) { return MifToWrite{.Levels = {std::move(tags)}}; };
  EXPECT_VULDO_ERROR(WriteMif(level({MifTags::Raw("ABC", {})})), Argument, ::testing::_);
  EXPECT_VULDO_ERROR(WriteMif(MifToWrite{.Tag = "MHDRX"}), Argument, ::testing::_);
  // A tag's length field has 16 bits, so 65535 bytes is the most it can state.
  EXPECT_VULDO_ERROR(WriteMif(level({MifTags::Raw("BIG1", std::vector<std::uint8_t>(65536))})),
                     ArgumentOutOfRange, ::testing::_);
  // Each tag fits by itself, but the level does not: 65000 + 1 + 600 bytes of payload and 3 × 6 of
  // tag headers make 65619, above 65535.
  EXPECT_VULDO_ERROR(WriteMif(level({MifTags::Raw("BIG1", std::vector<std::uint8_t>(65000)), MifTags::Numf(1),
                                     MifTags::Raw("BIG2", std::vector<std::uint8_t>(600))})),
                     ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(MifTags::Layer("MAP1", std::vector<std::uint16_t>(32768)), ArgumentOutOfRange,
                     ::testing::_);
  EXPECT_VULDO_ERROR(MifTags::Layer("MAP3", std::vector<std::uint16_t>(4)), Argument, ::testing::_);
  // The explicit length keeps the zero byte inside the string; without it the text would end after
  // A.
  EXPECT_VULDO_ERROR(MifTags::Info(std::string("A\0B", 3)), Argument, ::testing::_);
  EXPECT_VULDO_ERROR(MifTags::Name("Caf\xC3\xA9"), Argument, ::testing::_);
  EXPECT_VULDO_ERROR(MifTags::Locks({{256, 0, 0}}), ArgumentOutOfRange, ::testing::_);
  // 128 and -129 lie one step outside a signed byte.
  EXPECT_VULDO_ERROR(MifTags::Triggers({{0, 0, 128, 0}}), ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(MifTags::Triggers({{0, 0, 0, -129}}), ArgumentOutOfRange, ::testing::_);
}

}  // namespace
}  // namespace vuldo
