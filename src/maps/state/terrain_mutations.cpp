/*
 * Turns terrain changes into stored text and back. MutationKey builds the key that
 * TryParseMutationKey splits again, FormatFloorWord writes the digits that TryParseFloorWord
 * reads, and IsStoredMutationValid runs these parsers over one entry to tell whether it is well
 * formed. No state is kept between calls.
 */
#include "maps/state/terrain_mutations.h"

#include <vector>

#include <fmt/format.h>

#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo::VuldoTerrainMagicRuntimeV01 {
namespace {

std::optional<std::int32_t> ReadLenientInteger(std::string_view text) {
  text = Trim(text);
  // One leading plus is taken off before the parse, so "+12" and "12" both give 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return TryParseInteger<std::int32_t>(text);
}

}  // namespace

std::string MutationKey(std::string_view level_id, std::int32_t x, std::int32_t y, std::string_view layer) {
  return fmt::format("{}{}{}{}{}{}{}", level_id, KeySeparator, x, KeySeparator, y, KeySeparator, layer);
}

bool TryParseMutationKey(std::string_view key, MutationKeyParts& parts) {
  // Clears what the caller's struct held before, so a key with the wrong number of pieces leaves
  // empty ids and zeros, not old values.
  parts = {};
  const std::vector<std::string_view> pieces = Split(key, KeySeparator);
  if (pieces.size() != 4) return false;
  parts.LevelId = pieces[0];
  parts.Layer = pieces[3];
  const auto x = ReadLenientInteger(pieces[1]);
  const auto y = ReadLenientInteger(pieces[2]);
  parts.X = x.value_or(0);
  parts.Y = y.value_or(0);
  return x && y;
}

bool IsStoredMutationValid(std::string_view key, std::string_view value) {
  MutationKeyParts parts;
  if (!TryParseMutationKey(key, parts) || IsBlank(parts.LevelId)) return false;
  if (parts.Layer == WallLayer || parts.Layer == FloorLayer) return value == Present || value == Absent;
  return parts.Layer == FloorWordLayer && TryParseFloorWord(value).has_value();
}

std::string_view FloorKind(std::uint16_t word) {
  // The high byte alone picks the kind: 0x0D2A >> 8 is 0x0D, a wet chasm whatever the low byte
  // holds.
  switch (word >> 8) {
    case 0x0C:
      return "DryChasm";
    case 0x0D:
      return "WetChasm";
    case 0x0E:
      return "LavaChasm";
    default:
      return "Floor";
  }
}

std::optional<std::uint16_t> TryParseFloorWord(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::uint16_t word = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    // Shifts in one hex digit per step: "0C1f" runs through 0, 0xC, 0xC1 and 0xC1F. The
    // four-character limit keeps the value within 16 bits.
    word = static_cast<std::uint16_t>(word * 16 + digit);
  }
  if (word >= 0x0F00) return std::nullopt;
  return word;
}

std::string FormatFloorWord(std::uint16_t word) { return fmt::format("{:04X}", word); }

}  // namespace vuldo::VuldoTerrainMagicRuntimeV01
