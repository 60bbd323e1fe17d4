/*
 * Builds a fixed-size byte image by laying named tables into it. Words and strings are first
 * flattened into a local byte vector and then handed to PutBytes, which claims the range before it
 * copies. The list of claimed ranges lives as long as the image, so each new table is checked
 * against those laid before it.
 */
#include "sample/executable/image_writer.h"

#include <set>

#include "base/error.h"

namespace vuldo {
namespace {

constexpr std::size_t StringMaxLength = 96;

bool IsPrintable(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes above 0x7F are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

SampleExecutableImage::SampleExecutableImage() : bytes_(Size, 0) {}

void SampleExecutableImage::Claim(std::string_view table, std::size_t offset, std::size_t length) {
  // Comparing with Size - offset keeps a huge length from wrapping the sum; the additions below
  // then stay within Size.
  RequireData(offset <= Size && length <= Size - offset, "SAMPLE_EXECUTABLE_TABLE_OUTSIDE:{}", table);
  for (const Run& run : runs_) {
    // Ranges are half-open: a table ending at 10 and another starting at 10 do not overlap.
    RequireData(offset + length <= run.Begin || offset >= run.End, "SAMPLE_EXECUTABLE_TABLE_OVERLAP:{}:{}",
                table, run.Table);
  }
  runs_.push_back({offset, offset + length, std::string(table)});
}

void SampleExecutableImage::PutBytes(std::string_view table, std::size_t offset,
                                     std::span<const std::uint8_t> bytes) {
  Claim(table, offset, bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void SampleExecutableImage::PutWords(std::string_view table, std::size_t offset,
                                     std::span<const std::uint16_t> words) {
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t word : words) {
    // Low byte first whatever the host's order: 0x1234 is stored as 34 12.
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  PutBytes(table, offset, bytes);
}

void SampleExecutableImage::PutStrings(std::string_view table, std::size_t offset,
                                       std::span<const std::string> strings, std::size_t room, bool fill) {
  std::vector<std::uint8_t> bytes;
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const std::string& text = strings[i];
    // The insert comes last, so it runs only for text that passed the other tests, and its result
    // is false for a repeat.
    const bool valid =
        !text.empty() && text.size() <= StringMaxLength && IsPrintable(text) && seen.insert(text).second;
    RequireData(valid, "SAMPLE_EXECUTABLE_STRING_INVALID:{}:{}", table, i);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  RequireData(bytes.size() <= room, "SAMPLE_EXECUTABLE_TABLE_ROOM_EXCEEDED:{}", table);
  RequireData(!fill || bytes.size() == room, "SAMPLE_EXECUTABLE_TABLE_ROOM_NOT_FILLED:{}", table);
  // Claims just the bytes written, so unused room stays free for another table.
  PutBytes(table, offset, bytes);
}

}  // namespace vuldo
