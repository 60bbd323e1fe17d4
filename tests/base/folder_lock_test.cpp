/*
 * Takes and drops shared and exclusive locks on folders in a temporary directory and checks which
 * combinations TryLock grants. A lock that clashes comes back empty, while a path that cannot be
 * opened as a folder raises an error. Each block holds its locks until its closing brace, so the
 * next step starts from an unlocked folder.
 */
#include "base/files/folder_lock.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Mode = FolderLock::Mode;

TEST(FolderLock, SharedLocksStandTogetherAndKeepOutAnExclusiveOne) {
  testing::TempDirectory root;
  const auto folder = root / "pack";
  CreateFolders(folder);
  {
    auto first = FolderLock::TryLock(folder, Mode::Shared);
    auto second = FolderLock::TryLock(folder, Mode::Shared);
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(FolderLock::TryLock(folder, Mode::Exclusive));
  }
  {
    auto exclusive = FolderLock::TryLock(folder, Mode::Exclusive);
    ASSERT_TRUE(exclusive);
    EXPECT_FALSE(FolderLock::TryLock(folder, Mode::Shared));
    // The lock must follow the move: destroying the moved-from object must not release what moved
    // now holds.
    FolderLock moved = std::move(*exclusive);
    exclusive.reset();
    EXPECT_FALSE(FolderLock::TryLock(folder, Mode::Shared));
  }
  EXPECT_TRUE(FolderLock::TryLock(folder, Mode::Exclusive));
}

TEST(FolderLock, RefusesALinkAndAMissingFolder) {
  testing::TempDirectory root;
  CreateFolders(root / "real");
  std::filesystem::create_directory_symlink(root / "real", root / "link");
  EXPECT_VULDO_ERROR(FolderLock::TryLock(root / "link", Mode::Shared), ErrorKind::DirectoryNotFound,
                     ::testing::HasSubstr("FOLDER_LOCK_OPEN_FAILED"));
  EXPECT_VULDO_ERROR(FolderLock::TryLock(root / "gone", Mode::Shared), ErrorKind::DirectoryNotFound,
                     ::testing::HasSubstr("FOLDER_LOCK_OPEN_FAILED"));
}

}  // namespace
}  // namespace vuldo
