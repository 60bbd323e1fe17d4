/*
 * Exercises the store that keeps built release packs in a user folder: how packs are named, built
 * once, checked when found again, published and cleaned up. The helpers derive everything from
 * short seed texts, so a test can recompute the profile or name it expects. FindOrBuild is given a
 * build function that mostly counts its calls, which shows whether a pack was reused or made
 * again. Publish, ReadPack and RemoveStale are also called directly, on the "packs" folder or on
 * the user folder above it.
 */
#include "release/pack.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/runtime/source_identity.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;
namespace store = VuldoReleasePackStoreV01;

VuldoBytes Bytes(std::string_view text) { return VuldoBytes(text.begin(), text.end()); }

// A profile that names a cache of its own for every `seed`.
ReleaseProfile ProfileOf(std::string_view seed) {
  ReleaseProfile profile;
  // All six fields get the same digest, so equal seeds give equal profiles and a different seed
  // changes every field at once.
  const std::string digest = Sha256HexLower(seed);
  profile.Files.GlobalQdaSha256 = digest;
  profile.Files.StartMifSha256 = digest;
  profile.Files.KvdExeSha256 = digest;
  profile.Content.SourceValidationManifestSha256 = digest;
  profile.Content.RoutingIndexSha256 = digest;
  profile.Content.VisualRoutingIndexSha256 = digest;
  return profile;
}

// Seals two small files together with the seed's profile. Only a.json and the profile depend on
// the seed; frames.tsv is the same for all packs. Content changed after Seal no longer matches
// what was sealed, which the tests for damage rely on.
VuldoReleasePackFiles FilesOf(std::string_view seed) {
  return store::Seal(
      {{"Runtime/hydrator-runtime/manifests/a.json", Bytes(seed)}, {"frames.tsv", Bytes("x\n")}},
      ProfileOf(seed));
}

// `copy` is hashed and used for all three file digests, so it alone decides the first part of the
// name. `description` is passed on unhashed and therefore has to look like a digest already, such
// as 64 times 'd'.
VuldoReleasePackName NameOf(std::string_view copy, std::optional<std::string> description,
                            std::string_view stamp) {
  const std::string digest = Sha256HexLower(copy);
  return VuldoReleasePackName::For({digest, digest, digest, std::move(description)}, stamp);
}

TEST(ReleasePackName, HasThreeShortHexPartsAndReadsBack) {
  const VuldoReleasePackName plain = NameOf("copy", std::nullopt, "stamp");
  EXPECT_EQ(plain.Copy.size(), 12u);
  EXPECT_EQ(plain.Description, "none");
  EXPECT_EQ(plain.Stamp, Sha256HexLower(std::string_view("stamp")).substr(0, 12));
  const VuldoReleasePackName described = NameOf("copy", std::string(64, 'd'), "stamp");
  EXPECT_EQ(described.Description, "dddddddddddd");
  EXPECT_EQ(described.Copy, plain.Copy);

  EXPECT_EQ(VuldoReleasePackName::Parse(described.Text()), described);
  EXPECT_EQ(VuldoReleasePackName::Parse(plain.Text()), plain);
  // The texts fail for different reasons: a folder that is no pack, a staging prefix, a fourth
  // part, upper-case hex digits, and a middle part that is neither "none" nor 12 hex digits.
  for (const std::string& text : std::vector<std::string>{
           std::string("saves"), ".staging-" + plain.Text(), plain.Text() + "-0",
           std::string("ABCDEF012345-none-abcdef012345"), std::string("abcdef012345-nope-abcdef012345")}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(VuldoReleasePackName::Parse(text));
  }
}

TEST(ReleasePackStore, BuildsOnceAndFindsThePackAfter) {
  TempDirectory user;
  const VuldoReleasePackName name = NameOf("copy", std::nullopt, "stamp");
  int builds = 0;
  const auto build = [&] {
    ++builds;
    return FilesOf("one");
  };
  {
    // The block ends the life of the first pack before the second call, so that call has to find
    // the pack in the folder.
    const VuldoReleasePack first = store::FindOrBuild(user.Path(), name, build);
    EXPECT_TRUE(first.Built);
    EXPECT_EQ(first.Root, user / "packs" / name.Text());
    EXPECT_EQ(first.Profile.Files.GlobalQdaSha256, ProfileOf("one").Files.GlobalQdaSha256);
    EXPECT_EQ(first.Profile.Content.PackFiles.size(), 2u);
  }
  const VuldoReleasePack again = store::FindOrBuild(user.Path(), name, build);
  EXPECT_FALSE(again.Built);
  EXPECT_EQ(builds, 1);
  // One entry means that the finished pack is there and no staging folder was left beside it.
  EXPECT_EQ(ListFolder(user / "packs").size(), 1u);
}

TEST(ReleasePackStore, ADamagedPackIsBuiltAgainOnce) {
  const struct {
    std::string Name;
    std::function<void(const fs::path&)> Damage;
  } cases[] = {
      {"changed file", [](const fs::path& pack) { WriteFile(pack / "frames.tsv", std::string_view("y\n")); }},
      {"missing file", [](const fs::path& pack) { RemoveFile(pack / "frames.tsv"); }},
      {"unreadable profile",
       [](const fs::path& pack) { WriteFile(pack / ReleaseProfileFileName, std::string_view("{")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDirectory user;
    const VuldoReleasePackName name = NameOf("copy", std::nullopt, "stamp");
    int builds = 0;
    const auto build = [&] {
      ++builds;
      return FilesOf("one");
    };
    // The returned pack is dropped at once, so it is no longer held when the damage is done to its
    // files.
    store::FindOrBuild(user.Path(), name, build);
    c.Damage(user / "packs" / name.Text());
    const VuldoReleasePack rebuilt = store::FindOrBuild(user.Path(), name, build);
    EXPECT_TRUE(rebuilt.Built);
    // One build made the pack and one replaced it after the damage.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(ReadFileText(rebuilt.Root / "frames.tsv", 10), "x\n");
  }
}

TEST(ReleasePackStore, ABuildThatKeepsMakingDamagedPacksFailsAfterOneRetry) {
  TempDirectory user;
  const VuldoReleasePackName name = NameOf("copy", std::nullopt, "stamp");
  int builds = 0;
  const auto build = [&] {
    ++builds;
    VuldoReleasePackFiles files = FilesOf("one");
    // The file is changed after sealing, so each pack this function makes contradicts its own
    // profile and building again cannot help.
    files["frames.tsv"] = Bytes("changed after sealing");
    return files;
  };
  EXPECT_VULDO_ERROR(store::FindOrBuild(user.Path(), name, build), ErrorKind::InvalidData,
                     "RELEASE_PACK_DAMAGED:frames.tsv: changed");
  // The first build and a single retry, after which the error is passed on. Without that limit,
  // such a build function would be called for ever.
  EXPECT_EQ(builds, 2);
}

TEST(ReleasePackStore, AFailedBuildPublishesNothing) {
  TempDirectory user;
  const VuldoReleasePackName name = NameOf("copy", std::nullopt, "stamp");
  // The return type is written out because the body only throws, and the lambda would otherwise be
  // deduced to return void.
  const auto cancelled = []() -> VuldoReleasePackFiles {
    Throw(ErrorKind::Cancelled, "OPERATION_CANCELLED");
  };
  EXPECT_VULDO_ERROR(store::FindOrBuild(user.Path(), name, cancelled), ErrorKind::Cancelled,
                     "OPERATION_CANCELLED");
  EXPECT_FALSE(IsFolder(user / "packs" / name.Text()));

  // A file that cannot be written leaves no staging folder behind.
  VuldoReleasePackFiles files = FilesOf("one");
  // frames.tsv would have to be a file and a folder at once, so one of the two writes fails
  // whichever comes first.
  files["frames.tsv/inside"] = Bytes("a file below a file");
  EXPECT_THROW(store::Publish(user / "packs", name, files), Error);
  EXPECT_TRUE(ListFolder(user / "packs").empty());
}

TEST(ReleasePackStore, TheSecondPublisherLosesAndKeepsTheFirstPack) {
  TempDirectory user;
  const VuldoReleasePackName name = NameOf("copy", std::nullopt, "stamp");
  EXPECT_TRUE(store::Publish(user / "packs", name, FilesOf("one")));
  EXPECT_FALSE(store::Publish(user / "packs", name, FilesOf("two")));
  // The losing publisher must also clear up after itself: the listing holds the first pack and
  // nothing else.
  EXPECT_EQ(ListFolder(user / "packs"), (std::vector<FolderEntry>{{name.Text(), true}}));
  EXPECT_EQ(store::ReadPack(user / "packs" / name.Text()).Files.GlobalQdaSha256,
            ProfileOf("one").Files.GlobalQdaSha256);
}

TEST(ReleasePackStore, CleaningRemovesOnlyWhatIsStaleAndUnused) {
  TempDirectory user;
  const fs::path packs = user / "packs";
  // old_stamp and old_description are the two that must go: they belong to the same copy as
  // `current` but differ in one other part. other_copy stays because it has the current stamp.
  // busy_old has an old stamp and stays only because it is locked below.
  const VuldoReleasePackName current = NameOf("copy", std::string(64, 'd'), "stamp");
  const VuldoReleasePackName old_stamp = NameOf("copy", std::string(64, 'd'), "old");
  const VuldoReleasePackName old_description = NameOf("copy", std::nullopt, "stamp");
  const VuldoReleasePackName other_copy = NameOf("other", std::nullopt, "stamp");
  const VuldoReleasePackName busy_old = NameOf("busy", std::nullopt, "old");
  const std::pair<VuldoReleasePackName, std::string> published[] = {{current, "current"},
                                                                    {old_stamp, "old stamp"},
                                                                    {old_description, "old description"},
                                                                    {other_copy, "other copy"},
                                                                    {busy_old, "busy"}};
  for (const auto& [name, seed] : published) ASSERT_TRUE(store::Publish(packs, name, FilesOf(seed)));
  const auto cache_of = [&](std::string_view seed) {
    return user / VuldoPublicDirectSourceGateV01::CacheFolderName(ProfileOf(seed));
  };
  for (const std::string_view seed : {"current", "old stamp", "other copy", "busy"})
    CreateFolders(cache_of(seed));
  // Neither of these two caches belongs to a published pack. The first is removed, and the second
  // stays because of the lock taken on it below. The two staging folders differ in the same way.
  CreateFolders(user / "c" / "0123456789ab");
  CreateFolders(user / "c" / "fedcba987654");
  CreateFolders(packs / ".staging-abandoned");
  CreateFolders(packs / ".staging-filling");
  CreateFolders(user / "saves");
  WriteFile(user / "saves" / "slot-00.json", std::string_view("{}"));
  CreateFolders(user / "elsewhere");
  // The links carry names of the same form as packs and caches. Cleaning must leave them in place
  // and must not reach through them into "elsewhere".
  fs::create_directory_symlink(user / "elsewhere", packs / ("0123456789ab-none-" + current.Stamp));
  fs::create_directory_symlink(user / "elsewhere", user / "c" / "aaaaaaaaaaaa");

  // The locks are kept in variables so that they last through RemoveStale. The exclusive one
  // stands for a pack still being filled, the shared ones for folders in use.
  const auto filling = FolderLock::TryLock(packs / ".staging-filling", FolderLock::Mode::Exclusive);
  const auto busy = FolderLock::TryLock(packs / busy_old.Text(), FolderLock::Mode::Shared);
  const auto busy_cache = FolderLock::TryLock(user / "c" / "fedcba987654", FolderLock::Mode::Shared);
  store::RemoveStale(user.Path(), current);

  std::vector<std::string> kept;
  for (const auto& entry : ListFolder(packs)) kept.push_back(entry.Name);
  std::vector<std::string> expected_packs = {".staging-filling", "0123456789ab-none-" + current.Stamp,
                                             busy_old.Text(), current.Text(), other_copy.Text()};
  // Most names begin with hash digits, so their order is not plain from the source; sorting brings
  // the list into the order in which the folder is listed.
  std::ranges::sort(expected_packs);
  EXPECT_EQ(kept, expected_packs);
  std::vector<std::string> caches;
  for (const auto& entry : ListFolder(user / "c")) caches.push_back("c/" + entry.Name);
  // The "old stamp" cache goes together with its pack. The "busy" cache has no lock of its own and
  // stays because its pack does. CacheFolderName already includes the "c/" part, which is why the
  // listed names were given it too.
  std::vector<std::string> expected_caches = {
      "c/aaaaaaaaaaaa", "c/fedcba987654",
      VuldoPublicDirectSourceGateV01::CacheFolderName(ProfileOf("current")),
      VuldoPublicDirectSourceGateV01::CacheFolderName(ProfileOf("other copy")),
      VuldoPublicDirectSourceGateV01::CacheFolderName(ProfileOf("busy"))};
  std::ranges::sort(expected_caches);
  EXPECT_EQ(caches, expected_caches);
  EXPECT_TRUE(IsFile(user / "saves" / "slot-00.json"));
  EXPECT_TRUE(IsFolder(user / "elsewhere"));
}

}  // namespace
}  // namespace vuldo
