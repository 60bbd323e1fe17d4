/*
 * Turns an asset key into a checked product in memory and, when asked, into a file below the
 * output root. A request normalizes the key, finds its route in the catalog and takes the road
 * that the key's kind calls for: decoding through the content service, or copying a published
 * artifact. What comes back is compared with the route before it is returned or written. Callers
 * that handle many keys check the session once at each end and switch off the checks per key.
 * Written PNG files are proved by their pixels once, and later by a remembered size and digest.
 */
#include "visuals/provider.h"

#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/content_roots.h"
#include "source/archive/source_session.h"
#include "source/codecs/visual_codecs.h"
#include "visuals/active_provider.h"
#include "visuals/decoders.h"
#include "visuals/png_files.h"
#include "visuals/visual_keys.h"

namespace vuldo {
namespace {

// 2,147,483,648 bytes, the limit handed to each read that takes a whole file into memory, both for
// the PNG proof and for copies.
constexpr std::uint64_t kMaxCachedFileBytes = 1ull << 31;
// Bounds the length of the unresolved-member message, since a route may list many candidates and
// each failure carries its own text.
constexpr std::size_t kMaxReportedCandidates = 8;

// The comparison is exact, so the digest must be lower-case hex. A missing file gives false before
// any hashing is tried, which callers read as "has to be made".
bool FileHasDigest(const std::string& path, std::string_view digest) {
  return IsFile(path) && Sha256FileHexLower(path) == digest;
}

}  // namespace

// The catalog is loaded as an argument of the delegated constructor, so an index that fails to
// load is reported before a null service or a blank root is noticed.
VuldoRuntimeVisualContentProviderV01::VuldoRuntimeVisualContentProviderV01(
    std::shared_ptr<IVuldoRuntimeContentService> content_service, const std::string& main_routing_index_path,
    const std::string& visual_routing_index_path, const std::string& output_assets_root,
    bool require_production_index_hashes, std::string_view pinned_main_sha256,
    std::string_view pinned_visual_sha256)
    : VuldoRuntimeVisualContentProviderV01(
          std::move(content_service),
          VisualRouteCatalog::Load(FullPath(main_routing_index_path).string(),
                                   FullPath(visual_routing_index_path).string(),
                                   require_production_index_hashes, pinned_main_sha256, pinned_visual_sha256),
          output_assets_root) {}

VuldoRuntimeVisualContentProviderV01::VuldoRuntimeVisualContentProviderV01(
    std::shared_ptr<IVuldoRuntimeContentService> content_service, VisualRouteCatalog catalog,
    const std::string& output_assets_root)
    : content_service_(std::move(content_service)), catalog_(std::move(catalog)) {
  // Tests the member and not the parameter, which the move above has already emptied.
  if (!content_service_) Throw(ErrorKind::ArgumentNull, "contentService", "contentService");
  RequireArgument(!IsBlank(output_assets_root), "outputAssetsRoot", "Visual output assets root is required.");
  // Kept as a full path, so later addresses do not shift when the process changes its working
  // directory.
  output_assets_root_ = FullPath(output_assets_root).string();
  CreateFolders(output_assets_root_);
}

// Reached through the callback given to each source decoder, possibly from several threads. The
// two additions are atomic one by one, not as a pair, so a reader may briefly see a decode counted
// whose time is still to come. A tick is 100 ns: 50 ticks read back as 5,000 ns.
void VuldoRuntimeVisualContentProviderV01::RecordSourceDecode(std::int64_t elapsed_ticks) {
  source_decode_count_.fetch_add(1);
  source_decode_elapsed_ticks_.fetch_add(elapsed_ticks);
}

// The reference points into the catalog, which no method changes after construction, so it stays
// valid for the provider's life. The caller's code becomes the prefix of the error, which tells
// apart the roads that failed.
const VisualAssetRoute& VuldoRuntimeVisualContentProviderV01::RequireRoute(
    const std::string& key, std::string_view unowned_code) const {
  const auto found = catalog_.Assets.find(key);
  RequireData(found != catalog_.Assets.end(), "{}:{}", unowned_code, key);
  return found->second;
}

std::string VuldoRuntimeVisualContentProviderV01::ResolveOutputPath(std::string_view asset_key) const {
  const std::string key = NormalizeAssetKey(asset_key);
  const VisualAssetRoute& route = RequireRoute(key, "VISUAL_ASSET_ROUTE_UNOWNED");
  // Session identity and route digest are both part of the identity, so a file made for another
  // session or an earlier route is not taken for this one. Changing the order or the line breaks
  // changes the identity of every visual file.
  const std::string identity =
      "VISUAL\n" + content_service_->SourceSession().Identity() + "\n" + key + "\n" + route.RouteSha256;
  return VuldoRuntimeContentRootV01::ResolveAddressedArtifact(output_assets_root_, "v", identity, ".v");
}

// The map lock covers only the lookup; the caller locks the returned mutex after it is released,
// so a slow write for one key does not hold up others. The reference survives later insertions
// because each mutex has its own allocation and no entry is removed. Keys differing only in case
// share one gate.
std::mutex& VuldoRuntimeVisualContentProviderV01::MaterializationGate(const std::string& asset_key) {
  const std::lock_guard lock(gates_sync_);
  auto& gate = materialization_gates_[asset_key];
  if (!gate) gate = std::make_unique<std::mutex>();
  return *gate;
}

void VuldoRuntimeVisualContentProviderV01::VerifySession() const {
  content_service_->SourceSession().VerifyStillValid();
}

std::string VuldoRuntimeVisualContentProviderV01::CacheRoot() const {
  return VuldoContentContext::Current().SourceRuntime().OnDemandCacheRoot();
}

// --- Entry points ---

std::vector<std::shared_ptr<const VuldoRuntimeVisualProductV01>>
VuldoRuntimeVisualContentProviderV01::RequireActiveVisualProducts(
    const std::vector<std::string>& asset_keys) {
  RequireInRange(asset_keys.size() <= MaximumBatchKeys, "assetKeys", "VISUAL_PRESENTATION_BATCH_TOO_LARGE");
  const VuldoVisualProviderLease provider;
  provider->VerifySession();
  std::vector<std::shared_ptr<const VuldoRuntimeVisualProductV01>> products;
  products.reserve(asset_keys.size());
  // Neither writes files nor checks the session per key: a full batch of 256 costs two checks here
  // instead of two for each key. A repeated key yields a repeated entry, so positions match the
  // input.
  for (const std::string& key : asset_keys) products.push_back(provider->RequireAsset(key, false, false));
  provider->VerifySession();
  return products;
}

void VuldoRuntimeVisualContentProviderV01::RequireActiveAsset(std::string_view asset_key) {
  const VuldoVisualProviderLease provider;
  provider->RequireMaterializedAsset(asset_key);
}

VuldoRuntimeVisualGroupResultV01 VuldoRuntimeVisualContentProviderV01::RequireActiveGroup(
    std::string_view group_id) {
  const VuldoVisualProviderLease provider;
  return provider->RequireGroup(group_id, true);
}

// --- Request flow ---

void VuldoRuntimeVisualContentProviderV01::RequireMaterializedAsset(std::string_view asset_key) {
  const std::string key = NormalizeAssetKey(asset_key);
  const VisualAssetRoute& route = RequireRoute(key, "VISUAL_ASSET_ROUTE_UNOWNED");
  // The first match decides, so the tests on the key win over the test on the route's shape, and
  // whatever none of them claims is treated as a typed artifact. RequireGroup sorts its members in
  // an order of its own, beginning with the .json suffix, so a new kind has to be placed in both.
  if (IsRawUiArtifactKey(key)) {
    RequireBinaryAsset(key, true, true);
  } else if (IsStaticPresentationArtifactKey(key)) {
    RequireStaticArtifact(route, true);
  } else if (IsVisualAssetRoute(route.AssetKey, route.RouteKind, route.SourceMembers)) {
    RequireAsset(key, true, true);
  } else {
    RequireTypedArtifact(route, true);
  }
}

std::shared_ptr<const VuldoRuntimeVisualProductV01> VuldoRuntimeVisualContentProviderV01::RequireAsset(
    std::string_view asset_key, bool materialize, bool check_session) {
  if (check_session) VerifySession();
  const std::string key = NormalizeAssetKey(asset_key);
  const VisualAssetRoute& route = RequireRoute(key, "VISUAL_ASSET_ROUTE_UNOWNED");
  RequireData(IsVisualAssetRoute(route.AssetKey, route.RouteKind, route.SourceMembers),
              "VISUAL_ASSET_ROUTE_UNSUPPORTED:{}", key);
  const IVuldoSourceSession& session = content_service_->SourceSession();
  const std::vector<std::string> candidates = SelectSourceMembers(session, route, true);

  std::vector<std::string> failures;
  // Candidates are tried in the order selected, and the first whose frame passes validation ends
  // the search.
  for (const std::string& member : candidates) {
    try {
      // The source key names the member and not the asset, so several assets cut from one member
      // ask for the same decoded source.
      const std::string upper = VuldoRuntimeVisualCodecsV01::UpperLeaf(member);
      // The callback captures this provider, which must therefore outlive any run of the decoder.
      const VuldoContentRequest<VuldoDecodedVisualSourceV01> source_request(
          VuldoContentKey(VuldoContentKind::Presentation, upper, "SOURCE_" + SourceFormatWord(member)),
          std::make_shared<const VuldoVisualSourceDecoderV01>(
              member, check_session, [this](std::int64_t ticks) { RecordSourceDecode(ticks); }));
      const auto decoded = content_service_->Require(source_request);
      // With the route digest in the key, a changed route asks for a new frame instead of finding
      // the old one. The decoder borrows the palette cache that all frames of this provider share.
      const VuldoContentRequest<VuldoRuntimeVisualProductV01> frame_request(
          VuldoContentKey(VuldoContentKind::Texture, key, route.RouteSha256),
          std::make_shared<const VuldoVisualFrameDecoderV01>(route, decoded, &col_palettes_));
      auto product = content_service_->Require(frame_request);
      // Runs on each product, including one that the service already held, before it can be
      // written or returned.
      ValidateProduct(*product, route, session.Identity());
      // Comes before the write, so a source that changed during decoding leaves no file behind.
      if (check_session) VerifySession();
      if (materialize) {
        // Taken only after decoding, so the gate serializes the file work for a key and not the
        // decode.
        const std::lock_guard gate(MaterializationGate(route.AssetKey));
        MaterializePng(*product, route);
      }
      return product;
    } catch (const Error& error) {
      // Only a mismatch of the exact texture source moves on to the next candidate. Anything else,
      // such as a failed read, is rethrown at once, as it would otherwise be buried in the
      // unresolved message.
      if (error.Kind() != ErrorKind::InvalidData || !IsExactTextureSourceCandidateMismatch(error.Message()))
        throw;
      failures.push_back(member + ":" + error.Message());
    }
  }
  // With 11 failed candidates the message names the first 8 and drops the other 3.
  if (failures.size() > kMaxReportedCandidates) failures.resize(kMaxReportedCandidates);
  Throw(ErrorKind::InvalidData,
        "VISUAL_EXACT_SOURCE_MEMBER_UNRESOLVED:" + route.AssetKey + ":" + Join(failures, "|"));
}

// Walks the members between two session checks and adds up what they hold. For one .json file, one
// raw interface resource and one 4x2 picture, the result is 32 RGBA bytes (4 x 2 x 4) and 3 files
// when materializing, or 32 bytes and 1 file when not.
VuldoRuntimeVisualGroupResultV01 VuldoRuntimeVisualContentProviderV01::RequireGroup(std::string_view group_id,
                                                                                    bool materialize) {
  VerifySession();
  const std::string id = NormalizeGroupId(group_id);
  const auto group = catalog_.Groups.find(id);
  RequireData(IsVisualGroup(id) && group != catalog_.Groups.end(), "VISUAL_GROUP_ROUTE_UNOWNED:{}", id);

  std::int64_t rgba_bytes = 0;
  std::int32_t files = 0;
  for (const std::string& key : group->second.AssetKeys) {
    const auto found = catalog_.Assets.find(key);
    // A catalog handed straight to the constructor need not have passed the group checks of
    // FromDocuments, so membership is tested again here, with the group named in the error.
    RequireData(found != catalog_.Assets.end(), "VISUAL_GROUP_ASSET_UNOWNED:{}:{}", id, key);
    const VisualAssetRoute& route = found->second;
    if (EndsWithIgnoreCase(key, ".json")) {
      // Counted whatever `materialize` says, because this road has no memory-only form and leaves
      // a file in place either way.
      RequireStaticArtifact(route, false);
      ++files;
    } else if (IsRawUiArtifactKey(key)) {
      RequireBinaryAsset(key, materialize, false);
      if (materialize) ++files;
    } else if (IsVisualAssetRoute(route.AssetKey, route.RouteKind, route.SourceMembers)) {
      std::optional<std::int64_t> cached;
      if (materialize) {
        // The gate is confined to this block because RequireAsset takes the same one further down.
        // The mutex is not recursive, so holding it across that call would deadlock.
        const std::lock_guard gate(MaterializationGate(route.AssetKey));
        // A cached file that proves its pixels spares the whole decode, which is what makes
        // repeating a group request cheap.
        cached = TryValidateMaterializedPng(route);
        if (cached) RememberTrustedMaterializedPng(route);
      }
      if (cached) {
        // The proof returns the RGBA byte count and not the size of the PNG file, so the total is
        // the same whether a file or a decode supplied it.
        rgba_bytes = CheckedAdd(rgba_bytes, *cached);
      } else {
        const auto product = RequireAsset(key, materialize, false);
        rgba_bytes = CheckedAdd(rgba_bytes, static_cast<std::int64_t>(product->Rgba32->size()));
      }
      if (materialize) ++files;
    } else {
      RequireTypedArtifact(route, false);
      ++files;
    }
  }
  VerifySession();

  VuldoRuntimeVisualGroupResultV01 result;
  result.SchemaId = std::string(VuldoRuntimeVisualGroupResultV01::Schema);
  result.SourceSessionIdentity = content_service_->SourceSession().Identity();
  result.GroupId = id;
  result.RouteSha256 = group->second.RouteSha256;
  // Counts all keys of the group, while the file count above leaves out pictures and raw resources
  // that stayed in memory.
  result.AssetCount = static_cast<std::int32_t>(group->second.AssetKeys.size());
  result.RgbaBytes = rgba_bytes;
  result.FilesMaterialized = files;
  result.CacheSnapshot = content_service_->CacheSnapshot();
  return result;
}

std::shared_ptr<const VuldoRuntimeVisualBinaryProductV01>
VuldoRuntimeVisualContentProviderV01::RequireBinaryAsset(std::string_view asset_key, bool materialize,
                                                         bool check_session) {
  if (check_session) VerifySession();
  const std::string key = NormalizeAssetKey(asset_key);
  const VisualAssetRoute& route = RequireRoute(key, "VISUAL_BINARY_ROUTE_UNOWNED");
  // The digest must be present, as it is dereferenced below without another test. A length of zero
  // is accepted, so an empty artifact is legal.
  RequireData(IsRawUiArtifactKey(route.AssetKey) && route.RouteKind == "IN_PROCESS_SOURCE_INDEX" &&
                  route.ArtifactSha256 && !IsBlank(*route.ArtifactSha256) && route.ArtifactBytes >= 0,
              "VISUAL_BINARY_ROUTE_UNSUPPORTED:{}", key);
  const IVuldoSourceSession& session = content_service_->SourceSession();
  // Uses the first selected member alone; unlike RequireAsset, there is no second candidate to
  // fall back on.
  const std::string member = SelectSourceMembers(session, route, false).front();
  const VuldoContentRequest<VuldoRuntimeVisualBinaryProductV01> request(
      VuldoContentKey(VuldoContentKind::Presentation, key, "RAW_ARTIFACT_" + route.RouteSha256),
      std::make_shared<const VuldoVisualBinaryDecoderV01>(route, member, check_session));
  auto product = content_service_->Require(request);
  // Compares the digest recorded in the product, without hashing the payload again. The payload
  // pointer is tested before its size is read.
  const bool valid = product->SchemaId == VuldoRuntimeVisualBinaryProductV01::Schema &&
                     product->SourceSessionIdentity == session.Identity() &&
                     EqualsIgnoreCase(product->AssetKey, route.AssetKey) &&
                     product->ArtifactSha256 == *route.ArtifactSha256 && product->Payload &&
                     static_cast<std::int64_t>(product->Payload->size()) == route.ArtifactBytes;
  RequireData(valid, "VISUAL_BINARY_PRODUCT_IDENTITY_INVALID:{}", route.AssetKey);
  if (check_session) VerifySession();
  if (materialize) {
    const std::lock_guard gate(MaterializationGate(route.AssetKey));
    const std::string target = ResolveOutputPath(product->AssetKey);
    // A file that already has the right digest is left untouched, so repeated requests do not
    // rewrite it.
    if (!FileHasDigest(target, product->ArtifactSha256)) WriteAtomic(CacheRoot(), target, *product->Payload);
  }
  return product;
}

// Does not verify what it copies: callers must have proved the source against the route first.
// When the source already is the visual address there is nothing to do.
void VuldoRuntimeVisualContentProviderV01::PublishCopy(const std::string& from,
                                                       const VisualAssetRoute& route) {
  const std::string target = ResolveOutputPath(route.AssetKey);
  if (VuldoActiveVisualProviderV01::PathsEqual(from, target)) return;
  WriteAtomic(CacheRoot(), target, ReadFileBytes(from, kMaxCachedFileBytes));
}

void VuldoRuntimeVisualContentProviderV01::RequireStaticArtifact(const VisualAssetRoute& route,
                                                                 bool check_session) {
  if (check_session) VerifySession();
  RequireData(route.ArtifactSha256 && !IsBlank(*route.ArtifactSha256),
              "VISUAL_STATIC_ARTIFACT_HASH_MISSING:{}", route.AssetKey);
  const std::string& digest = *route.ArtifactSha256;
  // A file already in place ends the request here, without asking for a publication or a seed.
  if (FileHasDigest(ResolveOutputPath(route.AssetKey), digest)) return;
  if (EndsWithIgnoreCase(route.AssetKey, ".json")) {
    const std::string published = VuldoDirectContentRequestV01::RequireAsset(route.AssetKey).ArtifactPath;
    // The published file is hashed before the copy, so a wrong one never reaches the visual
    // address.
    RequireData(FileHasDigest(published, digest), "VISUAL_TYPED_ARTIFACT_PUBLICATION_INVALID:{}",
                route.AssetKey);
    PublishCopy(published, route);
    if (check_session) VerifySession();
    return;
  }
  // No release ships seeds, so a key of another kind ends here unless its seed has been put in place.
  const std::string install = VuldoContentContext::Current().Roots().ResolveInstallRoot();
  const std::string seeds = VuldoRuntimeContentRootV01::ResolveOwnedPath(
      VuldoRuntimeContentRootV01::ResolveOwnedPath(install, "Runtime/hydrator-runtime"),
      "static-visual-assets");
  // The key itself is the relative path, so `ui/a.png` is sought as
  // `static-visual-assets/ui/a.png` below the runtime folder.
  const std::string seed = VuldoRuntimeContentRootV01::ResolveOwnedPath(seeds, route.AssetKey);
  RequireData(FileHasDigest(seed, digest), "VISUAL_STATIC_ARTIFACT_SEED_INVALID:{}", route.AssetKey);
  PublishCopy(seed, route);
}

void VuldoRuntimeVisualContentProviderV01::RequireTypedArtifact(const VisualAssetRoute& route,
                                                                bool check_session) {
  if (check_session) VerifySession();
  const std::string published =
      FullPath(VuldoDirectContentRequestV01::RequireAsset(route.AssetKey).ArtifactPath);
  // Existence and size come first because they are cheap and spare the hashing of a file that
  // cannot match. A route without an artifact digest fails here as well.
  const bool valid = IsFile(published) &&
                     static_cast<std::int64_t>(FileSize(published)) == route.ArtifactBytes &&
                     route.ArtifactSha256 && Sha256FileHexLower(published) == *route.ArtifactSha256;
  RequireData(valid, "VISUAL_TYPED_ARTIFACT_PUBLICATION_INVALID:{}", route.AssetKey);
  PublishCopy(published, route);
  if (check_session) VerifySession();
}

// --- Cache files ---

void VuldoRuntimeVisualContentProviderV01::MaterializePng(const VuldoRuntimeVisualProductV01& product,
                                                          const VisualAssetRoute& route) {
  // Goes from cheap to costly: the remembered record, then the full proof of the file on disk, and
  // only then encoding and writing.
  if (TryValidateTrustedMaterializedPng(route)) return;
  if (!TryValidateMaterializedPng(route)) {
    WriteAtomic(CacheRoot(), ResolveOutputPath(product.AssetKey),
                VuldoRgbaPngEncoderV01::Encode(product.Width, product.Height, *product.Rgba32));
    materialized_png_write_count_.fetch_add(1);
    // The new file must pass the same proof as a found one, including the pinned size and digest
    // if the route has them. The write is counted before this, so a file that fails still shows in
    // the count.
    RequireData(TryValidateMaterializedPng(route).has_value(), "VISUAL_MATERIALIZED_PNG_IDENTITY_INVALID:{}",
                product.AssetKey);
  }
  RememberTrustedMaterializedPng(route);
}

std::optional<std::int64_t> VuldoRuntimeVisualContentProviderV01::TryValidateMaterializedPng(
    const VisualAssetRoute& route) {
  const std::string path = ResolveOutputPath(route.AssetKey);
  if (!IsFile(path)) return std::nullopt;
  // Counts attempts on existing files, including those that the size test below rejects at once.
  deep_png_validation_count_.fetch_add(1);
  try {
    // Zero or less means that the route pins no size, just as a missing or blank digest skips the
    // hash test; the pixel proof then decides alone.
    if (route.ArtifactBytes > 0 && static_cast<std::int64_t>(FileSize(path)) != route.ArtifactBytes)
      return std::nullopt;
    if (route.ArtifactSha256 && !IsBlank(*route.ArtifactSha256) &&
        Sha256FileHexLower(path) != *route.ArtifactSha256)
      return std::nullopt;
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path, kMaxCachedFileBytes);
    return TryProveRgbaPng(bytes, route.Width, route.Height, route.NormalizedHash);
  } catch (const Error& error) {
    // An unreadable or malformed file counts as not proved, so the caller makes it anew. Other
    // kinds of error are passed on.
    if (error.IsInputOutput() || error.Kind() == ErrorKind::InvalidData ||
        error.Kind() == ErrorKind::Overflow)
      return std::nullopt;
    throw;
  }
}

bool VuldoRuntimeVisualContentProviderV01::TryValidateTrustedMaterializedPng(const VisualAssetRoute& route) {
  std::optional<TrustedMaterializedPng> record;
  {
    const std::lock_guard lock(trusted_gate_);
    const auto found = trusted_.find(route.AssetKey);
    if (found == trusted_.end()) return false;
    // Copied out so that the file can be hashed without holding the lock that all keys share.
    record = found->second;
  }
  const std::string path = ResolveOutputPath(route.AssetKey);
  bool valid = false;
  try {
    // The file is hashed on each call, since size alone would miss an edit of equal length. What
    // the record saves is decoding the PNG and proving its pixels.
    valid = record->RouteSha256 == route.RouteSha256 && IsFile(path) &&
            static_cast<std::int64_t>(FileSize(path)) == record->Bytes &&
            Sha256FileHexLower(path) == record->ArtifactSha256;
  } catch (const Error& error) {
    if (!error.IsInputOutput()) throw;
  }
  // A stale record is dropped, which sends the next request through the full proof. The lock was
  // free in between; the key's gate, held around MaterializePng, keeps another thread from
  // renewing the record meanwhile.
  if (!valid) {
    const std::lock_guard lock(trusted_gate_);
    trusted_.erase(route.AssetKey);
  }
  return valid;
}

// Records the file as it now stands without judging it, so it may be called only right after a
// proof and under the key's gate. Hashing is finished before the shared lock is taken.
void VuldoRuntimeVisualContentProviderV01::RememberTrustedMaterializedPng(const VisualAssetRoute& route) {
  const std::string path = ResolveOutputPath(route.AssetKey);
  TrustedMaterializedPng record{route.RouteSha256, static_cast<std::int64_t>(FileSize(path)),
                                Sha256FileHexLower(path)};
  const std::lock_guard lock(trusted_gate_);
  trusted_.insert_or_assign(route.AssetKey, std::move(record));
}

}  // namespace vuldo
