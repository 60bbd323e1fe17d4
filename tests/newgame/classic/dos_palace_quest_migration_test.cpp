/*
 * Builds DOS palace quest tables byte by byte, stores them as Base64 in a game's legacy state, and
 * checks what the migration makes of them. Pending offers go through Apply into the generated
 * quest stock; accepted and failed quests go through ApplyAcceptedRemote, which uses Bind for the
 * possible destinations and adds a quest instance with a journal entry. Both paths read the same
 * table, so a record's lifecycle bits decide which one takes it. An unsound pending record is an
 * error that leaves the stock and version as they were, while an accepted one that cannot be
 * resolved is left out.
 */
#include "newgame/classic/dos_palace_quest_migration.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cctype>
#include <cstring>
#include <tuple>

#include "base/text/base64.h"
#include "support/error_matchers.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/world/test_world.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

namespace Palace = VuldoDosPalaceQuestStockMigrationV01;

// Stores the low byte first, as the DOS records do; 0x0180 becomes 80 01. Nothing checks the
// range, so at + 1 must lie inside the vector.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, static_cast<std::uint16_t>(value));
  Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// The palaces are built once from the shared test world and kept for later calls. A record has to
// carry the seed found here, or the migration takes it for another ruler's quest.
std::uint32_t RulerSeed(int province, int slot) {
  static const VuldoPalaceRegistryV01 palaces = VuldoPalaceRegistryV01::Build(testing::TestWorldLocations());
  return palaces.Require(testing::TestLocationId(province, slot)).RulerSeed;
}

// A delivery to a tavern of province 1, slot 2, from the palace of slot 1, pending as an offer (lifecycle 2)
// or accepted (1), starting at noon of day 3.
std::vector<std::uint8_t> Delivery(std::uint16_t lifecycle = 2, std::uint8_t origin_slot = 1) {
  std::vector<std::uint8_t> r(Palace::RecordLength, 0);
  Put32(r, 0, 0x00050123);
  // The lifecycle sits in bits 6 and 7 of this word, so an offer gives 2 << 6 = 0x80. The type in
  // bits 9 to 11 stays 0, which the first test expects back as SourceTypeIndex 0.
  Put16(r, 4, static_cast<std::uint16_t>(lifecycle << 6));
  Put16(r, 6, 2);
  // Times are in minutes, 1440 to a day, so this is 5040. The start must fall exactly on noon: one
  // minute more is refused further down. The deadline, 13680, is noon six days later.
  Put32(r, 8, 3 * 1440 + 720);
  Put32(r, 12, 9 * 1440 + 720);
  // The same value as the record identity of the first tavern in Bind, which is how the accepted
  // quest comes to end in INN-1-2-0 and not in INN-1-2-1.
  Put32(r, 20, 0x00050000);
  Put32(r, 24, 250);
  Put32(r, 30, RulerSeed(1, origin_slot));
  // A place is coded as province * 32 + slot. Province 1, slot 2 gives 34, and the default origin
  // in the next byte, slot 1, gives 33.
  r[36] = 32 + 2;
  r[37] = static_cast<std::uint8_t>(32 + origin_slot);
  return r;
}

class DosPalaceQuestMigration : public ::testing::Test {
 protected:
  // The legacy state is optional, and Legacy() dereferences it without a check, so it has to exist
  // before a test body runs.
  DosPalaceQuestMigration() { game_.Universal.DosLegacy.emplace(); }

  // The table, and the engine record that copies it with `retries` (type, origin, minute) as its failure
  // retry entries.
  void SetTable(const std::vector<std::vector<std::uint8_t>>& records,
                const std::vector<std::tuple<std::uint8_t, std::uint8_t, std::uint32_t>>& retries = {}) {
    // Unused records stay zero, which means lifecycle 0, and the migration passes over them. The
    // records given must be RecordLength long and must fit in the table, since the copy below
    // checks neither.
    std::vector<std::uint8_t> table(Palace::TableLength, 0);
    for (std::size_t i = 0; i < records.size(); ++i)
      std::memcpy(table.data() + i * Palace::RecordLength, records[i].data(), Palace::RecordLength);
    Legacy().PalaceQuestsBase64 = ToBase64(table);
    std::vector<std::uint8_t> engine(Palace::EngineLength, 0);
    // The engine record holds a second copy of the table at this offset. A failed quest's retry
    // time is only read when both copies agree, so they are always written together here.
    std::memcpy(engine.data() + 3274, table.data(), table.size());
    for (std::size_t e = 0; e < retries.size(); ++e) {
      const auto [type, origin, minute] = retries[e];
      // A retry entry takes six bytes: type, origin code and a four-byte minute. Entry 1 therefore
      // starts at 2266 + 6 = 2272.
      engine[2266 + 6 * e] = type;
      engine[2267 + 6 * e] = origin;
      Put32(engine, 2268 + 6 * e, minute);
    }
    Legacy().DecodedEngineBase64 = ToBase64(engine);
  }

  VuldoDosLegacyStateV01& Legacy() { return *game_.Universal.DosLegacy; }

  // Reads the table without changing the game. With accepted false it returns the pending offers,
  // otherwise the quests already taken on; the lifecycles and local destinations that come with
  // them are dropped, as the tests here only look at the entries.
  std::vector<VuldoGeneratedQuestStockEntryV01> Read(bool accepted) {
    std::map<std::string, std::uint16_t> lifecycles;
    std::map<std::string, Palace::SavedLocalDestination> locals;
    return Palace::ReadFactories(game_, registry_, Locations(), accepted, lifecycles, locals);
  }

  static const VuldoWorldLocationRegistryV02& Locations() { return testing::TestWorldLocations(); }

  // The origin's request, with two taverns at the destination whose records carry the name code 5.
  static VuldoGeneratedQuestGenerationRequestV01 Bind(const VuldoGeneratedQuestFactoryV01& factory) {
    // The identity, origin and time come straight from the factory, so the request describes the
    // very quest being restored. Only the names and the candidates are made up.
    VuldoGeneratedQuestGenerationRequestV01 request;
    request.QuestInstanceId = factory.QuestInstanceId;
    request.Family = factory.Family;
    request.WorldMinutes = factory.WorldMinutes;
    request.DisplayLevel = factory.DisplayLevel;
    request.OriginLocationId = factory.OriginLocationId;
    request.OriginMapId = factory.OriginMapId;
    request.OriginProvinceIndex = factory.OriginProvinceIndex;
    request.OriginSourceSlot = factory.OriginSourceSlot;
    request.GiverRoleId = "RULER";
    request.SpeakerName = "King Ardel";
    request.DialogueContext.PlayerFullName = "Aldra Venn";
    // The two taverns share a city and differ in record identity, map and row, so a restored quest
    // shows by its map which of them was matched.
    for (int row = 0; row < 2; ++row) {
      VuldoGeneratedQuestCandidateV01 c;
      c.SourceBuildingRecordIdentity = 0x00050000u + static_cast<std::uint32_t>(row);
      c.DestinationLocationId = testing::TestLocationId(1, 2);
      c.DestinationMapId = "CITY-1-2";
      c.TargetMapId = fmt::format("INN-1-2-{}", row);
      c.TargetBuildingInstanceId = c.TargetMapId;
      c.TargetSpeakerName = "Keeper";
      c.SourcePoolIndex = 0;
      c.SourceProvinceIndex = 1;
      c.SourceDestinationSlot = 2;
      c.SourceTargetRowIndex = 10 + row;
      c.RouteDays = 2;
      c.DialogueValues["%nr"] = "Keeper";
      request.EligibleCandidates.push_back(std::move(c));
    }
    // The local dungeons of the province.
    for (int slot = 34; slot <= 47; ++slot) {
      // A local dungeon with index n lies in slot 32 + n, so slots 34 to 47 stand for indices 2 to
      // 15. The slaying test saves index 3 and needs slot 35 to be among them.
      VuldoGeneratedQuestCandidateV01 c;
      c.DestinationLocationId = testing::TestLocationId(1, slot);
      c.DestinationMapId = fmt::format("DUNGEON-1-{}", slot);
      c.TargetMapId = c.DestinationMapId;
      c.TargetSpeakerName = "Captive";
      c.TargetActorId = fmt::format("ACTOR-{}", slot);
      c.SourcePoolIndex = 7;
      c.SourceProvinceIndex = 1;
      c.SourceTargetTypeId = 7;
      c.SourceDestinationSlot = slot;
      c.SourceTargetRowIndex = slot - 34;
      c.RouteDays = 3;
      request.EligibleCandidates.push_back(std::move(c));
    }
    // The seed comes from the same palace registry that Delivery uses, so the request and the
    // saved record agree on the ruler.
    request.OriginalOriginNameSeed = RulerSeed(factory.OriginProvinceIndex, factory.OriginSourceSlot);
    for (int i = 0; i < 58; ++i) request.OriginalNameChunks.push_back({fmt::format("Ba{}", i), "ro"});
    request.OriginalCreatureSpeciesName = [](std::int32_t entity) { return fmt::format("beast {}", entity); };
    return request;
  }

  VuldoQuestRegistryV01 registry_ = test::LoadFixtureQuestRegistry();
  VuldoNewGameStateV01 game_;
};

TEST_F(DosPalaceQuestMigration, AddsThePendingOfferToTheStockOnce) {
  SetTable({Delivery()});
  EXPECT_EQ(Palace::Apply(game_, registry_, Locations()), 1);
  EXPECT_EQ(Legacy().PalaceQuestStockMigrationVersion, 1);
  const auto& stock = game_.QuestRuntime().GeneratedQuestStock;
  ASSERT_EQ(stock.size(), 1u);
  const VuldoGeneratedQuestFactoryV01& f = stock[0].Factory;
  EXPECT_TRUE(f.QuestInstanceId.starts_with("VULDO-DOS-PALACE-STOCK-00-"));
  // The prefix checked above is 26 characters long and ends in the record's index in the table,
  // 00. What follows is the start of the record's SHA-256 in upper case, while the factory keeps
  // the hash in lower case, hence the conversion before comparing.
  const std::string tail = f.QuestInstanceId.substr(26);
  EXPECT_EQ(tail.size(), 16u);
  std::string upper = f.OriginalDosRecordSha256->substr(0, 16);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(tail, upper);
  EXPECT_EQ(f.OriginLocationId, testing::TestLocationId(1, 1));
  EXPECT_EQ(f.SourceTypeIndex, 0);
  EXPECT_EQ(f.WorldMinutes, 3 * 1440 + 720);
  EXPECT_EQ(f.RewardGold, 250);
  EXPECT_EQ(f.OriginalRemoteDestinationCode, 34);
  EXPECT_EQ(f.OriginalRewardBandIndex, 2);
  EXPECT_EQ(f.OriginalRelationCode, -1);
  EXPECT_FALSE(stock[0].GiverBuildingIdentity.has_value());

  // The version is now 1, so a second run must add nothing. The stock is held by reference, and
  // its size is therefore the current one.
  EXPECT_EQ(Palace::Apply(game_, registry_, Locations()), 0);
  EXPECT_EQ(stock.size(), 1u);
}

// Both a missing table and one with blank records count as no quests. Applying the blank one still
// sets the version to 1, so the migration is done even when it had nothing to add.
TEST_F(DosPalaceQuestMigration, AnEmptyTableAddsNothing) {
  Legacy().PalaceQuestsBase64.clear();
  EXPECT_TRUE(Read(false).empty());
  SetTable({});
  EXPECT_EQ(Palace::Apply(game_, registry_, Locations()), 0);
  EXPECT_EQ(Legacy().PalaceQuestStockMigrationVersion, 1);
}

TEST_F(DosPalaceQuestMigration, RefusesABrokenTableOrRecordAndKeepsTheVersion) {
  // Takes a plain function pointer, so the changes below cannot capture anything; they can still
  // call RulerSeed because it is a free function.
  const auto with = [](void (*change)(std::vector<std::uint8_t>&)) {
    std::vector<std::uint8_t> r = Delivery();
    change(r);
    return r;
  };
  const struct {
    const char* What;
    std::vector<std::uint8_t> Record;
    const char* Code;
  } cases[] = {
      {"start not at noon", with([](auto& r) { Put32(r, 8, 3 * 1440 + 721); }),
       "DOS_PALACE_PENDING_TIME_OR_REWARD_UNSUPPORTED:1"},
      {"deadline before start", with([](auto& r) { Put32(r, 12, 1440); }),
       "DOS_PALACE_PENDING_TIME_OR_REWARD_UNSUPPORTED:1"},
      {"another ruler", with([](auto& r) { Put32(r, 30, RulerSeed(1, 1) + 1); }),
       "DOS_PALACE_PENDING_RULER_SEED_MISMATCH:1"},
      {"to another province", with([](auto& r) { r[36] = 64 + 2; }),
       "DOS_PALACE_PENDING_RECORD_UNSUPPORTED:1"},
      {"to its own city", with([](auto& r) { r[36] = 33; }), "DOS_PALACE_PENDING_RECORD_UNSUPPORTED:1"},
      {"a city quest", with([](auto& r) { Put16(r, 4, (2 << 6) | 0x100); }),
       "DOS_PALACE_PENDING_RECORD_UNSUPPORTED:1"},
      {"reward band beyond 4", with([](auto& r) { Put16(r, 6, 5); }),
       "DOS_PALACE_PENDING_RECORD_UNSUPPORTED:1"},
      {"a bad special target", with([](auto& r) { Put16(r, 4, (2 << 6) | (2 << 12)); }),
       "DOS_PALACE_PENDING_SPECIAL_TARGET_INVALID:1"},
      {"an escort of the wrong coefficient", with([](auto& r) {
         Put16(r, 4, (2 << 6) | (3 << 9));
         r[39] = 2;
         Put16(r, 6, 2);
         r[38] = 21;
       }),
       "DOS_PALACE_PENDING_RELATION_COEFFICIENT_MISMATCH:1"},
  };
  // The blank record in front puts the broken one at index 1, which is the number at the end of
  // the expected codes. It also shows that a blank record does not stop the reading.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    SetTable({std::vector<std::uint8_t>(Palace::RecordLength, 0), c.Record});
    EXPECT_VULDO_ERROR(Palace::Apply(game_, registry_, Locations()), ErrorKind::InvalidData, c.Code);
    // The version must stay 0 after an error. The next case depends on it too, because a finished
    // migration would return 0 without looking at the table.
    EXPECT_EQ(Legacy().PalaceQuestStockMigrationVersion, 0);
    EXPECT_TRUE(game_.QuestRuntime().GeneratedQuestStock.empty());
  }

  // The escort whose coefficient matches the family's table is sound.
  std::vector<std::uint8_t> escort = cases[8].Record;
  // Taken from the last case by position, so a case inserted before it must shift the index 8.
  // Only the coefficient at byte 38 changes, from 21 to 20, which shows that the rest of that
  // record was sound.
  escort[38] = 20;
  SetTable({escort});
  EXPECT_EQ(Read(false).size(), 1u);

  // A destination city that is gone from the world.
  VuldoWorldLocationRegistryV02 fewer = Locations();
  // The city stays in the list but is marked as unused, so the test covers a destination that can
  // be found and yet not visited. The record is now first in the table, hence the 0 at the end of
  // the code.
  for (auto& location : fewer.Locations)
    if (location.LocationId == testing::TestLocationId(1, 2))
      location.Disposition = VuldoWorldLocationDispositionV02::SourceUnusedWithAuthority;
  SetTable({Delivery()});
  std::map<std::string, std::uint16_t> lifecycles;
  std::map<std::string, Palace::SavedLocalDestination> locals;
  EXPECT_VULDO_ERROR(Palace::ReadFactories(game_, registry_, fewer, false, lifecycles, locals),
                     ErrorKind::InvalidData, "DOS_PALACE_PENDING_DESTINATION_UNAVAILABLE:0");

  // This text decodes properly, but 200 bytes are not a whole number of 52-byte records. The next
  // text fails earlier, in the decoding itself, and has a code of its own.
  Legacy().PalaceQuestsBase64 = ToBase64(std::vector<std::uint8_t>(200, 0));
  EXPECT_VULDO_ERROR(Read(false), ErrorKind::InvalidData, "DOS_PALACE_STOCK_RECORD_SHAPE_INVALID");
  Legacy().PalaceQuestsBase64 = "not base64!";
  EXPECT_VULDO_ERROR(Read(false), ErrorKind::InvalidData, "DOS_PALACE_STOCK_BASE64_INVALID");
  // The table still holds the undecodable text, so this code can only appear if the version is
  // checked before the table is read.
  Legacy().PalaceQuestStockMigrationVersion = 2;
  EXPECT_VULDO_ERROR(Palace::Apply(game_, registry_, Locations()), ErrorKind::InvalidData,
                     "DOS_PALACE_STOCK_MIGRATION_VERSION_UNSUPPORTED");
}

// Three different collisions give the same code: two offers from one palace, a stock that already
// holds four palace quests, and a held quest from the offer's own palace.
TEST_F(DosPalaceQuestMigration, RefusesOffersThatCollideWithTheStock) {
  std::vector<std::uint8_t> second = Delivery();
  // Only the first field differs, so the two records are distinct quests, but they share an origin
  // and a palace may have one offer at a time.
  Put32(second, 0, 0x00050124);
  SetTable({Delivery(), second});
  EXPECT_VULDO_ERROR(Palace::Apply(game_, registry_, Locations()), ErrorKind::InvalidData,
                     "DOS_PALACE_PENDING_NATIVE_STOCK_CONFLICT");

  SetTable({Delivery()});
  auto& stock = game_.QuestRuntime().GeneratedQuestStock;
  // The held quests come from other maps than the offer's, so the conflict here is about their
  // number and not about the origin.
  for (int i = 0; i < 4; ++i) {
    VuldoGeneratedQuestStockEntryV01 held;
    held.Factory.QuestInstanceId = fmt::format("HELD-{}", i);
    held.Factory.Family = VuldoQuestFamilyV01::Palace;
    held.Factory.OriginMapId = fmt::format("ELSEWHERE-{}", i);
    stock.push_back(held);
  }
  EXPECT_VULDO_ERROR(Palace::Apply(game_, registry_, Locations()), ErrorKind::InvalidData,
                     "DOS_PALACE_PENDING_NATIVE_STOCK_CONFLICT");
  // One held quest leaves room by number. Giving it the origin map that the offer itself reads
  // back leaves the shared palace as the only reason to refuse.
  stock.resize(1);
  stock[0].Factory.OriginMapId = Read(false).front().Factory.OriginMapId;
  EXPECT_VULDO_ERROR(Palace::Apply(game_, registry_, Locations()), ErrorKind::InvalidData,
                     "DOS_PALACE_PENDING_NATIVE_STOCK_CONFLICT");
  EXPECT_EQ(stock.size(), 1u);
}

TEST_F(DosPalaceQuestMigration, RestoresAnAcceptedQuestOnceWithItsJournalEntry) {
  // Minute 5760 lies between the quest's start at 5040 and its deadline at 13680, so the quest is
  // still running when it is restored.
  game_.Universal.WorldMap.WorldMinutes = 4 * 1440;
  SetTable({Delivery(1)});
  EXPECT_TRUE(Read(false).empty());
  EXPECT_EQ(Palace::ApplyAcceptedRemote(game_, registry_, Locations(), Bind), 1);
  const auto& quests = game_.QuestRuntime().QuestInstances;
  ASSERT_EQ(quests.size(), 1u);
  const VuldoQuestInstanceRuntimeStateV01& quest = quests.begin()->second;
  EXPECT_EQ(quest.Lifecycle, VuldoQuestLifecycleV01::Active);
  EXPECT_TRUE(quest.OriginalStockManaged);
  EXPECT_EQ(quest.TargetMapId, "INN-1-2-0");
  ASSERT_EQ(game_.Journal.Entries.size(), 1u);
  EXPECT_EQ(game_.Journal.Entries[0].StableId, "VULDO-JOURNAL-" + quest.QuestInstanceId);
  EXPECT_NE(game_.Journal.Entries[0].Text.find("Aldra Venn"), std::string::npos);

  // The instance is recognised from the first run, so neither the quest nor its journal entry is
  // added again.
  EXPECT_EQ(Palace::ApplyAcceptedRemote(game_, registry_, Locations(), Bind), 0);
  EXPECT_EQ(quests.size(), 1u);
  EXPECT_EQ(game_.Journal.Entries.size(), 1u);

  // The instance keeps its id but now claims to come from a different record. That is a conflict,
  // not a quest already restored, so it must raise an error instead of returning 0.
  game_.QuestRuntime().QuestInstances.begin()->second.OriginalDosRecordSha256 = std::string(64, 'a');
  EXPECT_VULDO_ERROR(Palace::ApplyAcceptedRemote(game_, registry_, Locations(), Bind), ErrorKind::InvalidData,
                     "DOS_PALACE_ACCEPTED_NATIVE_IDENTITY_CONFLICT");
}

TEST_F(DosPalaceQuestMigration, RestoresAFailedEscortWithItsRetryTime) {
  std::vector<std::uint8_t> escort = Delivery(3);
  // This replaces the whole word that Delivery wrote, so the lifecycle 3 has to be given again
  // next to type 3, the escort.
  Put16(escort, 4, (3 << 6) | (3 << 9));
  escort[39] = 3;
  escort[40] = 1;
  Put16(escort, 6, 3);
  escort[38] = 20;
  // The high bit must be set for the portrait to count as valid; 40 is the portrait number itself.
  escort[28] = 0x80 | 40;
  // Two entries match type 3 and origin 33, and the earlier one, 8000, wins although it comes
  // second. The entry at minute 100 is earlier still but belongs to type 1.
  SetTable({escort}, {{3, 33, 9000}, {3, 33, 8000}, {1, 33, 100}});
  EXPECT_EQ(Palace::ApplyAcceptedRemote(game_, registry_, Locations(), Bind), 1);
  const VuldoQuestInstanceRuntimeStateV01& quest = game_.QuestRuntime().QuestInstances.begin()->second;
  EXPECT_EQ(quest.Lifecycle, VuldoQuestLifecycleV01::Failed);
  EXPECT_EQ(quest.GiverRetryWorldMinutes, 8000);
  ASSERT_EQ(game_.Journal.Entries.size(), 1u);
  EXPECT_EQ(game_.Journal.Entries[0].Status, VuldoJournalStatusV01::Failed);
}

// An accepted slaying in local dungeon 3 of the province, which the city table names "Hollow".
TEST_F(DosPalaceQuestMigration, RestoresAnAcceptedLocalQuestInItsSavedDungeon) {
  std::vector<std::uint8_t> slay = Delivery(1);
  // Lifecycle 1, type 6 and special target 7 share this word: 0x40 + 0xC00 + 0x7000 = 0x7C40.
  Put16(slay, 4, (1 << 6) | (6 << 9) | (7 << 12));
  Put16(slay, 6, 0);
  Put32(slay, 20, 3);
  slay[22] = slay[23] = 0;
  // Destination and origin are both 33 here. A pending delivery like that is refused, but this
  // quest takes its place from the local index 3 stored at byte 20.
  slay[36] = 33;
  slay[41] = 0;
  slay[48] = 12;
  Put16(slay, 50, 2);
  SetTable({slay});
  std::vector<std::uint8_t> city(11052, 0);
  const VuldoWorldLocationDefinitionV02& dungeon = Locations().Require(testing::TestLocationId(1, 35));
  // The entry for slot 35 starts at 1228 + 875 + 28 = 2131. It has 25 bytes: 20 for the name, two
  // words for the position, and a last byte that must not be 0 for the dungeon to be known. The
  // position has to match the world's own location.
  const std::size_t a = 1228 + 25 * 35 + 28;
  std::memcpy(city.data() + a, "Hollow", 6);
  Put16(city, a + 20, static_cast<std::uint16_t>(dungeon.WorldX));
  Put16(city, a + 22, static_cast<std::uint16_t>(dungeon.WorldY));
  city[a + 24] = 2;
  Legacy().CityDataBase64 = ToBase64(city);

  EXPECT_EQ(Palace::ApplyAcceptedRemote(game_, registry_, Locations(), Bind), 1);
  const VuldoQuestRuntimeStateV01& quests = game_.QuestRuntime();
  const VuldoQuestInstanceRuntimeStateV01& quest = quests.QuestInstances.begin()->second;
  EXPECT_EQ(quest.Lifecycle, VuldoQuestLifecycleV01::Active);
  EXPECT_EQ(quest.DestinationLocationId, dungeon.LocationId);
  EXPECT_TRUE(quests.RevealedLocationIds.contains(dungeon.LocationId));
  EXPECT_EQ(quests.OriginalLocalDungeonNames.at(dungeon.LocationId), "Hollow");

  // Without the city table's name the dungeon is unknown, and the record is left alone.
  Legacy().CityDataBase64.clear();
  // The instance from the first run has to go, or the 0 below could just mean that the quest was
  // already there.
  game_.QuestRuntime().QuestInstances.clear();
  EXPECT_EQ(Palace::ApplyAcceptedRemote(game_, registry_, Locations(), Bind), 0);
}

// Without a retry entry nothing says when the ruler may be asked again. Reading the retry directly
// is an error in that case, but here the record is passed over so that the rest of the table can
// still be read.
TEST_F(DosPalaceQuestMigration, SkipsAFailedEscortWithoutItsRetryEntry) {
  std::vector<std::uint8_t> escort = Delivery(3);
  Put16(escort, 4, (3 << 6) | (3 << 9));
  escort[39] = 3;
  escort[40] = 1;
  Put16(escort, 6, 3);
  escort[38] = 20;
  escort[28] = 0x80 | 40;
  // The second record has lifecycle 0 and is neither an offer nor an accepted quest, even though
  // its other fields are filled in.
  SetTable({escort, Delivery(0)});
  EXPECT_TRUE(Read(true).empty());
  EXPECT_EQ(Palace::ApplyAcceptedRemote(game_, registry_, Locations(), Bind), 0);
}

}  // namespace
}  // namespace vuldo
