// Activation: from a checked copy of the classic data to a ready content context.
//
// In order: a new context over the release profile; the install root set to the release pack, in which the
// shipped manifests lie in "Runtime/hydrator-runtime/manifests"; the supported identity computed
// from the profile; the cache folder, named for the identity and both routing indexes, prepared and claimed;
// the producers set; the direct source runtime activated over the player's folder (an already open session is
// reused, so that the archive is read once); the cache root activated; and the boot guard told that the
// source is ready. A failure anywhere stops the sequence and leaves the current context as it was; success
// installs the new one.
#pragma once

#include <memory>
#include <string>

#include "content/context.h"

namespace vuldo {

struct VuldoContentActivationRequest {
  ReleaseProfile Profile;
  // The player's classic-data folder.
  std::string SourceRoot;
  // The per-user folder of the game's own data, which holds the cache folders.
  std::string UserDataRoot;
  // The release pack: the folder of the shipped manifests, indexes and catalogs.
  std::string InstallRoot;
  VuldoRuntimeMapProviderFactory MapProviders;
  std::shared_ptr<const VuldoSourceSession> OpenSession;
  std::shared_ptr<IVuldoVisualMaterializer> VisualMaterializer;
  std::shared_ptr<IVuldoDocumentProducer> DocumentProducer;
};

namespace VuldoContentActivationV01 {

// Activates a new context as above and installs it.
std::shared_ptr<VuldoContentContext> Activate(const VuldoContentActivationRequest& request);
// The cache folder of a profile below a user folder.
std::string CacheRootFor(const std::string& user_data_root, const ReleaseProfile& profile);

}  // namespace VuldoContentActivationV01

namespace VuldoDirectSourceRuntimeV01 {

// Forgets the visual materializer's state, the cache root and everything activation stored in the current
// context, so that activation may run again with other values.
void ResetForTests();

}  // namespace VuldoDirectSourceRuntimeV01
}  // namespace vuldo
