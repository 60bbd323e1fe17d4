/*
 * Reads the zone loot table out of the executable's bytes and hands it on only when it equals the
 * values held here, so a caller gets the known chances and flags or an error. A separate helper
 * turns a creature's name into an id part.
 */
#include "compilers/loot/loot_zones.h"

#include "base/error.h"
#include "base/text/case.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoLootZonesV01 {
namespace {

constexpr std::array<std::array<std::int32_t, SlotCount>, ZoneCount> SupportedChances = {{
    {100, 60, 25, 5},
    {100, 60, 25, 5},
    {100, 60, 25, 5},
    {100, 60, 50, 25},
    {100, 15, 40, 5},
}};
constexpr std::array<bool, ZoneCount> SupportedFlags = {false, false, true, true, false};

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

VuldoLootZoneSourceV01 ZoneSource(std::span<const std::uint8_t> module) {
  const std::vector<std::uint8_t> rows =
      VuldoKvdModule::Slice(module, ZoneRowsOffset, static_cast<std::int64_t>(ZoneCount * SlotCount));
  const std::vector<std::uint8_t> flags =
      VuldoKvdModule::Slice(module, ZoneFlagsOffset, static_cast<std::int64_t>(ZoneCount));
  VuldoLootZoneSourceV01 source;
  for (std::size_t z = 0; z < ZoneCount; ++z) {
    // The rows lie zone after zone: zone 3, slot 2 is byte 3 * 4 + 2 = 14, which must read 50.
    for (std::size_t s = 0; s < SlotCount; ++s) source.SlotChances[z][s] = rows[z * SlotCount + s];
    // Any non-zero byte counts as true.
    source.FavorableCondition[z] = flags[z] != 0;
  }
  RequireData(source.SlotChances == SupportedChances, "LOOT_GRAPH_LOCATION_LOOT_ROWS_CHANGED");
  RequireData(source.FavorableCondition == SupportedFlags, "LOOT_GRAPH_LOCATION_CONDITION_FLAGS_CHANGED");
  return source;
}

std::string CreatureIdName(std::string_view name) {
  std::string id = ToUpper(name);
  for (char& c : id)
    if (!IsLetterOrDigit(c)) c = '_';
  // Inner underscores are not merged: "A - B" gives "A___B".
  const std::size_t first = id.find_first_not_of('_');
  // A name without a letter or digit gives an empty string; without this return, substr would
  // throw on npos.
  if (first == std::string::npos) return {};
  return id.substr(first, id.find_last_not_of('_') - first + 1);
}

}  // namespace vuldo::VuldoLootZonesV01
