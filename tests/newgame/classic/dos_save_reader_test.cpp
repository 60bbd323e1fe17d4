/*
 * Writes a complete slot with the DOS save writer into a temporary folder, reads it back through
 * the reader and compares the fields. Later tests start from such a slot and then rename, damage
 * or remove single files to see what is found or which error code comes back. Writer and reader
 * are given the same KeyStream(), without which the scrambled engine file could not be read back.
 * The last test skips the disk and hands raw byte records straight to the parsers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include <fmt/format.h>

#include "base/files/files.h"
#include "encoders/classic/dos_save_writer.h"
#include "newgame/classic/dos_save_reader.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Reader = VuldoDosSaveReaderV01;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The values wrap at a byte: index 0 gives 11, index 1 gives 48 and index 7 gives 270, stored as
// 14. Being a fixed formula, it hands the writer and the reader the same key.
std::vector<std::uint8_t> KeyStream() {
  std::vector<std::uint8_t> key(Reader::ScrambledPrefixLength);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return key;
}

DosSaveSlotToWrite Slot() {
  DosSaveSlotToWrite slot;
  slot.Player.Name = "Ilsa Vorn";
  slot.Player.RaceId = 2;
  slot.Player.FullClassCode = 3;
  slot.Player.KnownSpellIds = {3, 0};
  // The items have SlotIndex 0 and 2 with a gap between them, so a reader that numbered items by
  // their list position would return 1 for the second and fail.
  slot.Player.Inventory = {{.SlotId = 4, .Flags = 0xC5, .Material = 2, .SlotIndex = 0},
                           {.SlotId = 1, .Condition = 7, .MaximumCondition = 9, .SlotIndex = 2}};
  slot.PlayerData.Gold = 1234;
  slot.PlayerData.CurrentCity = WriteDosCurrentCity("Eldrun", "");
  slot.World = {.LevelIndex = 1,
                .Width = 32,
                .Height = 16,
                .MifName = "START.MIF",
                .PlayerX = 300,
                .PlayerY = 500,
                .FacingHeading = 0x2F3};
  slot.World.Layers[1] = std::vector<std::uint16_t>(128 * 128, 0);
  // A layer has 128 words to a row whatever the active Width is, so row 2, column 5 is index 261.
  // Indexing by the width of 32 would give 69 and miss the cell that FloorWordAt(5, 2) reads.
  slot.World.Layers[1][2 * 128 + 5] = 0x0312;
  return slot;
}

void Write(const std::filesystem::path& folder, const DosSaveSlotToWrite& slot, std::int32_t number) {
  // Must come before the writes, since one test passes a Vuldo subfolder that does not exist yet.
  CreateFolders(folder);
  for (const auto& [name, bytes] : WriteDosSaveSlot(slot, number, KeyStream()))
    WriteFile(folder / name, bytes);
}

TEST(DosSaveReader, ReadsAWrittenSlotWithItsRecordsSnapshotAndHashes) {
  testing::TempDirectory dir;
  DosSaveSlotToWrite written = Slot();
  // Two of these four are expected back as optional sidecars: MAP.03 is not counted among them,
  // and WILD0101.04 has the extension of slot 4 while slot 3 is read.
  written.Sidecars = {{"WILD0101.03", {1, 2}}, {"IN0004.03", {3}}, {"MAP.03", {4}}, {"WILD0101.04", {5}}};
  Write(dir.Path(), written, 3);

  const VuldoDosSaveSlotV01 slot = Reader::ReadSlot(dir.Path().string(), 3, KeyStream());
  EXPECT_EQ(slot.Player.Name, "Ilsa Vorn");
  EXPECT_EQ(slot.Player.ClassId(), 3);
  EXPECT_THAT(slot.Player.KnownSpellIds, ElementsAre(3, 0));
  ASSERT_EQ(slot.Player.Inventory.size(), 2u);
  const VuldoDosInventoryItemV01& sword = slot.Player.Inventory[0];
  EXPECT_TRUE(sword.Equipped() && sword.InUse() && sword.HasMaterial() && !sword.NotIdentified());
  EXPECT_EQ(sword.ItemClass(), 1);
  EXPECT_EQ(sword.ItemSubtype(), 0);
  EXPECT_EQ(slot.Player.Inventory[1].SlotIndex, 2);
  EXPECT_EQ(slot.PlayerData.Gold, 1234u);
  EXPECT_EQ(slot.PlayerData.Keyring[0], 197);
  EXPECT_EQ(slot.CurrentWorld.MifName(), "START.MIF");
  EXPECT_EQ(slot.CurrentWorld.LevelIndex(), 1);
  EXPECT_EQ(slot.CurrentWorld.FloorWordAt(5, 2), 0x0312);
  EXPECT_EQ(slot.PlayerX, 300);
  EXPECT_EQ(slot.PlayerFacingHeading, 0x2F3);
  EXPECT_EQ(slot.LoadedMapName, "START.MIF");
  EXPECT_EQ(slot.OptionalSidecars.size(), 2u);
  // Written in upper case and found in lower case, so the lookup ignores case.
  EXPECT_TRUE(slot.OptionalSidecars.contains("wild0101.03"));
  EXPECT_TRUE(slot.OptionalSidecars.contains("IN0004.03"));
  // The engine file's hash is that of the stored, scrambled bytes.
  EXPECT_EQ(slot.SourceFileSha256.at("SAVEENGN.03"),
            Reader::Sha256(ReadFileBytes(dir / "SAVEENGN.03", 1 << 20)));
  EXPECT_EQ(Reader::ReadSlot(dir.Path().string(), 3, KeyStream()).SourceFileSha256, slot.SourceFileSha256);

  const VuldoDosCurrentWorldV01 copy = VuldoDosCurrentWorldV01::FromBase64(slot.CurrentWorld.ToBase64());
  EXPECT_EQ(copy.Width(), 32);
  EXPECT_EQ(copy.FloorWordAt(5, 2), 0x0312);
  // The stored layer is 128 by 128, but 32 lies outside the active 32 by 16 map, so the access is
  // refused and not answered with padding.
  EXPECT_VULDO_ERROR(copy.Word(0, 32, 0), ErrorKind::ArgumentOutOfRange,
                     "Outside the original active map dimensions.");
}

TEST(DosSaveReader, FindsSlotsInAnyCaseAndInTheVuldoSubfolder) {
  testing::TempDirectory dir;
  Write(dir / "Vuldo", Slot(), 4);
  // Leaves one lower-case name among the slot's files. Discovery and reading are then given the
  // parent folder, and SourceDirectory has to name the subfolder that was really used.
  RenameNoReplace(dir / "Vuldo" / "SAVEENGN.04", dir / "Vuldo" / "saveengn.04");
  EXPECT_THAT(Reader::DiscoverSlots(dir.Path().string()), ElementsAre(4));
  EXPECT_EQ(Reader::ReadSlot(dir.Path().string(), 4, KeyStream()).SourceDirectory, (dir / "Vuldo").string());

  // An engine file alone makes a save folder, but no complete slot.
  testing::TempDirectory lone;
  WriteFile(lone / "SAVEENGN.03", std::vector<std::uint8_t>(4, 0));
  EXPECT_TRUE(Reader::DiscoverSlots(lone.Path().string()).empty());
  testing::TempDirectory empty;
  EXPECT_VULDO_ERROR(Reader::DiscoverSlots(empty.Path().string()), ErrorKind::InvalidData,
                     "DOS_SAVE_DIRECTORY_HAS_NO_COMPLETE_SLOT");
  EXPECT_VULDO_ERROR(Reader::DiscoverSlots(" "), ErrorKind::Argument,
                     "DOS save source directory is required.");
}

TEST(DosSaveReader, RefusesBadFilesAndAMissingKeyStream) {
  testing::TempDirectory dir;
  Write(dir.Path(), Slot(), 3);
  const std::string folder = dir.Path().string();
  EXPECT_VULDO_ERROR(Reader::ReadSlot(folder, 3, {}), ErrorKind::NotSupported,
                     "DOS_SAVE_KEY_STREAM_UNAVAILABLE");
  // The folder is resolved first: a folder that is not there says so, even without a key stream.
  EXPECT_VULDO_ERROR(Reader::ReadSlot((dir / "gone").string(), 3, {}), ErrorKind::DirectoryNotFound,
                     ::testing::HasSubstr("gone"));
  testing::TempDirectory empty;
  EXPECT_VULDO_ERROR(Reader::ReadSlot(empty.Path().string(), 3, {}), ErrorKind::InvalidData,
                     "DOS_SAVE_DIRECTORY_HAS_NO_COMPLETE_SLOT");
  EXPECT_VULDO_ERROR(Reader::ReadSlot(folder, 10, KeyStream()), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");

  WriteFile(dir / "LOG.03", std::vector<std::uint8_t>(Reader::MaximumLooseFileBytes + 1, 0));
  EXPECT_VULDO_ERROR(Reader::ReadSlot(folder, 3, KeyStream()), ErrorKind::InvalidData,
                     "DOS_SAVE_FILE_TOO_LARGE:LOG.03");
  RemoveFile(dir / "LOG.03");
  EXPECT_VULDO_ERROR(Reader::ReadSlot(folder, 3, KeyStream()), ErrorKind::InvalidData,
                     "DOS_SAVE_REQUIRED_FILE_MISSING:LOG.03");
  // An empty LOG.03 ends the missing-file error, which leaves SAVEGAME.03 as the fault to report:
  // it is one byte short, and the message gives the length found, 166630, before the length
  // required, 166631.
  WriteFile(dir / "LOG.03", std::vector<std::uint8_t>{});
  WriteFile(dir / "SAVEGAME.03", std::vector<std::uint8_t>(166630, 0));
  EXPECT_VULDO_ERROR(Reader::ReadSlot(folder, 3, KeyStream()), ErrorKind::InvalidData,
                     "DOS_SAVE_FILE_LENGTH_INVALID:SAVEGAME.03:166630:166631");
}

TEST(DosSaveReader, RefusesLooseFilesBeyondTheirTotal) {
  testing::TempDirectory dir;
  Write(dir.Path(), Slot(), 3);
  const std::vector<std::uint8_t> full(Reader::MaximumLooseFileBytes, 0);
  // Each file is exactly at the limit for a single file, so none is refused by itself and the
  // total alone decides. The sixteen fill that total to the last byte.
  for (int k = 1; k <= 16; ++k) WriteFile(dir / fmt::format("WILD{:02}.03", k), full);
  EXPECT_EQ(Reader::ReadSlot(dir.Path().string(), 3, KeyStream()).OptionalSidecars.size(), 16u);
  // The byte past 16 MiB together is refused with the file that holds it.
  WriteFile(dir / "WILD17.03", std::vector<std::uint8_t>(1, 0));
  EXPECT_VULDO_ERROR(Reader::ReadSlot(dir.Path().string(), 3, KeyStream()), ErrorKind::InvalidData,
                     "DOS_SAVE_FILE_TOO_LARGE:WILD17.03");
}

TEST(DosSaveRecords, RefusesRecordsOfTheWrongShape) {
  std::vector<std::uint8_t> player(Reader::PlayerRecordLength, 0);
  // Byte 870 holds the spell count: 161 is refused and 160 is the largest accepted. The spell
  // bytes are still zero and yet count as 160 ids, so zeros are not dropped. Byte 9 belongs to the
  // name, where the non-ASCII value 200 comes out as a question mark.
  player[870] = 161;
  EXPECT_VULDO_ERROR(Reader::ParsePlayer(player), ErrorKind::InvalidData, "DOS_SAVE_SPELL_COUNT_INVALID");
  player[870] = 160;
  player[9] = 200;
  EXPECT_EQ(Reader::ParsePlayer(player).KnownSpellIds.size(), 160u);
  EXPECT_EQ(Reader::ParsePlayer(player).Name, "?");
  EXPECT_VULDO_ERROR(Reader::ParsePlayerData(std::vector<std::uint8_t>(10)), ErrorKind::InvalidData,
                     "DOS_SAVE_PLAYER_DATA_LENGTH_INVALID");
  std::vector<std::uint8_t> world(VuldoDosCurrentWorldV01::Length, 0);
  // One more than the 128 columns a layer can hold. The height of 1 is valid, so the width alone
  // causes the refusal.
  world[VuldoDosCurrentWorldV01::WidthOffset] = 129;
  world[VuldoDosCurrentWorldV01::HeightOffset] = 1;
  EXPECT_VULDO_ERROR(VuldoDosCurrentWorldV01(world), ErrorKind::InvalidData,
                     "DOS_CURRENT_WORLD_DIMENSIONS_INVALID");
  EXPECT_VULDO_ERROR(VuldoDosCurrentWorldV01::FromBase64("!!"), ErrorKind::InvalidData,
                     "DOS_CURRENT_WORLD_BASE64_INVALID");
}

}  // namespace
}  // namespace vuldo
