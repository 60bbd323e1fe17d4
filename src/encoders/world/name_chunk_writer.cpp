/*
 * Checks and measures each list in a first pass over its strings, then writes the record in a
 * second, since the length stands before the strings.
 */
#include "encoders/world/name_chunk_writer.h"

#include <fmt/core.h>

#include "base/error.h"
#include "base/io/byte_writer.h"

namespace vuldo {

std::vector<std::uint8_t> WriteNameChunks(std::span<const std::vector<std::string>> lists) {
  ByteWriter out;
  for (std::size_t index = 0; index < lists.size(); ++index) {
    const std::vector<std::string>& list = lists[index];
    // Starts with the 3 header bytes; a list of "ab" and "c" comes to 3 + 3 + 2 = 8.
    std::size_t length = 3;
    for (const std::string& chunk : list) {
      RequireArgument(!chunk.empty() && chunk.find('\0') == std::string::npos, "lists",
                      fmt::format("NAME_CHUNK_INVALID:{}", index));
      length += chunk.size() + 1;
    }
    // Must precede the narrowing casts below: 256 strings would be written as a count of 0.
    RequireArgument(!list.empty() && list.size() <= 255 && length <= 65535, "lists",
                    fmt::format("NAME_CHUNK_LIST_INVALID:{}", index));
    out.WriteU16(static_cast<std::uint16_t>(length));
    out.WriteU8(static_cast<std::uint8_t>(list.size()));
    for (const std::string& chunk : list) {
      out.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()));
      out.WriteU8(0);
    }
  }
  return std::move(out).Take();
}

}  // namespace vuldo
