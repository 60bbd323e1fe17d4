/*
 * Three lookups in the classic palace table, and none of them takes the table's word alone. Each
 * first decodes the engine record and compares the engine's own copy of the table with it byte for
 * byte, so retry entries and escorts are read only from an engine that belongs to the same save.
 * The retry reader treats a disagreement as invalid data and throws, while the escort and dungeon
 * readers answer false. Single records are then picked apart by fixed offsets, which callers must
 * match with full 52-byte records.
 */
#include "newgame/classic/dos_palace_quest_records.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/text/strings.h"
#include "newgame/classic/dos_migrations.h"
#include "source/cp437.h"
#include "source/saves/dos_save_records.h"

namespace vuldo::VuldoDosPalaceQuestStockMigrationV01 {

namespace {

using VuldoDosSaveReaderV01::U16;
using VuldoDosSaveReaderV01::U32;

using VuldoDosMigrationsV01::CityDataLength;
// The length of the name is also the offset, within a city entry, of what follows it: two
// coordinate words and then a flag byte.
constexpr std::size_t NameField = VuldoDosMigrationsV01::CityDataNameLength;
// Where the engine record keeps its copy of the palace table, its failure-retry entries and the escort
// portraits of the quests in progress.
constexpr std::size_t EnginePalaceCopy = 3274;
// An entry is the quest type, the origin byte and then a 32-bit time, which makes the six bytes of
// `RetryEntryLength`.
constexpr std::size_t EngineRetryEntries = 2266;
constexpr std::size_t RetryEntryLength = 6;
constexpr std::size_t EngineEscorts = 3633;
constexpr std::size_t EscortCount = 8;

// The engine record, when it is base64 of the right length and its palace copy matches the table.
std::optional<std::vector<std::uint8_t>> MatchingEngine(const VuldoDosLegacyStateV01& legacy,
                                                        std::span<const std::uint8_t> palace_records) {
  if (legacy.DecodedEngineBase64.empty() || palace_records.size() != TableLength) return std::nullopt;
  auto engine = VuldoDosMigrationsV01::TryDecodeRecord(legacy.DecodedEngineBase64, EngineLength);
  if (!engine) return std::nullopt;
  // The table's length was checked above, so this reads engine bytes 3274 to 3481, well inside the
  // 17983 that the decoding asked for.
  if (!std::equal(palace_records.begin(), palace_records.end(), engine->begin() + EnginePalaceCopy))
    return std::nullopt;
  return engine;
}

// Bits 6 and 7 of the word at offset 4: a word of 0x00C0 gives 3, the state that the retry reader
// takes as failed.
std::int32_t Lifecycle(std::span<const std::uint8_t> record) { return (U16(record, 4) >> 6) & 3; }
// Bits 9 to 11 of the same word, so 0x0600 gives type 3.
std::int32_t SourceType(std::span<const std::uint8_t> record) { return (U16(record, 4) >> 9) & 7; }

}  // namespace

std::int64_t ReadFailedPalaceRetry(const VuldoDosLegacyStateV01& legacy, std::int32_t source_type_index,
                                   std::int32_t origin) {
  constexpr std::string_view NotBase64 = "DOS_PALACE_FAILURE_ENGINE_BASE64_INVALID";
  constexpr std::string_view Mismatch = "DOS_PALACE_FAILURE_ENGINE_RECORDS_MISMATCH";
  const auto engine =
      VuldoDosMigrationsV01::DecodeRecord(legacy.DecodedEngineBase64, EngineLength, NotBase64, Mismatch);
  const auto table =
      VuldoDosMigrationsV01::DecodeRecord(legacy.PalaceQuestsBase64, TableLength, NotBase64, Mismatch);
  RequireData(engine.size() == EngineLength && table.size() == TableLength &&
                  std::equal(table.begin(), table.end(), engine.begin() + EnginePalaceCopy),
              "DOS_PALACE_FAILURE_ENGINE_RECORDS_MISMATCH");
  // A retry entry carries only type and origin. Two failed records with the same pair could not be
  // told apart, and with none the entry would belong to no quest, so exactly one must match.
  int owners = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::span<const std::uint8_t> record(table.data() + i * RecordLength, RecordLength);
    if (Lifecycle(record) == 3 && SourceType(record) == source_type_index && record[37] == origin) ++owners;
  }
  RequireData(owners == 1, "DOS_PALACE_FAILURE_RETRY_OWNER_AMBIGUOUS");
  std::optional<std::int64_t> retry;
  for (std::size_t e = 0; e < 8; ++e) {
    const std::size_t at = EngineRetryEntries + e * RetryEntryLength;
    if (engine[at] != source_type_index || engine[at + 1] != origin) continue;
    const std::int64_t time = U32(engine, at + 2);
    // Several entries may carry the same type and origin, and the smallest time wins. The times
    // are widened from unsigned 32 bits, so a large one does not turn negative.
    retry = retry ? std::min(*retry, time) : time;
  }
  RequireData(retry.has_value(), "DOS_PALACE_FAILURE_RETRY_OWNER_MISSING");
  return *retry;
}

bool HasSavedOriginalEscortPortrait(const VuldoDosLegacyStateV01& legacy,
                                    std::span<const std::uint8_t> palace_records,
                                    std::span<const std::uint8_t> record, bool require_present) {
  const auto engine = MatchingEngine(legacy, palace_records);
  if (!engine) return false;
  const std::uint8_t portrait = record[28];
  // The top bit must repeat the record's byte 40, and the rest must be at most 89. For example 217
  // is 128 + 89: it passes when byte 40 is 1 and fails when it is 0.
  if ((portrait & 126) > 89 || (portrait >> 7) != record[40]) return false;
  if (!require_present) return true;
  const auto escorts = std::span<const std::uint8_t>(*engine).subspan(EngineEscorts, EscortCount);
  return std::ranges::find(escorts, portrait) != escorts.end();
}

bool TryReadSavedLocalDestination(const VuldoDosLegacyStateV01& legacy,
                                  std::span<const std::uint8_t> palace_records,
                                  std::span<const std::uint8_t> record,
                                  const VuldoWorldLocationRegistryV02& locations,
                                  SavedLocalDestination& destination) {
  if (!MatchingEngine(legacy, palace_records) || legacy.CityDataBase64.empty()) return false;
  const auto city = VuldoDosMigrationsV01::TryDecodeRecord(legacy.CityDataBase64, CityDataLength);
  if (!city) return false;
  const std::uint32_t local = U32(record, 20);
  if (local < 2 || local > 15) return false;
  // The origin byte is province × 32 + slot, so 70 means province 2, slot 6. The dungeon is looked
  // up in that same province, where local index 2 is location slot 34.
  const std::int32_t province = record[37] / 32;
  const std::int32_t slot = static_cast<std::int32_t>(local) + 32;
  const auto found = std::ranges::find_if(locations.Locations, [&](const VuldoWorldLocationDefinitionV02& l) {
    return l.ProvinceIndex == province && l.SourceSlot == slot && l.Active() && !l.IsBootstrapLocation;
  });
  if (found == locations.Locations.end()) return false;
  const std::size_t a = VuldoDosMigrationsV01::CityDataEntryOffset(province, slot);
  // The slot alone is not enough: the city entry must give the registry's coordinates and have bit
  // 1 of its flag byte set, or the destination is refused.
  if (found->WorldX != U16(*city, a + NameField) || found->WorldY != U16(*city, a + NameField + 2) ||
      ((*city)[a + NameField + 4] & 2) == 0)
    return false;
  const std::span<const std::uint8_t> field(city->data() + a, NameField);
  const auto end = std::ranges::find(field, std::uint8_t{0});
  // A name that fills the whole field without a closing zero is taken as damage, not as a long
  // name.
  if (end == field.end()) return false;
  const std::span<const std::uint8_t> bytes(field.begin(), end);
  if (std::ranges::any_of(bytes, [](std::uint8_t b) { return b < 32 || b == 127; })) return false;
  const std::string name = DecodeCp437(bytes);
  // The only write to `destination`, so a caller's value is unchanged after any false return.
  destination = {static_cast<std::int32_t>(local), std::string(Trim(name))};
  return true;
}

}  // namespace vuldo::VuldoDosPalaceQuestStockMigrationV01
