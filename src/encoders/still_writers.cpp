#include "encoders/still_writers.h"

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "base/text/case.h"
#include "encoders/compression.h"
#include "source/codecs/still_images.h"

namespace vuldo {

namespace {

constexpr std::uint32_t kColVersion = 0xB123;

std::vector<std::uint8_t> WriteFramesOf(std::span<const IndexedPictureToWrite> frames, std::int32_t width,
                                        std::int32_t height, std::string_view code) {
  RequireArgument(!frames.empty(), "frames", code);
  std::vector<std::uint8_t> out;
  for (const IndexedPictureToWrite& frame : frames) {
    RequireWritablePicture(frame);
    RequireArgument(frame.Width == width && frame.Height == height, "frames", code);
    out.insert(out.end(), frame.Indices.begin(), frame.Indices.end());
  }
  return out;
}

}  // namespace

void RequireWritablePicture(const IndexedPictureToWrite& picture) {
  RequireArgument(
      picture.Width >= 1 && picture.Width <= 4096 && picture.Height >= 1 && picture.Height <= 4096, "picture",
      "PICTURE_DIMENSIONS_INVALID");
  RequireArgument(picture.Indices.size() == static_cast<std::size_t>(picture.Width) * picture.Height,
                  "picture", "PICTURE_INDEX_COUNT_INVALID");
  RequireArgument(
      picture.XOffset >= 0 && picture.XOffset <= 0xFFFF && picture.YOffset >= 0 && picture.YOffset <= 0xFFFF,
      "picture", "PICTURE_OFFSET_INVALID");
}

std::vector<std::uint8_t> WriteImg(const IndexedPictureToWrite& picture, std::int32_t compression,
                                   const std::optional<std::vector<std::uint8_t>>& six_bit_palette) {
  RequireWritablePicture(picture);
  const std::vector<std::uint8_t> payload = WriteCompressedPayload(compression, picture.Indices);
  RequireArgument(payload.size() <= 0xFFFF, "picture", "IMG_PAYLOAD_TOO_LARGE");
  if (six_bit_palette) {
    RequireArgument(
        six_bit_palette->size() == 768 &&
            std::all_of(six_bit_palette->begin(), six_bit_palette->end(), [](auto v) { return v <= 63; }),
        "six_bit_palette", "IMG_PALETTE_INVALID");
  }
  ByteWriter out;
  out.WriteU16(static_cast<std::uint16_t>(picture.XOffset));
  out.WriteU16(static_cast<std::uint16_t>(picture.YOffset));
  out.WriteU16(static_cast<std::uint16_t>(picture.Width));
  out.WriteU16(static_cast<std::uint16_t>(picture.Height));
  out.WriteU16(static_cast<std::uint16_t>(compression | (six_bit_palette ? 0x100 : 0)));
  out.WriteU16(static_cast<std::uint16_t>(payload.size()));
  out.WriteBytes(payload);
  if (six_bit_palette) out.WriteBytes(*six_bit_palette);
  if (out.Size() == static_cast<std::size_t>(VuldoRuntimeVisualCodecsV01::SetFrameBytes)) out.WriteU8(0);
  return std::move(out).Take();
}

std::vector<std::uint8_t> WriteRawImg(std::string_view member, const IndexedPictureToWrite& picture) {
  RequireWritablePicture(picture);
  const auto raw = VuldoRuntimeVisualCodecsV01::FindRawImgOverride(ToUpper(member));
  const bool tile = picture.Width == 64 && picture.Height == 64;
  RequireArgument(raw ? raw->Width == picture.Width && raw->Height == picture.Height : tile, "picture",
                  "RAW_IMG_SIZE_INVALID");
  return picture.Indices;
}

std::vector<std::uint8_t> WriteSet(std::span<const IndexedPictureToWrite> tiles) {
  return WriteFramesOf(tiles, 64, 64, "SET_TILES_INVALID");
}

std::vector<std::uint8_t> WriteRci(std::span<const IndexedPictureToWrite> screens) {
  return WriteFramesOf(screens, VuldoRuntimeVisualCodecsV01::RciFrameWidth,
                       VuldoRuntimeVisualCodecsV01::RciFrameHeight, "RCI_SCREENS_INVALID");
}

std::vector<std::uint8_t> WriteCol(std::span<const std::uint8_t> palette) {
  RequireArgument(palette.size() == 768, "palette", "COL_PALETTE_LENGTH_INVALID");
  ByteWriter out(VuldoRuntimeVisualCodecsV01::ColFileLength);
  out.WriteU32(static_cast<std::uint32_t>(VuldoRuntimeVisualCodecsV01::ColFileLength));
  out.WriteU32(kColVersion);
  out.WriteBytes(palette);
  return std::move(out).Take();
}

}  // namespace vuldo
