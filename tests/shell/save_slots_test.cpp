#include "shell/save_slots.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/files/file_error.h"
#include "base/files/files.h"
#include "content/runtime/file_recovery.h"
#include "maps/model/map_ids.h"
#include "source/world/world_locations.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

TEST(SaveSlots, NamesTheTenSlotFiles) {
  EXPECT_EQ(SaveSlots::SlotFileName(0), "vuldo-game-start-save-slot-00-v03.json");
  EXPECT_EQ(SaveSlots::SlotFileName(9), "vuldo-game-start-save-slot-09-v03.json");
  EXPECT_VULDO_ERROR(SaveSlots::SlotFileName(10), ErrorKind::ArgumentOutOfRange, "SAVE_SLOT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(SaveSlots::SlotFileName(-1), ErrorKind::ArgumentOutOfRange, "SAVE_SLOT_OUT_OF_RANGE");
  testing::TempDirectory user;
  SaveSlots slots(user.Path(), {});
  EXPECT_EQ(slots.SlotPath(3), user / "VuldoGameStartSavesV01/vuldo-game-start-save-slot-03-v03.json");
}

TEST(SaveSlots, LabelsASaveWithItsPlaceAndTime) {
  const std::optional<DateTimeOffset> saved = TryParseIso8601("2026-12-30T19:48:05.5+00:00");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(SaveSlotLabel("Aldra", 3, {"Marshgate"}, *saved),
            "Aldra - level 3 - Marshgate - 2026-12-30 19:48");
  EXPECT_EQ(SaveSlotLabel("Aldra", 3, {"Marshgate", " tavern"}, *saved),
            "Aldra - level 3 - Marshgate tavern - 2026-12-30 19:48");
  EXPECT_EQ(SaveSlotLabel("Aldra", 3, {}, *saved), "Aldra - level 3 - 2026-12-30 19:48");
}

// A save names where it was made: a town in its streets, a building of it by the town and the kind of
// building, a dungeon by its own name, and the wilderness by the town whose wilderness windows the player
// walks, the town first. A place the registry does not know is left out, but the wilderness still shows.
TEST(SaveSlots, NamesTheWildernessNearItsTownAndEveryOtherPlaceByItsName) {
  VuldoWorldLocationRegistryV02 locations;
  locations.Locations = {{.LocationId = "VULDO-LOCATION-P00-S14", .SourceName = "Miros"},
                         {.LocationId = "VULDO-LOCATION-P00-S32", .SourceName = "Castrel Dungeons"}};
  const std::string window = VuldoWildernessProductRuntimeV01::BuildMapId("VULDO-LOCATION-P00-S14", 31, 30);
  struct Case {
    std::string_view Where, LocationId, MapId, Building, Place, Town;
  };
  const Case cases[] = {
      {"street", "VULDO-LOCATION-P00-S14", "VULDO-MAP-LOCATION-P00-S14", "", "Miros", "Miros"},
      {"tavern", "VULDO-LOCATION-P00-S14", "VULDO-MAP-INTERIOR-P00-S14-L000-X011-Y008", "tavern",
       "Miros tavern", "Miros"},
      {"dungeon", "VULDO-LOCATION-P00-S32", "VULDO-MAP-LOCATION-P00-S32", "", "Castrel Dungeons",
       "Castrel Dungeons"},
      {"wilderness", "VULDO-LOCATION-P00-S14", window, "", "Miros wilderness", "Miros"},
      {"unknown wilderness", "VULDO-LOCATION-P05-S02", window, "", "the wilderness", "the wilderness"},
      {"unknown street", "VULDO-LOCATION-P05-S02", "VULDO-MAP-LOCATION-P05-S02", "", "", ""},
      {"unknown building", "VULDO-LOCATION-P05-S02", "VULDO-MAP-INTERIOR-P05-S02-L000-X011-Y008", "temple",
       "", ""},
      {"no location", "", "VULDO-MAP-LOCATION-P00-S14", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    const SavePlaceName place = SavePlace(&locations, c.LocationId, c.MapId, c.Building);
    EXPECT_EQ(place.Text(), c.Place);
    EXPECT_EQ(place.Place, c.Town);
  }
  EXPECT_EQ(SavePlace(nullptr, "VULDO-LOCATION-P00-S14", window).Text(), "the wilderness");
}

// The level and the time always show. The place gives way down to its town, then the name, then the town,
// so a long name cannot crowd out where the save was made.
TEST(SaveSlots, ShortensTheNameBeforeTheTown) {
  const std::optional<DateTimeOffset> saved = TryParseIso8601("2027-01-01T18:02:40+00:00");
  ASSERT_TRUE(saved.has_value());
  const std::string_view name = "Wenceslaus Thornbury Vale";
  struct Case {
    std::string_view name;
    std::size_t width;
    SavePlaceName place;
    std::string_view label;
  };
  const SavePlaceName dungeons{"Castrel Dungeons"};
  // The row's width here counts characters.
  const Case cases[] = {
      {"Aldra", 53, dungeons, "Aldra - level 1 - Castrel Dungeons - 2027-01-01 18:02"},
      {"Aldra", 49, {"Marshgate", " wilderness"}, "Aldra - level 1 - Marshgate... - 2027-01-01 18:02"},
      {"Aldra", 45, {"Miros", " equipment store"}, "Aldra - level 1 - Miros... - 2027-01-01 18:02"},
      {"Aldra", 50, dungeons, "A... - level 1 - Castrel Dun... - 2027-01-01 18:02"},
      {name, 73, dungeons, "Wenceslaus Thornbury Vale - level 1 - Castrel Dungeons - 2027-01-01 18:02"},
      {name, 72, dungeons, "Wenceslaus Thornbury... - level 1 - Castrel Dungeons - 2027-01-01 18:02"},
      {name, 61, {"Miros", " wilderness"}, "Wenceslaus Thornbu... - level 1 - Miros... - 2027-01-01 18:02"},
      {name, 45, dungeons, "W... - level 1 - Castre... - 2027-01-01 18:02"},
      {name, 10, dungeons, "W... - level 1 - C... - 2027-01-01 18:02"},
      {name, 36, {}, "Wenc... - level 1 - 2027-01-01 18:02"},
      {name, 49, {"the wilderness"}, "W... - level 1 - the wilder... - 2027-01-01 18:02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.width));
    EXPECT_EQ(SaveSlotLabel(c.name, 1, c.place, *saved,
                            [&](std::string_view label) { return label.size() <= c.width; }),
              c.label);
  }
}

TEST(SaveSlots, KeepsALabelUntilTheFileChanges) {
  testing::TempDirectory user;
  int calls = 0;
  SaveSlots slots(user.Path(), [&](std::string_view text) {
    ++calls;
    if (text == "junk") Throw(ErrorKind::InvalidData, "SAVE_PAYLOAD_INVALID");
    if (text == "newer") throw VuldoNativeFileRecoveryV01::IncompatibleData("SAVE_SCHEMA_INCOMPATIBLE");
    return "Aldra " + std::string(text);
  });
  EXPECT_EQ(slots.SourceSlotLabel(2), "Empty");
  VuldoNativeFileRecoveryV01::WriteAtomic(slots.SlotPath(2).string(), "1");
  EXPECT_EQ(slots.SourceSlotLabel(2), "Aldra 1");
  EXPECT_EQ(slots.SourceSlotLabel(2), "Aldra 1");
  EXPECT_EQ(calls, 1);
  VuldoNativeFileRecoveryV01::WriteAtomic(slots.SlotPath(2).string(), "22");
  EXPECT_EQ(slots.SourceSlotLabel(2), "Aldra 22");
  EXPECT_EQ(calls, 2);
  // A slot whose own copy is cut shows its backup's game, and follows that file too.
  WriteFile(slots.SlotPath(2), std::string_view("junk"));
  EXPECT_EQ(slots.SourceSlotLabel(2), "Aldra 1");
  WriteFile(VuldoNativeFileRecoveryV01::BackupPath(slots.SlotPath(2).string()), std::string_view("333"));
  EXPECT_EQ(slots.SourceSlotLabel(2), "Aldra 333");
}

// The list and the death's offered save name the game that loading the slot gives: the slot's own, its
// backup's when the slot's copy is damaged, and none when neither loads or when the slot is of another
// version, whose backup a load never takes.
TEST(SaveSlots, LabelsASlotAsItsLoadReadsIt) {
  const auto labeller = [](std::string_view text) {
    if (text == "junk") Throw(ErrorKind::InvalidData, "SAVE_PAYLOAD_INVALID");
    if (text == "newer") throw VuldoNativeFileRecoveryV01::IncompatibleData("SAVE_SCHEMA_INCOMPATIBLE");
    return "Aldra " + std::string(text);
  };
  const struct {
    std::string_view Where;
    std::string_view Primary;
    std::optional<std::string_view> Backup;
    std::string_view Label;
  } cases[] = {
      {"its own copy good", "7", "3", "Aldra 7"},
      {"its own copy damaged, the backup good", "junk", "3", "Aldra 3"},
      {"both copies damaged", "junk", "junk", "Damaged"},
      {"its own copy damaged, no backup", "junk", std::nullopt, "Damaged"},
      {"its own copy damaged, the backup of another version", "junk", "newer", "Damaged"},
      {"another version, the backup good", "newer", "3", "Incompatible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Where);
    testing::TempDirectory user;
    SaveSlots slots(user.Path(), labeller);
    const std::string path = slots.SlotPath(5).string();
    CreateFolders(slots.SlotPath(5).parent_path());
    WriteFile(path, c.Primary);
    if (c.Backup) WriteFile(VuldoNativeFileRecoveryV01::BackupPath(path), *c.Backup);
    EXPECT_EQ(slots.SourceSlotLabel(5), c.Label);
    const VuldoNativeFileReadV01 read = VuldoNativeFileRecoveryV01::TryReadValidated(
        path, [&](std::string_view text) { return !labeller(text).empty(); });
    ASSERT_EQ(read.Loaded, c.Label.starts_with("Aldra"));
    if (read.Loaded) {
      EXPECT_EQ(labeller(read.Content), c.Label);
    }
    // The death's offered save reads the slot by the same rule.
    std::string copy;
    const auto read_copy = [&] {
      slots.ReadLoadedCopy(5, [&](std::string_view text) { copy = labeller(text); });
    };
    if (read.Loaded)
      EXPECT_NO_THROW(read_copy());
    else
      EXPECT_THROW(read_copy(), Error);
    EXPECT_EQ(copy, read.Loaded ? c.Label : "");
  }
}

// A death offers the newest save. Each text here is the time that its save recorded; a fixed clock gives two
// saves one time, and the slot written last is then the newer, whatever its row.
TEST(SaveSlots, TheNewestSaveIsTheOneWrittenLast) {
  testing::TempDirectory user;
  SaveSlots slots(user.Path(), {});
  const auto saved = [](std::string_view text) -> std::int64_t {
    if (text == "junk") Throw(ErrorKind::InvalidData, "SAVE_PAYLOAD_INVALID");
    return std::stoll(std::string(text));
  };
  EXPECT_EQ(slots.NewestSlot(saved), std::nullopt);
  const auto write = [&](std::int32_t slot, std::string_view text, std::filesystem::file_time_type written) {
    VuldoNativeFileRecoveryV01::WriteAtomic(slots.SlotPath(slot).string(), text);
    std::filesystem::last_write_time(slots.SlotPath(slot), written);
  };
  const std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now();
  write(1, "100", now - std::chrono::minutes(5));
  write(4, "100", now);
  EXPECT_EQ(slots.NewestSlot(saved), 4);
  // The time that a save recorded comes before its file's.
  write(1, "200", now - std::chrono::minutes(5));
  EXPECT_EQ(slots.NewestSlot(saved), 1);
  // A slot that no load takes is passed over, however new.
  write(6, "junk", now + std::chrono::minutes(1));
  EXPECT_EQ(slots.NewestSlot(saved), 1);
}

TEST(SaveSlots, DeletesOnlyWhenDeleteIsTypedExactlyAndTakesTheBackupToo) {
  testing::TempDirectory user;
  SaveSlots slots(user.Path(), [](std::string_view) { return std::string("label"); });
  EXPECT_EQ(slots.BeginDeleteSaveConfirmation(4), "SAVE SLOT 04 IS EMPTY");
  EXPECT_FALSE(slots.DeleteConfirmationActive());
  const std::string path = slots.SlotPath(4).string();
  VuldoNativeFileRecoveryV01::WriteAtomic(path, "one");
  VuldoNativeFileRecoveryV01::WriteAtomic(path, "two");
  ASSERT_TRUE(IsFile(VuldoNativeFileRecoveryV01::BackupPath(path)));
  for (const char* typed : {"delete", "DELETE ", "DELET"}) {
    SCOPED_TRACE(typed);
    slots.BeginDeleteSaveConfirmation(4);
    EXPECT_TRUE(slots.DeleteConfirmationActive());
    EXPECT_EQ(slots.HandleDeleteSaveConfirmationInput(typed), "SAVE SLOT 04 KEPT");
    EXPECT_TRUE(slots.Exists(4));
  }
  slots.BeginDeleteSaveConfirmation(4);
  EXPECT_EQ(slots.HandleDeleteSaveConfirmationInput("DELETE"), "SAVE SLOT 04 DELETED");
  EXPECT_FALSE(slots.Exists(4));
  EXPECT_FALSE(IsFile(VuldoNativeFileRecoveryV01::BackupPath(path)));
  EXPECT_EQ(slots.SourceSlotLabel(4), "Empty");
}

// The messages that a failed load can end with, as the error box words them: a reason for each that the
// player can act on, never the code.
TEST(SaveSlots, TellsAFailedLoadInThePlayersWords) {
  constexpr std::string_view Failed = "The game could not be loaded.";
  const std::string another_world = std::string(Failed) + " This save was made for another world.";
  const struct {
    std::string Message;
    std::string Notice;
  } cases[] = {
      {"PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:CONTAINER_MISSING", another_world},
      {"PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:DOOR_MISSING", another_world},
      {"PERSISTENT_MAP_STATE_IDENTITY_MISMATCH", another_world},
      {"PERSISTENT_MAP_SOURCE_BINDING_MISMATCH", another_world},
      {"WORLD_SESSION_SAVED_MAP_NOT_REACHABLE:VULDO-MAP-LOCATION-P00-S01", another_world},
      {"LOAD_FAILED:MISSING:", std::string(Failed) + " This save is no longer there."},
      {"LOAD_FAILED:UNRECOVERABLE:Game-start save schema is incompatible.",
       std::string(Failed) + " This save is incompatible with this version of the game."},
      {"LOAD_FAILED:UNRECOVERABLE:JSON_UNEXPECTED_END:1:4", std::string(Failed) + " This save is damaged."},
      {"LOAD_FAILED:UNRECOVERABLE:VALIDATION_REJECTED", std::string(Failed) + " This save is damaged."},
      // Nothing that the player could act on: the box says the load failed, and no more.
      {"QUEST_STATE_INVALID:VULDO-QUEST-0001", std::string(Failed)},
      {"LOAD_FAILED", std::string(Failed)},
      {"", std::string(Failed)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const std::string notice = LoadFailureNotice(c.Message);
    EXPECT_EQ(notice, c.Notice);
    const std::string code = c.Message.substr(0, c.Message.find(':'));
    EXPECT_TRUE(code.empty() || notice.find(code) == std::string::npos);
    EXPECT_EQ(notice.find('_'), std::string::npos);
  }
}

// The message of a failed file-system call, as the file layer words it.
std::string FileFailure(int error_number, std::string_view code) {
  try {
    ThrowFileError(error_number, code, "/home/ayla/.local/share/vuldo/VuldoGameStartSavesV01/slot.tmp-1");
  } catch (const Error& error) {
    return error.Message();
  }
}

// The messages that a failed save can end with, as the error box words them: a full disk, a folder that
// cannot be written and nothing more for the rest; never the code or the slot's path.
TEST(SaveSlots, TellsAFailedSaveInThePlayersWords) {
  const std::string failed(SaveFailedText);
  const std::string disk_full = failed + " There is no room left on the disk.";
  const std::string not_written = failed + " The save folder could not be written to.";
  // A slot's folder under a file cannot be made: the failure as it comes from the file layer.
  testing::TempDirectory user;
  WriteFile(user / "saves", std::string_view());
  std::string folder_failure;
  try {
    CreateFolders(user / "saves" / "VuldoGameStartSavesV01");
  } catch (const Error& error) {
    folder_failure = error.Message();
  }
  ASSERT_FALSE(folder_failure.empty());
  const struct {
    std::string Message;
    std::string Notice;
  } cases[] = {
      {FileFailure(ENOSPC, "FILE_WRITE_FAILED"), disk_full},
      {FileFailure(EDQUOT, "FILE_SYNC_FAILED"), disk_full},
      {FileFailure(ENOSPC, "FOLDER_CREATE_FAILED"), disk_full},
      {FileFailure(EACCES, "FILE_OPEN_FAILED"), not_written},
      {FileFailure(EROFS, "FILE_RENAME_FAILED"), not_written},
      {FileFailure(EIO, "FOLDER_SYNC_FAILED"), not_written},
      {FileFailure(EEXIST, "FILE_EXISTS"), not_written},
      {folder_failure, not_written},
      // A state that failed its proof, or no game to save: the box says the save failed, and no more.
      {"JSON_UNEXPECTED_END:1:4", failed},
      {"SAVE_REQUIRES_A_LIVING_CHARACTER", failed},
      {"", failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const std::string notice = SaveFailureNotice(c.Message);
    EXPECT_EQ(notice, c.Notice);
    EXPECT_EQ(notice.find('_'), std::string::npos);
    EXPECT_EQ(notice.find('/'), std::string::npos);
  }
}

}  // namespace
}  // namespace vuldo
