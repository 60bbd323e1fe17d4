// The active visual provider of a content context, and the leases that every visual operation holds on it.
//
// The first acquisition builds the provider (checking both routing indexes against their digests and
// loading its catalog) and binds it to the identity of its request; every later acquisition must name the
// same identity, field by field, and only adds a lease. Releasing the last lease keeps the provider; only a
// reset, which refuses while any lease is held, removes it. The state lives in the context, so a new
// activation starts with no provider.
//
// One lock guards the state and is held only for these steps, never across a request's work: the request
// code and the content side call each other on one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "visuals/provider.h"
#include "visuals/provider_identity.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoActiveVisualProviderV01 {

// The request of the running game: the source runtime's content service, the two shipped indexes with the
// release's digests, and the on-demand cache as output. The content side's errors before activation;
// invalid operation "VISUAL_ACTIVE_PROVIDER_CACHE_ROOT_AUTHORITY_MISMATCH" when the runtime's cache is not
// the content roots'.
ActiveProviderRequest ProductionRequest();

// Invalid data "VISUAL_ACTIVE_PROVIDER_SOURCE_IDENTITY_INVALID", "..._GLOBAL_QDA_SHA256_INVALID",
// "..._MAIN_INDEX_SHA256_INVALID", "..._VISUAL_INDEX_SHA256_INVALID", "..._PRODUCTION_INDEX_PIN_MISMATCH" and
// "..._AUTHORITY_PATH_INVALID".
ActiveProviderIdentity CreateIdentity(const ActiveProviderRequest& request);
// Invalid operation "VISUAL_ACTIVE_PROVIDER_AUTHORITY_MISMATCH:<FIELD>" for the first field that differs.
void RequireExactMatch(const ActiveProviderIdentity& active, const ActiveProviderIdentity& requested);

// Full path without trailing separators; invalid data "VISUAL_ACTIVE_PROVIDER_AUTHORITY_PATH_INVALID" for a
// blank one.
std::string NormalizeIdentityPath(std::string_view value);
bool PathsEqual(std::string_view left, std::string_view right);

// The active provider with one more lease, made on first use. Invalid operation
// "VISUAL_ACTIVE_PROVIDER_RESET_IN_PROGRESS"; invalid data "VISUAL_ACTIVE_PROVIDER_MAIN_INDEX_HASH_MISMATCH"
// and "..._VISUAL_INDEX_HASH_MISMATCH" when a first acquisition finds an index missing or changed; an
// overflow error at 2,147,483,647 leases. A failure adds no lease.
std::shared_ptr<VuldoRuntimeVisualContentProviderV01> AcquireActiveProvider(
    const ActiveProviderRequest& request);
std::shared_ptr<VuldoRuntimeVisualContentProviderV01> AcquireActiveProvider();
// Invalid operation "VISUAL_ACTIVE_PROVIDER_LEASE_UNDERFLOW" without a lease. A lease is given back to the
// context that it was taken from, which may no longer be the current one: a new activation can replace the
// context while a cinematic or a request still holds its lease.
void ReleaseActiveProvider();
void ReleaseActiveProvider(VuldoContentContext& context);
std::int32_t LeaseCount();
// Forgets the provider and has the content side read its routing indexes again. Invalid operation
// "VISUAL_ACTIVE_PROVIDER_RESET_BUSY" while a lease is held.
void Reset();
// Invalid data "DIRECT_CINEMATIC_ACTIVE_PROVIDER_CHANGED" unless `provider` is still the active one and no
// reset runs.
void RequireStillActive(const VuldoRuntimeVisualContentProviderV01& provider);

}  // namespace VuldoActiveVisualProviderV01

// A lease for the length of a scope, on the production request unless one is given.
class VuldoVisualProviderLease {
 public:
  VuldoVisualProviderLease();
  explicit VuldoVisualProviderLease(const ActiveProviderRequest& request);
  ~VuldoVisualProviderLease();
  VuldoVisualProviderLease(const VuldoVisualProviderLease&) = delete;
  VuldoVisualProviderLease& operator=(const VuldoVisualProviderLease&) = delete;

  VuldoRuntimeVisualContentProviderV01& operator*() const { return *provider_; }
  VuldoRuntimeVisualContentProviderV01* operator->() const { return provider_.get(); }
  const std::shared_ptr<VuldoRuntimeVisualContentProviderV01>& Shared() const { return provider_; }

 private:
  std::shared_ptr<VuldoContentContext> context_;
  std::shared_ptr<VuldoRuntimeVisualContentProviderV01> provider_;
};

// The materializer that the content side's requests call: each call holds one lease.
class VuldoVisualMaterializerV01 final : public IVuldoVisualMaterializer {
 public:
  void RequireActiveAsset(std::string_view asset_key) override;
  VuldoRuntimeVisualGroupResultV01 RequireActiveGroup(std::string_view group_id) override;
  void ResetForTests() override;
};

}  // namespace vuldo
