/*
 * Keeps one visual content provider per content context and hands it out under a counted lease. An
 * acquire turns the request into a normalized identity; the first one checks both routing index
 * files against their digests and builds the provider, and later ones share it only if their
 * identity matches exactly. Releasing lowers the count but keeps the provider, so only a reset,
 * refused while leases are out, makes way for a different identity. Provider, identity and count
 * are read and changed under one mutex. The lease class at the end pairs acquire and release on
 * the same context.
 */
#include "visuals/active_provider.h"

#include <filesystem>
#include <limits>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/context.h"
#include "content/ondemand/routing_index.h"
#include "source/archive/source_session.h"
#include "visuals/visual_keys.h"

namespace vuldo {
namespace {

// The process-wide state of one context.
struct ActiveState {
  std::mutex Gate;
  // Stays set when the lease count falls to zero, so the next matching acquire reuses it without
  // hashing or parsing the indexes again.
  std::shared_ptr<VuldoRuntimeVisualContentProviderV01> Provider;
  // Set and cleared together with Provider; the acquire path dereferences it whenever Provider is
  // set.
  std::optional<ActiveProviderIdentity> Identity;
  std::int32_t LeaseCount = 0;
  bool ResetInProgress = false;
};

ActiveState& State(VuldoContentContext& context) { return context.Slot<ActiveState>(); }
ActiveState& State() { return State(VuldoContentContext::Current()); }

// Lower-cases the profile's digest because callers compare it with normalized digests by plain
// string equality. An absent digest becomes an empty string.
std::string Pin(const std::optional<std::string>& digest) {
  return digest ? ToLower(*digest) : std::string();
}

// The owner word goes into the error codes: "MAIN" gives
// VISUAL_ACTIVE_PROVIDER_MAIN_INDEX_HASH_MISMATCH. A missing file fails with that same code, as
// the file test comes before hashing.
void RequireVerifiedRoutingIndex(const std::string& path, std::string_view expected_digest,
                                 std::string_view owner) {
  const std::string expected = NormalizeSha256(
      expected_digest, "VISUAL_ACTIVE_PROVIDER_" + std::string(owner) + "_INDEX_SHA256_INVALID");
  RequireData(IsFile(path) && Sha256FileHexLower(path) == expected,
              "VISUAL_ACTIVE_PROVIDER_{}_INDEX_HASH_MISMATCH", owner);
}

}  // namespace

namespace VuldoActiveVisualProviderV01 {

// Gives each path one spelling, since identities compare paths as strings. Trailing separators are
// dropped, so "/data/assets//" and "/data/assets" match, while a lone "/" is kept by the size
// test.
std::string NormalizeIdentityPath(std::string_view value) {
  RequireData(!IsBlank(value), "VISUAL_ACTIVE_PROVIDER_AUTHORITY_PATH_INVALID");
  std::string path = FullPath(std::filesystem::path(std::string(value))).string();
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

bool PathsEqual(std::string_view left, std::string_view right) {
  return FullPath(std::filesystem::path(std::string(left))) ==
         FullPath(std::filesystem::path(std::string(right)));
}

// Builds the request for the release's own indexes from the current context. It fails if no
// content service is active.
ActiveProviderRequest ProductionRequest() {
  VuldoContentContext& context = VuldoContentContext::Current();
  ActiveProviderRequest request;
  request.ContentService = context.SourceRuntime().RuntimeContentService();
  RequireOperation(request.ContentService != nullptr, "DIRECT_RUNTIME_CONTENT_SERVICE_NOT_ACTIVE");
  const std::string runtime_cache = context.SourceRuntime().OnDemandCacheRoot();
  const std::string roots_cache = context.Roots().OnDemandCacheRoot();
  // The source runtime and the context's roots each name a cache root; they must agree before
  // either can serve as the output root.
  RequireOperation(PathsEqual(runtime_cache, roots_cache),
                   "VISUAL_ACTIVE_PROVIDER_CACHE_ROOT_AUTHORITY_MISMATCH");
  const ReleaseProfile& profile = context.Profile();
  request.MainRoutingIndexPath = context.RoutingIndexes().MainPath();
  request.MainRoutingIndexSha256 = Pin(profile.Content.RoutingIndexSha256);
  request.VisualRoutingIndexPath = context.RoutingIndexes().VisualPath();
  request.VisualRoutingIndexSha256 = Pin(profile.Content.VisualRoutingIndexSha256);
  request.OutputAssetsRoot = FullPath(roots_cache).string();
  request.RequireProductionIndexHashes = true;
  return request;
}

// Works only on the request, its session and the profile, and leaves the shared state alone, so a
// malformed request fails without disturbing an active provider.
ActiveProviderIdentity CreateIdentity(const ActiveProviderRequest& request) {
  if (!request.ContentService) Throw(ErrorKind::ArgumentNull, "ContentService", "ContentService");
  const IVuldoSourceSession& session = request.ContentService->SourceSession();
  ActiveProviderIdentity identity;
  identity.ContentService = request.ContentService;
  identity.SourceSessionIdentity =
      NormalizeSha256(session.Identity(), "VISUAL_ACTIVE_PROVIDER_SOURCE_IDENTITY_INVALID");
  identity.GlobalQdaSha256 =
      NormalizeSha256(session.GlobalQdaSha256(), "VISUAL_ACTIVE_PROVIDER_GLOBAL_QDA_SHA256_INVALID");
  identity.MainRoutingIndexSha256 =
      NormalizeSha256(request.MainRoutingIndexSha256, "VISUAL_ACTIVE_PROVIDER_MAIN_INDEX_SHA256_INVALID");
  identity.VisualRoutingIndexSha256 =
      NormalizeSha256(request.VisualRoutingIndexSha256, "VISUAL_ACTIVE_PROVIDER_VISUAL_INDEX_SHA256_INVALID");
  // In production mode the request's digests must also equal the profile's pins. Otherwise the
  // digests need only be well formed here, and the files are still hashed against them when a
  // provider is built.
  if (request.RequireProductionIndexHashes) {
    const ReleaseProfile& profile = VuldoContentContext::Current().Profile();
    RequireData(identity.MainRoutingIndexSha256 == Pin(profile.Content.RoutingIndexSha256) &&
                    identity.VisualRoutingIndexSha256 == Pin(profile.Content.VisualRoutingIndexSha256),
                "VISUAL_ACTIVE_PROVIDER_PRODUCTION_INDEX_PIN_MISMATCH");
  }
  identity.OutputAssetsRoot = NormalizeIdentityPath(request.OutputAssetsRoot);
  identity.MainRoutingIndexPath = NormalizeIdentityPath(request.MainRoutingIndexPath);
  identity.VisualRoutingIndexPath = NormalizeIdentityPath(request.VisualRoutingIndexPath);
  identity.RequireProductionIndexHashes = request.RequireProductionIndexHashes;
  return identity;
}

// Stops at the first difference and names it: if both the output root and the main index path
// differ, the error ends in OUTPUT_ROOT.
void RequireExactMatch(const ActiveProviderIdentity& active, const ActiveProviderIdentity& requested) {
  const auto field = [](bool same, std::string_view word) {
    RequireOperation(same, "VISUAL_ACTIVE_PROVIDER_AUTHORITY_MISMATCH:{}", word);
  };
  // Compares the service object itself, so a second service over the same source does not match.
  field(active.ContentService == requested.ContentService, "CONTENT_SERVICE");
  field(active.SourceSessionIdentity == requested.SourceSessionIdentity, "SOURCE_SESSION_IDENTITY");
  field(active.GlobalQdaSha256 == requested.GlobalQdaSha256, "GLOBAL_QDA_SHA256");
  field(active.OutputAssetsRoot == requested.OutputAssetsRoot, "OUTPUT_ROOT");
  field(active.MainRoutingIndexPath == requested.MainRoutingIndexPath, "MAIN_INDEX_PATH");
  field(active.MainRoutingIndexSha256 == requested.MainRoutingIndexSha256, "MAIN_INDEX_SHA256");
  field(active.VisualRoutingIndexPath == requested.VisualRoutingIndexPath, "VISUAL_INDEX_PATH");
  field(active.VisualRoutingIndexSha256 == requested.VisualRoutingIndexSha256, "VISUAL_INDEX_SHA256");
  field(active.RequireProductionIndexHashes == requested.RequireProductionIndexHashes,
        "PRODUCTION_VALIDATION_MODE");
}

std::shared_ptr<VuldoRuntimeVisualContentProviderV01> AcquireActiveProvider(
    const ActiveProviderRequest& request) {
  // Checked here as well as in CreateIdentity, because the next line already dereferences the
  // service.
  if (!request.ContentService) Throw(ErrorKind::ArgumentNull, "ContentService", "ContentService");
  request.ContentService->SourceSession().VerifyStillValid();
  ActiveProviderIdentity requested = CreateIdentity(request);

  ActiveState& state = State();
  // Held through the build, so threads racing for the first lease get one provider: the second
  // waits, then takes the sharing branch.
  const std::lock_guard lock(state.Gate);
  RequireOperation(!state.ResetInProgress, "VISUAL_ACTIVE_PROVIDER_RESET_IN_PROGRESS");
  // Sharing compares identities only; the index files are not hashed again.
  if (state.Provider) {
    RequireExactMatch(*state.Identity, requested);
    // Tested before the increment, since signed overflow is undefined.
    Require(state.LeaseCount < std::numeric_limits<std::int32_t>::max(), ErrorKind::Overflow,
            "VISUAL_ACTIVE_PROVIDER_LEASE_OVERFLOW");
    ++state.LeaseCount;
    return state.Provider;
  }
  RequireVerifiedRoutingIndex(request.MainRoutingIndexPath, request.MainRoutingIndexSha256, "MAIN");
  RequireVerifiedRoutingIndex(request.VisualRoutingIndexPath, request.VisualRoutingIndexSha256, "VISUAL");
  VuldoContentContext& context = VuldoContentContext::Current();
  const ReleaseProfile& profile = context.Profile();
  VuldoRoutingIndexes& indexes = context.RoutingIndexes();
  std::shared_ptr<VuldoRuntimeVisualContentProviderV01> provider;
  // CreateIdentity has already matched the request's digests to the pins, so equal paths are all
  // that is left to establish before using the parsed documents.
  if (request.RequireProductionIndexHashes && PathsEqual(request.MainRoutingIndexPath, indexes.MainPath()) &&
      PathsEqual(request.VisualRoutingIndexPath, indexes.VisualPath())) {
    // The release's own indexes, which content has already checked against the same digests and parsed.
    provider = std::make_shared<VuldoRuntimeVisualContentProviderV01>(
        request.ContentService,
        VisualRouteCatalog::FromDocuments(*indexes.MainDocument(), *indexes.VisualDocument(),
                                          Pin(profile.Content.RoutingIndexSha256)),
        request.OutputAssetsRoot);
  } else {
    provider = std::make_shared<VuldoRuntimeVisualContentProviderV01>(
        request.ContentService, FullPath(request.MainRoutingIndexPath).string(),
        FullPath(request.VisualRoutingIndexPath).string(), request.OutputAssetsRoot,
        request.RequireProductionIndexHashes, Pin(profile.Content.RoutingIndexSha256),
        Pin(profile.Content.VisualRoutingIndexSha256));
  }
  // State changes only once the provider exists. If a check or the constructor throws, the slot
  // stays empty and the next acquire starts afresh.
  state.Provider = std::move(provider);
  state.Identity = std::move(requested);
  state.LeaseCount = 1;
  return state.Provider;
}

std::shared_ptr<VuldoRuntimeVisualContentProviderV01> AcquireActiveProvider() {
  return AcquireActiveProvider(ProductionRequest());
}

void ReleaseActiveProvider() { ReleaseActiveProvider(VuldoContentContext::Current()); }

// Takes the context explicitly so that a lease is returned where it was taken, even if another
// context has become current. After two acquires and two releases the count is 0 and a third
// acquire gets the same provider.
void ReleaseActiveProvider(VuldoContentContext& context) {
  ActiveState& state = State(context);
  const std::lock_guard lock(state.Gate);
  RequireOperation(state.LeaseCount >= 1, "VISUAL_ACTIVE_PROVIDER_LEASE_UNDERFLOW");
  --state.LeaseCount;
}

// A snapshot; another thread may change the count as soon as the lock is released.
std::int32_t LeaseCount() {
  ActiveState& state = State();
  const std::lock_guard lock(state.Gate);
  return state.LeaseCount;
}

// Needs every lease returned first. It also resets the context's routing indexes.
void Reset() {
  VuldoContentContext& context = VuldoContentContext::Current();
  ActiveState& state = context.Slot<ActiveState>();
  const std::lock_guard lock(state.Gate);
  RequireOperation(!state.ResetInProgress, "VISUAL_ACTIVE_PROVIDER_RESET_IN_PROGRESS");
  RequireOperation(state.LeaseCount == 0, "VISUAL_ACTIVE_PROVIDER_RESET_BUSY");
  state.ResetInProgress = true;
  state.Provider.reset();
  state.Identity.reset();
  try {
    context.RoutingIndexes().Reset();
  } catch (...) {
    // Without this, a failed index reset would leave every later acquire refused. The provider and
    // identity are already gone by then.
    state.ResetInProgress = false;
    throw;
  }
  state.ResetInProgress = false;
}

// Compares addresses, not identities: a provider from before a reset fails even if its replacement
// was built from an equal request. It takes no lease, so the answer holds only for the moment of
// the call.
void RequireStillActive(const VuldoRuntimeVisualContentProviderV01& provider) {
  ActiveState& state = State();
  const std::lock_guard lock(state.Gate);
  RequireData(state.Provider.get() == &provider && !state.ResetInProgress,
              "DIRECT_CINEMATIC_ACTIVE_PROVIDER_CHANGED");
}

}  // namespace VuldoActiveVisualProviderV01

// If the acquire throws, the destructor does not run, so no lease is released that was never
// counted.
VuldoVisualProviderLease::VuldoVisualProviderLease()
    : context_(VuldoContentContext::CurrentShared()),
      provider_(VuldoActiveVisualProviderV01::AcquireActiveProvider()) {}

VuldoVisualProviderLease::VuldoVisualProviderLease(const ActiveProviderRequest& request)
    : context_(VuldoContentContext::CurrentShared()),
      provider_(VuldoActiveVisualProviderV01::AcquireActiveProvider(request)) {}

// The shared context held by the lease keeps the state alive until this release.
VuldoVisualProviderLease::~VuldoVisualProviderLease() {
  VuldoActiveVisualProviderV01::ReleaseActiveProvider(*context_);
}

void VuldoVisualMaterializerV01::RequireActiveAsset(std::string_view asset_key) {
  VuldoRuntimeVisualContentProviderV01::RequireActiveAsset(asset_key);
}

VuldoRuntimeVisualGroupResultV01 VuldoVisualMaterializerV01::RequireActiveGroup(std::string_view group_id) {
  return VuldoRuntimeVisualContentProviderV01::RequireActiveGroup(group_id);
}

// Subject to the same rule as any reset: it fails with VISUAL_ACTIVE_PROVIDER_RESET_BUSY while a
// lease is out.
void VuldoVisualMaterializerV01::ResetForTests() { VuldoActiveVisualProviderV01::Reset(); }

}  // namespace vuldo
