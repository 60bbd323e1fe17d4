/*
 * Covers the rules that keep runtime files below their root, and the object that remembers which
 * roots are active. The path functions work on text alone, so made-up roots such as "/data/cache"
 * are enough to test them. Only the parent check and the activation of the cache touch the disk,
 * and those tests use a temporary folder.
 */
#include "content/runtime/content_roots.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace roots = VuldoRuntimeContentRootV01;
using ::testing::HasSubstr;

TEST(ContentRoots, OwnedPathsStayBelowTheirRoot) {
  // The ".." is resolved first and the result judged afterwards, so a path may step back as long
  // as it ends below the root.
  EXPECT_EQ(roots::ResolveOwnedPath("/data/cache/", "x/../y"), "/data/cache/y");
  // A backslash is an ordinary character of a file name here, unlike in content keys, where it
  // becomes a slash.
  EXPECT_EQ(roots::ResolveOwnedPath("/data/cache", "a\\b"), "/data/cache/a\\b");
  EXPECT_VULDO_ERROR(roots::ResolveOwnedPath("/data/cache", "../y"), ErrorKind::InvalidData,
                     "HYDRATED_RUNTIME_PATH_ESCAPES_STORE:../y");
  // "." leads to the root itself, which is refused: a result must lie strictly below.
  EXPECT_VULDO_ERROR(roots::ResolveOwnedPath("/data/cache", "."), ErrorKind::InvalidData,
                     "HYDRATED_RUNTIME_PATH_ESCAPES_STORE:.");
  EXPECT_VULDO_ERROR(roots::ResolveOwnedPath("/data/cache", "/etc"), ErrorKind::InvalidData,
                     "HYDRATED_RUNTIME_PATH_NOT_RELATIVE:/etc");
  EXPECT_VULDO_ERROR(roots::ResolveOwnedPath("/data/cache", " "), ErrorKind::InvalidData,
                     "HYDRATED_RUNTIME_PATH_NOT_RELATIVE: ");
  EXPECT_VULDO_ERROR(roots::ResolveOwnedPath(" ", "a"), ErrorKind::Argument, "Root is required.");
}

TEST(ContentRoots, AddressedArtifactsCheckNamespaceHashSuffixAndLength) {
  const std::string hash(64, 'a');
  // The layout is root, namespace, the first two digits of the hash, then the whole hash with its
  // suffix.
  EXPECT_EQ(roots::ResolveAddressedArtifactFromHash("/c", "ab12", hash, ".abc"),
            "/c/ab12/aa/" + hash + ".abc");
  // Each entry breaks the suffix rule in its own way: too long, empty after the dot, upper case,
  // no dot. ".abc" above shows that three letters still pass.
  for (const std::string_view suffix : {".abcd", ".", ".M", "ab"}) {
    SCOPED_TRACE(suffix);
    EXPECT_VULDO_ERROR(roots::ResolveAddressedArtifactFromHash("/c", "a", hash, suffix),
                       ErrorKind::InvalidData, "HYDRATED_RUNTIME_ADDRESS_SUFFIX_INVALID");
  }
  // "ab12" passes above, so four characters are allowed and a fifth is not.
  for (const std::string_view name : {"abcde", "A", ""}) {
    EXPECT_VULDO_ERROR(roots::ResolveAddressedArtifactFromHash("/c", name, hash, ".a"),
                       ErrorKind::InvalidData, "HYDRATED_RUNTIME_ADDRESS_NAMESPACE_INVALID");
  }
  // An upper-case hash is refused and not folded, so one artifact cannot have two addresses.
  EXPECT_VULDO_ERROR(roots::ResolveAddressedArtifactFromHash("/c", "a", std::string(64, 'A'), ".a"),
                     ErrorKind::InvalidData, "HYDRATED_RUNTIME_ADDRESS_HASH_INVALID");
  // "/a/aa/", 64 digits and ".a" add 72 characters to the root.
  const std::string root_168 = "/" + std::string(167, 'r');
  // 168 + 72 = 240 just fits; one more character in the root gives the 241 in the error below.
  EXPECT_EQ(roots::ResolveAddressedArtifactFromHash(root_168, "a", hash, ".a").size(), 240u);
  EXPECT_VULDO_ERROR(roots::ResolveAddressedArtifactFromHash(root_168 + "r", "a", hash, ".a"),
                     ErrorKind::PathTooLong, "HYDRATED_RUNTIME_ADDRESS_PATH_TOO_LONG:241:240");
  // A blank identity is refused here, before it could be turned into a valid-looking hash.
  EXPECT_VULDO_ERROR(roots::ResolveAddressedArtifact("/c", "v", "  ", ".v"), ErrorKind::InvalidData,
                     "HYDRATED_RUNTIME_ADDRESS_IDENTITY_INVALID");
}

TEST(ContentRoots, ArtifactParentsAreMadeAndMustNotBeLinks) {
  testing::TempDirectory folder;
  const std::string cache = (folder / "cache").string();
  CreateFolders(cache);
  // Only the two folders are made; the file itself is left to the caller.
  roots::RequireAddressedArtifactParent(cache, cache + "/a/ff/file.a");
  EXPECT_TRUE(IsFolder(cache + "/a/ff"));

  CreateFolders(folder / "elsewhere");
  // The link stands where the namespace folder belongs, and the error names that part of the path.
  // Following it would put artifacts outside the cache.
  std::filesystem::create_directory_symlink(folder / "elsewhere", cache + "/v");
  EXPECT_VULDO_ERROR(roots::RequireAddressedArtifactParent(cache, cache + "/v/ff/file.v"),
                     ErrorKind::InvalidData, "HYDRATED_RUNTIME_ADDRESS_PARENT_UNSAFE:v");
  // The file lies inside the cache, but its parent is the cache root itself and not an address
  // folder.
  EXPECT_VULDO_ERROR(roots::RequireAddressedArtifactParent(cache, cache + "/file.a"), ErrorKind::InvalidData,
                     "HYDRATED_RUNTIME_ADDRESS_PARENT_ESCAPE");
  EXPECT_VULDO_ERROR(roots::RequireAddressedArtifactParent(cache, "/tmp/file.a"), ErrorKind::InvalidData,
                     "HYDRATED_RUNTIME_ADDRESS_ESCAPES_CACHE");
}

TEST(ContentRoots, TheCacheIsActivatedOnceAndTheOverrideCanBeCleared) {
  testing::TempDirectory folder;
  VuldoContentRoots content_roots;
  EXPECT_VULDO_ERROR(content_roots.OnDemandCacheRoot(), ErrorKind::InvalidOperation,
                     "ON_DEMAND_CACHE_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(content_roots.ResolveStreamingAssets("/fallback"), ErrorKind::InvalidOperation,
                     "PUBLIC_STREAMING_ASSETS_FALLBACK_FORBIDDEN");
  // This failure leaves no root behind, so the activation further down still succeeds.
  EXPECT_VULDO_ERROR(content_roots.ActivateOnDemandCache((folder / "missing").string()),
                     ErrorKind::DirectoryNotFound, HasSubstr("ON_DEMAND_CACHE_ROOT_MISSING:"));
  CreateFolders(folder / "b");
  // With or without the final slash it is the same root, so the second call is accepted as a
  // repeat.
  content_roots.ActivateOnDemandCache(folder.Path().string() + "/");
  content_roots.ActivateOnDemandCache(folder.Path().string());
  // "b" exists, so the refusal is about changing the root and not about a missing folder.
  EXPECT_VULDO_ERROR(content_roots.ActivateOnDemandCache((folder / "b").string()),
                     ErrorKind::InvalidOperation, "ON_DEMAND_CACHE_ALREADY_ACTIVE");
  EXPECT_EQ(content_roots.OnDemandCacheRoot(), folder.Path().string());
  // No such file was created: the path is only composed, not looked up.
  EXPECT_EQ(content_roots.ResolveHydratedAsset("x.png"), folder.Path().string() + "/Hydrated/Assets/x.png");
  EXPECT_VULDO_ERROR(content_roots.ActivateHydratedStore("/x"), ErrorKind::InvalidOperation,
                     "PUBLIC_LEGACY_HYDRATED_STORE_ACTIVATION_FORBIDDEN");

  // The default depends on where the test program runs, so it is recorded first and compared after
  // the override is cleared.
  const std::string program_folder = content_roots.ResolveInstallRoot();
  content_roots.SetInstallRootOverride("/data/user");
  EXPECT_EQ(content_roots.ResolveInstallRoot(), "/data/user");
  // A blank override means none, and the default applies again.
  content_roots.SetInstallRootOverride("  ");
  EXPECT_EQ(content_roots.ResolveInstallRoot(), program_folder);
}

}  // namespace
}  // namespace vuldo
