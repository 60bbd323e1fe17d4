/*
 * Runs direct content requests from end to end against a copy that has a source folder and a user
 * folder. A test writes routing indexes, gets back a profile that pins their hashes, and activates
 * it; each request then produces an artifact in the on-demand cache or validates one that is
 * already stored. The disposition text tells which of these happened, and the producer's build
 * count backs it up. Activating again gives a new context over the same files, so a hit after that
 * comes from disk. Indexes must be written before the activation that is to use them.
 */
#include "content/ondemand/direct_request.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "content/content_fixture.h"
#include "content/ondemand/receipts.h"
#include "content/ondemand/routing_index.h"
#include "content/service/boot_guard.h"
#include "support/error_matchers.h"
#include "support/routing_fixture.h"

namespace vuldo {
namespace {

namespace request = VuldoDirectContentRequestV01;
using testing::ContentCopy;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class DirectRequest : public ::testing::Test {
 protected:
  // The installed context is shared by the whole process. Without this, the next test would start
  // with an active session, and the test that expects DIRECT_CONTENT_REQUEST_SESSION_NOT_ACTIVE
  // before activating would fail.
  void TearDown() override { VuldoContentContext::Install(nullptr); }

  std::string Read(const std::string& path) { return ReadFileText(path, 1 << 20); }

  // Starts a child process that runs `work` and writes what it returns; `Join` waits for it and returns the
  // text, or fails the test when the child failed.
  pid_t StartChild(const std::function<std::string()>& work) {
    // The child works on its own copy of the fixture, so build counts and other changes in memory
    // never reach the parent. The two share only files, which is why the result goes through one.
    const pid_t child = ::fork();
    if (child == 0) {
      // Starts as a failure and becomes 0 only after the report is written, so an exception in the
      // work ends as exit status 1. Leaving by _exit keeps the child from running the test
      // framework's remaining code and the destructors that belong to the parent.
      int code = 1;
      try {
        WriteFile(ChildReport(), work());
        code = 0;
      } catch (...) {
      }
      ::_exit(code);
    }
    // This is -1 when the fork failed, so callers check it before they join.
    return child;
  }
  std::string Join(pid_t child) {
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so a child killed by a signal
    // already fails on the first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return IsFile(ChildReport()) ? Read(ChildReport()) : std::string();
  }
  // There is one fixed name, so a test can have only one child report at a time; a second child
  // would overwrite it.
  std::string ChildReport() const { return (copy_.UserRoot() / "child-report.txt").string(); }

  ContentCopy copy_;
  // Built from copy_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  ReleaseProfile profile_ = copy_.WriteIndexes(copy_.DefaultRoutes());
};

TEST_F(DirectRequest, EachProducerFillsAnEmptyCacheAndASecondActivationFindsItAll) {
  copy_.Activate(profile_);
  const auto question = request::RequireAsset(testing::kQuestionKey);
  const auto document = request::RequireAsset(testing::kDocumentKey);
  const auto picture = request::RequireAsset(testing::kPictureKey);
  const auto announced = request::RequireAsset(testing::kAnnouncedKey);
  const auto group = request::RequireExactGroup(testing::kGroupId);
  EXPECT_EQ(question.Disposition, "IN_PROCESS_EXACT_SOURCE_MATERIALIZED");
  EXPECT_EQ(document.Disposition, "IN_PROCESS_TYPED_REGISTRY_MATERIALIZED");
  EXPECT_EQ(picture.Disposition, "IN_PROCESS_MAIN_INDEX_VISUAL_MATERIALIZED");
  EXPECT_EQ(announced.Disposition, "IN_PROCESS_VISUAL_MATERIALIZED");
  EXPECT_EQ(group.Disposition, "IN_PROCESS_TYPED_GROUP_MATERIALIZED");
  EXPECT_EQ(Read(question.ArtifactPath), "1. What would you do?\r\na. Fight\r\n");
  const auto document_bytes = testing::DocumentBytes();
  EXPECT_EQ(Read(document.ArtifactPath), std::string(document_bytes.begin(), document_bytes.end()));
  EXPECT_EQ(Read(picture.ArtifactPath), "picture:" + std::string(testing::kPictureKey));
  // Five requests led to one build, because only the document goes through the counted producer.
  EXPECT_EQ(copy_.producer->builds, 1);

  // The new context has to find the earlier results on disk, and the build count checked at the
  // end must still be 1.
  copy_.Activate(profile_);
  for (const std::string_view key :
       {testing::kQuestionKey, testing::kDocumentKey, testing::kPictureKey, testing::kAnnouncedKey}) {
    SCOPED_TRACE(key);
    const auto again = request::RequireAsset(key);
    EXPECT_EQ(again.Disposition, "CACHE_HIT_VALIDATED");
  }
  EXPECT_EQ(request::RequireAsset(testing::kQuestionKey).ArtifactPath, question.ArtifactPath);
  EXPECT_EQ(request::RequireExactGroup(testing::kGroupId).Disposition, "CACHE_HIT_VALIDATED");
  EXPECT_EQ(copy_.producer->builds, 1);
}

TEST_F(DirectRequest, ASecondProcessFindsEachProducedFileValidated) {
  copy_.Activate(profile_);
  // Collects the paths in the order in which the child will ask for the same keys, since the two
  // reports are compared as whole strings.
  std::string produced;
  for (const std::string_view key :
       {testing::kQuestionKey, testing::kDocumentKey, testing::kPictureKey, testing::kAnnouncedKey})
    produced += request::RequireAsset(key).ArtifactPath + "\n";
  produced += request::RequireExactGroup(testing::kGroupId).ArtifactPath + "\n";

  const pid_t child = StartChild([&] {
    // The fork also copied the parent's active context, so the child activates again to start with
    // a context of its own.
    copy_.Activate(profile_);
    std::string report;
    for (const std::string_view key :
         {testing::kQuestionKey, testing::kDocumentKey, testing::kPictureKey, testing::kAnnouncedKey}) {
      const auto result = request::RequireAsset(key);
      report += result.Disposition + " " + result.ArtifactPath + "\n";
    }
    const auto group = request::RequireExactGroup(testing::kGroupId);
    return report + group.Disposition + " " + group.ArtifactPath + "\n";
  });
  ASSERT_GE(child, 0);
  const std::string report = Join(child);
  std::string expected;
  // Each path ends in a newline, so the split leaves an empty last part, which is skipped. A path
  // P becomes the line "CACHE_HIT_VALIDATED P".
  for (const auto& path : Split(produced, '\n'))
    if (!path.empty()) expected += "CACHE_HIT_VALIDATED " + std::string(path) + "\n";
  EXPECT_EQ(report, expected);
}

TEST_F(DirectRequest, TwoActivationsAskingForOneKeyAtOnceProduceItOnce) {
  // Two contexts share no in-process lock, as two processes share none: only the key's lock file stands
  // between them.
  auto first = copy_.Activate(profile_);
  // This activation replaces the first as the current context, so both requests below name the
  // context they mean.
  auto second = copy_.Activate(profile_);
  // Keeps the winner busy long enough for the other request to reach the lock. If it came after
  // the work was done, it would report a plain cache hit and not the hit after a wait that is
  // expected below.
  copy_.producer->delay = std::chrono::milliseconds(100);
  VuldoDirectContentRequestResultV01 results[2];
  std::thread other([&] { results[1] = request::RequireAsset(*second, testing::kDocumentKey); });
  results[0] = request::RequireAsset(*first, testing::kDocumentKey);
  other.join();
  EXPECT_EQ(copy_.producer->builds, 1);
  EXPECT_EQ(results[0].ArtifactPath, results[1].ArtifactPath);
  std::vector<std::string> dispositions = {results[0].Disposition, results[1].Disposition};
  // Either thread may win, so the texts are sorted before the comparison; "CACHE" comes before
  // "IN_PROCESS".
  std::sort(dispositions.begin(), dispositions.end());
  EXPECT_EQ(dispositions, (std::vector<std::string>{"CACHE_HIT_AFTER_WAIT_VALIDATED",
                                                    "IN_PROCESS_TYPED_REGISTRY_MATERIALIZED"}));
}

TEST_F(DirectRequest, TwoProcessesAskingForOneKeyProduceItOnce) {
  // Set before the fork so that the child inherits the delay too; set later, it would slow only
  // the parent.
  copy_.producer->delay = std::chrono::milliseconds(300);
  const pid_t child = StartChild([&] {
    copy_.Activate(profile_);
    const auto result = request::RequireAsset(testing::kDocumentKey);
    return result.Disposition + "\n" + result.ArtifactPath;
  });
  ASSERT_GE(child, 0);
  copy_.Activate(profile_);
  const auto own = request::RequireAsset(testing::kDocumentKey);
  const std::string report_text = Join(child);
  const auto report = Split(report_text, '\n');
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[1], own.ArtifactPath);
  // Adds two comparisons, each 0 or 1, so the sum is 1 when exactly one process did the work. The
  // other's disposition is left open, because it may or may not have had to wait, depending on
  // timing.
  const int produced = (own.Disposition == "IN_PROCESS_TYPED_REGISTRY_MATERIALIZED") +
                       (report[0] == "IN_PROCESS_TYPED_REGISTRY_MATERIALIZED");
  EXPECT_EQ(produced, 1) << own.Disposition << " and " << report[0];
}

TEST_F(DirectRequest, AChangedIndexByteOrCachedArtifactGivesItsCode) {
  copy_.Activate(profile_);
  const auto question = request::RequireAsset(testing::kQuestionKey);
  // The receipt and the index stay as they were, so only the comparison of the artifact with its
  // recorded hash can notice this.
  WriteFile(question.ArtifactPath, "1. What would you do?\r\nb. Flee\r\n");
  copy_.Activate(profile_);
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kQuestionKey), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_ARTIFACT_HASH_MISMATCH:ASSET:" + std::string(testing::kQuestionKey));

  const auto main_path =
      copy_.UserRoot() / "Runtime/hydrator-runtime/manifests/VULDO_ON_DEMAND_ROUTING_INDEX_V01.json";
  // The replacement has the same length, so the file keeps its size and only its hash changes. The
  // profile still pins the old hash, and the error comes from the first request, not from the
  // activation.
  WriteFile(main_path, ReplaceAll(ReadFileText(main_path, 1 << 20), "GAME_START", "GAME_STARS"));
  copy_.Activate(profile_);
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kQuestionKey), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_ROUTING_INDEX_HASH_MISMATCH");
}

TEST_F(DirectRequest, AfterAnIndexChangesTheSameUserFolderServesTheSameKeys) {
  copy_.Activate(profile_);
  const auto before = request::RequireAsset(testing::kQuestionKey);
  auto routes = copy_.DefaultRoutes();
  // This route has nothing to do with the question, but it changes the index and with it the
  // pinned hash. The question is therefore produced again in a different store, with the same
  // content hash as before.
  routes.Assets.push_back(
      {.Key = "Ui/New/c.png", .SourceMembers = {"GLOBAL.QDA#MENU.IMG"}, .Decoders = {"IMG"}});
  const ReleaseProfile updated = copy_.WriteIndexes(routes);
  copy_.Activate(updated);
  const auto after = request::RequireAsset(testing::kQuestionKey);
  EXPECT_EQ(after.Disposition, "IN_PROCESS_EXACT_SOURCE_MATERIALIZED");
  EXPECT_EQ(after.ContentSha256, before.ContentSha256);
  EXPECT_NE(after.StoreRoot, before.StoreRoot);
}

TEST_F(DirectRequest, AMovedUserFolderServesWhatItHolds) {
  copy_.Activate(profile_);
  const auto serve = [] {
    return std::vector{request::RequireAsset(testing::kQuestionKey),
                       request::RequireAsset(testing::kDocumentKey),
                       request::RequireExactGroup(testing::kGroupId)};
  };
  const auto before = serve();
  const std::filesystem::path moved = copy_.UserRoot().parent_path() / "moved";
  // The receipts were written while the artifacts lay under the old folder, so a request must work
  // out the present location and not rely on the recorded path.
  copy_.MoveUserRoot(moved);
  copy_.Activate(profile_);
  const auto after = serve();
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].Disposition, "CACHE_HIT_VALIDATED") << after[k].RequestKey;
    // The closing slash keeps a sibling folder whose name merely begins with "moved" from
    // matching.
    EXPECT_THAT(after[k].ArtifactPath, StartsWith(moved.string() + "/"));
    EXPECT_EQ(after[k].ContentSha256, before[k].ContentSha256);
  }
  EXPECT_EQ(copy_.producer->builds, 1);
}

TEST_F(DirectRequest, ACopyWithLowerCaseNamesServesARouteThatNamesTheArchive) {
  // On a file system that tells upper from lower case, a plain lookup of GLOBAL.QDA would miss
  // this file, so the name has to be matched ignoring case.
  ContentCopy lower("global.qda");
  const ReleaseProfile profile = lower.WriteIndexes(lower.DefaultRoutes());
  lower.Activate(profile);
  EXPECT_EQ(request::RequireAsset(testing::kDocumentKey).Disposition,
            "IN_PROCESS_TYPED_REGISTRY_MATERIALIZED");
}

TEST_F(DirectRequest, ATouchedExecutableRejectsTheBootForGood) {
  copy_.Activate(profile_);
  VuldoPublicRuntimeBootGuardV01::RequireReady();
  const auto exe = copy_.SourceRoot() / "KVD.EXE";
  // The guard has already passed once, so this shows that RequireReady looks at the executable on
  // each call until it fails, and does not settle for the first success.
  WriteFile(exe, "MZ patched");
  EXPECT_VULDO_ERROR(VuldoPublicRuntimeBootGuardV01::RequireReady(), ErrorKind::InvalidOperation,
                     "PUBLIC_DIRECT_SOURCE_BOOT_REVALIDATION_FAILED:CURRENT_ORIGINAL_SOURCE_REQUIRED");
  // Writing the file once more does not bring the authorization back. The second error has a
  // different code, so only the first failure tells the cause.
  WriteFile(exe, "MZ packed");
  EXPECT_VULDO_ERROR(VuldoPublicRuntimeBootGuardV01::RequireReady(), ErrorKind::InvalidOperation,
                     "PUBLIC_DIRECT_SOURCE_BOOT_NOT_AUTHORIZED");
}

TEST_F(DirectRequest, GroupMembersAreServedAgainstTheStoredAuthorityManifest) {
  copy_.Activate(profile_);
  const auto window = request::RequireExactGroupMemberWindow(testing::kGroupId, 0, 2);
  ASSERT_EQ(window.size(), 2u);
  // B.png stands before a.png. That agrees with byte order, where B is 66 and a is 97, and not
  // with an order that ignores case; the manifest lists them the same way.
  EXPECT_EQ(window[0].RequestKey, testing::kGroupFrameB);
  EXPECT_EQ(window[1].RequestKey, testing::kGroupFrameA);
  EXPECT_EQ(window[0].Disposition, "IN_PROCESS_VISUAL_GROUP_MEMBER_MATERIALIZED");
  // The window is cut at the end of the group: starting at index 1 of two members leaves one. The
  // id is also found in lower case.
  EXPECT_EQ(request::RequireExactGroupMemberWindow("ui_source/intro", 1, 2).size(), 1u);

  const auto authority = request::RequireExactGroupAuthority(testing::kGroupId);
  EXPECT_EQ(authority.Disposition, "CACHE_HIT_VALIDATED");
  const std::string manifest = Read(authority.ArtifactPath);
  const auto lines = Split(manifest, '\n');
  // The manifest has seven lines, each ending in a newline, so the split gives eight parts and the
  // last is empty. Part 4 is the member count, and parts 5 and 6 hold one member each, with a tab
  // after the key.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "QUORVANE_0_9_0_TYPED_GROUP_AUTHORITY_MANIFEST_V01");
  EXPECT_EQ(lines[1], "UI_SOURCE/INTRO");
  EXPECT_EQ(lines[4], "2");
  EXPECT_THAT(std::string(lines[5]), StartsWith("Ui/Intro/B.png\t"));
  EXPECT_THAT(std::string(lines[6]), StartsWith("Ui/Intro/a.png\t"));
  EXPECT_EQ(lines[7], "");

  // With two members the valid indexes are 0 and 1, so 2 is refused even with nothing asked for
  // beyond it.
  EXPECT_VULDO_ERROR(request::RequireExactGroupMemberWindow(testing::kGroupId, 2, 0),
                     ErrorKind::ArgumentOutOfRange,
                     "DIRECT_CONTENT_VISUAL_GROUP_MEMBER_INDEX_INVALID:UI_SOURCE/INTRO");
}

TEST_F(DirectRequest, ADamagedAuthorityManifestStopsItsMembers) {
  copy_.Activate(profile_);
  const auto authority = request::RequireExactGroupAuthority(testing::kGroupId);
  // The newlines on both sides pick out the line that holds just the member count, and the file
  // keeps its length. Asking for a single frame must then fail with the code of the group's
  // manifest, not of the frame.
  WriteFile(authority.ArtifactPath, ReplaceAll(Read(authority.ArtifactPath), "\n2\n", "\n3\n"));
  copy_.Activate(profile_);
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kGroupFrameA), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_ARTIFACT_HASH_MISMATCH:GROUP_AUTHORITY:UI_SOURCE/INTRO");
}

TEST_F(DirectRequest, AManifestChangedAfterItWasProvenIsProvenAgain) {
  copy_.Activate(profile_);
  const auto authority = request::RequireExactGroupAuthority(testing::kGroupId);
  request::RequireAsset(testing::kGroupFrameA);
  // There is no new activation here, unlike in the test above. The context has already accepted
  // this manifest for the first frame, so it must notice that the file has changed since and not
  // trust its earlier result.
  WriteFile(authority.ArtifactPath, ReplaceAll(Read(authority.ArtifactPath), "\n2\n", "\n3\n"));
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kGroupFrameB), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_ARTIFACT_HASH_MISMATCH:GROUP_AUTHORITY:UI_SOURCE/INTRO");
}

TEST_F(DirectRequest, AMemberServedUnderAProvenManifestStillNeedsItsSourceMembers) {
  // Both frames also read the whole archive, which the player may take away while the game runs.
  auto routes = copy_.DefaultRoutes();
  // The routes must be changed before the indexes are written, because the profile pins the hashes
  // of the finished files.
  for (auto& asset : routes.Assets)
    if (asset.Key == testing::kGroupFrameA || asset.Key == testing::kGroupFrameB)
      asset.SourceMembers.push_back("GLOBAL.QDA");
  copy_.Activate(copy_.WriteIndexes(routes));
  request::RequireAsset(testing::kGroupFrameA);
  // Moved away only after the first frame was served, when the manifest is already proven. The
  // second frame must still look for its own sources, or it would be served without the archive.
  std::filesystem::rename(copy_.SourceRoot() / "GLOBAL.QDA", copy_.SourceRoot() / "GLOBAL.OLD");
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kGroupFrameB), ErrorKind::FileNotFound,
                     "DIRECT_CONTENT_GLOBAL_QDA_MISSING");
}

TEST_F(DirectRequest, AnEditedReceiptFailsForGoodAndOneWithoutArtifactIsReplaced) {
  copy_.Activate(profile_);
  const auto question = request::RequireAsset(testing::kQuestionKey);
  const std::string receipt = Read(question.ReceiptPath);
  // The artifact itself is untouched, so this failure comes from the receipt alone. It is an error
  // and does not lead to a new receipt being made.
  WriteFile(question.ReceiptPath,
            ReplaceAll(receipt, "\"permanently_deleted\":0", "\"permanently_deleted\":1"));
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kQuestionKey), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_ROUTE_RECEIPT_INVALID:ASSET:" + std::string(testing::kQuestionKey));

  // Starts again from the text of the good receipt, so the empty path is the only difference. Such
  // a receipt counts as having no artifact, and the request produces the file anew.
  WriteFile(question.ReceiptPath, ReplaceAll(receipt, "\"artifact_path\":\"" + question.ArtifactPath + "\"",
                                             "\"artifact_path\":\"\""));
  EXPECT_EQ(request::RequireAsset(testing::kQuestionKey).Disposition, "IN_PROCESS_EXACT_SOURCE_MATERIALIZED");
  const auto retained = std::filesystem::directory_iterator(question.StoreRoot + "/rr");
  // Must stop the test when the folder is empty, since the next line reads the entry and an end
  // iterator has none.
  ASSERT_NE(retained, std::filesystem::directory_iterator());
  EXPECT_THAT(retained->path().filename().string(),
              StartsWith(request::KeyHash("ASSET", testing::kQuestionKey) + "-obsolete-"));
  // A hit here shows that the replacement receipt is valid and is the one now in use.
  EXPECT_EQ(request::RequireAsset(testing::kQuestionKey).Disposition, "CACHE_HIT_VALIDATED");
}

TEST_F(DirectRequest, RoutesThatNoProducerServesAreRefused) {
  auto routes = copy_.DefaultRoutes();
  // Two decoders leave this exact import without a provider, whereas the next route has one
  // decoder but two members and is refused with a different code.
  routes.Assets.push_back({.Key = "Data/two-decoders.txt",
                           .RouteKind = "EXACT_USER_SOURCE",
                           .SourceMembers = {"GLOBAL.QDA#QUESTION.TXT"},
                           .Decoders = {"IMPORT_FROM_USER_SOURCE_EXACT_HASH", "OTHER"}});
  routes.Assets.push_back({.Key = "Data/two-members.txt",
                           .RouteKind = "EXACT_USER_SOURCE",
                           .SourceMembers = {"GLOBAL.QDA#QUESTION.TXT", "START.MIF"},
                           .Decoders = {"IMPORT_FROM_USER_SOURCE_EXACT_HASH"}});
  routes.Assets.push_back({.Key = "Data/missing.txt",
                           .RouteKind = "EXACT_USER_SOURCE",
                           .SourceMembers = {"GLOBAL.QDA#NOWHERE.TXT"},
                           .Decoders = {"IMPORT_FROM_USER_SOURCE_EXACT_HASH"}});
  routes.Assets.push_back(
      {.Key = "Data/maps/level.json", .RouteKind = "PER_MAP_COMPILER", .Family = "STARTING_DUNGEON"});
  routes.Groups.push_back({.GroupId = "OTHER/GROUP", .AssetKeys = {"Data/two-decoders.txt"}});
  copy_.Activate(copy_.WriteIndexes(routes));
  EXPECT_VULDO_ERROR(request::RequireAsset("Data/two-decoders.txt"), ErrorKind::InvalidOperation,
                     "PUBLIC_TYPED_CONTENT_PROVIDER_REQUIRED:ASSET:Data/two-decoders.txt");
  EXPECT_VULDO_ERROR(request::RequireAsset("Data/two-members.txt"), ErrorKind::InvalidOperation,
                     "DIRECT_CONTENT_IN_PROCESS_DECODER_BOUNDARY_UNSUPPORTED:ASSET:Data/two-members.txt");
  // Asked for in another case than the route is written in: the route is still found, and the
  // error repeats the key as the caller wrote it.
  EXPECT_VULDO_ERROR(request::RequireAsset("data/MISSING.txt"), ErrorKind::FileNotFound,
                     "DIRECT_CONTENT_SOURCE_MEMBER_MISSING:data/MISSING.txt");
  EXPECT_VULDO_ERROR(request::RequireAsset("Data/maps/level.json"), ErrorKind::InvalidOperation,
                     "DIRECT_CONTENT_MAP_ASSET_REQUIRES_REQUIRE_MAP:Data/maps/level.json");
  EXPECT_VULDO_ERROR(request::RequireExactGroup("other/group"), ErrorKind::InvalidOperation,
                     "PUBLIC_TYPED_CONTENT_PROVIDER_REQUIRED:GROUP:OTHER/GROUP");
  // No producer can build this group, but its authority manifest can still be served.
  EXPECT_EQ(request::RequireExactGroupAuthority("OTHER/GROUP").Disposition, "CACHE_HIT_VALIDATED");
}

TEST_F(DirectRequest, AnnouncedBytesMustAgreeWithTheRouteAndWithWhatWasPublished) {
  auto routes = copy_.DefaultRoutes();
  // The announced artifact is now one byte shorter than what the materializer delivers, so the two
  // identities differ.
  routes.Artifacts[1].Bytes.pop_back();
  copy_.Activate(copy_.WriteIndexes(routes));
  EXPECT_VULDO_ERROR(
      request::RequireAsset(testing::kAnnouncedKey), ErrorKind::InvalidData,
      "DIRECT_CONTENT_VISUAL_ARTIFACT_IDENTITY_MISMATCH:" + std::string(testing::kAnnouncedKey));

  // The visual index names the same members in another case: still the same route.
  routes = copy_.DefaultRoutes();
  routes.Assets[3].SourceMembers = {"global.qda#sky.img"};
  const ReleaseProfile profile = copy_.WriteIndexes(routes);
  const auto visual_path =
      copy_.UserRoot() / "Runtime/hydrator-runtime/manifests/VULDO_ON_DEMAND_VISUAL_ROUTING_V01.json";
  const std::string visual =
      ReplaceAll(ReadFileText(visual_path, 1 << 20), "global.qda#sky.img", "GLOBAL.QDA#SKY.IMG");
  WriteFile(visual_path, visual);
  ReleaseProfile repinned = profile;
  // Pins the edited text. With the old hash the index would be refused as a whole, and the
  // comparison of the two routes would never be reached.
  repinned.Content.VisualRoutingIndexSha256 = Sha256HexLower(visual);
  copy_.Activate(repinned);
  EXPECT_EQ(request::RequireAsset(testing::kAnnouncedKey).Disposition, "IN_PROCESS_VISUAL_MATERIALIZED");

  // Now its decoders differ from the main index's.
  const std::string changed = ReplaceAll(visual, "\"IMG\"\n", "\"IMG2\"\n");
  // The main index still says IMG, so the two indexes now disagree on more than case. The new hash
  // is pinned again so that this difference is what gets reported.
  WriteFile(visual_path, changed);
  repinned.Content.VisualRoutingIndexSha256 = Sha256HexLower(changed);
  copy_.Activate(repinned);
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kAnnouncedKey), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_VISUAL_ROUTE_AUTHORITY_MISMATCH:" + std::string(testing::kAnnouncedKey));
}

TEST_F(DirectRequest, AStaleGroupRouteHashStoresNothing) {
  const auto main_path =
      copy_.UserRoot() / "Runtime/hydrator-runtime/manifests/VULDO_ON_DEMAND_ROUTING_INDEX_V01.json";
  const std::string stale_hash = testing::FixtureRouteHash(std::string(testing::kGroupFrameA));
  // Puts 64 zeros, the length of a SHA-256 in hex, in place of the frame's route hash, so the
  // stored value no longer matches the route it belongs to.
  const std::string text = ReplaceAll(ReadFileText(main_path, 1 << 20), stale_hash, std::string(64, '0'));
  WriteFile(main_path, text);
  ReleaseProfile profile = profile_;
  profile.Content.RoutingIndexSha256 = Sha256HexLower(text);
  // The visual index names the main index it belongs to, so it must name the changed one.
  const auto visual_path =
      copy_.UserRoot() / "Runtime/hydrator-runtime/manifests/VULDO_ON_DEMAND_VISUAL_ROUTING_V01.json";
  const std::string visual =
      ReplaceAll(ReadFileText(visual_path, 1 << 20), *profile_.Content.RoutingIndexSha256,
                 *profile.Content.RoutingIndexSha256);
  WriteFile(visual_path, visual);
  // The hashes form a chain, so the order matters: the main index is hashed first, its hash goes
  // into the visual index, and only then can the visual index be hashed and pinned.
  profile.Content.VisualRoutingIndexSha256 = Sha256HexLower(visual);
  auto context = copy_.Activate(profile);
  EXPECT_VULDO_ERROR(request::RequireExactGroupAuthority(testing::kGroupId), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_VISUAL_GROUP_ROUTE_HASH_MISMATCH:UI_SOURCE/INTRO");
  // The group folder must not even exist, which shows that the hash is checked before anything is
  // written there.
  EXPECT_FALSE(std::filesystem::exists(context->SourceRuntime().OnDemandCacheRoot() + "/g"));
}

TEST_F(DirectRequest, AResetForgetsTheActivationAndTheMaterializersState) {
  auto context = copy_.Activate(profile_);
  request::RequireAsset(testing::kPictureKey);
  VuldoDirectSourceRuntimeV01::ResetForTests();
  EXPECT_EQ(copy_.materializer->resets, 1);
  // The test's own pointer keeps the context alive after the reset, so its state can still be
  // asked for and must now be inactive.
  EXPECT_FALSE(context->SourceRuntime().Active());
  EXPECT_FALSE(context->Roots().OnDemandCacheActive());
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kPictureKey), ErrorKind::InvalidOperation,
                     "DIRECT_CONTENT_REQUEST_SESSION_NOT_ACTIVE");
}

TEST_F(DirectRequest, RefusalsOfKeysFamiliesAndMaps) {
  // Nothing is activated yet. A well-formed asset request fails for want of a session, while the
  // bad range and the blank map id below get their own codes, so those arguments are checked
  // first.
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kQuestionKey), ErrorKind::InvalidOperation,
                     "DIRECT_CONTENT_REQUEST_SESSION_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(request::RequireExactGroupMemberWindow(testing::kGroupId, 0, 3),
                     ErrorKind::ArgumentOutOfRange, "DIRECT_CONTENT_VISUAL_LOOKAHEAD_RANGE_INVALID");
  EXPECT_VULDO_ERROR(request::RequireMap("  "), ErrorKind::Argument, "MAP_ID_REQUIRED");
  EXPECT_VULDO_ERROR(request::RequireMap("start"), ErrorKind::InvalidOperation,
                     "PUBLIC_TYPED_MAP_PROVIDER_REQUIRED:START");

  auto context = copy_.Activate(profile_);
  EXPECT_VULDO_ERROR(request::RequireAsset(" streamingassets\\VuldoGameStartV01\\nope.txt "),
                     ErrorKind::FileNotFound, "DIRECT_CONTENT_ASSET_UNOWNED");
  EXPECT_VULDO_ERROR(request::RequireFamily(*context, "ui"), ErrorKind::InvalidOperation,
                     "PUBLIC_TYPED_CONTENT_PROVIDER_REQUIRED:FAMILY:UI");
  EXPECT_VULDO_ERROR(request::RequireFamily(*context, "starting_dungeon"), ErrorKind::InvalidOperation,
                     "DIRECT_CONTENT_MAP_FAMILY_REQUIRES_REQUIRE_MAP");
  // A name that starts with a digit is malformed and gives an argument error, while NOPE is well
  // formed but absent from the index and gives a data error.
  EXPECT_VULDO_ERROR(request::RequireFamily(*context, "1UI"), ErrorKind::Argument,
                     "DIRECT_CONTENT_FAMILY_INVALID");
  EXPECT_VULDO_ERROR(request::RequireFamily(*context, "NOPE"), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_FAMILY_UNOWNED:NOPE");
  // The key is found ignoring case and separators, and an exact import checks its member against the index.
  EXPECT_EQ(request::RequireAsset(" streamingassets\\VuldoGameStartV01\\question.txt ").RequestKey,
            testing::kQuestionKey);
}

TEST_F(DirectRequest, AProducerThatMissesItsAnnouncedBytesPublishesNothing) {
  auto routes = copy_.DefaultRoutes();
  // The index now announces 63 bytes for the document while the producer still makes 62, which is
  // the actual size in the expected message.
  routes.Artifacts[0].Bytes.push_back('!');
  const ReleaseProfile profile = copy_.WriteIndexes(routes);
  copy_.Activate(profile);
  EXPECT_VULDO_ERROR(request::RequireAsset(testing::kDocumentKey), ErrorKind::InvalidData,
                     HasSubstr("DIRECT_CONTENT_REGISTRY_ARTIFACT_IDENTITY_MISMATCH:" +
                               std::string(testing::kDocumentKey) + ":actual_bytes=62:"));
  // The asset folder was never created, so the bytes are compared before they are published.
  EXPECT_FALSE(
      std::filesystem::exists(VuldoContentContext::Current().SourceRuntime().OnDemandCacheRoot() + "/a"));
}

}  // namespace
}  // namespace vuldo
