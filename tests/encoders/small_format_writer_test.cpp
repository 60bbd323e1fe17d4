/*
 * Compares the output of five small writers with bytes or text worked out by hand: bitmap fonts,
 * RMD templates, VOC sounds, name chunks and text templates. Nothing is read back here, so the
 * literals are the only statement of each layout. Each test ends with input that its writer must
 * refuse under a fixed message code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoders/bitmap_font_writer.h"
#include "encoders/rmd_template_writer.h"
#include "encoders/voc_writer.h"
#include "encoders/world/name_chunk_writer.h"
#include "encoders/world/template_writer.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BitmapFontWriter, LaysOutWidthsAndRowsWithTheSharedByte) {
  BitmapFontToWrite font;
  font.Height = 2;
  for (std::size_t k = 0; k < 95; ++k) font.Widths[k] = static_cast<std::uint8_t>(k % 9);
  font.Rows.assign(95 * 2, 0);
  font.Widths[94] = 0x34;
  font.Rows[0] = 0x8034;  // '!' row 0: leftmost pixel set; its low byte is the width of character 127
  font.Rows[2 * 94 + 1] = 0xFFFF;  // last row of character 127
  const Bytes bytes = WriteBitmapFont(font);
  // Height takes byte 0 and the widths bytes 1 to 95, while the rows start at byte 95, so the last
  // width and the low byte of the first row share a place. The 95 glyphs of 2 × 2 bytes end at
  // byte 474; the file runs on to 494.
  ASSERT_EQ(bytes.size(), 200u * 2 + 95);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[94], 93 % 9);
  EXPECT_EQ(bytes[95], 0x34);
  EXPECT_EQ(bytes[96], 0x80);
  // Character 127 starts at 95 + 2 × 2 × 94 = 471; its second row at 473.
  EXPECT_EQ(bytes[473], 0xFF);
  EXPECT_EQ(bytes[474], 0xFF);
  EXPECT_EQ(bytes.back(), 0);

  // The first row still has 0x34 as its low byte, so the shared byte would need two values.
  font.Widths[94] = 5;
  EXPECT_VULDO_ERROR(WriteBitmapFont(font), ErrorKind::Argument, "BITMAP_FONT_SHARED_BYTE_MISMATCH");
}

TEST(RmdTemplateWriter, WritesRawPlanesAndRunRecords) {
  std::vector<std::uint16_t> words(RmdWordCount, 0x0102);
  words[0] = 0xAAAA;
  words[1] = 0xBBBB;
  const Bytes raw = WriteRawRmdTemplate(words);
  ASSERT_EQ(raw.size(), 24576u);
  EXPECT_EQ((Bytes(raw.begin(), raw.begin() + 6)), (Bytes{0xAA, 0xAA, 0xBB, 0xBB, 0x02, 0x01}));

  // Count 12288, two literals, then 12286 repeats (−12286 = 0xD002), then the trailing bytes.
  const Bytes coded = WriteRunCodedRmdTemplate(words, Bytes{9, 9});
  // A positive count is followed by that many words, a negative one by a single word to repeat; 2
  // + 12286 reaches the 12288 stated at the start.
  EXPECT_EQ(coded, (Bytes{0x00, 0x30, 0x02, 0x00, 0xAA, 0xAA, 0xBB, 0xBB, 0x02, 0xD0, 0x02, 0x01, 9, 9}));
  EXPECT_VULDO_ERROR(WriteRunCodedRmdTemplate(words, Bytes{9}), ErrorKind::Argument,
                     "RMD_TRAILING_LENGTH_ODD");
  EXPECT_VULDO_ERROR(WriteRawRmdTemplate(std::vector<std::uint16_t>(5)), ErrorKind::Argument,
                     "RMD_WORD_COUNT_INVALID");
}

TEST(VocWriter, WritesOneSoundBlockAndTheTerminator) {
  const Bytes voc = WriteVoc(0xA6, Bytes{0x80, 0x81, 0x7F});
  // 26 header bytes, 6 for block type, three-byte length, time constant and codec, then 3 samples
  // and the terminator.
  ASSERT_EQ(voc.size(), 26u + 6 + 3 + 1);
  EXPECT_EQ(std::string(voc.begin(), voc.begin() + 19), "Creative Voice File");
  EXPECT_EQ(voc[19], 0x1A);
  // The header length as a little-endian word, which is also where the first block starts.
  EXPECT_EQ(voc[20], 26);
  EXPECT_EQ(voc[21], 0);
  // Block 1 of length 5 (time constant, codec, three samples), then the terminator.
  EXPECT_EQ((Bytes(voc.begin() + 26, voc.end())), (Bytes{1, 5, 0, 0, 0xA6, 0, 0x80, 0x81, 0x7F, 0}));
  EXPECT_VULDO_ERROR(WriteVoc(0, Bytes{}), ErrorKind::Argument, "VOC_SAMPLE_COUNT_INVALID");
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(NameChunkWriter, WritesEachListAsALengthACountAndItsStrings) {
  const std::vector<std::vector<std::string>> lists = {{"Ka", "ro"}, {"x"}};
  // The length counts itself: 2 length bytes, 1 count byte and two 3-byte strings make 9; the
  // second list needs 2 + 1 + 2 = 5.
  const std::vector<std::uint8_t> expected = {9, 0, 2, 'K', 'a', 0, 'r', 'o', 0, 5, 0, 1, 'x', 0};
  EXPECT_EQ(WriteNameChunks(lists), expected);
  const std::vector<std::vector<std::string>> empty_list = {{"Ka"}, {}};
  EXPECT_VULDO_ERROR(WriteNameChunks(empty_list), ErrorKind::Argument, "NAME_CHUNK_LIST_INVALID:1");
  const std::vector<std::vector<std::string>> empty_chunk = {{""}};
  EXPECT_VULDO_ERROR(WriteNameChunks(empty_chunk), ErrorKind::Argument, "NAME_CHUNK_INVALID:0");
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(TemplateWriter, PutsItemsUnderTheirLabelsAndRefusesWhatWouldReadBackOtherwise) {
  const std::vector<TemplateSectionToWrite> sections = {{"0100", {"Hello.", "Good day."}},
                                                        {"0262", {"baker"}}};
  // A line with & parts two items of a section, which is why an item containing one is refused
  // below.
  EXPECT_EQ(WriteTemplateDat(sections), "#0100\r\nHello.\r\n&\r\nGood day.\r\n#0262\r\nbaker\r\n");
  // The last number of an item error is the item's index from 0: the bad text of the fourth case
  // is item 1.
  const struct {
    TemplateSectionToWrite Section;
    const char* Message;
  } cases[] = {
      {{"01A0", {"x"}}, "TEMPLATE_LABEL_INVALID:01A0"},
      {{"0100", {}}, "TEMPLATE_SECTION_EMPTY:0100"},
      {{"0100", {"salt & pepper"}}, "TEMPLATE_ITEM_INVALID:0100:0"},
      {{"0100", {"ok", "two\nlines"}}, "TEMPLATE_ITEM_INVALID:0100:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const std::vector<TemplateSectionToWrite> one = {c.Section};
    EXPECT_VULDO_ERROR(WriteTemplateDat(one), ErrorKind::Argument, c.Message);
  }
  // A label used twice gets the same error as a malformed one.
  const std::vector<TemplateSectionToWrite> twice = {{"0100", {"a"}}, {"0100", {"b"}}};
  EXPECT_VULDO_ERROR(WriteTemplateDat(twice), ErrorKind::Argument, "TEMPLATE_LABEL_INVALID:0100");
}

}  // namespace
}  // namespace vuldo
