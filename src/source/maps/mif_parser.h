// The MIF reader: one classic map file (START.MIF, the maps of towns, dungeons, palaces and interiors) from
// its bytes into a MifMetadata.
//
// Header, integers unsigned little-endian:
//   0  4 bytes  block tag, "MHDR" in classic files; kept, never tested
//   4  u16      header size H; the first level block starts at H + 6
//   6  u8       Unknown1          7  u8  EntryCount
//   8  4 x u16  start point X     16 4 x u16 start point Y   (classic units, 128 to a cell)
//   24 u8       StartingLevelIndex  25 u8 LevelCountInHeader  26 u8 Unknown2
//   27 u16      MapWidth          29 u16 MapHeight
// The level blocks and tags are laid out as told in mif_walk.h. Tags the reader knows: INFO (the level's INF
// name, ended by a zero byte), NAME (the level name), NUMF (one byte), LOCK, TARG and TRIG (records,
// mif_interactions.h), and the layers FLOR, MAP1 and MAP2 (a u16 decoded size U, then Type08 data holding U /
// 2 words, one a cell).
//
// Pure: it opens no file and keeps no state. Structural faults of the level walk become `Errors` and end the
// walk; anything else fails the whole parse: a file of fewer than 31 bytes, a layer tag that does not fit,
// and the failures of the Type08 decoder.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "source/maps/mif_metadata.h"

namespace vuldo::MifParser {

// The map layers, compared exactly.
inline constexpr std::array<std::string_view, 3> LayerTags = {"FLOR", "MAP1", "MAP2"};
bool IsLayerTag(std::string_view tag);

// `filename` is only stored.
MifMetadata Parse(std::string_view filename, std::span<const std::uint8_t> bytes);

// The ASCII text before the first zero byte, or of all bytes; a byte above 127 reads as "?".
std::string ReadNullTerminatedAscii(std::span<const std::uint8_t> bytes);

// The word class of a layer word, for the statistics only: FLOR "DryChasm", "WetChasm", "LavaChasm", "Floor";
// MAP1 "Empty", "EntityOrFlat", "TransparentWall", "Edge", "Door", "Unknown0xC", "Diagonal", "OtherVoxel",
// "Wall", "Raised"; MAP2 "Empty", "CeilingWall"; any other layer "Unknown".
std::string_view ClassifyWord(std::string_view layer_tag, std::uint16_t value);

LayerMetadata BuildLayerMetadata(std::string_view layer_tag, std::span<const std::uint8_t> decoded,
                                 std::int32_t compressed_size, std::int32_t uncompressed_size,
                                 std::int32_t expected_voxel_bytes);

// The cell coordinate of a start point: units / 128, rounded to six decimals with ties to even (X = 1 gives
// 0.007812).
double StartPointCells(std::int32_t units);

}  // namespace vuldo::MifParser
