// The unpacked image of the sample executable: 305,520 bytes, zero but for the tables laid into it.
//
// Every table goes through one writer, which refuses a table that overlaps another or runs past its room,
// and names the offender. String tables are runs of NUL-ended strings, each printable ASCII, non-empty, at
// most 96 bytes and different from the others of its run; the room counts the terminators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/executable/kvd_module.h"

namespace vuldo {

class SampleExecutableImage {
 public:
  static constexpr std::size_t Size = VuldoKvdModule::UnpackedKvdLength;
  // The classic data segment; a segment pointer p names module offset DataSegment + p.
  static constexpr std::size_t DataSegment = VuldoKvdModule::DGroup;

  SampleExecutableImage();

  // Invalid data, naming `table`: "SAMPLE_EXECUTABLE_TABLE_OUTSIDE:<table>" past the image's end and
  // "SAMPLE_EXECUTABLE_TABLE_OVERLAP:<table>:<other>" over bytes that another table holds.
  void PutBytes(std::string_view table, std::size_t offset, std::span<const std::uint8_t> bytes);
  void PutWords(std::string_view table, std::size_t offset, std::span<const std::uint16_t> words);
  // Also "SAMPLE_EXECUTABLE_STRING_INVALID:<table>:<index>" for a string that breaks the rules above,
  // "SAMPLE_EXECUTABLE_TABLE_ROOM_EXCEEDED:<table>" past `room`, and, with `fill`,
  // "SAMPLE_EXECUTABLE_TABLE_ROOM_NOT_FILLED:<table>" unless the run ends exactly at its room.
  void PutStrings(std::string_view table, std::size_t offset, std::span<const std::string> strings,
                  std::size_t room, bool fill = false);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  struct Run {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::string Table;
  };

  void Claim(std::string_view table, std::size_t offset, std::size_t length);

  std::vector<std::uint8_t> bytes_;
  std::vector<Run> runs_;
};

}  // namespace vuldo
