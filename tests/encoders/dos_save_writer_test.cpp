/*
 * Writes classic DOS save records and checks them by parsing them back with the reader. The
 * fixtures give neighbouring fields different values, so a swapped or shifted field shows up as an
 * unequal record. Further tests pin down what is written for blocks left empty, how condition
 * records fill their block, and which error names each part that does not fit. A new field needs a
 * value in the fixtures, or the round trip compares defaults only.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "encoders/classic/dos_save_writer.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Reader = VuldoDosSaveReaderV01;

// `count` bytes counting up from `first`, so that a block written at the wrong offset reads back different.
std::vector<std::uint8_t> Counting(std::size_t count, std::uint8_t first) {
  // Values wrap at 256, so long blocks repeat: in Counting(960, 7) the byte at 249 is 0, since 7 +
  // 249 = 256. A block shifted by a multiple of 256 would differ only at its ends.
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// A player record with every parsed field set to a value of its own.
VuldoDosPlayerRecordV01 FullPlayer() {
  VuldoDosPlayerRecordV01 p;
  // All four bytes differ, so a wrong byte order or a dropped half reads back as another number.
  // The other 32-bit fields use the same trick.
  p.RandomSeed = 0x01020304;
  p.RaceId = 5;
  p.FullClassCode = 0x47;
  p.StoredLevel = 9;
  p.Female = true;
  p.HomeCityId = 17;
  p.Name = "Ilsa Vorn";
  p.CurrentAttributesEncoded = Counting(8, 40);
  p.BaseAttributesEncoded = Counting(8, 60);
  // Values from 300 up need both bytes of the 16-bit field; a writer that kept only the low byte
  // would turn 300 into 44.
  for (std::size_t i = 0; i < p.ActorValues.size(); ++i)
    p.ActorValues[i] = static_cast<std::uint16_t>(300 + i);
  p.Health = 401;
  p.MaximumHealth = 402;
  p.FatigueStored = 403;
  p.Magicka = 404;
  p.MaximumMagicka = 405;
  p.FaceIndex = 7;
  // The two items use the slot indexes 0 and 39, the ends of the range: the last test expects 40
  // to be refused. The second item leaves most fields at their defaults, so a sparse item is
  // covered too.
  p.Inventory = {{.SlotId = 4,
                  .Weight = 600,
                  .HandsOrCharges = 2,
                  .Parameter1 = 11,
                  .Parameter2 = 12,
                  .Condition = 601,
                  .MaximumCondition = 602,
                  .Price = 70000,
                  .Flags = 0xC5,
                  .X = 13,
                  .Material = 3,
                  .Y = 14,
                  .Attribute = 15,
                  .SlotIndex = 0},
                 {.SlotId = 1, .Weight = 9, .SlotIndex = 39}};
  // The zero stands between two other ids on purpose. It must come back as an entry and not end
  // the list.
  p.KnownSpellIds = {3, 0, 128};
  p.NpcGold = 406;
  p.Experience = 0x0A0B0C0D;
  p.StatusFlags = 0x8087;
  p.StatusCounters = Counting(10, 90);
  p.EncumbranceModifier = 21;
  p.ActiveEffects = 407;
  p.ShieldValue = 408;
  return p;
}

// Gives each block the full length its record has, since a block of another length is refused
// unless it is empty. Keyring and CurrentCity come from their own writers because their bytes have
// an inner layout, which also puts those writers into the round trip.
VuldoDosPlayerDataV01 FullPlayerData() {
  VuldoDosPlayerDataV01 d;
  d.Gold = 0x11223344;
  d.Blessing = 501;
  d.Flags2 = 1u << 11;
  d.GameOptions = 502;
  d.GameTime = 0x55667788;
  d.DateTimeParts = {1, 2, 3, 4, 5};
  d.MovementAngle = 503;
  d.Flags6 = 504;
  d.JumpPhase = 6;
  d.Flags7 = 1;
  d.WorldMode = 4;
  d.RandomDungeonSeed = 0x99AABBCC;
  d.WildernessX = 505;
  d.WildernessY = 506;
  d.WildernessBlockX = 507;
  d.WildernessBlockY = 508;
  d.ReturnBlockX = 509;
  d.ReturnBlockY = 510;
  d.ReturnX = 511;
  d.ReturnY = 512;
  d.ReturnAngle = 513;
  d.WildernessSeed = 0x0F0E0D0C;
  d.DynamicTriggers = Counting(48, 1);
  d.Keyring = WriteDosKeyring({2, 5});
  d.Buffs = Counting(960, 7);
  d.CurrentCity = WriteDosCurrentCity("Miros", "MIROS.MIF");
  d.Weather = Counting(36, 3);
  d.CityQuests = Counting(164, 9);
  d.PalaceQuests = Counting(208, 11);
  d.RumorBuffer = Counting(52, 13);
  d.MainQuest = Counting(10, 15);
  // Starting at 700 keeps these words apart from the 500s used for the single fields, so an
  // overlap between the two would show.
  for (std::size_t i = 0; i < d.PickedLocks.size(); ++i)
    d.PickedLocks[i] = static_cast<std::uint16_t>(700 + i);
  d.OriginalGeneratedQuestRefreshPhase = 514;
  d.WorldX = 515;
  d.WorldY = 516;
  d.ExteriorContactMapWordOffset = 517;
  d.Portrait = Counting(9, 17);
  d.ArtifactQuest = Counting(19, 19);
  d.LootRecordCount = 23;
  return d;
}

TEST(DosSaveWriter, WritesTheRecordsThatTheReaderParsesBackToThem) {
  const VuldoDosPlayerRecordV01 player = FullPlayer();
  const std::vector<std::uint8_t> player_bytes = WriteDosPlayerRecord(player);
  // The length is asserted before parsing, so a short or long record stops here and not as a
  // confusing field mismatch.
  ASSERT_EQ(player_bytes.size(), VuldoDosPlayerRecordV01::Length);
  VuldoDosPlayerRecordV01 parsed = Reader::ParsePlayer(player_bytes);
  // The reader keeps each item's 19 bytes beside its fields; the writer reads only the fields.
  for (VuldoDosInventoryItemV01& item : parsed.Inventory) item.RawRecord.clear();
  EXPECT_EQ(parsed, player);

  const VuldoDosPlayerDataV01 data = FullPlayerData();
  const std::vector<std::uint8_t> data_bytes = WriteDosPlayerData(data);
  ASSERT_EQ(data_bytes.size(), VuldoDosPlayerDataV01::Length);
  EXPECT_EQ(Reader::ParsePlayerData(data_bytes), data);
}

TEST(DosSaveWriter, EmptyBlocksWriteTheClassicEmptyRecords) {
  // A default record leaves its blocks empty, and the writer fills them in. What is read back is
  // therefore not always zero, as the checks below show.
  const VuldoDosPlayerDataV01 d = Reader::ParsePlayerData(WriteDosPlayerData({}));
  EXPECT_EQ(d.Keyring,
            (std::vector<std::uint8_t>{197, 197, 197, 197, 197, 197, 197, 197, 197, 197, 197, 197, 0, 0}));
  // The form of std::equal with four iterators also compares the lengths, so a shorter record
  // cannot pass as a prefix.
  EXPECT_TRUE(std::equal(d.ArtifactQuest.begin(), d.ArtifactQuest.end(), DosEmptyArtifactQuestRecord.begin(),
                         DosEmptyArtifactQuestRecord.end()));
  ASSERT_EQ(d.Buffs.size(), 960u);
  // The 960 bytes are 16 records of 60. The last byte of each must be 255: offset 59 for record 0
  // and 959 for record 15.
  for (std::size_t record = 0; record < 16; ++record) {
    SCOPED_TRACE(record);
    EXPECT_EQ(d.Buffs[60 * record + 59], 255);
  }
  EXPECT_TRUE(Reader::IsZero(d.CurrentCity));
  EXPECT_TRUE(Reader::IsZero(d.MainQuest));
  const std::vector<std::uint8_t> city = WriteDosCurrentCity("Miros", "MIROS.MIF");
  // The location name fills a field of 20 bytes and the file name follows it. The last test
  // expects a name of 20 characters to be refused.
  EXPECT_EQ(Reader::DecodeDosText(std::span(city).first(20)), "Miros");
  EXPECT_EQ(Reader::DecodeDosText(std::span(city).subspan(20)), "MIROS.MIF");
}

TEST(DosSaveWriter, ConditionRecordsReadBackAsWritten) {
  // The first record mixes signs and uses magnitudes beyond one byte, so lost sign bits or a
  // truncated field would show. The second leaves most fields at their defaults and turns Taken
  // off.
  const std::vector<VuldoDosConditionRecordV01> written = {
      {.MinutesUntilNextPulse = 600,
       .Duration = 5,
       .Interval = 1440,
       .AttributeModifiers = {1, -2, 3, -4, 5, -6, 7, -8},
       .FirstMagnitude = -300,
       .SecondModifier = 401,
       .ThirdModifier = -502,
       .Marker = -5,
       .Class = 12},
      {.Duration = 300, .Taken = false, .Class = 2},
  };
  const std::vector<std::uint8_t> block = WriteDosConditionRecords(written);
  ASSERT_EQ(block.size(), VuldoDosConditionRecordV01::Length * VuldoDosConditionRecordV01::Count);
  // Runs over the whole block and not just the two records given, because the writer must also
  // fill the unused places with records that read as empty.
  for (std::size_t i = 0; i < VuldoDosConditionRecordV01::Count; ++i) {
    SCOPED_TRACE(i);
    const VuldoDosConditionRecordV01 read =
        Reader::ParseConditionRecord(std::span(block).subspan(VuldoDosConditionRecordV01::Length * i));
    if (i < written.size()) {
      EXPECT_EQ(read, written[i]);
    } else {
      EXPECT_TRUE(read.Empty);
      // The zero check covers 59 bytes and leaves out what follows, since an empty record is not
      // all zero: the test above expects 255 at offset 59.
      EXPECT_TRUE(Reader::IsZero(std::span(block).subspan(VuldoDosConditionRecordV01::Length * i, 59)));
    }
  }
}

// Each case breaks one thing in an otherwise default slot. Most sit just past a limit or just
// short of a fixed length: 33 characters, item slot 40, 161 spells, 7 attributes where 8 are
// stored, 18 bytes where 19 are. What is also the end of the expected error text, so renaming a
// case breaks it.
TEST(DosSaveWriter, RefusesWhatTheFormatCannotHold) {
  const struct {
    std::string What;
    std::function<void(VuldoDosPlayerRecordV01&, VuldoDosPlayerDataV01&)> Change;
  } cases[] = {
      {"name", [](auto& p, auto&) { p.Name = std::string(33, 'a'); }},
      {"current attributes", [](auto& p, auto&) { p.CurrentAttributesEncoded = Counting(7, 1); }},
      {"item slot", [](auto& p, auto&) { p.Inventory = {{.SlotId = 1, .SlotIndex = 40}}; }},
      {"spells", [](auto& p, auto&) { p.KnownSpellIds = Counting(161, 0); }},
      {"keyring", [](auto&, auto& d) { d.Keyring = Counting(12, 1); }},
      {"buffs", [](auto&, auto& d) { d.Buffs = Counting(60, 1); }},
      {"location name",
       [](auto&, auto& d) { d.CurrentCity = WriteDosCurrentCity(std::string(20, 'a'), ""); }},
      {"artifact quest", [](auto&, auto& d) { d.ArtifactQuest = Counting(18, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A new slot for each case keeps an earlier change from causing the error.
    DosSaveSlotToWrite slot;
    EXPECT_VULDO_ERROR(
        [&] {
          c.Change(slot.Player, slot.PlayerData);
          WriteDosSaveSlot(slot, 1, std::vector<std::uint8_t>(3663, 0));
        }(),
        ErrorKind::Argument, "DOS_SAVE_WRITE_INVALID:" + c.What);
  }
}

}  // namespace
}  // namespace vuldo
