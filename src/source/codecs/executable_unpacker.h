// The classic executable's packed load image, unpacked in memory.
//
// KVD.EXE is a DOS MZ program whose load image is packed in the large model: a stream of 16-bit bit-buffer
// words and literal bytes, interleaved in the order they are consumed, starting at file offset 752. `Unpack`
// returns the bytes exactly as the stream produces them; relocations are not applied and nothing after the
// end marker is read. The callers check the length and digest of the result against the release profile
// themselves.
//
// Failures are invalid-data errors with English sentences. Stateless: any thread may unpack at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "source/archive/source_file.h"

namespace vuldo {

struct PkliteExecutableUnpackResult {
  bool Succeeded = false;
  VuldoSharedBytes DecompressedBytes;
  std::int32_t BytesWritten = 0;
  // The length of the whole input executable, not where decoding stopped.
  std::int32_t CompressedBytesRead = 0;
  std::string StopReason;

  bool operator==(const PkliteExecutableUnpackResult&) const = default;
};

namespace PkliteExecutableUnpacker {

inline constexpr std::int32_t DefaultCompressedStartOffset = 752;
// The length of the supported executable's load image; shape that later readers index by.
inline constexpr std::int32_t SupportedUnpackedLength = 305520;
inline constexpr std::int32_t DecoderTimeoutMilliseconds = 30000;
inline constexpr const char* StopReasonInProcess = "in-process-pklite-large";

PkliteExecutableUnpackResult Unpack(std::span<const std::uint8_t> executable,
                                    std::int32_t compressed_start_offset);

// The decoder behind `Unpack`, without its size check.
PkliteExecutableUnpackResult UnpackInProcessPkliteLarge(std::span<const std::uint8_t> executable,
                                                        std::int32_t compressed_start_offset);

}  // namespace PkliteExecutableUnpacker
}  // namespace vuldo
