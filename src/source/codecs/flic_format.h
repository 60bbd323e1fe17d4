// The FLIC layout that both film paths read: a 128-byte header, then outer chunks (prefix chunks, skipped,
// and frame chunks) whose sub-chunks set colours or change an 8-bit canvas.
#pragma once

#include <cstdint>

namespace vuldo::flic {

inline constexpr std::int32_t HeaderLength = 128;
inline constexpr std::uint16_t MagicFlc = 0xAF12;
inline constexpr std::uint16_t MagicFli = 0xAF11;
inline constexpr std::uint16_t PrefixChunk = 0xF100;
inline constexpr std::uint16_t FrameChunk = 0xF1FA;
inline constexpr std::int32_t ChunkHeaderLength = 6;
inline constexpr std::int32_t FrameHeaderLength = 16;
inline constexpr std::int32_t PaletteBytes = 768;

// Sub-chunk types.
inline constexpr std::uint16_t Color256 = 4;
inline constexpr std::uint16_t DeltaWords = 7;
inline constexpr std::uint16_t Color64 = 11;
inline constexpr std::uint16_t DeltaLines = 12;
inline constexpr std::uint16_t Black = 13;
inline constexpr std::uint16_t ByteRun = 15;
inline constexpr std::uint16_t Copy = 16;
inline constexpr std::uint16_t PostageStamp = 18;

}  // namespace vuldo::flic
