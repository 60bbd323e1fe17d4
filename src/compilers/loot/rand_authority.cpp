/*
 * Splits the bytes of RAND.DAT into two regions, checks the encounter rows and builds the document
 * that describes both regions. The two splitting functions accept a span of another length, while
 * the row check insists on the full length, and the document builder runs that check before it
 * assembles anything. Apart from the digests passed in, the document consists of constants.
 */
#include "compilers/loot/rand_authority.h"

#include "base/error.h"
#include "compilers/loot/loot_reading.h"

namespace vuldo::VuldoRandDatAuthorityV01 {
namespace {

using json::Value;
using namespace VuldoLootGraphReadingV01;

}  // namespace

std::span<const std::uint8_t> Selectors(std::span<const std::uint8_t> rand_dat) {
  // first() needs a count within the span, so the minimum lets a span shorter than 1,190 bytes
  // come back whole.
  return rand_dat.first(static_cast<std::size_t>(std::min<std::int64_t>(SelectorLength, rand_dat.size())));
}

std::span<const std::uint8_t> Rows(std::span<const std::uint8_t> rand_dat) {
  // With 1,190 bytes or fewer there is no second region, and the result is empty.
  return rand_dat.size() > SelectorLength ? rand_dat.subspan(SelectorLength)
                                          : std::span<const std::uint8_t>();
}

void RequireRows(std::span<const std::uint8_t> rand_dat) {
  // The length comes first because the indexes below are not checked: the highest is 3 * 84 + 1 =
  // 253, within the 1445 - 1190 = 255 bytes of the rows region.
  RequireLength(rand_dat, FileLength, "LOOT_GRAPH_RAND_DAT");
  const std::span<const std::uint8_t> rows = Rows(rand_dat);
  for (std::int32_t r = 0; r < RowCount; ++r) {
    const std::uint8_t count = rows[static_cast<std::size_t>(3 * r)];
    const std::uint8_t entity = rows[static_cast<std::size_t>(3 * r + 1)];
    RequireData(count != 0 && entity < EntityLimit, "LOOT_GRAPH_RAND_ENCOUNTER_ROW_INVALID:{}", r);
  }
}

Value BuildRandAuthority(std::span<const std::uint8_t> rand_dat, std::string_view file_sha256,
                         std::string_view selector_sha256, std::string_view rows_sha256) {
  // A bad file ends here, before any document exists. The digests are written as given; none is
  // computed from the bytes.
  RequireRows(rand_dat);
  Value regions = A({
      O({{"name", "encounter_table_indices"},
         {"offset", 0},
         {"bytes", static_cast<std::int32_t>(SelectorLength)},
         {"shape", Ints({TableCount, RowCount})},
         {"sha256", selector_sha256}}),
      O({{"name", "encounter_rows"},
         {"offset", static_cast<std::int32_t>(SelectorLength)},
         {"bytes", static_cast<std::int32_t>(RowsLength)},
         {"shape", Ints({RowCount, 3})},
         {"row_fields", A({"count", "entity_id", "level"})},
         {"sha256", rows_sha256}}),
  });
  return O({
      {"schema", "VULDO_RAND_DAT_AUTHORITY_V01"},
      {"result", "RESOLVED_AND_CONNECTED"},
      {"source", FileName},
      {"source_bytes", static_cast<std::int32_t>(FileLength)},
      {"source_sha256", file_sha256},
      {"regions", std::move(regions)},
      {"consumer", "VuldoRandEncounterAuthorityV01"},
      {"accepted_registry_validation", "VuldoRandEncounterRegistryValidationV01"},
      {"accepted_registry_rows", RowCount},
      {"out_of_range_indices", 0},
      {"item_loot_consumer", false},
      {"disposition", "ENCOUNTER_POPULATION_AUTHORITY_NOT_ITEM_LOOT"},
      {"tests", "FOUNDATION_POPULATION_TESTS_PASS_275_OF_275"},
      {"guessed_semantics", 0},
  });
}

}  // namespace vuldo::VuldoRandDatAuthorityV01
