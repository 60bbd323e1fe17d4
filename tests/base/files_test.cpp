/*
 * Checks the file functions against the real file system: reading under a size limit, exclusive
 * creation, renaming, exchanging, removing, listing and path handling. Tests that create files do
 * so in a temporary folder of their own, so they share no state and can run in any order. Failures
 * are compared by kind and by the start of the message or the path in it, because the rest of the
 * text may come from the system.
 */
#include "base/files/files.h"
#include "base/files/relative_path.h"
#include "base/files/temporary_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(Files, ATemporaryFolderIsItsOwnAndGoesWithWhatItHolds) {
  // Outlives the folder object, so the path can be checked after the inner scope has removed it.
  std::filesystem::path kept;
  {
    const TemporaryFolder folder("vuldo-files-test-");
    const TemporaryFolder other("vuldo-files-test-");
    kept = folder.Path();
    // Both folders have the same prefix and are alive together, so the names must differ in what
    // follows it.
    EXPECT_NE(folder.Path(), other.Path());
    EXPECT_EQ(folder.Path().parent_path(), std::filesystem::temp_directory_path());
    EXPECT_TRUE(folder.Path().filename().string().starts_with("vuldo-files-test-"));
    CreateFolders(folder.Path() / "inner");
    WriteFile(folder.Path() / "inner" / "note.txt", std::string_view("kept until the end"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(Files, WriteThenReadGivesTheBytesBackAndAnOverLongFileIsRefused) {
  const testing::TempDirectory temp;
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xFF, 0x80, 0};
  WriteFile(temp / "a.bin", bytes);
  // The limit is inclusive: six bytes pass with a limit of 6 and fail with 5.
  EXPECT_EQ(ReadFileBytes(temp / "a.bin", 6), bytes);
  EXPECT_VULDO_ERROR(ReadFileBytes(temp / "a.bin", 5), ErrorKind::InvalidData,
                     "FILE_TOO_LARGE:" + (temp / "a.bin").native());

  // Rewriting with less or no content must leave nothing of the six bytes written before. The
  // empty file is read with a limit of 0, the smallest there is.
  WriteFile(temp / "a.bin", "shorter");
  EXPECT_EQ(ReadFileText(temp / "a.bin", 100), "shorter");
  WriteFile(temp / "a.bin", "");
  EXPECT_EQ(ReadFileText(temp / "a.bin", 0), "");
}

TEST(Files, TheLimitHoldsForFilesThatReportNoSize) {
  // The kernel's status files report a size of 0 but hold some hundred bytes.
  EXPECT_VULDO_ERROR(ReadFileText("/proc/self/status", 10), ErrorKind::InvalidData,
                     StartsWith("FILE_TOO_LARGE:"));
  // With room enough, the content comes back although the reported size is 0, so the reader cannot
  // rely on that size.
  EXPECT_THAT(ReadFileText("/proc/self/status", 1 << 20), StartsWith("Name:"));
}

TEST(Files, FailuresHaveTheirOwnKindsAndNameThePath) {
  const testing::TempDirectory temp;
  WriteFile(temp / "plain", "x");
  // Each row makes opening fail in its own way. A missing file differs from a missing parent, a
  // plain file used as a parent counts as a missing folder, a name of 300 bytes exceeds Linux's
  // usual limit of 255, and the last path is itself a folder.
  const struct {
    fs::path Path;
    ErrorKind Kind;
  } cases[] = {
      {temp / "missing.bin", ErrorKind::FileNotFound},
      {temp / "no-folder" / "a.bin", ErrorKind::DirectoryNotFound},
      {temp / "plain" / "a.bin", ErrorKind::DirectoryNotFound},
      {temp / std::string(300, 'n'), ErrorKind::PathTooLong},
      {temp.Path(), ErrorKind::InputOutput},
  };
  for (const auto& c : cases) {
    // Cut to 80 bytes to keep the trace short for the 300-byte name.
    SCOPED_TRACE(c.Path.native().substr(0, 80));
    EXPECT_VULDO_ERROR(ReadFileBytes(c.Path, 100), c.Kind,
                       StartsWith("FILE_OPEN_FAILED:" + c.Path.native() + ": "));
  }
  EXPECT_VULDO_ERROR(WriteFile(temp / "no-folder" / "a.bin", "x"), ErrorKind::DirectoryNotFound,
                     HasSubstr("no-folder"));
  // The kind follows what was asked for: the same missing path is a missing folder when listed and
  // a missing file when its size is wanted.
  EXPECT_VULDO_ERROR(ListFolder(temp / "missing"), ErrorKind::DirectoryNotFound, HasSubstr("missing"));
  EXPECT_VULDO_ERROR(FileSize(temp / "missing"), ErrorKind::FileNotFound, HasSubstr("missing"));
}

TEST(Files, AFileTheSystemRefusesIsAccessDeniedEvenForTheSuperUser) {
  // Its mode lets nobody write to it, and the kernel holds to that also for root.
  const fs::path notes = "/sys/kernel/notes";
  if (!IsFile(notes)) GTEST_SKIP() << "no " << notes;
  EXPECT_VULDO_ERROR(WriteFile(notes, "x"), ErrorKind::AccessDenied, HasSubstr(notes.native()));
}

TEST(Files, ExclusiveCreationNeverTouchesAnExistingFile) {
  const testing::TempDirectory temp;
  CreateFileExclusive(temp / "a.txt", "first");
  EXPECT_EQ(ReadFileText(temp / "a.txt", 100), "first");
  EXPECT_VULDO_ERROR(CreateFileExclusive(temp / "a.txt", "second"), ErrorKind::InputOutput,
                     StartsWith("FILE_EXISTS:" + (temp / "a.txt").native()));
  EXPECT_EQ(ReadFileText(temp / "a.txt", 100), "first");

  // A dangling link counts as existing: creating through it would write somewhere else.
  fs::create_symlink(temp / "elsewhere.txt", temp / "link.txt");
  EXPECT_VULDO_ERROR(CreateFileExclusive(temp / "link.txt", "x"), ErrorKind::InputOutput,
                     StartsWith("FILE_EXISTS:"));
  EXPECT_FALSE(fs::exists(temp / "elsewhere.txt"));
}

TEST(Files, RenameNeverReplacesButTheReplacingFormDoes) {
  const testing::TempDirectory temp;
  WriteFile(temp / "a", "A");
  WriteFile(temp / "b", "B");
  EXPECT_VULDO_ERROR(RenameNoReplace(temp / "a", temp / "b"), ErrorKind::InputOutput,
                     StartsWith("FILE_EXISTS:" + (temp / "b").native()));
  // Both files must be unchanged after the refusal, so neither content nor source is lost.
  EXPECT_EQ(ReadFileText(temp / "a", 10), "A");
  EXPECT_EQ(ReadFileText(temp / "b", 10), "B");

  RenameNoReplace(temp / "a", temp / "c");
  EXPECT_FALSE(IsFile(temp / "a"));
  EXPECT_EQ(ReadFileText(temp / "c", 10), "A");

  RenameReplacing(temp / "c", temp / "b");
  EXPECT_FALSE(IsFile(temp / "c"));
  EXPECT_EQ(ReadFileText(temp / "b", 10), "A");

  // The message names the source when that is missing, but the target when the target already
  // exists.
  EXPECT_VULDO_ERROR(RenameNoReplace(temp / "gone", temp / "d"), ErrorKind::FileNotFound,
                     StartsWith("FILE_RENAME_FAILED:" + (temp / "gone").native()));
}

TEST(Files, ExchangeSwapsTwoFoldersAndRemoveTreeFollowsNoLink) {
  const testing::TempDirectory temp;
  CreateFolders(temp / "old/sub");
  WriteFile(temp / "old/sub/a", "old");
  CreateFolders(temp / "new");
  WriteFile(temp / "new/a", "new");
  // The old tree has its file one level deeper than the new one, so the reads below show that
  // whole folders changed places.
  ExchangePaths(temp / "new", temp / "old");
  EXPECT_EQ(ReadFileText(temp / "old/a", 10), "new");
  EXPECT_EQ(ReadFileText(temp / "new/sub/a", 10), "old");
  EXPECT_VULDO_ERROR(ExchangePaths(temp / "gone", temp / "old"), ErrorKind::FileNotFound,
                     StartsWith("FILE_EXCHANGE_FAILED:" + (temp / "gone").native()));

  fs::create_directory_symlink(temp / "old", temp / "new/link");
  // Counts what was removed: the link, sub, sub/a and the folder itself make 4. The link goes as
  // one entry, and the read of old/a shows that its target was kept.
  EXPECT_EQ(RemoveTree(temp / "new"), 4u);
  EXPECT_FALSE(fs::exists(temp / "new"));
  EXPECT_EQ(ReadFileText(temp / "old/a", 10), "new");
  // A tree that is already gone is no error and counts 0.
  EXPECT_EQ(RemoveTree(temp / "new"), 0u);
}

TEST(Files, OfRacingExclusiveRenamesExactlyOneWins) {
  const testing::TempDirectory temp;
  constexpr int kWriters = 8;
  for (int i = 0; i < kWriters; ++i) WriteFile(temp / std::to_string(i), std::to_string(i));
  // One int for each thread, so the writers touch separate elements and need no lock. Elements of
  // vector<bool> can share a byte and would race.
  std::vector<int> won(kWriters, 0);
  {
    // The jthreads join when this vector goes out of scope, so the results are read only after all
    // writers are done.
    std::vector<std::jthread> writers;
    for (int i = 0; i < kWriters; ++i) {
      writers.emplace_back([&, i] {
        try {
          RenameNoReplace(temp / std::to_string(i), temp / "target");
          won[i] = 1;
        } catch (const Error&) {
        }
      });
    }
  }
  int winners = 0, winner = -1;
  for (int i = 0; i < kWriters; ++i) {
    winners += won[i];
    if (won[i]) winner = i;
  }
  ASSERT_EQ(winners, 1);
  // The target must hold the winner's own number, which shows that no later rename replaced it.
  EXPECT_EQ(ReadFileText(temp / "target", 10), std::to_string(winner));
}

TEST(Files, ListingsAreSortedByByte) {
  const testing::TempDirectory temp;
  // The names tell byte order from other orders: 10 comes before 9, B before a, and the two-byte
  // name starting with 0xC3 after all the ASCII ones.
  for (const char* name : {"b", "B", "a_", "a", "\xC3\xA9", "10", "9"}) WriteFile(temp / name, "x");
  CreateFolders(temp / "sub" / "deep");
  WriteFile(temp / "sub" / "deep" / "z", "x");
  WriteFile(temp / "sub" / "A", "x");

  // The second field marks a folder. Only direct children are listed, so nothing from inside sub
  // appears.
  const std::vector<FolderEntry> expected = {{"10"}, {"9"}, {"B"},         {"a"},
                                             {"a_"}, {"b"}, {"sub", true}, {"\xC3\xA9"}};
  EXPECT_EQ(ListFolder(temp.Path()), expected);

  // The recursive listing gives files only, so sub and deep appear just as parts of paths. sub/A
  // precedes sub/deep/z because 'A' is 0x41 and 'd' is 0x64.
  const std::vector<fs::path> below = {temp / "10",    temp / "9",          temp / "B",
                                       temp / "a",     temp / "a_",         temp / "b",
                                       temp / "sub/A", temp / "sub/deep/z", temp / "\xC3\xA9"};
  EXPECT_EQ(ListFilesBelow(temp.Path()), below);
}

TEST(Files, FullPathsAreWorkedOutByName) {
  const fs::path current = fs::current_path();
  // The paths need not exist. Dots and doubled or trailing slashes are resolved in the text, a
  // parent step at the root stays there, and a relative path starts from the current folder.
  const struct {
    fs::path Input;
    fs::path Expected;
  } cases[] = {
      {"/a/b/../c/./d", "/a/c/d"}, {"/a//b///", "/a/b"}, {"/..", "/"}, {"/", "/"},
      {"x/y/..", current / "x"},   {".", current},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Input);
    EXPECT_EQ(FullPath(c.Input), c.Expected);
  }
  EXPECT_VULDO_ERROR(FullPath(""), ErrorKind::Argument, "PATH_EMPTY");
}

TEST(Files, APlainRelativePathStaysBelowItsFolder) {
  struct Case {
    std::string_view Path;
    bool Plain;
  };
  // Only a whole component of dots is refused, so "..a/b.." is plain. Empty components,
  // backslashes and colons are refused too. The last row gives its length explicitly, since a view
  // made from the bare literal would end at the zero byte.
  const Case cases[] = {
      {"SPEECH/1400_00A.VOC", true},
      {"A", true},
      {"a/b/c.txt", true},
      {"..a/b..", true},
      {"", false},
      {"/etc/passwd", false},
      {"../OUT.FLC", false},
      {"a/../../b", false},
      {"a/./b", false},
      {".", false},
      {"a//b", false},
      {"a/", false},
      {"a\\b", false},
      {"C:b", false},
      {std::string_view("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainRelativePath(c.Path), c.Plain) << c.Path;
}

TEST(Files, RemoveAndFolderQueries) {
  const testing::TempDirectory temp;
  CreateFolders(temp / "x" / "y");
  // Creating folders that already exist must succeed without an error.
  CreateFolders(temp / "x" / "y");
  WriteFile(temp / "x" / "f", "abc");
  EXPECT_TRUE(IsFolder(temp / "x" / "y"));
  EXPECT_FALSE(IsFile(temp / "x" / "y"));
  EXPECT_TRUE(IsFile(temp / "x" / "f"));
  EXPECT_EQ(FileSize(temp / "x" / "f"), 3u);
  EXPECT_TRUE(RemoveFile(temp / "x" / "f"));
  // Removing what is gone returns false and does not throw, so the result tells whether anything
  // was removed.
  EXPECT_FALSE(RemoveFile(temp / "x" / "f"));
  // An empty folder can be removed by the same function as a file.
  EXPECT_TRUE(RemoveFile(temp / "x" / "y"));
  EXPECT_FALSE(IsFolder(temp / "x" / "y"));
}

}  // namespace
}  // namespace vuldo
