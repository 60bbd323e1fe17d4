/*
 * Checks the way from a folder of classic saves to a native game: listing the slots, importing
 * one, and wording a failure. The saves are produced during the test by the DOS save writer with
 * one fixed key stream, and the reading side gets the same stream, so both must agree on it. The
 * import tests hash the classic folder and the user folder before and after, which turns "nothing
 * else was touched" into a comparison of two maps. ClassicCopy holds the slot data and both
 * folders, and a failure case breaks one thing in it before importing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/classic/dos_save_writer.h"
#include "newgame/persistence.h"
#include "shell/classic_import.h"
#include "shell/save_slots.h"
#include "support/error_matchers.h"
#include "support/newgame/loadout_builder.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

std::vector<std::uint8_t> KeyStream() { return std::vector<std::uint8_t>(3663, 0x33); }

void WriteSlot(const std::filesystem::path& folder, std::int32_t number, std::string name) {
  DosSaveSlotToWrite slot;
  slot.Player.Name = std::move(name);
  // The stored level counts from zero: 4 is shown as level 5 in the list.
  slot.Player.StoredLevel = 4;
  for (const auto& [file, bytes] : WriteDosSaveSlot(slot, number, KeyStream()))
    WriteFile(folder / file, bytes);
}

TEST(ClassicImportList, LabelsEverySlotAndSaysWhyOneCannotBeRead) {
  testing::TempDirectory dir;
  WriteSlot(dir.Path(), 1, "Ilsa Vorn");
  WriteSlot(dir.Path(), 4, "Dagan Rell");
  // Replaces one file of a complete slot, so its length is the only thing wrong with slot 4.
  WriteFile(dir / "SAVEGAME.04", std::vector<std::uint8_t>(10, 0));
  const ClassicImportList list = ListClassicSlots(dir.Path().string(), KeyStream());
  EXPECT_TRUE(list.Notice.empty());
  // An unreadable slot keeps its row in slot order. The label gives the short reason, while
  // Failure gives both lengths.
  EXPECT_THAT(list.Rows, ElementsAre(Field(&ClassicImportRow::Label, "01 Ilsa Vorn, level 5"),
                                     Field(&ClassicImportRow::Label,
                                           "04 cannot be read: SAVEGAME.04 has the wrong length")));
  EXPECT_TRUE(list.Rows[0].Readable);
  EXPECT_FALSE(list.Rows[1].Readable);
  EXPECT_EQ(list.Rows[1].Failure, "SAVEGAME.04 of this save is 10 bytes long, not 166631.");
}

TEST(ClassicImportList, SaysSoWithoutSlotsOrWithoutAKeyStream) {
  testing::TempDirectory dir;
  EXPECT_THAT(ListClassicSlots(dir.Path().string(), KeyStream()).Notice,
              ElementsAre(std::string(NoClassicSlotNotice)));
  // With a slot present, the missing key stream is the only reason left for an empty list, and the
  // notice must speak of that instead of missing slots.
  WriteSlot(dir.Path(), 0, "Ilsa Vorn");
  const ClassicImportList locked = ListClassicSlots(dir.Path().string(), {});
  EXPECT_TRUE(locked.Rows.empty());
  EXPECT_EQ(locked.Notice.size(), 3u);
  EXPECT_EQ(ClassicImportFailure("DOS_SAVE_KEY_STREAM_UNAVAILABLE"), NoKeyStreamNotice);
}

// Every file below a folder with the hash of its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  // Keyed by full path, so an added, removed, renamed or altered file makes two snapshots differ.
  // File times are not compared.
  std::map<std::string, std::string> files;
  for (const std::filesystem::path& file : ListFilesBelow(folder)) files[file.string()] = Sha256FileHex(file);
  return files;
}

// A copy's classic folder holding slot 3, a character in the starting dungeon, and a user folder whose native
// slots 0 and 1 are taken.
struct ClassicCopy {
  ClassicCopy() {
    slot.Player.Name = "Ilsa Vorn";
    slot.Player.StoredLevel = 4;
    slot.Player.CurrentAttributesEncoded = {60, 50, 50, 50, 50, 60, 50, 50};
    // Copies the line above, so the current attributes must be set first.
    slot.Player.BaseAttributesEncoded = slot.Player.CurrentAttributesEncoded;
    slot.Player.MaximumHealth = 40;
    slot.Player.Health = 35;
    slot.Player.KnownSpellIds = {0};
    slot.Player.Inventory = {{.SlotId = 4,
                              .HandsOrCharges = 1,
                              .Condition = 30,
                              .MaximumCondition = 30,
                              .Flags = (1 << 2) | 0x80,
                              .SlotIndex = 0}};
    slot.PlayerData.Gold = 321;
    // Marks the save as lying in the starting dungeon. With 0 here the import asks for a registry
    // of world locations, which Import does not supply.
    slot.PlayerData.Flags7 = 1;
    slot.World = {.Width = 8, .Height = 8, .MifName = "START.MIF", .PlayerX = 640, .PlayerY = 896};
    // Must follow the assignments, since the files are made from the slot as it stands at this
    // moment.
    Write();
    CreateFolders(native.SlotPath(0).parent_path());
    // Plain text, not a loadable game: a slot counts as taken because its file exists, whatever
    // the file holds.
    WriteFile(native.SlotPath(0), "an earlier game");
    WriteFile(native.SlotPath(1), "another earlier game");
  }

  // Writes all files of slot 3 again under the same names. A test that changes the slot has to
  // call this, or the change never reaches the disk.
  void Write() {
    for (const auto& [file, bytes] : WriteDosSaveSlot(slot, 3, KeyStream())) WriteFile(copy / file, bytes);
  }

  // The key is a parameter rather than the member, so that a case can import without one. The span
  // owns nothing; its bytes must outlive the call.
  ClassicImportWritten Import(std::span<const std::uint8_t> key) {
    return WriteClassicImport(native,
                              {.Folder = copy.Path().string(),
                               .KeyStream = key,
                               .Convert = {.Registry = &registry,
                                           .Loadouts = &loadouts,
                                           .Settings = &settings,
                                           .ItemCatalog = &testing::TestItemCatalog()}},
                              3, {1'700'000'000, 0});
  }

  testing::TempDirectory copy;
  testing::TempDirectory user;
  // Built from the path of user, so it has to be declared after it.
  SaveSlots native{user.Path(), [](std::string_view) { return std::string("a game"); }};
  DosSaveSlotToWrite slot;
  const VuldoGlobalRpgRegistryV01& registry = testing::TestRuleRegistry();
  // Built from registry, which must therefore be declared before it.
  VuldoStartingLoadoutRegistryV01 loadouts = testing::TestLoadoutRegistry(registry);
  VuldoGameSettingsV01 settings;
  std::vector<std::uint8_t> key = KeyStream();
};

TEST(ClassicImportWrite, BecomesANativeGameInTheFirstEmptySlotAndLeavesEverythingElseAlone) {
  ClassicCopy t;
  const auto classic = Snapshot(t.copy.Path());
  const auto earlier = Snapshot(t.user.Path());
  const ClassicImportWritten written = t.Import(t.key);
  // Slots 0 and 1 are taken, so 2 is the first empty one.
  EXPECT_EQ(written.NativeSlot, 2);
  EXPECT_EQ(written.CharacterName, "Ilsa Vorn");
  EXPECT_TRUE(written.Warnings.empty());
  const VuldoNewGameStateV01 game =
      VuldoGameStartPersistenceV01::Load(ReadFileText(t.native.SlotPath(2), 64u << 20));
  EXPECT_EQ(game.CharacterName, "Ilsa Vorn");
  EXPECT_EQ(game.Rpg.Gold, 321u);
  ASSERT_TRUE(game.Universal.DosLegacy.has_value());
  EXPECT_EQ(game.Universal.DosLegacy->SourceSlot, 3);
  EXPECT_EQ(Snapshot(t.copy.Path()), classic);
  auto now = Snapshot(t.user.Path());
  // The new slot, and its backup beside it.
  EXPECT_EQ(std::erase_if(
                now, [&](const auto& file) { return file.first.starts_with(t.native.SlotPath(2).string()); }),
            2u);
  EXPECT_EQ(now, earlier);

  // The next import takes the next slot.
  EXPECT_EQ(t.Import(t.key).NativeSlot, 3);
}

TEST(ClassicImportWrite, AFailureWritesNothingAnywhere) {
  const struct {
    const char* What;
    // Applied to a fresh ClassicCopy for each case, so one fault cannot hide another.
    std::function<void(ClassicCopy&)> Break;
    bool WithKey;
    ErrorKind Kind;
    std::string Message;
  } cases[] = {
      {"every native slot in use",
       [](ClassicCopy& t) {
         // Starts at 2 because the constructor has already filled slots 0 and 1.
         for (std::int32_t k = 2; k < SaveSlots::SlotCount; ++k) WriteFile(t.native.SlotPath(k), "a game");
       },
       true, ErrorKind::InvalidOperation, std::string(NoEmptyNativeSlotNotice)},
      {"a file of the wrong length",
       [](ClassicCopy& t) { WriteFile(t.copy / "SAVEGAME.03", std::vector<std::uint8_t>(10, 0)); }, true,
       ErrorKind::InvalidData, "DOS_SAVE_FILE_LENGTH_INVALID:SAVEGAME.03:10:166631"},
      {"a file missing", [](ClassicCopy& t) { RemoveFile(t.copy / "SPELLS.03"); }, true,
       ErrorKind::InvalidData, "DOS_SAVE_REQUIRED_FILE_MISSING:SPELLS.03"},
      {"no key stream", [](ClassicCopy&) {}, false, ErrorKind::NotSupported,
       "DOS_SAVE_KEY_STREAM_UNAVAILABLE"},
      {"a character the game cannot hold",
       [](ClassicCopy& t) {
         // The writer accepts this face, so the files are well formed and the refusal comes from
         // the check of the character.
         t.slot.Player.FaceIndex = 10;
         t.Write();
       },
       true, ErrorKind::InvalidData, "DOS_SAVE_CHARACTER_IDENTITY_INVALID"},
      {"a save outside the starting dungeon without the world",
       [](ClassicCopy& t) {
         t.slot.PlayerData.Flags7 = 0;
         t.Write();
       },
       true, ErrorKind::NotSupported, "DOS_SAVE_WORLD_LOCATION_REGISTRY_REQUIRED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ClassicCopy t;
    // Comes before the snapshots; otherwise the damage done on purpose would count as a change
    // made by the import.
    c.Break(t);
    const auto classic = Snapshot(t.copy.Path());
    const auto earlier = Snapshot(t.user.Path());
    EXPECT_VULDO_ERROR(
        t.Import(c.WithKey ? std::span<const std::uint8_t>(t.key) : std::span<const std::uint8_t>()), c.Kind,
        c.Message);
    EXPECT_EQ(Snapshot(t.copy.Path()), classic);
    EXPECT_EQ(Snapshot(t.user.Path()), earlier);
  }
}

TEST(ClassicImportNotice, SaysInPlainWordsWhyNothingWasImported) {
  // A notice already in plain words passes through unchanged, whereas a code gets the leading
  // sentence and an explanation. The parts after the colons supply the file name, the length found
  // and the length expected.
  EXPECT_EQ(ClassicImportFailureNotice(std::string(NoEmptyNativeSlotNotice)), NoEmptyNativeSlotNotice);
  EXPECT_EQ(ClassicImportFailureNotice("DOS_SAVE_FILE_LENGTH_INVALID:SAVEGAME.03:10:166631"),
            "The classic save could not be imported. SAVEGAME.03 of this save is 10 bytes long, not 166631.");
  EXPECT_EQ(ClassicImportFailureNotice("DOS_SAVE_KEY_STREAM_UNAVAILABLE"),
            "The classic save could not be imported. " + std::string(NoKeyStreamNotice));
}

}  // namespace
}  // namespace vuldo
