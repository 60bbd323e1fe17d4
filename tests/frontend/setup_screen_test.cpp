/*
 * Takes the data setup screen from a submitted or dropped path through the build to the
 * activation, with a fake activator in place of the real work. The build runs on another thread,
 * and the fixture's two promises fix its order: one tells the test that progress was reported, the
 * other holds the build until the test lets it end. Polling then brings the result back to the
 * test's thread, where the activation runs or the failure becomes the screen's message.
 */
#include "frontend/setup/setup_screen.h"

#include <gtest/gtest.h>

#include <future>

#include "base/files/files.h"
#include "base/files/folder_lock.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using Phase = VuldoDataSetupScreenV01::Phase;

class SetupScreenTest : public ::testing::Test {
 protected:
  VuldoDataSetupScreenV01::Activator Activator() {
    VuldoDataSetupScreenV01::Activator activator;
    activator.FindOrBuildPack = [this](const VuldoReleaseActivationRequest& request) {
      built_from = request.SourceRoot;
      if (request.Progress) request.Progress("Reading the archive", 3, 10);
      // A promise can be set only once, so each test can run at most one build.
      progress_reported.set_value();
      // Holds the build here until the test sets the promise. A test with no interest in the
      // middle of the build sets it beforehand, and the wait returns at once.
      release_build.get_future().wait();
      if (!build_failure.empty()) throw Error(ErrorKind::InvalidData, build_failure);
      // The folder is made first because the result carries a shared lock on it.
      CreateFolders(folder / "pack");
      return VuldoReleaseCopyWithPack{
          {}, {folder / "pack", {}, true, FolderLock::Lock(folder / "pack", FolderLock::Mode::Shared)}};
    };
    activator.Activate = [this](VuldoReleaseCopyWithPack, const VuldoReleaseActivationRequest& request) {
      activated_on = std::this_thread::get_id();
      activated_from = request.SourceRoot;
      // An empty activation is enough for the screen to reach Activated, so tests look at
      // activated_on to learn whether this ran.
      return std::unique_ptr<VuldoReleaseActivation>();
    };
    return activator;
  }
  VuldoReleaseActivationRequest Request() {
    VuldoReleaseActivationRequest request;
    request.UserDataRoot = folder / "user";
    return request;
  }

  vuldo::testing::TempDirectory folder;
  std::promise<void> progress_reported;
  std::promise<void> release_build;
  std::string build_failure;
  fs::path built_from;
  fs::path activated_from;
  std::thread::id activated_on;
  vuldo::testing::LogCapture log;
};

TEST_F(SetupScreenTest, ShowsTheBuildersProgressAndActivatesOnTheMainThread) {
  VuldoDataSetupScreenV01 screen(Request(), Activator());
  // Blank input is ignored and starts no build. The next path ends in a space, which must be gone
  // by the time it reaches the builder.
  screen.Submit("   ");
  EXPECT_EQ(screen.CurrentPhase(), Phase::Asking);
  screen.Submit((folder / "copy").string() + " ");
  EXPECT_EQ(screen.CurrentPhase(), Phase::Working);
  // Without this wait the progress text could be read before the other thread had set it.
  progress_reported.get_future().wait();
  EXPECT_EQ(screen.ProgressText(), "Reading the archive 3/10");
  // Poll returns at once while the build is held; WaitAndPoll below blocks until it has ended.
  screen.Poll();
  EXPECT_EQ(screen.CurrentPhase(), Phase::Working) << "the build has not ended";
  release_build.set_value();
  screen.WaitAndPoll();
  EXPECT_EQ(screen.CurrentPhase(), Phase::Activated);
  EXPECT_EQ(built_from, folder / "copy");
  EXPECT_EQ(activated_from, folder / "copy");
  EXPECT_EQ(activated_on, std::this_thread::get_id());
  EXPECT_EQ(screen.ActivatedFolder(), folder / "copy");
}

TEST_F(SetupScreenTest, AFailureIsShownAndTheScreenAsksAgain) {
  build_failure = "Validation failed: KVD.EXE is not the expected executable";
  release_build.set_value();
  VuldoDataSetupScreenV01 screen(Request(), Activator());
  screen.Submit((folder / "copy").string());
  screen.WaitAndPoll();
  EXPECT_EQ(screen.CurrentPhase(), Phase::Asking);
  EXPECT_EQ(screen.Message(), build_failure);
  EXPECT_FALSE(screen.TakeActivation());
  // The id still has its initial value, so Activate was not called after the failed build.
  EXPECT_EQ(activated_on, std::thread::id());
}

TEST_F(SetupScreenTest, ADroppedZipIsUnpackedBeforeTheBuildAndAnUnsafeOneRefused) {
  release_build.set_value();
  const auto content = [](std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  WriteFile(folder / "good.zip", vuldo::testing::ZipBuilder()
                                     .Add({"START.MIF", content("m")})
                                     .Add({"GLOBAL.QDA", content("g")})
                                     .Add({"KVD.EXE", content("k")})
                                     .Build());
  // The ".." in the entry's name would place the file outside the folder it is unpacked into.
  WriteFile(folder / "bad.zip", vuldo::testing::ZipBuilder().Add({"../KVD.EXE", content("k")}).Build());

  VuldoDataSetupScreenV01 refused(Request(), Activator());
  // Of several dropped files the first is taken: the bad archive is refused, and the good one
  // beside it is not tried.
  refused.OnDropped({(folder / "bad.zip").string(), (folder / "good.zip").string()});
  refused.WaitAndPoll();
  EXPECT_EQ(refused.CurrentPhase(), Phase::Asking);
  EXPECT_EQ(refused.Message(), "Validation failed: DATA_ZIP_ENTRY_NAME_UNSAFE:../KVD.EXE");
  // Checked before the second screen starts, since both screens record into the same member.
  EXPECT_TRUE(built_from.empty()) << "nothing is built from a refused archive";

  VuldoDataSetupScreenV01 screen(Request(), Activator());
  screen.OnDropped({});
  EXPECT_EQ(screen.CurrentPhase(), Phase::Asking);
  screen.OnDropped({(folder / "good.zip").string()});
  screen.WaitAndPoll();
  EXPECT_EQ(screen.CurrentPhase(), Phase::Activated);
  // The archive goes into a folder of its own directly under the user's data folder, and the build
  // reads from there, not from the zip.
  EXPECT_EQ(built_from.parent_path(), folder / "user" / "data");
  EXPECT_TRUE(IsFile(screen.ActivatedFolder() / "KVD.EXE"));
}

}  // namespace
}  // namespace vuldo
