// Readers of the classic palace quest table kept with an imported game: its four 52-byte records, checked
// against the copy of them in the classic engine record and against the classic city table.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "newgame/universal_state.h"
#include "source/world/world_locations.h"

namespace vuldo {

namespace VuldoDosPalaceQuestStockMigrationV01 {

inline constexpr std::size_t RecordLength = 52;
inline constexpr std::size_t TableLength = 4 * RecordLength;
inline constexpr std::size_t EngineLength = 17983;

// The local dungeon that an accepted local palace quest leads to.
struct SavedLocalDestination {
  // The classic local dungeon index, 2 to 15 (the dungeon's location slot less 32).
  std::int32_t LocalIndex = 0;
  // The name the classic game gave it.
  std::string Name;
};

// The earliest retry time of the failed palace quest of `source_type_index` from the palace at `origin`
// (province × 32 + slot). Invalid data "DOS_PALACE_FAILURE_ENGINE_BASE64_INVALID",
// "DOS_PALACE_FAILURE_ENGINE_RECORDS_MISMATCH", "DOS_PALACE_FAILURE_RETRY_OWNER_AMBIGUOUS" (not exactly one
// failed record of that type and origin) or "DOS_PALACE_FAILURE_RETRY_OWNER_MISSING" (no retry entry).
std::int64_t ReadFailedPalaceRetry(const VuldoDosLegacyStateV01& legacy, std::int32_t source_type_index,
                                   std::int32_t origin);

// True when the escort portrait byte of `record` is sound and, when `require_present`, is one of the escorts
// of the quests in progress. False when the engine record is missing, broken or disagrees with the table.
bool HasSavedOriginalEscortPortrait(const VuldoDosLegacyStateV01& legacy,
                                    std::span<const std::uint8_t> palace_records,
                                    std::span<const std::uint8_t> record, bool require_present);

// The local dungeon of an accepted local quest, when the engine record, the city table and the registry all
// agree on it.
bool TryReadSavedLocalDestination(const VuldoDosLegacyStateV01& legacy,
                                  std::span<const std::uint8_t> palace_records,
                                  std::span<const std::uint8_t> record,
                                  const VuldoWorldLocationRegistryV02& locations,
                                  SavedLocalDestination& destination);

}  // namespace VuldoDosPalaceQuestStockMigrationV01
}  // namespace vuldo
