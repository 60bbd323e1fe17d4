// Writers of classic stills: IMG and MNU pictures (with a header, under any compression, with or without a
// six-bit palette; or raw), SET tile sets, RCI screens and COL palettes.
//
// Each refuses, with an argument error, what its format cannot hold: a side outside 1 to 4096, offsets above
// 16 bits, a payload above 65,535 bytes, a palette component above 63. The same input gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vuldo {

// One picture of palette indices, `Width` × `Height` bytes row by row from the top.
struct IndexedPictureToWrite {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
  std::vector<std::uint8_t> Indices;
};

// An IMG or MNU with its 12-byte header and compression `compression` (0, 2, 4 or 8). `six_bit_palette`, when
// given, is 768 components 0 to 63 written after the payload. A result of exactly 4096 bytes gets one padding
// byte, since a member of that length reads as a raw tile.
std::vector<std::uint8_t> WriteImg(
    const IndexedPictureToWrite& picture, std::int32_t compression,
    const std::optional<std::vector<std::uint8_t>>& six_bit_palette = std::nullopt);

// A raw IMG: a 64 × 64 tile, or one of the members stored without a header at its own size (`member` names
// it).
std::vector<std::uint8_t> WriteRawImg(std::string_view member, const IndexedPictureToWrite& picture);

// 64 × 64 tiles back to back; at least one.
std::vector<std::uint8_t> WriteSet(std::span<const IndexedPictureToWrite> tiles);
// 320 × 100 screens back to back; at least one.
std::vector<std::uint8_t> WriteRci(std::span<const IndexedPictureToWrite> screens);

// 776 bytes: the length 776 and the version 0xB123 as 32-bit words, then the 768 colour bytes as given.
std::vector<std::uint8_t> WriteCol(std::span<const std::uint8_t> palette);

// Checks the common limits of a picture; used by every picture writer.
void RequireWritablePicture(const IndexedPictureToWrite& picture);

}  // namespace vuldo
