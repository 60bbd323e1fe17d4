/*
 * Turns one palette-indexed frame into RGBA pixels, and reads from a picture's key which frame and
 * which transparency it asks for. ResolveFrameIndex tries three key patterns in turn, and
 * TransparencyCandidates lists the flags that ComposeRgba can be called with. ComposeRgba first
 * settles between an exact copy and a placement on a larger canvas, and then colours the pixels.
 * ComputeNormalizedRgbaHash gives the digest by which such results are compared. The functions
 * share no state and depend on their arguments alone.
 */
#include "visuals/frame_composition.h"

#include <fmt/format.h>

#include <optional>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/unicode.h"

namespace vuldo {
namespace {

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return ToLower(text).find(ToLower(part)) != std::string::npos;
}

// The digits that follow the last "_frame", "_frame_", "__frame" or "__frame_" of the lower-case key.
std::optional<std::string_view> LastFrameWordNumber(std::string_view lower) {
  std::optional<std::string_view> found;
  // One needle serves all four spellings, because "__frame" contains "_frame". The search restarts
  // one character after each match, so the last match with digits wins.
  for (std::size_t at = lower.find("_frame"); at != std::string_view::npos;
       at = lower.find("_frame", at + 1)) {
    std::size_t digits = at + 6;
    if (digits < lower.size() && lower[digits] == '_') ++digits;
    std::size_t end = digits;
    while (end < lower.size() && IsAsciiDigit(lower[end])) ++end;
    // A match without digits leaves the earlier find in place: "a_frame12_frames.png" still gives
    // "12".
    if (end > digits) found = lower.substr(digits, end - digits);
  }
  return found;
}

// "_<digits>_logical_<digits>x<digits>.png" at the end of the lower-case key.
std::optional<std::string_view> LogicalFrameNumber(std::string_view lower) {
  // The key is read backwards from its end. For "hero_007_logical_320x200.png" the steps pass 200,
  // "x", 320 and "_logical_", and return "007".
  if (!lower.ends_with(".png")) return std::nullopt;
  std::size_t end = lower.size() - 4;
  std::size_t start = end;
  while (start > 0 && IsAsciiDigit(lower[start - 1])) --start;
  // The test for `start == 0` must come before `lower[start - 1]`, which would otherwise read in
  // front of the key.
  if (start == end || start == 0 || lower[start - 1] != 'x') return std::nullopt;
  end = start - 1;
  start = end;
  while (start > 0 && IsAsciiDigit(lower[start - 1])) --start;
  constexpr std::string_view kLogical = "_logical_";
  if (start == end || start < kLogical.size() ||
      lower.substr(start - kLogical.size(), kLogical.size()) != kLogical)
    return std::nullopt;
  end = start - kLogical.size();
  start = end;
  while (start > 0 && IsAsciiDigit(lower[start - 1])) --start;
  if (start == end || start == 0 || lower[start - 1] != '_') return std::nullopt;
  return lower.substr(start, end - start);
}

// "_<3 or 4 digits>.png" at the end of the lower-case key.
std::optional<std::string_view> TrailingFrameNumber(std::string_view lower) {
  if (!lower.ends_with(".png")) return std::nullopt;
  const std::size_t end = lower.size() - 4;
  std::size_t start = end;
  while (start > 0 && IsAsciiDigit(lower[start - 1])) --start;
  const std::size_t digits = end - start;
  // The digit limits keep other trailing numbers from counting as frames: "pic_012.png" gives
  // "012", while "pic_12.png" and "pic_12345.png" give nothing.
  if (digits < 3 || digits > 4 || start == 0 || lower[start - 1] != '_') return std::nullopt;
  return lower.substr(start, digits);
}

}  // namespace

std::string ComputeNormalizedRgbaHash(std::int32_t width, std::int32_t height,
                                      std::span<const std::uint8_t> rgba) {
  RequireData(width > 0 && height > 0 &&
                  static_cast<std::int64_t>(rgba.size()) == static_cast<std::int64_t>(width) * height * 4,
              "VISUAL_NORMALIZED_RGBA_DIMENSIONS_INVALID");
  Sha256Hasher hasher;
  // The doubled braces are format escapes for single ones. The text is hashed byte for byte, so a
  // change of spacing or field order changes every hash. A 2 × 1 picture hashes
  // `{"height":1,"kind":"RGBA8","width":2}` and then 8 bytes.
  hasher.Update(fmt::format(R"({{"height":{},"kind":"RGBA8","width":{}}})", height, width));
  hasher.Update(rgba);
  return hasher.FinishHexLower();
}

std::vector<std::uint8_t> ComposeRgba(const VuldoIndexedVisualFrameV01& frame,
                                      std::span<const std::uint8_t> palette, std::int32_t target_width,
                                      std::int32_t target_height, std::string_view asset_key,
                                      bool transparent) {
  // With 256 colours of 3 bytes, any 8-bit index stays within the palette: 255 * 3 + 2 = 767.
  RequireArgument(palette.size() == 768, "palette");
  RequireArgument(frame.Indices && static_cast<std::int64_t>(frame.Indices->size()) ==
                                       static_cast<std::int64_t>(frame.Width) * frame.Height,
                  "frame");
  const bool exact = frame.Width == target_width && frame.Height == target_height;
  const auto lies_inside = [&](std::int64_t x, std::int64_t y) {
    return x >= 0 && y >= 0 && x + frame.Width <= target_width && y + frame.Height <= target_height;
  };
  const bool fits = lies_inside(frame.XOffset, frame.YOffset);
  // For a 320 × 200 target, a 100 × 50 frame at (10, 20) ends at (110, 70) and becomes a canvas.
  // At (250, 0) it would end at 350 and is refused as a mismatch, unless the key has "_logical_";
  // then the range check below refuses it.
  const bool canvas = ContainsIgnoreCase(asset_key, "_logical_") || (!exact && fits);
  RequireData(canvas || exact, "VISUAL_FRAME_DIMENSIONS_MISMATCH:{}", asset_key);

  const auto pixels = CheckedMultiply<std::int64_t>(target_width, target_height);
  // The zero fill is the transparent black canvas, and pixels that the loop skips keep it.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(CheckedMultiply<std::int64_t>(pixels, 4)), 0);
  const std::int32_t origin_x = canvas ? frame.XOffset : 0;
  const std::int32_t origin_y = canvas ? frame.YOffset : 0;
  // This check bounds each write of the loop below, since `row` and `column` stay under the
  // frame's own size.
  RequireData(lies_inside(origin_x, origin_y), "VISUAL_FRAME_CANVAS_RANGE_INVALID:{}", asset_key);

  const std::uint8_t* indices = frame.Indices->data();
  for (std::int32_t row = 0; row < frame.Height; ++row) {
    for (std::int32_t column = 0; column < frame.Width; ++column) {
      const std::uint8_t index = indices[static_cast<std::size_t>(row) * frame.Width + column];
      if (canvas && transparent && index == 0) continue;
      // The row is widened before the multiplication. With origin (10, 20) and a target 320 wide,
      // row 1 and column 2 give (21 * 320 + 12) * 4 = 26928.
      const std::size_t at =
          (static_cast<std::size_t>(origin_y + row) * target_width + origin_x + column) * 4;
      rgba[at] = palette[index * 3];
      rgba[at + 1] = palette[index * 3 + 1];
      rgba[at + 2] = palette[index * 3 + 2];
      // Reached with index 0 and `transparent` just in the exact copy. The colour written above
      // stays under alpha 0 and so counts in the hash.
      rgba[at + 3] = transparent && index == 0 ? 0 : 255;
    }
  }
  return rgba;
}

std::vector<bool> TransparencyCandidates(std::string_view asset_key, bool preferred) {
  // This test comes first, so a key that also has "_logical_" is still opaque.
  if (ContainsIgnoreCase(asset_key, "__OPAQUE")) return {false};
  if (ContainsIgnoreCase(asset_key, "CUTOUT_INDEX_0") || ContainsIgnoreCase(asset_key, "_logical_"))
    return {true};
  return {preferred, !preferred};
}

std::int32_t ResolveFrameIndex(std::string_view asset_key, std::string_view source_format,
                               std::int32_t frame_count) {
  // The views returned by the three parsers point into this string, so it must outlive `number`.
  const std::string lower = ToLower(asset_key);
  std::optional<std::string_view> number = LastFrameWordNumber(lower);
  if (!number) number = LogicalFrameNumber(lower);
  if (!number) number = TrailingFrameNumber(lower);
  std::int64_t index = 0;
  if (number) {
    for (const char digit : *number) {
      index = index * 10 + (digit - '0');
      if (index > 100000000000000000LL) break;  // far out of range already; keeps the sum from overflowing
    }
    // The decrement applies just to a number found in the key. "x_frame_012" gives 11 for FLC, a
    // key without a number stays at 0, and "x_frame_000" gives -1, which the range check refuses.
    if (EqualsIgnoreCase(source_format, "FLC") || EqualsIgnoreCase(source_format, "CEL")) --index;
  }
  RequireData(index >= 0 && index < frame_count, "VISUAL_FRAME_INDEX_RANGE_INVALID:{}:{}:{}", asset_key,
              index, frame_count);
  return static_cast<std::int32_t>(index);
}

}  // namespace vuldo
