#include "encoders/xmi_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

void Add(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  out.insert(out.end(), bytes);
}
void Add(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

TEST(XmiWriter, WritesTheDirectoryThenOnePieceWithItsTimbresAndEvents) {
  XmiPiece piece;
  piece.Timbres = {{0x30, 0}};
  piece.EndTick = 300;
  piece.Events = {
      {200, {0xB0, XmiLoopEndController, 127}, 0},
      {0, {0xC0, 0x30}, 0},
      {0, {0x90, 0x3C, 0x64}, 200},
  };
  std::vector<std::uint8_t> expected;
  Add(expected, "FORM");
  Add(expected, {0, 0, 0, 14});
  Add(expected, "XDIRINFO");
  Add(expected, {0, 0, 0, 2, 1, 0});
  Add(expected, "CAT ");
  Add(expected, {0, 0, 0, 52});
  Add(expected, "XMIDFORM");
  Add(expected, {0, 0, 0, 40});
  Add(expected, "XMIDTIMB");
  Add(expected, {0, 0, 0, 4, 1, 0, 0x30, 0});
  Add(expected, "EVNT");
  Add(expected, {0, 0, 0, 16});
  // Tick 0 in the given order: program, then the note with 200 ticks as 0x81 0x48. Then 200 ticks of delay
  // as 127 + 73, the loop's end, the last 100 ticks and the end of the piece.
  Add(expected,
      {0xC0, 0x30, 0x90, 0x3C, 0x64, 0x81, 0x48, 0x7F, 0x49, 0xB0, 117, 127, 0x64, 0xFF, 0x2F, 0x00});
  EXPECT_EQ(WriteXmi(piece), expected);
}

TEST(XmiWriter, PadsAnOddChunkToAnEvenSize) {
  const std::vector<std::uint8_t> out = WriteXmi({{}, {}, 0});
  // ... EVNT, length 3, FF 2F 00 and one pad byte; the groups count the pad.
  ASSERT_EQ(out.size(), 22u + 8u + 38u);
  EXPECT_EQ(std::vector<std::uint8_t>(out.end() - 12, out.end()),
            (std::vector<std::uint8_t>{'E', 'V', 'N', 'T', 0, 0, 0, 3, 0xFF, 0x2F, 0x00, 0}));
  EXPECT_EQ(out[22 + 7], 4u + 8u + 4u + 10u + 12u);  // CAT: its kind and the FORM of 8 + 4 + 10 + 12 bytes
}

TEST(XmiWriter, RefusesEventsThatCannotBeWrittenAsGiven) {
  const struct {
    XmiEvent Event;
    std::string Message;
  } cases[] = {
      {{0, {0x3C, 0x64}, 0}, "XMI_MESSAGE_INVALID"},
      {{0, {0x90, 0x3C}, 10}, "XMI_MESSAGE_INVALID"},
      {{0, {0xC0, 0x80}, 0}, "XMI_MESSAGE_INVALID"},
      {{0, {0xFF, 0x2F, 0x00}, 0}, "XMI_MESSAGE_INVALID"},
      {{0, {0x90, 0x3C, 0x64}, 0}, "XMI_NOTE_DURATION_INVALID"},
      {{0, {0xB0, 116, 0}, 5}, "XMI_NOTE_DURATION_INVALID"},
      {{90, {0x90, 0x3C, 0x64}, 20}, "XMI_EVENT_PAST_END"},
      {{101, {0xB0, 116, 0}, 0}, "XMI_EVENT_PAST_END"},
  };
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(WriteXmi({{}, {c.Event}, 100}), ErrorKind::Argument, ::testing::HasSubstr(c.Message))
        << c.Message;
}

}  // namespace
}  // namespace vuldo
