/*
 * Runs release activation from a source copy to a working content context, with real files in
 * temporary folders. ActivateCopy finds or builds a pack under the user's "packs" folder and makes
 * the resulting context the current one; FindOrBuildPack does the pack part alone. The current
 * context is shared by the whole process, so one test compares it before and after a failure. The
 * rest check that an existing pack is used again, that a failed build leaves none behind, and that
 * cleaning up spares the saves.
 */
#include "release/activation.h"

#include <thread>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/request_result.h"
#include "content/ondemand/routing_index.h"
#include "content/runtime/source_identity.h"
#include "content/service/boot_guard.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "release/pack_stamp.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using testing::SampleFolder;
using testing::TempDirectory;
namespace activation = VuldoReleaseActivationV01;

// The last part of the key is the name of the file in the sample folder whose hash the served
// artifact must match.
constexpr std::string_view kQuestionKey = "StreamingAssets/VuldoGameStartV01/QUESTION.TXT";

TEST(ReleaseActivation, TheFirstActivationBuildsThePackWithProgressAndTheSecondBuildsNothing) {
  TempDirectory user;
  VuldoReleaseActivationRequest request = testing::SampleRequest(user.Path());
  std::vector<std::string> steps;
  // Records the step names through a reference, so the list must outlive every activation that
  // uses this request.
  request.Progress = [&](std::string_view step, std::int64_t, std::int64_t) { steps.emplace_back(step); };
  {
    // The inner block lets go of the first activation before the second starts, so the second has
    // to rely on the pack on disk.
    const auto first = activation::ActivateCopy(request);
    EXPECT_TRUE(first->BuiltPack());
    EXPECT_FALSE(steps.empty());
    EXPECT_EQ(first->PackRoot().parent_path(), user / "packs");
    // Compares addresses: the current context must be this very object, not one that is equal to
    // it.
    EXPECT_EQ(&VuldoContentContext::Current(), &first->Context());
    EXPECT_EQ(first->Context().BootGuard().State(), VuldoBootGuard::BootState::DirectSourceReady);
    ASSERT_TRUE(first->Plan().has_value());
    EXPECT_EQ(static_cast<std::int32_t>(first->Plan()->Routes.size()),
              first->Profile().Presentation.StartingDungeonBindingCount);
    // The sample has no wilderness map infos yet, and so no requirements.
    EXPECT_EQ(first->WildernessRequirements().has_value(),
              first->Profile().Presentation.WildernessRequirementsSha256.has_value());
  }
  // Without clearing, the steps of the first run would still be there and the check for no
  // progress would fail.
  steps.clear();
  const auto second = activation::ActivateCopy(request);
  EXPECT_FALSE(second->BuiltPack());
  EXPECT_TRUE(steps.empty());
  // One folder after two activations shows that the second used the first one's pack and did not
  // add its own.
  EXPECT_EQ(ListFolder(user / "packs").size(), 1u);
}

TEST(ReleaseActivation, ServesTheCopysFilesAndTheStartingDungeonThroughTheContext) {
  const testing::ActivatedSample sample;
  VuldoContentContext& context = sample.Context();
  // The first request has to deliver the same bytes as the sample's own file, shown by comparing
  // hashes. Asking again for the same key must be answered from the cache, after validation.
  const auto first = VuldoDirectContentRequestV01::RequireAsset(context, kQuestionKey);
  EXPECT_EQ(first.Result, "PASS");
  EXPECT_EQ(Sha256FileHexLower(first.ArtifactPath), Sha256FileHexLower(SampleFolder() / "QUESTION.TXT"));
  const auto again = VuldoDirectContentRequestV01::RequireAsset(context, kQuestionKey);
  EXPECT_EQ(again.Disposition, VuldoDirectContentDisposition::CacheHitValidated);

  const auto product =
      context.SourceRuntime().RuntimeMapProvider()->Require(VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  // The map is checked against the hash in the activated profile, which ties the pack's
  // description to what the provider really hands out.
  EXPECT_EQ(product->PackageSha256, sample.Activation().Profile().Presentation.StartingDungeonPackageSha256);
}

TEST(ReleaseActivation, RefusesAChangedExecutableAndLeavesTheContextAsItWas) {
  TempDirectory root;
  testing::WriteSampleCopy(root / "copy");
  VuldoBytes exe = ReadFileBytes(root / "copy" / "KVD.EXE", 1 << 24);
  // XOR with a value other than zero is certain to change the byte, and the length stays the same,
  // so a check of size alone would not notice.
  exe[exe.size() / 2] ^= 0x5A;
  WriteFile(root / "copy" / "KVD.EXE", exe);
  VuldoReleaseActivationRequest request = testing::SampleRequest(root / "user");
  request.SourceRoot = root / "copy";
  // Holding the shared pointer keeps the earlier context alive, so the comparison after the
  // failure cannot be fooled by a new object at the same address.
  const auto before = VuldoContentContext::CurrentShared();
  EXPECT_VULDO_ERROR(activation::ActivateCopy(request), ErrorKind::InvalidData,
                     "Validation failed: RELEASE_COPY_DIFFERS_FROM_DESCRIPTION:KVD.EXE");
  EXPECT_EQ(VuldoContentContext::CurrentShared(), before);
  // The copy is refused before anything is written: not even the packs folder exists.
  EXPECT_FALSE(IsFolder(root / "user" / "packs"));
}

// The description file is optional. Without it activation still succeeds, with the key recovered
// from the copy, no story dungeons in the profile, and a sentence for the player that names what
// is lacking.
TEST(ReleaseActivation, ACopyWithoutDescriptionActivatesWithItsRecoveredKeyAndSaysWhatItLacks) {
  TempDirectory root;
  testing::WriteSampleCopy(root / "copy");
  RemoveFile(root / "copy" / "VULDO-RELEASE.JSON");
  VuldoReleaseActivationRequest request = testing::SampleRequest(root / "user");
  request.SourceRoot = root / "copy";
  const auto bare = activation::ActivateCopy(request);
  EXPECT_EQ(
      bare->MissingFeatures(),
      "This copy has no release description, so it plays without story dungeons, quests, speech and classic "
      "save import.");
  EXPECT_EQ(bare->Profile().Inf.Key, testing::SampleInfKey());
  EXPECT_FALSE(bare->Profile().Story.StoryDungeons.has_value());
  // The folder name carries "none" in characters 13 to 16, counted from 0. A change to the layout
  // of pack names has to be followed here.
  EXPECT_EQ(bare->PackRoot().filename().string().substr(13, 4), "none");
}

TEST(ReleaseActivation, AFailedOrCancelledBuildPublishesNothingAndTheNextStartBuildsAGoodPack) {
  TempDirectory root;
  testing::WriteSampleCopy(root / "copy");
  RemoveFile(root / "copy" / "VULDO-RELEASE.JSON");
  // The names are removed in no particular order, while the expected message lists them sorted.
  for (const std::string name : {"VISION.FLC", "DISKS.BAK", "TEMPLATE.DAT"}) RemoveFile(root / "copy" / name);
  VuldoReleaseActivationRequest request = testing::SampleRequest(root / "user");
  request.SourceRoot = root / "copy";
  EXPECT_VULDO_ERROR(activation::ActivateCopy(request), ErrorKind::InvalidData,
                     "Validation failed: RELEASE_FILES_MISSING:DISKS.BAK, TEMPLATE.DAT, VISION.FLC");
  // Counts a packs folder that does not exist as 0, so the same check serves before and after the
  // first successful build.
  const auto packs_left = [&] {
    return IsFolder(root / "user" / "packs") ? ListFolder(root / "user" / "packs").size() : 0;
  };
  EXPECT_EQ(packs_left(), 0u);

  request.SourceRoot = SampleFolder();
  CancellationSource cancel;
  request.Cancellation = cancel.Token();
  request.Progress = [&](std::string_view step, std::int64_t, std::int64_t) {
    // Cancels from inside the progress callback, so the build is already under way when it is
    // stopped. That tests the clearing up of a started build, not just a refusal to begin.
    if (step == "pictures") cancel.Cancel();
  };
  EXPECT_VULDO_ERROR(activation::ActivateCopy(request), ErrorKind::Cancelled,
                     "Validation failed: OPERATION_CANCELLED");
  EXPECT_EQ(packs_left(), 0u);

  // The old token belongs to a source that stays cancelled, so it must be replaced or the next
  // activation would stop as well. The callback goes too, since it would cancel again.
  request.Cancellation = {};
  request.Progress = {};
  const auto activated = activation::ActivateCopy(request);
  EXPECT_TRUE(activated->BuiltPack());
  EXPECT_EQ(packs_left(), 1u);
}

// Both threads use the same user folder and may both find no pack. Whichever publishes first, the
// two results must name the same root and profile, and one folder must remain.
TEST(ReleaseActivation, TwoStartsAtOnceEndWithOnePack) {
  TempDirectory user;
  std::optional<VuldoReleaseCopyWithPack> first;
  std::optional<VuldoReleaseCopyWithPack> second;
  std::thread other(
      [&] { second.emplace(activation::FindOrBuildPack(testing::SampleRequest(user.Path()))); });
  first.emplace(activation::FindOrBuildPack(testing::SampleRequest(user.Path())));
  // The join must come before second is read. Each thread fills its own optional, so no lock is
  // needed.
  other.join();
  EXPECT_EQ(first->Pack.Root, second->Pack.Root);
  EXPECT_EQ(first->Pack.Profile, second->Pack.Profile);
  EXPECT_EQ(ListFolder(user / "packs").size(), 1u);
}

TEST(ReleaseActivation, CleansAwayAPackOfAnotherStampAndItsCacheButNotTheSaves) {
  TempDirectory user;
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(SampleFolder());
  // Uses the digests of the very copy activated below and changes only the build text, so the pack
  // is out of date by its stamp and not by its source.
  const VuldoReleasePackName old = VuldoReleasePackName::For(copy.Digests, "an older build");
  // The filler hashes only need to give this profile an identity of its own. The cache folder name
  // is worked out from the profile, so the old cache differs from the one the new activation uses.
  ReleaseProfile old_profile;
  old_profile.Files.GlobalQdaSha256 = old_profile.Files.StartMifSha256 = old_profile.Files.KvdExeSha256 =
      std::string(64, '1');
  old_profile.Content.SourceValidationManifestSha256 = old_profile.Content.RoutingIndexSha256 =
      old_profile.Content.VisualRoutingIndexSha256 = std::string(64, '2');
  // Publishes through the real store, so the cleanup meets a properly sealed pack and not just a
  // folder with a fitting name.
  ASSERT_TRUE(VuldoReleasePackStoreV01::Publish(
      user / "packs", old, VuldoReleasePackStoreV01::Seal({{"a.tsv", VuldoBytes{1}}}, old_profile)));
  const fs::path old_cache = user / VuldoPublicDirectSourceGateV01::CacheFolderName(old_profile);
  CreateFolders(old_cache);
  CreateFolders(user / "saves");
  WriteFile(user / "saves" / "slot-00.json", std::string_view("{}"));

  const auto activated = activation::ActivateCopy(testing::SampleRequest(user.Path()));
  EXPECT_FALSE(IsFolder(user / "packs" / old.Text()));
  EXPECT_FALSE(IsFolder(old_cache));
  EXPECT_TRUE(IsFolder(activated->PackRoot()));
  // The single folder left here is the cache of the new pack; the old one was removed along with
  // its pack.
  EXPECT_EQ(ListFolder(user / "c").size(), 1u);
  EXPECT_TRUE(IsFile(user / "saves" / "slot-00.json"));
}

}  // namespace
}  // namespace vuldo
