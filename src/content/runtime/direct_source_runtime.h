// The direct source runtime: everything that exists once the player's classic data has been accepted.
//
// It holds the player's folder, the on-demand cache folder, the supported source-session identity, the
// validated session, the one content service over it (which sees the session under the supported identity),
// and the map providers, which modules further down build through a factory handed to activation. Activation
// checks and builds everything outside the lock and only stores under it, so a slow opening blocks no reader;
// a failure stores nothing. Activating again with the same values changes nothing.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "content/service/content_service.h"
#include "source/archive/source_session.h"

namespace vuldo {

class IVuldoRuntimeMapProviderV01;
class VuldoSettlementExactSourceIndexV01;

// What the map side builds over the content service: the composite map provider and the source index that
// the settlement code shares.
struct VuldoRuntimeMapProviders {
  std::shared_ptr<IVuldoRuntimeMapProviderV01> Composite;
  std::function<std::shared_ptr<const VuldoSettlementExactSourceIndexV01>()> SettlementSourceIndex;
};
using VuldoRuntimeMapProviderFactory =
    std::function<VuldoRuntimeMapProviders(const std::shared_ptr<VuldoRuntimeContentService>&)>;

// A validated session presented under the supported source-session identity, so that every content key and
// cache entry is tied to that identity; everything else is the session's own.
class VuldoDirectRuntimeBoundSourceSession final : public IVuldoSourceSession {
 public:
  // Argument-null ("source") for no session.
  VuldoDirectRuntimeBoundSourceSession(std::shared_ptr<const VuldoSourceSession> source,
                                       std::string identity);

  const std::string& RootPath() const override { return source_->RootPath(); }
  const std::string& Identity() const override { return identity_; }
  const std::string& GlobalQdaSha256() const override { return source_->GlobalQdaSha256(); }
  const VuldoSourceIndex& Index() const override { return source_->Index(); }
  const VuldoSourceValidationResult& Validation() const override { return source_->Validation(); }
  VuldoSourceSlice Open(std::string_view relative_path) const override {
    return source_->Open(relative_path);
  }
  std::optional<VuldoSourceSlice> TryOpen(std::string_view relative_path) const override {
    return source_->TryOpen(relative_path);
  }
  void VerifyStillValid() const override { source_->VerifyStillValid(); }
  const VuldoFileProvider& Provider() const override { return source_->Provider(); }

 private:
  std::shared_ptr<const VuldoSourceSession> source_;
  std::string identity_;
};

struct VuldoDirectSourceActivation {
  std::string ExternalSourceRoot;
  std::string OnDemandCacheRoot;
  // Always the same folder as the external root.
  std::string SourceIdentityRoot;
  // 64 lower-case hex digits.
  std::string SourceSessionIdentity;
  // Builds the map providers; without one there is no map provider and the boot guard refuses.
  VuldoRuntimeMapProviderFactory MapProviders;
  // A session already opened on the external root, so that the archive is read once; else one is opened.
  std::shared_ptr<const VuldoSourceSession> OpenSession;
};

class VuldoSourceRuntime {
 public:
  // Directory-not-found "DIRECT_SOURCE_ACTIVATION_ROOT_MISSING"; invalid data
  // "DIRECT_SOURCE_IDENTITY_ROOT_MISMATCH" and "DIRECT_SOURCE_SESSION_IDENTITY_INVALID" (upper-case hex is
  // refused); the session's validation errors; invalid operation "DIRECT_SOURCE_RUNTIME_ALREADY_ACTIVE" for
  // other values than the active ones.
  void Activate(const VuldoDirectSourceActivation& activation);
  // True once activated, also where no map provider factory was given; the boot guard then refuses.
  bool Active() const;

  // Each fails with invalid operation and its code before activation.
  std::string ExternalSourceRoot() const;     // DIRECT_SOURCE_RUNTIME_NOT_ACTIVE
  std::string OnDemandCacheRoot() const;      // DIRECT_SOURCE_RUNTIME_NOT_ACTIVE
  std::string SourceIdentityRoot() const;     // DIRECT_ORIGINAL_SOURCE_RUNTIME_NOT_ACTIVE
  std::string SourceSessionIdentity() const;  // DIRECT_SOURCE_SESSION_IDENTITY_NOT_ACTIVE
  std::shared_ptr<const VuldoSourceSession> ValidatedSourceSession()
      const;                                                 // DIRECT_SOURCE_SESSION_NOT_ACTIVE
  const VuldoFileProvider& ValidatedSourceProvider() const;  // DIRECT_SOURCE_PROVIDER_NOT_ACTIVE
  std::shared_ptr<VuldoRuntimeContentService> RuntimeContentService() const;
  std::shared_ptr<IVuldoRuntimeMapProviderV01> RuntimeMapProvider() const;
  std::shared_ptr<const VuldoSettlementExactSourceIndexV01> SettlementSourceIndex() const;

  // Clears every field, so that activation may run again with other values.
  void Reset();

 private:
  struct Fields {
    std::string ExternalSourceRoot;
    std::string OnDemandCacheRoot;
    std::string SourceIdentityRoot;
    std::string SourceSessionIdentity;
    std::shared_ptr<const VuldoSourceSession> ValidatedSourceSession;
    std::shared_ptr<VuldoRuntimeContentService> RuntimeContentService;
    VuldoRuntimeMapProviders MapProviders;
  };
  std::optional<Fields> Read(std::string_view code) const;

  mutable std::mutex sync_;
  std::optional<Fields> fields_;
};

// The Parts' static names, over the current content context.
namespace VuldoDirectSourceRuntimeV01 {

using DirectRuntimeBoundSourceSession = VuldoDirectRuntimeBoundSourceSession;

VuldoSourceRuntime& Current();
inline bool Active() { return Current().Active(); }
inline std::string ExternalSourceRoot() { return Current().ExternalSourceRoot(); }
inline std::string SourceRoot() { return Current().ExternalSourceRoot(); }
inline std::string OnDemandCacheRoot() { return Current().OnDemandCacheRoot(); }
inline std::string RuntimeRoot() { return Current().OnDemandCacheRoot(); }
inline std::string SourceIdentityRoot() { return Current().SourceIdentityRoot(); }
inline std::string OriginalSourceRoot() { return Current().SourceIdentityRoot(); }
inline std::string SourceSessionIdentity() { return Current().SourceSessionIdentity(); }

}  // namespace VuldoDirectSourceRuntimeV01
}  // namespace vuldo
