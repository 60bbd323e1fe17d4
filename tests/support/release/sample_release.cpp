/*
 * Builds one pack from the shared sample folder on first use and copies it into a new user folder
 * for each activation, so that the build is paid for once.
 */
#include "support/release/sample_release.h"

#include "base/files/files.h"
#include "base/workers/lazy_scheduler.h"
#include "base/workers/worker_pool.h"
#include "support/release/sample_copy.h"

namespace vuldo::testing {
namespace {

namespace fs = std::filesystem;

struct BuiltPack {
  // Members are initialized in the order of their declaration, and the build writes into User, so
  // User must stay declared before Folder.
  BuiltPack() : Folder(VuldoReleaseActivationV01::FindOrBuildPack(SampleRequest(User.Path())).Pack.Root) {}

  TempDirectory User;
  fs::path Folder;
};

const BuiltPack& Built() {
  static const BuiltPack built;
  return built;
}

}  // namespace

const fs::path& SamplePackFolder() { return Built().Folder; }
const fs::path& SamplePackUserFolder() { return Built().User.Path(); }

VuldoReleaseActivationRequest SampleRequest(const fs::path& user_folder) {
  VuldoReleaseActivationRequest request;
  request.SourceRoot = SampleFolder();
  request.UserDataRoot = user_folder;
  return request;
}

ActivatedSample::ActivatedSample() {
  const fs::path packs = user_ / std::string(ReleasePacksFolder);
  CreateFolders(packs);
  // Keeps the folder name of the built pack, and has to be done before the activation below, which
  // works on this user folder.
  fs::copy(SamplePackFolder(), packs / SamplePackFolder().filename(), fs::copy_options::recursive);
  activation_ = VuldoReleaseActivationV01::ActivateCopy(SampleRequest(user_.Path()));
}

// Media work that the test left running still writes into the cache of this folder: it ends first.
ActivatedSample::~ActivatedSample() {
  VuldoLazyAudioMaterializationSchedulerV01::WaitIdle();
  Workers().WaitIdle();
  activation_.reset();
}

}  // namespace vuldo::testing
