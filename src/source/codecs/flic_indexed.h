// Films and CEL files as indexed frames: every frame is a copy of the canvas with the palette in force at
// that frame.
//
// The palette starts all zero. The chunks must fill the header's file size, and the frames must number the
// header's count or one more (the ring frame that loops back to the start). Each member may decode to at most
// `DecodedSizeLimitBytes`. Failures are invalid-data errors with "VISUAL_FLC_" codes; sizes of 2^31 or more
// are overflow errors.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/codecs/visual_frames.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

std::vector<VuldoIndexedVisualFrameV01> DecodeFlic(std::span<const std::uint8_t> bytes);

// Sub-chunk decoders over one payload. `palette` is 768 bytes; `six_bit` scales components 0 to 63 up to 0 to
// 255.
void DecodeFlicPalette(std::span<const std::uint8_t> payload, std::span<std::uint8_t> palette, bool six_bit);
void DecodeFlicSs2(std::span<const std::uint8_t> payload, std::span<std::uint8_t> canvas, std::int32_t width,
                   std::int32_t height);
void DecodeFlicLineCompressed(std::span<const std::uint8_t> payload, std::span<std::uint8_t> canvas,
                              std::int32_t width, std::int32_t height);
void DecodeFlicByteRun(std::span<const std::uint8_t> payload, std::span<std::uint8_t> canvas,
                       std::int32_t width, std::int32_t height);

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
