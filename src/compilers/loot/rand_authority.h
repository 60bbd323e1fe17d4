// RAND.DAT, the classic random-encounter table, as the loot documents account for it: its two regions (14
// level-selector tables of 85 bytes, then 85 rows of count, entity and level), a sanity check of every row,
// and the statement that the table feeds encounters, not item loot. The population side reads the file
// itself.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/json/value.h"

namespace vuldo::VuldoRandDatAuthorityV01 {

inline constexpr std::string_view DocumentName = "VULDO_RAND_DAT_AUTHORITY_V01.json";
inline constexpr std::string_view FileName = "RAND.DAT";
inline constexpr std::int64_t FileLength = 1445;
inline constexpr std::int64_t SelectorLength = 1190;
inline constexpr std::int64_t RowsLength = 255;
inline constexpr std::int32_t TableCount = 14;
inline constexpr std::int32_t RowCount = 85;
// Creature kinds and humanoid classes together number fewer than this.
inline constexpr std::uint8_t EntityLimit = 43;

// The first 1,190 bytes and the last 255.
std::span<const std::uint8_t> Selectors(std::span<const std::uint8_t> rand_dat);
std::span<const std::uint8_t> Rows(std::span<const std::uint8_t> rand_dat);

// "LOOT_GRAPH_RAND_DAT_LENGTH_MISMATCH:" + length unless the file has 1,445 bytes; then
// "LOOT_GRAPH_RAND_ENCOUNTER_ROW_INVALID:" + r for the first row with a count of 0 or an entity of 43 or
// more. The level is not checked.
void RequireRows(std::span<const std::uint8_t> rand_dat);

// The document, citing the three digests of the file that the caller has checked.
json::Value BuildRandAuthority(std::span<const std::uint8_t> rand_dat, std::string_view file_sha256,
                               std::string_view selector_sha256, std::string_view rows_sha256);

}  // namespace vuldo::VuldoRandDatAuthorityV01
