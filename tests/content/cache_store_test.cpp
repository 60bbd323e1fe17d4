/*
 * Exercises the folder that holds the on-demand cache: its path limit, the marker that ties it to
 * one source session, the staging area and the per-key locks. EnsurePreparedCache creates the root
 * and its marker, and the tests of staging, locks and link refusal call it first.
 * RequirePreparedCache only checks. The refusals are provoked with real folders and symbolic links
 * in a temporary directory.
 */
#include "content/ondemand/cache_store.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "content/context.h"
#include "content/ondemand/receipts.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace request = VuldoDirectContentRequestV01;
using ::testing::HasSubstr;

// Already in lower case, the form in which the marker stores an identity.
const std::string kIdentity(64, 'a');

// Root() only names a folder and does not create it, so each test decides when the cache comes
// into being. The context is declared after the folder and is therefore destroyed before it.
class CacheStore : public ::testing::Test {
 protected:
  std::string Root() const { return (folder_ / "cache").string(); }

  testing::TempDirectory folder_;
  VuldoContentContext context_;
};

TEST_F(CacheStore, ARootOf157CharactersPassesThePreflightAndOneMoreFails) {
  const std::string base = folder_.Path().string() + "/";
  // Pads to exactly 157 characters whatever the temporary path is, provided that path is shorter
  // than this. The longest staging path adds 83: 157 + 83 = 240 is the limit, and 158 gives the
  // 241 in the error.
  const std::string root_157 = base + std::string(157 - base.size(), 'c');
  request::RequireCachePathPreflight(root_157);
  EXPECT_VULDO_ERROR(request::RequireCachePathPreflight(root_157 + "c"), ErrorKind::PathTooLong,
                     "DIRECT_CONTENT_CACHE_PATH_TOO_LONG:STAGING:241:240");
}

TEST_F(CacheStore, TheMarkerClaimsTheFolderForOneIdentity) {
  EXPECT_VULDO_ERROR(request::RequirePreparedCache(context_, Root(), kIdentity), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_CACHE_SESSION_MARKER_MISSING");
  // The check alone must leave the disk untouched.
  EXPECT_FALSE(std::filesystem::exists(Root()));
  // The upper-case identity is folded before it is written, so the lower-case one below matches
  // the marker and is no collision.
  request::EnsurePreparedCache(context_, Root(), std::string(64, 'A'));
  EXPECT_EQ(ReadFileText(Root() + "/.session-v01", 4096),
            "QUORVANE_0_9_0_DIRECT_CACHE_SESSION_V01\n" + kIdentity + "\n");
  request::EnsurePreparedCache(context_, Root(), kIdentity);
  request::RequirePreparedCache(context_, Root(), kIdentity);
  EXPECT_VULDO_ERROR(request::EnsurePreparedCache(context_, Root(), std::string(64, 'b')),
                     ErrorKind::InvalidData, "DIRECT_CONTENT_CACHE_SESSION_COLLISION");
}

TEST_F(CacheStore, AMarkerThatIsALinkOrAFolderIsUnsafe) {
  CreateFolders(Root() + "/.session-v01");
  EXPECT_VULDO_ERROR(request::EnsurePreparedCache(context_, Root(), kIdentity), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_CACHE_SESSION_MARKER_UNSAFE:NOT_REGULAR:" + Root() + "/.session-v01");
  std::filesystem::remove(Root() + "/.session-v01");
  // The link's target has exactly the right text, so the refusal can only come from the marker
  // being a link.
  WriteFile(folder_ / "elsewhere", "QUORVANE_0_9_0_DIRECT_CACHE_SESSION_V01\n" + kIdentity + "\n");
  std::filesystem::create_symlink(folder_ / "elsewhere", Root() + "/.session-v01");
  EXPECT_VULDO_ERROR(request::EnsurePreparedCache(context_, Root(), kIdentity), ErrorKind::InvalidData,
                     HasSubstr("DIRECT_CONTENT_CACHE_SESSION_MARKER_UNSAFE:NOT_REGULAR:"));
}

TEST_F(CacheStore, ALinkedLockFolderIsRefused) {
  request::EnsurePreparedCache(context_, Root(), kIdentity);
  CreateFolders(folder_ / "locks");
  // This call fails if the name exists, so the test relies on EnsurePreparedCache not creating "l"
  // itself.
  std::filesystem::create_directory_symlink(folder_ / "locks", Root() + "/l");
  EXPECT_VULDO_ERROR(
      request::RequireOwnedWriteDirectory(context_, Root(), "l", "DIRECT_CONTENT_LOCK_ROOT_INVALID"),
      ErrorKind::InvalidData, "DIRECT_CONTENT_LOCK_ROOT_INVALID:REPARSE_POINT:" + Root() + "/l");
}

TEST_F(CacheStore, StagedFilesAreVerifiedWhereTheyLie) {
  request::EnsurePreparedCache(context_, Root(), kIdentity);
  const std::vector<std::uint8_t> payload = {1, 2, 3};
  const std::string key_hash = request::KeyHash("ASSET", "a.png");
  const std::string staged =
      request::WriteSourceSessionStagedFile(context_, Root(), kIdentity, key_hash, ".artifact", payload);
  // The folder name matches the start of kIdentity, and the long suffix ".artifact" is shortened
  // to ".a" to save path length.
  EXPECT_EQ(std::filesystem::path(staged).parent_path(), Root() + "/s/aaaa");
  EXPECT_TRUE(std::string_view(staged).ends_with(".a"));
  // Four bytes are expected where three were written. The file is checked in the staging folder,
  // before any publication.
  EXPECT_VULDO_ERROR(request::RequireStagedFile(context_, Root(), kIdentity, staged, 4, std::string(64, '0')),
                     ErrorKind::InvalidData, "DIRECT_CONTENT_STAGING_FILE_IDENTITY_MISMATCH");
  EXPECT_VULDO_ERROR(
      request::WriteSourceSessionStagedFile(context_, Root(), kIdentity, key_hash, ".txt", payload),
      ErrorKind::InvalidData, "DIRECT_CONTENT_STAGING_SUFFIX_INVALID");
}

TEST_F(CacheStore, ASecondHolderOfALockWaitsForTheFirst) {
  request::EnsurePreparedCache(context_, Root(), kIdentity);
  const std::string lock_path = Root() + "/l/" + std::string(64, 'f') + ".l";
  // Held through a pointer so that the thread below can release the lock at a moment of its
  // choosing.
  auto held = std::make_unique<VuldoCacheKeyLock>(
      request::AcquireExclusiveLock(context_, Root(), lock_path, "ASSET:a"));
  // The lock also excludes a second request from the same process, and the error names the label,
  // not the lock path.
  EXPECT_VULDO_ERROR(request::AcquireExclusiveLock(context_, Root(), lock_path, "ASSET:a", 120),
                     ErrorKind::InputOutput, "DIRECT_CONTENT_KEY_LOCK_TIMEOUT:ASSET:a");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    held.reset();
  });
  // The returned lock is a temporary and is released at the end of this statement.
  request::AcquireExclusiveLock(context_, Root(), lock_path, "ASSET:a", 5000);
  // The thread uses `held` by reference, so it must finish before the test leaves this scope.
  release.join();
}

}  // namespace
}  // namespace vuldo
