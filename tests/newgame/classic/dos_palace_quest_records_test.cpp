/*
 * Checks the readers for single parts of a saved palace quest: the retry time of a failed one, the
 * escort's portrait and the name of a local dungeon. Saved holds the table, engine and city data
 * as raw bytes that a test can change, and its Legacy() turns them into the Base64 state the
 * readers take. The retry reader raises errors, whereas the portrait and destination readers
 * answer false when something does not fit.
 */
#include "newgame/classic/dos_palace_quest_records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/text/base64.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Palace = VuldoDosPalaceQuestStockMigrationV01;

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, static_cast<std::uint16_t>(value));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// A palace table and the engine record that copies it; record 0 is a failed escort quest (type 3) of the
// palace at province 1, slot 1, bound for local dungeon 3 of that province.
struct Saved {
  // Kept as plain bytes until Legacy() is called, so a change made after that call does not reach
  // the state it returned.
  std::vector<std::uint8_t> Table = std::vector<std::uint8_t>(Palace::TableLength, 0);
  std::vector<std::uint8_t> Engine = std::vector<std::uint8_t>(Palace::EngineLength, 0);
  std::vector<std::uint8_t> City = std::vector<std::uint8_t>(11052, 0);

  Saved() {
    // Lifecycle 3, failed, in bits 6 and 7, and type 3, escort, in bits 9 to 11. The retry reader
    // looks for exactly this pair together with the origin code 33 set below.
    Put16(Table, 4, (3 << 6) | (3 << 9));
    Table[37] = 33;
    Table[28] = 0x80 | 40;
    Table[40] = 1;
    Put32(Table, 20, 3);
    // The engine's own copy of the escort's portrait. It matches byte 28 of the record, which
    // makes the escort count as present.
    Engine[3633 + 5] = 0x80 | 40;
    const std::size_t a = 1228 + 25 * 35 + 28;
    // The spaces around the name are deliberate: the reader is expected to return "Hollow" without
    // them. The zero bytes that follow end the name.
    std::memcpy(City.data() + a, " Hollow ", 8);
    Put16(City, a + 20, 300);
    Put16(City, a + 22, 400);
    City[a + 24] = 2;
  }

  // Writes one six-byte entry: type, origin code, then the minute. Entry 4 starts at 2266 + 24 =
  // 2290.
  void Retry(std::size_t entry, std::uint8_t type, std::uint8_t origin, std::uint32_t time) {
    Engine[2266 + entry * 6] = type;
    Engine[2266 + entry * 6 + 1] = origin;
    Put32(Engine, 2266 + entry * 6 + 2, time);
  }

  VuldoDosLegacyStateV01 Legacy() const {
    std::vector<std::uint8_t> engine = Engine;
    // The table is laid over a copy of the engine here, so changes to Table reach both places. A
    // test that wants them to differ has to alter the returned state.
    std::memcpy(engine.data() + 3274, Table.data(), Table.size());
    VuldoDosLegacyStateV01 legacy;
    legacy.PalaceQuestsBase64 = ToBase64(Table);
    legacy.DecodedEngineBase64 = ToBase64(engine);
    legacy.CityDataBase64 = ToBase64(City);
    return legacy;
  }

  // A view into Table, not a copy, so it must not outlive this object or a resize of Table.
  std::span<const std::uint8_t> Record() const { return std::span(Table).first(Palace::RecordLength); }
};

// One location whose province, slot and position agree with the city entry in Saved: slot 35 is
// local index 3, at 300, 400.
VuldoWorldLocationRegistryV02 Dungeon() {
  VuldoWorldLocationDefinitionV02 dungeon;
  dungeon.LocationId = "DUNGEON";
  dungeon.ProvinceIndex = 1;
  dungeon.SourceSlot = 35;
  dungeon.LocationClass = VuldoWorldLocationClassV02::DungeonOrSpecial;
  dungeon.WorldX = 300;
  dungeon.WorldY = 400;
  VuldoWorldLocationRegistryV02 registry;
  registry.Locations = {dungeon};
  registry.Reindex();
  return registry;
}

TEST(DosPalaceQuestRecords, ReadTheEarliestRetryOfTheOneFailedOwner) {
  Saved saved;
  saved.Retry(0, 3, 33, 9000);
  saved.Retry(1, 3, 34, 100);
  // Entries 2 and 3 stay blank, so the search must not stop at the first gap. Of the two times for
  // origin 33 this one is the earlier; minute 100 belongs to origin 34.
  saved.Retry(4, 3, 33, 7000);
  EXPECT_EQ(Palace::ReadFailedPalaceRetry(saved.Legacy(), 3, 33), 7000);
  // No failed record has type 1. Having no owner gives the same code as having two, since exactly
  // one is required.
  EXPECT_VULDO_ERROR(Palace::ReadFailedPalaceRetry(saved.Legacy(), 1, 33), ErrorKind::InvalidData,
                     "DOS_PALACE_FAILURE_RETRY_OWNER_AMBIGUOUS");

  Saved twice = saved;
  // Copies record 0 into record 1, so two failed quests now fit the same type and origin and the
  // retry time can't be tied to one.
  std::memcpy(twice.Table.data() + 52, twice.Table.data(), 52);
  EXPECT_VULDO_ERROR(Palace::ReadFailedPalaceRetry(twice.Legacy(), 3, 33), ErrorKind::InvalidData,
                     "DOS_PALACE_FAILURE_RETRY_OWNER_AMBIGUOUS");
  // A fresh Saved has its one failed quest but no retry entries, so the owner is found and the
  // time is not.
  EXPECT_VULDO_ERROR(Palace::ReadFailedPalaceRetry(Saved().Legacy(), 3, 33), ErrorKind::InvalidData,
                     "DOS_PALACE_FAILURE_RETRY_OWNER_MISSING");

  VuldoDosLegacyStateV01 differs = saved.Legacy();
  // Only the separate table is replaced; the engine still holds the real one, so the two copies
  // disagree.
  differs.PalaceQuestsBase64 = ToBase64(std::vector<std::uint8_t>(Palace::TableLength, 1));
  EXPECT_VULDO_ERROR(Palace::ReadFailedPalaceRetry(differs, 3, 33), ErrorKind::InvalidData,
                     "DOS_PALACE_FAILURE_ENGINE_RECORDS_MISMATCH");
  VuldoDosLegacyStateV01 broken = saved.Legacy();
  broken.DecodedEngineBase64 = "not base64!";
  EXPECT_VULDO_ERROR(Palace::ReadFailedPalaceRetry(broken, 3, 33), ErrorKind::InvalidData,
                     "DOS_PALACE_FAILURE_ENGINE_BASE64_INVALID");
}

TEST(DosPalaceQuestRecords, CheckTheEscortPortrait) {
  const struct {
    std::uint8_t Portrait;
    std::uint8_t Gender;
    bool Escorting;
    bool Present;
    bool Sound;
  } cases[] = {
      {0x80 | 40, 1, true, true, true},   {0x80 | 41, 1, false, false, true}, {40, 1, true, false, false},
      {0x80 | 90, 1, true, false, false}, {0x80 | 89, 1, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Portrait));
    Saved saved;
    saved.Table[28] = c.Portrait;
    saved.Table[40] = c.Gender;
    // The constructor has already stored portrait 40 in the engine. When this is skipped, as for
    // 41 and 89, the engine shows someone else's portrait, so the escort is sound but not present.
    if (c.Escorting) saved.Engine[3633 + 5] = c.Portrait;
    EXPECT_EQ(Palace::HasSavedOriginalEscortPortrait(saved.Legacy(), saved.Table, saved.Record(), true),
              c.Present);
    // With false as the last argument only the record's portrait is judged. For gender 1, number
    // 89 passes and 90 does not, and 40 fails without the high bit.
    EXPECT_EQ(Palace::HasSavedOriginalEscortPortrait(saved.Legacy(), saved.Table, saved.Record(), false),
              c.Sound);
  }
  Saved saved;
  VuldoDosLegacyStateV01 missing = saved.Legacy();
  // Without the engine data even the weaker check answers false.
  missing.DecodedEngineBase64.clear();
  EXPECT_FALSE(Palace::HasSavedOriginalEscortPortrait(missing, saved.Table, saved.Record(), false));
}

TEST(DosPalaceQuestRecords, ReadTheLocalDestinationOnlyWhenEverythingAgrees) {
  const VuldoWorldLocationRegistryV02 locations = Dungeon();
  Palace::SavedLocalDestination destination;
  Saved saved;
  ASSERT_TRUE(Palace::TryReadSavedLocalDestination(saved.Legacy(), saved.Table, saved.Record(), locations,
                                                   destination));
  EXPECT_EQ(destination.LocalIndex, 3);
  EXPECT_EQ(destination.Name, "Hollow");

  // A constant known at compile time, so the lambdas can use it without a capture. They need that,
  // because Break is a plain function pointer.
  const std::size_t a = 1228 + 25 * 35 + 28;
  const struct {
    const char* What;
    void (*Break)(Saved&);
  } cases[] = {
      {"beyond the local dungeons", [](Saved& s) { Put32(s.Table, 20, 16); }},
      {"another place", [](Saved& s) { Put16(s.City, a + 20, 301); }},
      {"not known", [](Saved& s) { s.City[a + 24] = 0; }},
      {"unterminated", [](Saved& s) { std::memset(s.City.data() + a, 'A', 20); }},
      {"control byte", [](Saved& s) { s.City[a + 2] = 7; }},
      {"no city table", [](Saved& s) { s.City.resize(100); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A new Saved for each case, so that one defect alone accounts for the refusal. The
    // destination still holds the earlier result, and only the return value is tested.
    Saved broken;
    c.Break(broken);
    EXPECT_FALSE(Palace::TryReadSavedLocalDestination(broken.Legacy(), broken.Table, broken.Record(),
                                                      locations, destination));
  }
  VuldoWorldLocationRegistryV02 inactive = locations;
  // The saved data is untouched and the location still matches by slot and position; this flag
  // alone is enough to rule it out as a destination.
  inactive.Locations[0].IsBootstrapLocation = true;
  EXPECT_FALSE(Palace::TryReadSavedLocalDestination(saved.Legacy(), saved.Table, saved.Record(), inactive,
                                                    destination));
}

}  // namespace
}  // namespace vuldo
