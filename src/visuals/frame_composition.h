// Composing one indexed classic frame into 8-bit RGBA, and the normalized RGBA hash that proves the result.
//
// A route does not say which palette or transparency its picture has: the decoder composes candidates and
// keeps the one whose hash the route signs. The hash covers the size, so two pictures of the same pixels at
// different sizes differ. Pure functions, safe from any thread; the release builder calls them to sign the
// routes it writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/codecs/visual_frames.h"

namespace vuldo {

// SHA-256 of `{"height":H,"kind":"RGBA8","width":W}` followed at once by the RGBA bytes, as 64 lower-case hex
// digits. Invalid data "VISUAL_NORMALIZED_RGBA_DIMENSIONS_INVALID" unless both sizes are positive and `rgba`
// is width × height × 4 bytes.
std::string ComputeNormalizedRgbaHash(std::int32_t width, std::int32_t height,
                                      std::span<const std::uint8_t> rgba);

// The frame drawn with `palette` (768 bytes of RGB) into a target of the given size, rows from the top.
//
// A frame of exactly the target size is copied at (0, 0) whatever its offsets, unless the key has
// "_logical_"; otherwise it is placed at its offsets on a transparent black canvas and must lie wholly
// inside it. With `transparent`, index 0 keeps palette colour 0 with alpha 0 in the exact copy, and stays all
// zero on a canvas. Invalid data "VISUAL_FRAME_DIMENSIONS_MISMATCH:<key>" for a frame that neither fits nor
// matches, "VISUAL_FRAME_CANVAS_RANGE_INVALID:<key>" for one outside the canvas at its offsets.
std::vector<std::uint8_t> ComposeRgba(const VuldoIndexedVisualFrameV01& frame,
                                      std::span<const std::uint8_t> palette, std::int32_t target_width,
                                      std::int32_t target_height, std::string_view asset_key,
                                      bool transparent);

// The transparency flags to try, in order: only opaque for "__OPAQUE", only transparent for
// "CUTOUT_INDEX_0" and "_logical_", else `preferred` and then its opposite. Case is ignored.
std::vector<bool> TransparencyCandidates(std::string_view asset_key, bool preferred);

// The frame that a key names: the last "_frame<n>", "__frame_<n>" ... anywhere in the key, else
// "_<n>_logical_<w>x<h>.png" or "_<3 or 4 digits>.png" at its end, else 0; less 1 for FLC and CEL, whose
// keys count from 1. Invalid data "VISUAL_FRAME_INDEX_RANGE_INVALID:<key>:<index>:<count>" outside the
// member.
std::int32_t ResolveFrameIndex(std::string_view asset_key, std::string_view source_format,
                               std::int32_t frame_count);

}  // namespace vuldo
