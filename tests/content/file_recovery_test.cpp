/*
 * Runs the save-file recovery functions against real files in a temporary folder. A write puts the
 * new text in the slot and keeps the previous text beside it as ".bak"; a validated read takes the
 * slot, or falls back to that backup and repairs the slot from it. The tests build each state by
 * writing twice, then damaging or removing a file directly, and check both the reported outcome
 * and what is left on the disk. The fixture does not create the saves folder, so the first
 * WriteAtomic starts without it.
 */
#include "content/runtime/file_recovery.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/json/reader.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace recovery = VuldoNativeFileRecoveryV01;
using ::testing::HasSubstr;

class FileRecovery : public ::testing::Test {
 protected:
  std::string Read(const std::string& path) { return ReadFileText(path, 1 << 20); }
  bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  // Counts the direct entries of the saves folder, so a leftover temporary file shows up as a
  // third beside the slot and its backup. The iterator throws if the folder does not exist, so
  // call this only after a write.
  std::size_t FilesInFolder() {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder_.Path() / "saves"),
                      std::filesystem::directory_iterator()));
  }

  // Accepts a JSON object; the version 9 is a newer save than this program reads.
  static bool Validate(std::string_view text) {
    // Refusal comes in three forms: Parse throws on broken JSON, a non-object returns false, and
    // version 9 throws IncompatibleData. The last must stay distinct, because it keeps the reader
    // from replacing the file with its backup.
    const json::Value value = json::Parse(text);
    if (!value.IsObject()) return false;
    if (const json::Value* version = value.Find("version"); version && version->AsInt64() == 9) {
      throw recovery::IncompatibleData("SAVE_VERSION_UNSUPPORTED:9");
    }
    return true;
  }

  // Declared before path_, whose initializer uses it; members are initialized in declaration
  // order.
  testing::TempDirectory folder_;
  std::string path_ = (folder_ / "saves/slot-00.json").string();
};

TEST_F(FileRecovery, TheFirstWriteMakesBothCopiesAndLaterOnesKeepThePrevious) {
  recovery::WriteAtomic(path_, "{\"n\":1}");
  EXPECT_EQ(Read(path_), "{\"n\":1}");
  // With no earlier text to keep, the first write stores its own text as the backup too, so a slot
  // can be recovered from its first save on.
  EXPECT_EQ(Read(path_ + ".bak"), "{\"n\":1}");
  recovery::WriteAtomic(path_, "{\"n\":2}");
  EXPECT_EQ(Read(path_), "{\"n\":2}");
  EXPECT_EQ(Read(path_ + ".bak"), "{\"n\":1}");
  // Empty text is ordinary content: it replaces the slot and moves 2 into the backup, which drops
  // 1.
  recovery::WriteAtomic(path_, "");
  EXPECT_EQ(Read(path_), "");
  EXPECT_EQ(Read(path_ + ".bak"), "{\"n\":2}");
  EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(FileRecovery, AWriteTakesThePrimarysPlaceOnlyOnceItsCheckPassed) {
  recovery::WriteAtomic(path_, "{\"n\":1}");
  recovery::WriteAtomic(path_, "{\"n\":2}");
  // The check runs with the new text on the disk beside the slot, and the slot as it was.
  std::size_t files_during_check = 0;
  EXPECT_VULDO_ERROR(recovery::WriteAtomic(path_, "{\"n\":3}",
                                           [&] {
                                             files_during_check = FilesInFolder();
                                             EXPECT_EQ(Read(path_), "{\"n\":2}");
                                             Throw(ErrorKind::InvalidData, "TEST_CHECK_FAILED");
                                           }),
                     ErrorKind::InvalidData, "TEST_CHECK_FAILED");
  // The three files are the slot, its backup and the temporary file holding the text under check.
  EXPECT_EQ(files_during_check, 3u);
  // A throwing check leaves no trace: the slot still holds 2, the backup has not moved on from 1,
  // and the temporary file is gone.
  EXPECT_EQ(Read(path_), "{\"n\":2}");
  EXPECT_EQ(Read(path_ + ".bak"), "{\"n\":1}");
  EXPECT_EQ(FilesInFolder(), 2u);

  bool checked = false;
  recovery::WriteAtomic(path_, "{\"n\":3}", [&] { checked = true; });
  EXPECT_TRUE(checked);
  EXPECT_EQ(Read(path_), "{\"n\":3}");
  EXPECT_EQ(Read(path_ + ".bak"), "{\"n\":2}");
}

TEST_F(FileRecovery, AWriteClearsAwayWhatKilledWritesLeftButNotAWriteUnderWay) {
  namespace fs = std::filesystem;
  recovery::WriteAtomic(path_, "{\"n\":1}");
  // A temporary file is named after its target plus ".tmp-" and a suffix, and the backup has
  // temporaries of its own. The cleanup has to recognize both forms.
  const std::string killed = path_ + ".tmp-0123";
  const std::string killed_backup = path_ + ".bak.tmp-4567";
  const std::string under_way = path_ + ".tmp-89ab";
  const std::string other = (folder_ / "saves/slot-01.json.tmp-cdef").string();
  for (const std::string& file : {killed, killed_backup, under_way, other}) {
    WriteFile(file, "{\"n\"");
    // Age tells an abandoned file from one in use: those set back five minutes count as left over,
    // while the fresh one may belong to a write still running.
    if (file != under_way)
      fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  }
  recovery::WriteAtomic(path_, "{\"n\":2}");
  EXPECT_FALSE(Exists(killed));
  EXPECT_FALSE(Exists(killed_backup));
  EXPECT_TRUE(Exists(under_way));
  // This leftover is just as old but belongs to slot-01, and a write clears only the temporaries
  // of its own slot.
  EXPECT_TRUE(Exists(other));
  EXPECT_EQ(Read(path_), "{\"n\":2}");
}

TEST_F(FileRecovery, ADamagedPrimaryIsReadFromItsBackupAndRepaired) {
  recovery::WriteAtomic(path_, "{\"n\":1}");
  recovery::WriteAtomic(path_, "{\"n\":2}");
  // The closing brace is cut off, so parsing throws and the reader turns to the backup, which
  // holds 1.
  WriteFile(path_, "{\"n\":2");
  const auto read = recovery::TryReadValidated(path_, Validate);
  // The failure field stays empty after a recovery, although the primary did fail its validation.
  EXPECT_EQ(read, (VuldoNativeFileReadV01{true, "{\"n\":1}", "BACKUP_RECOVERED", ""}));
  EXPECT_EQ(Read(path_), "{\"n\":1}");
  // The second read finds the repaired primary, so the recovery is reported once and not at each
  // load.
  EXPECT_EQ(recovery::TryReadValidated(path_, Validate).Disposition, "PRIMARY_LOADED");
  EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(FileRecovery, AMissingPrimaryIsRecreatedFromItsBackup) {
  recovery::WriteAtomic(path_, "{}");
  std::filesystem::remove(path_);
  // A missing primary counts as a damaged one while a backup exists; the plain MISSING outcome
  // needs both to be absent.
  EXPECT_EQ(recovery::TryReadValidated(path_, Validate).Disposition, "BACKUP_RECOVERED");
  EXPECT_EQ(Read(path_), "{}");
}

TEST_F(FileRecovery, AnIncompatibleFileIsLeftAloneWithItsBackup) {
  recovery::WriteAtomic(path_, "{\"version\":1}");
  recovery::WriteAtomic(path_, "{\"version\":9}");
  const auto read = recovery::TryReadValidated(path_, Validate);
  // The version 1 backup would validate, but restoring it would overwrite a newer save that
  // another program version can still read. The read therefore fails with the validator's message
  // and touches neither file.
  EXPECT_EQ(read, (VuldoNativeFileReadV01{false, "", "UNRECOVERABLE", "SAVE_VERSION_UNSUPPORTED:9"}));
  EXPECT_EQ(Read(path_), "{\"version\":9}");
  EXPECT_EQ(Read(path_ + ".bak"), "{\"version\":1}");
}

TEST_F(FileRecovery, OutcomesWhenNothingUsableIsLeft) {
  // Not even the folder exists yet, and that is reported as an outcome, not thrown.
  EXPECT_EQ(recovery::TryReadValidated(path_, Validate), (VuldoNativeFileReadV01{false, "", "MISSING", ""}));

  CreateFolders(folder_ / "saves");
  WriteFile(path_, "[]");
  // A validator that returns false has no message of its own, so the fixed VALIDATION_REJECTED
  // stands in for one.
  EXPECT_EQ(recovery::TryReadValidated(path_, Validate),
            (VuldoNativeFileReadV01{false, "", "UNRECOVERABLE", "VALIDATION_REJECTED"}));

  std::filesystem::remove(path_);
  WriteFile(path_ + ".bak", "{");
  const auto read = recovery::TryReadValidated(path_, Validate);
  EXPECT_FALSE(read.Loaded);
  // The primary is absent, but a broken backup is still evidence of a save, hence UNRECOVERABLE
  // and not MISSING.
  EXPECT_EQ(read.Disposition, "UNRECOVERABLE");
  EXPECT_THAT(read.ValidationFailure, HasSubstr("JSON_SYNTAX"));
}

TEST_F(FileRecovery, AnUnexpectedErrorOfTheValidatorPassesOn) {
  recovery::WriteAtomic(path_, "{}");
  // The explicit bool return type is needed because a body that only throws would deduce void. An
  // overflow is no verdict on the data, so it must reach the caller and not be turned into a
  // recovery.
  const auto overflowing = [](std::string_view) -> bool { Throw(ErrorKind::Overflow, "TEST_OVERFLOW"); };
  EXPECT_VULDO_ERROR(recovery::TryReadValidated(path_, overflowing), ErrorKind::Overflow, "TEST_OVERFLOW");
}

TEST_F(FileRecovery, DeleteRemovesBothAndBlankPathsAreRefused) {
  // Deleting a slot that was never written must succeed quietly.
  recovery::Delete(path_);
  recovery::WriteAtomic(path_, "{}");
  recovery::Delete(path_);
  EXPECT_FALSE(Exists(path_));
  EXPECT_FALSE(Exists(path_ + ".bak"));
  EXPECT_VULDO_ERROR(recovery::WriteAtomic(" ", "{}"), ErrorKind::Argument, "NATIVE_FILE_PATH_REQUIRED");
}

}  // namespace
}  // namespace vuldo
