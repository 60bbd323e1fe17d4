// The sub-chunk decoders of the direct film path, which write one canvas in place for RGBA playback.
//
// They read the same chunks as the indexed path but check differently: every read is bounded by the
// sub-chunk's end and every write by the canvas width, failing with
// "DIRECT_CINEMATIC_FLC_PAYLOAD_RANGE_INVALID" or "DIRECT_CINEMATIC_FLC_CANVAS_RANGE_INVALID" where the
// indexed path names the case, and a copy chunk must be exactly the canvas. The delta and byte-run decoders
// observe the cancellation token line by line. Offsets are into the whole film's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <stop_token>

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

std::uint16_t ReadUInt16V07(std::span<const std::uint8_t> source, std::int64_t offset);
std::uint32_t ReadUInt32V07(std::span<const std::uint8_t> source, std::int64_t offset);
void RequireDirectRangeV07(std::int64_t offset, std::int64_t count, std::int64_t end);
void RequireDirectCanvasRangeV07(std::int64_t x, std::int64_t count, std::int64_t width);

// Raises the cancelled error once `token` asks for it.
void ThrowIfCancelled(const std::stop_token& token);

// Applies the sub-chunk whose payload is `payload_length` bytes from `payload_offset`.
void DecodeDirectFlicChunkV07(std::span<const std::uint8_t> source, std::int64_t payload_offset,
                              std::int64_t payload_length, std::uint16_t type, std::span<std::uint8_t> canvas,
                              std::span<std::uint8_t> palette, std::int32_t width, std::int32_t height,
                              const std::stop_token& token);

// Each takes a cursor into `source` and the end of its payload.
void DecodeDirectPaletteV07(std::span<const std::uint8_t> source, std::int64_t cursor, std::int64_t end,
                            std::span<std::uint8_t> palette, bool six_bit);
void DecodeDirectSs2V07(std::span<const std::uint8_t> source, std::int64_t cursor, std::int64_t end,
                        std::span<std::uint8_t> canvas, std::int32_t width, std::int32_t height,
                        const std::stop_token& token);
void DecodeDirectLineCompressedV07(std::span<const std::uint8_t> source, std::int64_t cursor,
                                   std::int64_t end, std::span<std::uint8_t> canvas, std::int32_t width,
                                   std::int32_t height, const std::stop_token& token);
void DecodeDirectByteRunV07(std::span<const std::uint8_t> source, std::int64_t cursor, std::int64_t end,
                            std::span<std::uint8_t> canvas, std::int32_t width, std::int32_t height,
                            const std::stop_token& token);

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
