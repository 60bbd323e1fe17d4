/*
 * Builds a content context from an activation request and installs it as the current one in the
 * last step, so an exception on the way leaves the new context uninstalled. The test reset works
 * on the installed context and clears its parts without removing it.
 */
#include "content/runtime/activation.h"

#include "base/files/files.h"
#include "content/ondemand/cache_store.h"
#include "content/ondemand/routing_index.h"
#include "content/runtime/source_identity.h"
#include "content/service/boot_guard.h"

namespace vuldo {

std::string VuldoContentActivationV01::CacheRootFor(const std::string& user_data_root,
                                                    const ReleaseProfile& profile) {
  return VuldoRuntimeContentRootV01::ResolveOwnedPath(
      user_data_root, VuldoPublicDirectSourceGateV01::CacheFolderName(profile));
}

std::shared_ptr<VuldoContentContext> VuldoContentActivationV01::Activate(
    const VuldoContentActivationRequest& request) {
  auto context = std::make_shared<VuldoContentContext>(request.Profile);
  RequireArgument(!request.InstallRoot.empty(), "installRoot");
  // Set before the context is handed on, because the routing indexes are looked up below this
  // root.
  context->Roots().SetInstallRootOverride(request.InstallRoot);
  // Computed once and given to both the cache preparation and the source runtime, so the two work
  // with the same identity.
  const std::string identity = VuldoPublicDirectSourceGateV01::ComputeSourceSessionIdentity(request.Profile);
  const std::string cache_root = CacheRootFor(FullPath(request.UserDataRoot).string(), request.Profile);
  VuldoDirectContentRequestV01::EnsurePreparedCache(*context, cache_root, identity);
  context->SetVisualMaterializer(request.VisualMaterializer);
  context->SetDocumentProducer(request.DocumentProducer);
  context->SourceRuntime().Activate({request.SourceRoot, cache_root, request.SourceRoot, identity,
                                     request.MapProviders, request.OpenSession});
  context->Roots().ActivateOnDemandCache(cache_root);
  context->BootGuard().MarkDirectSourceActivated();
  VuldoContentContext::Install(context);
  return context;
}

void VuldoDirectSourceRuntimeV01::ResetForTests() {
  VuldoContentContext& context = VuldoContentContext::Current();
  try {
    context.VisualMaterializer()->ResetForTests();
  } catch (const Error& error) {
    // A context without a materializer has nothing to reset there, so this one message is passed
    // over. Another error is rethrown and the resets below do not run.
    if (error.Message() != "DIRECT_CONTENT_VISUAL_MATERIALIZER_NOT_SET") throw;
  }
  context.RoutingIndexes().Reset();
  context.Roots().ResetForTests();
  context.SourceRuntime().Reset();
}

}  // namespace vuldo
