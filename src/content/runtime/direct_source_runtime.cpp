/*
 * Builds a complete record of folders, identity, session, content service and map providers, and
 * publishes it in one step, so a reader finds either nothing or the whole set. The order of
 * building matters: the session comes first, the service wraps it, and the map providers are built
 * over the service. Most getters copy their value out of the record through Read, while those that
 * must also test a provider take the lock themselves.
 */
#include "content/runtime/direct_source_runtime.h"

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/context.h"

namespace vuldo {
namespace {}  // namespace

VuldoDirectRuntimeBoundSourceSession::VuldoDirectRuntimeBoundSourceSession(
    std::shared_ptr<const VuldoSourceSession> source, std::string identity)
    : source_(std::move(source)), identity_(std::move(identity)) {
  // Tests the member, because the parameter has already been moved from. The forwarding methods
  // dereference source_ without a test of their own and rely on this one.
  if (!source_) Throw(ErrorKind::ArgumentNull, "source", "source");
}

void VuldoSourceRuntime::Activate(const VuldoDirectSourceActivation& activation) {
  Fields fields;
  fields.ExternalSourceRoot = FullPathText(activation.ExternalSourceRoot);
  fields.OnDemandCacheRoot = FullPathText(activation.OnDemandCacheRoot);
  fields.SourceIdentityRoot = FullPathText(activation.SourceIdentityRoot);
  Require(IsFolder(fields.ExternalSourceRoot) && IsFolder(fields.OnDemandCacheRoot) &&
              IsFolder(fields.SourceIdentityRoot),
          ErrorKind::DirectoryNotFound, "DIRECT_SOURCE_ACTIVATION_ROOT_MISSING");
  // Both sides are full paths by now, so "/d/x/../classic" and "/d/classic" agree, while a link to
  // the folder does not.
  RequireData(fields.ExternalSourceRoot == fields.SourceIdentityRoot, "DIRECT_SOURCE_IDENTITY_ROOT_MISMATCH");
  RequireData(IsLowerHexSha256(activation.SourceSessionIdentity), "DIRECT_SOURCE_SESSION_IDENTITY_INVALID");
  fields.SourceSessionIdentity = activation.SourceSessionIdentity;

  if (activation.OpenSession) {
    RequireArgument(FullPathText(activation.OpenSession->RootPath()) == fields.ExternalSourceRoot,
                    "openSession", "DIRECT_SOURCE_OPEN_SESSION_ROOT_MISMATCH");
    fields.ValidatedSourceSession = activation.OpenSession;
  } else {
    fields.ValidatedSourceSession = VuldoSourceSession::OpenValidated(fields.ExternalSourceRoot);
  }
  // Only the service gets the session under the supported identity. ValidatedSourceSession hands
  // out the plain session, whose Identity() is its own and may differ from
  // SourceSessionIdentity().
  auto bound = std::make_shared<const VuldoDirectRuntimeBoundSourceSession>(fields.ValidatedSourceSession,
                                                                            fields.SourceSessionIdentity);
  fields.RuntimeContentService = std::make_shared<VuldoRuntimeContentService>(bound);
  // The factory receives the service as an argument because on a first activation this runtime
  // does not hold it yet.
  if (activation.MapProviders) fields.MapProviders = activation.MapProviders(fields.RuntimeContentService);

  const std::lock_guard lock(sync_);
  // A repeat with the same four values drops what was just built and keeps the active record, so
  // pointers handed out earlier remain the current ones. The factory and the open session are not
  // compared: a different factory has no effect until Reset.
  if (fields_) {
    RequireOperation(fields_->ExternalSourceRoot == fields.ExternalSourceRoot &&
                         fields_->OnDemandCacheRoot == fields.OnDemandCacheRoot &&
                         fields_->SourceIdentityRoot == fields.SourceIdentityRoot &&
                         fields_->SourceSessionIdentity == fields.SourceSessionIdentity,
                     "DIRECT_SOURCE_RUNTIME_ALREADY_ACTIVE");
    return;
  }
  fields_ = std::move(fields);
}

bool VuldoSourceRuntime::Active() const {
  const std::lock_guard lock(sync_);
  return fields_.has_value();
}

// Returns a copy of the whole record, so the caller works on it after the lock is released. The
// code names the getter that failed.
std::optional<VuldoSourceRuntime::Fields> VuldoSourceRuntime::Read(std::string_view code) const {
  const std::lock_guard lock(sync_);
  RequireOperation(fields_.has_value(), "{}", code);
  return fields_;
}

std::string VuldoSourceRuntime::ExternalSourceRoot() const {
  return Read("DIRECT_SOURCE_RUNTIME_NOT_ACTIVE")->ExternalSourceRoot;
}
std::string VuldoSourceRuntime::OnDemandCacheRoot() const {
  return Read("DIRECT_SOURCE_RUNTIME_NOT_ACTIVE")->OnDemandCacheRoot;
}
std::string VuldoSourceRuntime::SourceIdentityRoot() const {
  return Read("DIRECT_ORIGINAL_SOURCE_RUNTIME_NOT_ACTIVE")->SourceIdentityRoot;
}
std::string VuldoSourceRuntime::SourceSessionIdentity() const {
  return Read("DIRECT_SOURCE_SESSION_IDENTITY_NOT_ACTIVE")->SourceSessionIdentity;
}
std::shared_ptr<const VuldoSourceSession> VuldoSourceRuntime::ValidatedSourceSession() const {
  return Read("DIRECT_SOURCE_SESSION_NOT_ACTIVE")->ValidatedSourceSession;
}
// The reference carries no ownership. A caller that may outlast a Reset should also hold the
// pointer from ValidatedSourceSession.
const VuldoFileProvider& VuldoSourceRuntime::ValidatedSourceProvider() const {
  const std::lock_guard lock(sync_);
  RequireOperation(fields_.has_value() && fields_->ValidatedSourceSession,
                   "DIRECT_SOURCE_PROVIDER_NOT_ACTIVE");
  // The session, and with it the provider, lives as long as this runtime keeps it.
  return fields_->ValidatedSourceSession->Provider();
}
std::shared_ptr<VuldoRuntimeContentService> VuldoSourceRuntime::RuntimeContentService() const {
  return Read("DIRECT_RUNTIME_CONTENT_SERVICE_NOT_ACTIVE")->RuntimeContentService;
}
std::shared_ptr<IVuldoRuntimeMapProviderV01> VuldoSourceRuntime::RuntimeMapProvider() const {
  const std::lock_guard lock(sync_);
  // Composite is also empty after an activation without a factory, so this can fail while Active()
  // is true.
  RequireOperation(fields_.has_value() && fields_->MapProviders.Composite,
                   "DIRECT_RUNTIME_MAP_PROVIDER_NOT_ACTIVE");
  return fields_->MapProviders.Composite;
}
std::shared_ptr<const VuldoSettlementExactSourceIndexV01> VuldoSourceRuntime::SettlementSourceIndex() const {
  const std::lock_guard lock(sync_);
  RequireOperation(fields_.has_value() && fields_->MapProviders.SettlementSourceIndex,
                   "DIRECT_SETTLEMENT_SOURCE_INDEX_NOT_ACTIVE");
  // Runs with sync_ held, so the function must not call back into this runtime: the mutex is not
  // recursive.
  auto index = fields_->MapProviders.SettlementSourceIndex();
  RequireOperation(index != nullptr, "DIRECT_SETTLEMENT_SOURCE_INDEX_NOT_ACTIVE");
  return index;
}

// Drops only this runtime's own references; a session or service that a caller still holds lives
// on.
void VuldoSourceRuntime::Reset() {
  const std::lock_guard lock(sync_);
  fields_.reset();
}

VuldoSourceRuntime& VuldoDirectSourceRuntimeV01::Current() {
  return VuldoContentContext::Current().SourceRuntime();
}

}  // namespace vuldo
