// Classic stills: IMG and MNU pictures, SET tile sets, RCI screens and COL palettes.
//
// An IMG or MNU member is one of three kinds: one of fifteen named members stored without a header at a known
// size; any other member of exactly 4096 bytes, a raw 64 × 64 tile; or a 12-byte header (offsets, size,
// compression flags, payload length), the payload, and with flag 0x100 a six-bit palette. SET members are 64
// × 64 tiles back to back and RCI members 320 × 100 screens. Failures are invalid-data errors with upper
// snake codes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/codecs/visual_frames.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

inline constexpr std::int32_t ImageHeaderLength = 12;
inline constexpr std::int32_t SetFrameBytes = 4096;
inline constexpr std::int32_t RciFrameWidth = 320;
inline constexpr std::int32_t RciFrameHeight = 100;
inline constexpr std::int32_t RciFrameBytes = RciFrameWidth * RciFrameHeight;
inline constexpr std::int32_t ColFileLength = 776;
inline constexpr std::int32_t ColHeaderLength = 8;
inline constexpr std::uint16_t ImageFlagEmbeddedPalette = 0x100;

struct RawImgOverride {
  std::string_view Member;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// The IMG members stored without a header, by upper-case name.
std::span<const RawImgOverride> RawImgOverrides();
std::optional<RawImgOverride> FindRawImgOverride(std::string_view upper_leaf);

// `leaf` is the member's upper-case file name.
VuldoIndexedVisualFrameV01 DecodeImg(std::string_view leaf, std::span<const std::uint8_t> bytes);
std::vector<VuldoIndexedVisualFrameV01> DecodeSet(std::string_view leaf, std::span<const std::uint8_t> bytes);
std::vector<VuldoIndexedVisualFrameV01> DecodeRci(std::span<const std::uint8_t> bytes);

// The 768 colour bytes at offsets 8 to 775, unscaled.
std::vector<std::uint8_t> DecodeColPalette(std::span<const std::uint8_t> bytes);

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
