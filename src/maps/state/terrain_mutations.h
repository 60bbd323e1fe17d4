// Terrain changed by magic, stored as entries against the map package.
//
// A key joins level id, cell x, cell y and layer with U+001F ("L\x1f3\x1f4\x1fWALL"). A "WALL" or "FLOOR"
// entry says "PRESENT" or "ABSENT"; a "FLOR_WORD_V02" entry holds the cell's new classic floor word as four
// upper-case hex digits below 0F00. An entry exists only while the cell differs from its package, and a
// floor word outranks a "FLOOR" entry of the same cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "source/floor_word.h"

namespace vuldo::VuldoTerrainMagicRuntimeV01 {

inline constexpr char KeySeparator = '\x1f';
inline constexpr std::string_view WallLayer = "WALL";
inline constexpr std::string_view FloorLayer = "FLOOR";
inline constexpr std::string_view FloorWordLayer = "FLOR_WORD_V02";
inline constexpr std::string_view Present = "PRESENT";
inline constexpr std::string_view Absent = "ABSENT";

struct MutationKeyParts {
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::string Layer;
};

std::string MutationKey(std::string_view level_id, std::int32_t x, std::int32_t y, std::string_view layer);
// Four parts whose second and third read as integers (a sign and surrounding blanks allowed). A key of
// another number of parts gives nothing; one of four parts with a bad number gives its level id and layer
// and nothing for the number that failed, as a false result.
bool TryParseMutationKey(std::string_view key, MutationKeyParts& parts);
bool IsStoredMutationValid(std::string_view key, std::string_view value);
// "Floor", "DryChasm", "WetChasm" or "LavaChasm".
std::string_view FloorKind(std::uint16_t word);
// Exactly four hex digits, either case, below 0F00.
std::optional<std::uint16_t> TryParseFloorWord(std::string_view text);
// The stored form of a floor word: four upper-case hex digits.
std::string FormatFloorWord(std::uint16_t word);

}  // namespace vuldo::VuldoTerrainMagicRuntimeV01
