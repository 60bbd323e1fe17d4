/*
 * Steps through the level blocks of a map and the tags inside them, handing each head to the
 * visitor and returning the format faults as text. Blocks and tags share one head form, a 4-byte
 * name and a 16-bit size that does not count the head, hence the many steps of 6. The walk checks
 * that heads lie inside the file but not the data behind them, so code that reads tag data does
 * its own bounds checks, as DecodeLayer does.
 */
#include "source/maps/mif_walk.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "source/codecs/type08.h"

namespace vuldo::MifWalk {

std::string ReadTag(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  RequireInRange(offset >= 0 && offset + 4 <= static_cast<std::int64_t>(bytes.size()), "offset",
                 "A MIF tag name needs four bytes.");
  // A byte above 127 stays "?", so the name always has four characters.
  std::string name(4, '?');
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t byte = bytes[static_cast<std::size_t>(offset + i)];
    if (byte <= 127) name[static_cast<std::size_t>(i)] = static_cast<char>(byte);
  }
  return name;
}

std::vector<std::uint8_t> DecodeLayer(std::span<const std::uint8_t> bytes, const TagHead& tag) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  const std::int64_t data = tag.Offset + 6;
  Require(data + 2 <= length, ErrorKind::IndexOutOfRange, "The {} layer at offset {} has no size field.",
          tag.Name, tag.Offset);
  const std::int32_t decoded_size = LoadLittleEndian<std::uint16_t>(bytes, static_cast<std::size_t>(data));
  // The size counts the 2-byte size field; a smaller value would make the unsigned subtraction
  // below wrap.
  Require(tag.Size >= 2 && data + tag.Size <= length, ErrorKind::ArgumentOutOfRange,
          "The {} layer at offset {} runs past the end of the file.", tag.Name, tag.Offset);
  return Type08Decompressor::Decode(bytes.subspan(static_cast<std::size_t>(data + 2), tag.Size - 2u),
                                    decoded_size);
}

std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> decoded) {
  // A last odd byte gives no word: 7 bytes make 3 words.
  std::vector<std::uint16_t> words(decoded.size() / 2);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadLittleEndian<std::uint16_t>(decoded, 2 * i);
  return words;
}

std::vector<std::string> WalkLevels(std::span<const std::uint8_t> bytes, std::int32_t header_size,
                                    const Visitor& visitor) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  std::vector<std::string> faults;
  // A header size of 25 puts the first level at 31.
  std::int64_t position = static_cast<std::int64_t>(header_size) + 6;
  // Reaching or passing the end of the file here ends the walk without a fault; 1 to 5 bytes left
  // over are reported as trailing.
  for (std::int32_t index = 0; position < length; ++index) {
    if (position + 6 > length) {
      faults.push_back(fmt::format("Trailing bytes at offset {}.", position));
      break;
    }
    const std::string block = ReadTag(bytes, position);
    if (block != "LEVL") {
      faults.push_back(fmt::format("Expected LEVL at offset {}, found {}.", position, block));
      break;
    }
    const LevelHead level{index, position,
                          LoadLittleEndian<std::uint16_t>(bytes, static_cast<std::size_t>(position + 4))};
    visitor.BeginLevel(level);
    const std::int64_t end = position + 6 + level.Size;
    std::int64_t tag = position + 6;
    while (tag < end) {
      // This leaves only the inner loop. EndLevel still runs, and bytes left at that offset give a
      // second fault: a head cut off at 98 in a 100-byte file is reported as truncated and then as
      // trailing.
      if (tag + 6 > length) {
        faults.push_back(fmt::format("Truncated tag at offset {}.", tag));
        break;
      }
      const TagHead head{ReadTag(bytes, tag), tag,
                         LoadLittleEndian<std::uint16_t>(bytes, static_cast<std::size_t>(tag + 4))};
      visitor.Tag(level, head);
      // Each step is at least 6 bytes, so tags of size 0 cannot stall the loop.
      tag += static_cast<std::int64_t>(head.Size) + 6;
    }
    visitor.EndLevel(level, tag);
    // The next level is sought where the tags stopped, not at `end`. A level at 31 with size 10
    // ends at 47, but a single tag of size 8 in it runs from 37 to 51, so the walk goes on at 51.
    position = tag;
  }
  return faults;
}

}  // namespace vuldo::MifWalk
