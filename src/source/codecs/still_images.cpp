/*
 * Turns classic still pictures into indexed frames that own copies of their pixels. `DecodeImg`
 * chooses a layout by name, then by length, then by header, while sets and RCI screens are checked
 * for whole frames and cut up by `SplitFrames`. A frame carries a palette only when an IMG header
 * flags one; otherwise the palette pointer is null and the caller must supply the colours.
 */
#include "source/codecs/still_images.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/error.h"
#include "source/codecs/compression.h"
#include "source/codecs/visual_binary.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

namespace {

// Names must be upper case, as the lookup compares them exactly. The array size is fixed at 15, so
// a new entry needs a new size too.
constexpr std::array<RawImgOverride, 15> kRawImgOverrides = {{
    {"VULDORW.IMG", 16, 16},
    {"CITY.IMG", 16, 11},
    {"DITHER.IMG", 8, 100},
    {"DITHER2.IMG", 8, 100},
    {"DUNGEON.IMG", 14, 8},
    {"DZTTAV.IMG", 32, 34},
    {"NOCAMP.IMG", 25, 19},
    {"NOSPELL.IMG", 25, 19},
    {"P1.IMG", 320, 53},
    {"POPTALK.IMG", 320, 77},
    {"S2.IMG", 320, 36},
    {"SLIDER.IMG", 289, 7},
    {"TOWN.IMG", 9, 10},
    {"UPDOWN.IMG", 8, 16},
    {"VILLAGE.IMG", 8, 8},
}};

// The one raw member drawn into a 64 × 64 tile: its 32 × 34 picture fills the right half of the upper rows.
constexpr std::string_view kHalfTileMember = "DZTTAV.IMG";

// Takes over `indices` without copying when the caller passes a temporary or moves it in.
VuldoIndexedVisualFrameV01 PlainFrame(std::int32_t width, std::int32_t height,
                                      std::vector<std::uint8_t> indices) {
  return {width,   height, 0, 0, std::make_shared<const std::vector<std::uint8_t>>(std::move(indices)),
          nullptr, false};
}

// Bytes beyond width × height are ignored.
VuldoIndexedVisualFrameV01 DecodeRawOverride(std::string_view leaf, const RawImgOverride& raw,
                                             std::span<const std::uint8_t> bytes) {
  const std::size_t pixels = static_cast<std::size_t>(raw.Width) * static_cast<std::size_t>(raw.Height);
  RequireData(bytes.size() >= pixels, "VISUAL_RAW_IMG_TRUNCATED:{}", leaf);
  if (leaf != kHalfTileMember)
    return PlainFrame(raw.Width, raw.Height, {bytes.begin(), bytes.begin() + pixels});

  std::vector<std::uint8_t> tile(64 * 64);
  // Row `r` goes to column 32 of tile row `r`: row 1 is read from byte 32 and written from byte 64
  // + 32 = 96. The left half and rows 34 to 63 stay at index 0.
  for (std::int32_t r = 0; r < raw.Height; ++r) {
    std::copy_n(bytes.begin() + r * raw.Width, raw.Width, tile.begin() + 32 + 64 * r);
  }
  return PlainFrame(64, 64, std::move(tile));
}

// `bytes.size()` must be a whole multiple of the frame size, which the callers check; otherwise
// the last copy would run past the end. Two 64 × 64 tiles take 8192 bytes.
std::vector<VuldoIndexedVisualFrameV01> SplitFrames(std::span<const std::uint8_t> bytes, std::int32_t width,
                                                    std::int32_t height) {
  const std::size_t frame_bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<VuldoIndexedVisualFrameV01> frames;
  frames.reserve(bytes.size() / frame_bytes);
  for (std::size_t at = 0; at < bytes.size(); at += frame_bytes) {
    frames.push_back(PlainFrame(width, height, {bytes.begin() + at, bytes.begin() + at + frame_bytes}));
  }
  return frames;
}

}  // namespace

std::span<const RawImgOverride> RawImgOverrides() { return kRawImgOverrides; }

std::optional<RawImgOverride> FindRawImgOverride(std::string_view upper_leaf) {
  for (const RawImgOverride& raw : kRawImgOverrides) {
    if (raw.Member == upper_leaf) return raw;
  }
  return std::nullopt;
}

VuldoIndexedVisualFrameV01 DecodeImg(std::string_view leaf, std::span<const std::uint8_t> bytes) {
  // The name goes first because these members have no header to read: their first bytes are
  // pixels. The length test comes next for the same reason, so a named member keeps its listed
  // size even at 4096 bytes.
  if (const auto raw = FindRawImgOverride(leaf)) return DecodeRawOverride(leaf, *raw, bytes);
  if (bytes.size() == static_cast<std::size_t>(SetFrameBytes))
    return PlainFrame(64, 64, {bytes.begin(), bytes.end()});

  RequireData(bytes.size() >= static_cast<std::size_t>(ImageHeaderLength), "VISUAL_IMG_HEADER_TRUNCATED:{}",
              leaf);
  const std::int32_t x_offset = U16(bytes, 0);
  const std::int32_t y_offset = U16(bytes, 2);
  const std::int32_t width = U16(bytes, 4);
  const std::int32_t height = U16(bytes, 6);
  const std::uint16_t flags = U16(bytes, 8);
  const std::size_t payload_length = U16(bytes, 10);
  const std::int32_t pixels = CheckedPixels(width, height, "VISUAL_IMG_DIMENSIONS_INVALID");
  // Checked before `subspan`, which needs the range to exist. Bytes after the payload are allowed.
  RequireData(bytes.size() >= ImageHeaderLength + payload_length, "VISUAL_IMG_PAYLOAD_TRUNCATED:{}", leaf);

  const auto payload = bytes.subspan(ImageHeaderLength, payload_length);
  // The low byte of the flags picks the compression, and the palette flag lies above it: 0x0102
  // means compression 2 with a palette.
  auto indices = std::make_shared<const std::vector<std::uint8_t>>(
      DecodeCompression(flags & 0xFF, payload, pixels, "IMG"));
  VuldoIndexedVisualFrameV01 frame{width, height, x_offset, y_offset, std::move(indices), nullptr, false};
  if ((flags & ImageFlagEmbeddedPalette) == 0) return frame;

  // 780 is the 12-byte header plus the 768-byte palette, which follows the payload directly.
  RequireData(bytes.size() >= payload_length + 780, "VISUAL_IMG_EMBEDDED_PALETTE_TRUNCATED:{}", leaf);
  frame.PaletteRgb = std::make_shared<const std::vector<std::uint8_t>>(
      ScaleSixBitPalette(bytes.subspan(ImageHeaderLength + payload_length, 768)));
  return frame;
}

std::vector<VuldoIndexedVisualFrameV01> DecodeSet(std::string_view leaf,
                                                  std::span<const std::uint8_t> bytes) {
  // One classic tile set lacks its last byte.
  std::vector<std::uint8_t> padded;
  // One zero byte brings 16383 up to 16384, four whole tiles, and becomes the last pixel of the
  // fourth. `padded` is declared outside this block because `bytes` points into it until the
  // frames are copied.
  if (leaf == "TBS2.SET" && bytes.size() == 16383) {
    padded.assign(bytes.begin(), bytes.end());
    padded.push_back(0);
    bytes = padded;
  }
  RequireData(!bytes.empty() && bytes.size() % SetFrameBytes == 0, "VISUAL_SET_LENGTH_INVALID:{}",
              bytes.size());
  return SplitFrames(bytes, 64, 64);
}

std::vector<VuldoIndexedVisualFrameV01> DecodeRci(std::span<const std::uint8_t> bytes) {
  // Empty input needs its own test, since 0 is a multiple of any frame size. One screen is 32000
  // bytes.
  RequireData(!bytes.empty() && bytes.size() % RciFrameBytes == 0, "VISUAL_RCI_LENGTH_INVALID:{}",
              bytes.size());
  return SplitFrames(bytes, RciFrameWidth, RciFrameHeight);
}

std::vector<std::uint8_t> DecodeColPalette(std::span<const std::uint8_t> bytes) {
  // The 8 header bytes are skipped without being checked, and bytes after 776 are ignored.
  RequireData(bytes.size() >= static_cast<std::size_t>(ColFileLength), "VISUAL_COL_PALETTE_TRUNCATED");
  return {bytes.begin() + ColHeaderLength, bytes.begin() + ColFileLength};
}

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
