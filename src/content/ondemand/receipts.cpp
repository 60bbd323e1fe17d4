/*
 * Turns a routed request into a cached artifact and a receipt that proves it. RequireRouteReceipt
 * works out the places and identity, tries the stored receipt, takes a lock for the key, tries
 * again, and only then produces the bytes, checks them, stores the artifact and writes the
 * receipt. That order matters: a receipt is written only after its artifact is in place. Two
 * hashes steer the layout: the key hash names receipt and lock, the identity hash names the
 * artifact. A stored receipt that contradicts the request is an error, not a cache miss.
 */
#include "content/ondemand/receipts.h"

#include <chrono>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/ondemand/cache_store.h"
#include "content/ondemand/routing_index.h"

namespace vuldo::VuldoDirectContentRequestV01 {
namespace {

// The limit for reading one receipt: 1 << 20 is 1,048,576 bytes.
constexpr std::uint64_t kMaxReceiptBytes = std::uint64_t{1} << 20;

// Group kinds lie under "g" with the ending ".m", other kinds under "a" with ".a". Writing and
// loading both go through here, so a change to the scheme makes earlier receipts fail their path
// check.
std::string ArtifactAddress(std::string_view root, std::string_view kind, std::string_view identity_hash) {
  const bool group = IsGroupReceiptKind(kind);
  return VuldoRuntimeContentRootV01::ResolveAddressedArtifactFromHash(root, group ? "g" : "a", identity_hash,
                                                                      group ? ".m" : ".a");
}

// Whole milliseconds, cut rather than rounded: 1.9 ms gives 1. The steady clock does not jump when
// the system time is set.
std::int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

// Bytes not yet checked against the request, and the disposition that the new receipt will carry.
struct Produced {
  std::vector<std::uint8_t> Bytes;
  std::string Disposition;
};

// Without a producer callback the bytes are copied from one source member; with one, the callback
// makes them.
Produced Produce(VuldoContentContext& context, const VuldoRouteReceiptRequest& request) {
  if (!request.InProcessProducer) {
    // The copy path decodes and joins nothing, so it accepts only an asset with the exact-import
    // decoder and a single source member.
    RequireOperation(request.Kind == "ASSET" && request.Decoders.size() == 1 &&
                         request.Decoders[0] == ExactImportDecoder && request.SourceMembers.size() == 1,
                     "DIRECT_CONTENT_IN_PROCESS_DECODER_BOUNDARY_UNSUPPORTED:{}:{}", request.Kind,
                     request.Key);
    std::string member = ReplaceAll(request.SourceMembers[0], "\\", "/");
    // 11 is the length of "GLOBAL.QDA#"; the provider is asked for the bare member name, so
    // "GLOBAL.QDA#A\B.IMG" is read as "A/B.IMG".
    if (StartsWithIgnoreCase(member, "GLOBAL.QDA#")) member.erase(0, 11);
    const auto blob = context.SourceRuntime().ValidatedSourceProvider().ReadAllBytes(member);
    const auto view = blob.View();
    // Copies the bytes out, since the view belongs to a blob that ends with this block.
    return {{view.begin(), view.end()}, std::string(VuldoDirectContentDisposition::ExactSourceMaterialized)};
  }
  // A negative size means that no expectation was given. A callback's output is checked against
  // size and hash, so it must come with one.
  RequireOperation(
      (request.Kind == "ASSET" || IsGroupReceiptKind(request.Kind)) && request.ExpectedArtifactBytes >= 0,
      "DIRECT_CONTENT_REGISTRY_PRODUCER_BOUNDARY_INVALID:{}:{}", request.Kind, request.Key);
  return {request.InProcessProducer(), request.ProducerDisposition};
}

// Runs before anything is written to the cache, so bytes that fail leave no artifact or receipt
// behind.
void CheckProduced(const VuldoRouteReceiptRequest& request, const Produced& produced,
                   const std::string& content_hash) {
  if (request.InProcessProducer) {
    const std::string expected =
        RequireLowerHex64(request.ExpectedArtifactSha256, "DIRECT_CONTENT_REGISTRY_EXPECTED_HASH_INVALID");
    // Size and hash must both match, and the error reports both pairs.
    RequireData(static_cast<std::int64_t>(produced.Bytes.size()) == request.ExpectedArtifactBytes &&
                    content_hash == expected,
                "DIRECT_CONTENT_REGISTRY_ARTIFACT_IDENTITY_MISMATCH:{}:actual_bytes={}:actual_sha={}:"
                "expected_bytes={}:"
                "expected_sha={}",
                request.Key, produced.Bytes.size(), content_hash, request.ExpectedArtifactBytes, expected);
    return;
  }
  // For a copied member any one of the listed hashes will do, in either case. An empty list
  // accepts nothing.
  bool accepted = false;
  for (const auto& hash : request.NormalizedHashes)
    accepted = accepted || EqualsIgnoreCase(hash, content_hash);
  RequireData(accepted, "DIRECT_CONTENT_EXACT_SOURCE_HASH_MISMATCH:{}", request.Key);
}

}  // namespace

// Joins seven values, one a line, and hashes them. The line ends keep neighbours apart, so "ab"
// and "c" differ from "a" and "bc". A change to one value, or to their order, moves the artifact
// to another address.
std::string RouteIdentitySha(std::string_view kind, std::string_view key, std::string_view family,
                             std::string_view source_identity, std::string_view routing_index_sha256,
                             std::string_view route_sha256) {
  std::string text;
  for (const std::string_view line : {VuldoDirectContentRequestResultV01::ResultSchema, kind, key, family,
                                      source_identity, routing_index_sha256, route_sha256}) {
    text.append(line).push_back('\n');
  }
  return Sha256HexLower(text);
}

// Covers kind and key only, so the receipt and lock of a request keep their names when its route,
// index or source changes.
std::string KeyHash(std::string_view kind, std::string_view key) {
  return Sha256HexLower(std::string(kind) + "\n" + std::string(key));
}

// Returns nothing in two cases: no receipt exists, or it matches the request but names no
// artifact. Other mismatches fail, so the caller does not quietly rebuild over them.
std::optional<VuldoDirectContentRequestResultV01> TryLoadRouteReceipt(const std::string& receipt_path,
                                                                      const VuldoRouteReceiptRequest& request,
                                                                      std::string_view source_identity,
                                                                      std::string_view routing_index_sha256,
                                                                      std::string_view cache_root,
                                                                      std::string_view identity_hash) {
  if (!PathEntryExists(receipt_path)) return std::nullopt;
  // Comes before the read, so that only a regular file owned by the cache is opened.
  RequireOwnedRegularFile(cache_root, receipt_path,
                          "DIRECT_CONTENT_ROUTE_RECEIPT_UNSAFE:" + request.Kind + ":" + request.Key);
  json::ReadOptions options;
  options.IgnoreCase = true;
  auto stored = json::Read<std::optional<VuldoDirectContentRequestResultV01>>(
      ReadFileText(receipt_path, kMaxReceiptBytes), options);
  RequireData(stored.has_value(), "DIRECT_CONTENT_ROUTE_RECEIPT_NULL");
  VuldoDirectContentRequestResultV01& result = *stored;
  // The identity hash stands in two fields, as NewReceipt writes it, and both must agree with the
  // one computed now. The blank test on the store path must stay ahead of front(), which is
  // undefined on an empty string.
  RequireData(result.SchemaId == VuldoDirectContentRequestResultV01::ResultSchema &&
                  result.Result == "PASS" && result.RequestKind == request.Kind &&
                  result.RequestKey == request.Key && result.Family == request.Family &&
                  result.RouteKind == request.RouteKind && result.SourceSessionIdentity == source_identity &&
                  result.RoutingIndexSha256 == routing_index_sha256 &&
                  result.RouteSha256 == request.RouteSha256 && result.ReceiptPayloadSha256 == identity_hash &&
                  result.PackageSha256 == identity_hash && result.PermanentlyDeleted == 0 &&
                  !IsBlank(result.StoreRoot) && result.StoreRoot.front() == '/',
              "DIRECT_CONTENT_ROUTE_RECEIPT_INVALID:{}:{}", request.Kind, request.Key);
  // The index path is taken from the request, not compared, so a receipt stays valid when the
  // index file lies elsewhere.
  result.CatalogPath = request.IndexPath;
  // Lets the caller produce the artifact anew, and keeps front() below off an empty string.
  if (IsBlank(result.ArtifactPath)) return std::nullopt;

  // The receipt names the folder the cache stood in when it was written. A user folder that was moved or
  // copied since still holds the same content addresses, so the artifact is looked for under this cache's
  // folder and proven by its hash.
  const std::string recorded = ArtifactAddress(FullPathText(result.StoreRoot), request.Kind, identity_hash);
  const std::string current = ArtifactAddress(cache_root, request.Kind, identity_hash);
  // The recorded path must fit the recorded store, but the file opened is the one under this
  // cache. With a receipt from "/a/c" and a cache now at "/b/c", the path is checked against
  // "/a/c" and the bytes are read from "/b/c".
  RequireData(result.ArtifactPath.front() == '/' && FullPathText(result.ArtifactPath) == recorded &&
                  PathEntryExists(current),
              "DIRECT_CONTENT_ARTIFACT_HASH_MISMATCH:{}:{}", request.Kind, request.Key);
  RequireOwnedRegularFile(cache_root, current,
                          "DIRECT_CONTENT_ROUTE_ARTIFACT_UNSAFE:" + request.Kind + ":" + request.Key);
  // The whole file is hashed on each load, so a changed artifact is noticed even when its receipt
  // is intact.
  RequireData(Sha256FileHexLower(current) ==
                  RequireLowerHex64(result.ContentSha256, "DIRECT_CONTENT_ARTIFACT_HASH_INVALID"),
              "DIRECT_CONTENT_ARTIFACT_HASH_MISMATCH:{}:{}", request.Kind, request.Key);
  // Only the returned copy gets the present paths; the receipt on disk keeps those it was written
  // with.
  result.StoreRoot = std::string(cache_root);
  result.ReceiptPath = receipt_path;
  result.ArtifactPath = current;
  return stored;
}

// Compares the recorded hash with the expected one and takes only the size from the file. It
// therefore relies on TryLoadRouteReceipt having proven the recorded hash against the bytes.
void RequireExpectedProducedArtifactIdentity(const VuldoDirectContentRequestResultV01& result,
                                             std::string_view expected_sha256, std::int64_t expected_bytes,
                                             std::string_view kind, std::string_view key) {
  // A negative size means the request states no expectation.
  if (expected_bytes < 0) return;
  const std::string expected =
      RequireLowerHex64(expected_sha256, "DIRECT_CONTENT_REGISTRY_EXPECTED_HASH_INVALID");
  RequireData(result.ContentSha256 == expected &&
                  static_cast<std::int64_t>(FileSize(result.ArtifactPath)) == expected_bytes,
              "DIRECT_CONTENT_CACHED_PRODUCED_ARTIFACT_IDENTITY_MISMATCH:{}:{}", kind, key);
}

namespace {

// Where one route's receipt, lock and artifact lie in the cache, and the identity they are proven by.
struct ReceiptPlace {
  std::string SourceIdentity;
  // A full path that the other places are built on; StoreArtifact cuts it off the front of the
  // artifact path by its length.
  std::string Cache;
  // Empty when the profile gives none; it still takes its own line in the identity text.
  std::string RoutingIndexSha256;
  // Names the receipt and the lock, and is passed along for the staged files.
  std::string KeyHash;
  // Relative to the cache, as RequireOwnedWriteDirectory takes it; WriteReceipt uses it to check
  // the folder again.
  std::string ReceiptFolderName;
  std::string ReceiptPath;
  std::string LockFolder;
  // Names the artifact and is stored in the receipt.
  std::string IdentityHash;
};

ReceiptPlace PlaceOf(VuldoContentContext& context, const VuldoRouteReceiptRequest& request) {
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  ReceiptPlace place;
  place.SourceIdentity =
      RequireLowerHex64(runtime.SourceSessionIdentity(), "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID");
  place.Cache = FullPathText(runtime.OnDemandCacheRoot());
  place.RoutingIndexSha256 = context.Profile().Content.RoutingIndexSha256.value_or("");
  // The path and the session's ownership of the cache are checked before the first write folder is
  // asked for.
  RequireCachePathPreflight(place.Cache);
  RequireCacheSessionOwner(context, place.Cache, place.SourceIdentity, true);

  place.KeyHash = KeyHash(request.Kind, request.Key);
  place.ReceiptFolderName = IsGroupReceiptKind(request.Kind) ? "r/g" : "r/a";
  const std::string receipt_folder = RequireOwnedWriteDirectory(context, place.Cache, place.ReceiptFolderName,
                                                                "DIRECT_CONTENT_RECEIPT_ROOT_INVALID");
  place.LockFolder =
      RequireOwnedWriteDirectory(context, place.Cache, "l", "DIRECT_CONTENT_LOCK_ROOT_INVALID");
  place.ReceiptPath = receipt_folder + "/" + place.KeyHash + ".j";
  place.IdentityHash = RouteIdentitySha(request.Kind, request.Key, request.Family, place.SourceIdentity,
                                        place.RoutingIndexSha256, request.RouteSha256);
  return place;
}

// The stored receipt when it still proves its artifact, with this request's provenance.
std::optional<VuldoDirectContentRequestResultV01> TryCachedReceipt(
    const ReceiptPlace& place, const VuldoRouteReceiptRequest& request, std::string_view disposition,
    std::chrono::steady_clock::time_point start) {
  // Called once before and once after the lock is taken; the disposition tells the two kinds of
  // hit apart.
  auto found = TryLoadRouteReceipt(place.ReceiptPath, request, place.SourceIdentity, place.RoutingIndexSha256,
                                   place.Cache, place.IdentityHash);
  if (!found) return std::nullopt;
  // A cached artifact that misses the request's expectation is an error and is not produced again.
  RequireExpectedProducedArtifactIdentity(*found, request.ExpectedArtifactSha256,
                                          request.ExpectedArtifactBytes, request.Kind, request.Key);
  // The load does not compare these lists, so they are taken from the request. Disposition and
  // time describe this call, not the one that wrote the receipt.
  found->Disposition = std::string(disposition);
  found->SourceMembers = request.SourceMembers;
  found->Decoders = request.Decoders;
  found->NormalizedHashes = request.NormalizedHashes;
  found->ProducerStageIds = request.ProducerStageIds;
  found->ElapsedMs = MillisecondsSince(start);
  return found;
}

// Puts the produced bytes at their content address, or proves the ones already there; returns the path.
std::string StoreArtifact(VuldoContentContext& context, const ReceiptPlace& place,
                          const VuldoRouteReceiptRequest& request, const Produced& produced,
                          const std::string& content_hash) {
  const std::string& cache = place.Cache;
  const std::string artifact_path = ArtifactAddress(cache, request.Kind, place.IdentityHash);
  // With the cache "/c" and the address "/c/a/f.a" this gives "a/f.a", and the folder below
  // becomes "a". The check refuses an address without a folder part.
  const std::string relative = artifact_path.substr(cache.size() + 1);
  const auto slash = relative.rfind('/');
  RequireData(slash != std::string::npos && slash >= 1, "DIRECT_CONTENT_ARTIFACT_PARENT_INVALID:{}",
              request.Key);
  const std::string artifact_folder = relative.substr(0, slash);
  RequireOwnedWriteDirectory(context, cache, artifact_folder, "DIRECT_CONTENT_ARTIFACT_ROOT_INVALID");
  // An artifact can lie here without a usable receipt, for instance when an earlier run ended
  // between the two writes. It is reused if its hash equals that of the new bytes; different bytes
  // are an error and stay untouched.
  if (PathEntryExists(artifact_path)) {
    RequireOwnedRegularFile(cache, artifact_path, "DIRECT_CONTENT_EXISTING_ARTIFACT_UNSAFE:" + request.Key);
    RequireData(Sha256FileHexLower(artifact_path) == content_hash,
                "DIRECT_CONTENT_EXISTING_ARTIFACT_HASH_MISMATCH:{}", request.Key);
    return artifact_path;
  }
  // The bytes are written elsewhere first and then renamed, so a half-written file does not appear
  // at the content address.
  const std::string staged = WriteSourceSessionStagedFile(context, cache, place.SourceIdentity, place.KeyHash,
                                                          ".artifact", produced.Bytes);
  // Folder and staged file are checked again right before the rename, because the write lies
  // between the first check and this point.
  RequireOwnedWriteDirectory(context, cache, artifact_folder, "DIRECT_CONTENT_ARTIFACT_ROOT_INVALID");
  RequireStagedFile(context, cache, place.SourceIdentity, staged,
                    static_cast<std::int64_t>(produced.Bytes.size()), content_hash);
  RenameNoReplace(staged, artifact_path);
  return artifact_path;
}

VuldoDirectContentRequestResultV01 NewReceipt(const ReceiptPlace& place,
                                              const VuldoRouteReceiptRequest& request,
                                              const Produced& produced, const std::string& artifact_path,
                                              const std::string& content_hash) {
  // ElapsedMs is left for the caller, who sets it once the artifact is stored.
  VuldoDirectContentRequestResultV01 result;
  result.SchemaId = std::string(VuldoDirectContentRequestResultV01::ResultSchema);
  result.Result = "PASS";
  result.Disposition = produced.Disposition;
  result.Family = request.Family;
  result.StoreRoot = place.Cache;
  result.CatalogPath = request.IndexPath;
  // The same identity hash goes here and into ReceiptPayloadSha256; the load demands both.
  result.PackageSha256 = place.IdentityHash;
  result.RequestKind = request.Kind;
  result.RequestKey = request.Key;
  // Only an asset has a path of its own; for other kinds the field is empty.
  result.RelativePath = request.Kind == "ASSET" ? request.Key : "";
  result.SourceSessionIdentity = place.SourceIdentity;
  result.RoutingIndexSha256 = place.RoutingIndexSha256;
  result.RouteSha256 = request.RouteSha256;
  result.RouteKind = request.RouteKind;
  result.ReceiptPayloadSha256 = place.IdentityHash;
  result.ReceiptPath = place.ReceiptPath;
  result.ArtifactPath = artifact_path;
  result.ContentSha256 = content_hash;
  result.SourceMembers = request.SourceMembers;
  result.Decoders = request.Decoders;
  result.NormalizedHashes = request.NormalizedHashes;
  result.ProducerStageIds = request.ProducerStageIds;
  return result;
}

// Stages the receipt and puts it in place; a receipt already there is kept aside, not overwritten.
void WriteReceipt(VuldoContentContext& context, const ReceiptPlace& place,
                  const VuldoRouteReceiptRequest& request, const VuldoDirectContentRequestResultV01& result) {
  const std::string& cache = place.Cache;
  const std::string payload = json::Write(result, json::Lines);
  const std::vector<std::uint8_t> payload_bytes(payload.begin(), payload.end());
  const std::string staged = WriteSourceSessionStagedFile(context, cache, place.SourceIdentity, place.KeyHash,
                                                          ".json", payload_bytes);
  // The caller holds the key's lock and has just failed to load a receipt, so one found here
  // matched the request but named no artifact.
  if (PathEntryExists(place.ReceiptPath)) {
    RequireOwnedRegularFile(cache, place.ReceiptPath,
                            "DIRECT_CONTENT_EXISTING_RECEIPT_UNSAFE:" + request.Kind + ":" + request.Key);
    const std::string retained =
        RequireOwnedWriteDirectory(context, cache, "rr", "DIRECT_CONTENT_RETAINED_RECEIPT_ROOT_INVALID");
    // The random part keeps several retained receipts of one key apart.
    RenameNoReplace(place.ReceiptPath, retained + "/" + place.KeyHash + "-obsolete-" + RandomHex() + ".json");
  }
  RequireOwnedWriteDirectory(context, cache, place.ReceiptFolderName, "DIRECT_CONTENT_RECEIPT_ROOT_INVALID");
  RequireStagedFile(context, cache, place.SourceIdentity, staged,
                    static_cast<std::int64_t>(payload_bytes.size()), Sha256HexLower(payload_bytes));
  // Between the two renames no receipt is in place. A run that stops there loses only the receipt:
  // the next one produces the bytes again and StoreArtifact accepts the artifact already present.
  RenameNoReplace(staged, place.ReceiptPath);
}

}  // namespace

// Returns a proven cache hit or a newly written receipt; failed checks on the way surface as
// errors.
VuldoDirectContentRequestResultV01 RequireRouteReceipt(VuldoContentContext& context,
                                                       const VuldoRouteReceiptRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  const ReceiptPlace place = PlaceOf(context, request);
  // Tried without the lock first, so valid hits on the same key do not wait for each other.
  if (auto found = TryCachedReceipt(place, request, VuldoDirectContentDisposition::CacheHitValidated, start))
    return *found;

  // The lock is per kind and key, so other keys can be produced meanwhile. It is held until
  // return, over producing and both writes.
  const auto lock = AcquireExclusiveLock(context, place.Cache, place.LockFolder + "/" + place.KeyHash + ".l",
                                         request.Kind + ":" + request.Key);
  // Another holder may have finished the work during the wait; without this second look the same
  // bytes would be produced twice.
  if (auto found =
          TryCachedReceipt(place, request, VuldoDirectContentDisposition::CacheHitAfterWaitValidated, start))
    return *found;

  const Produced produced = Produce(context, request);
  const std::string content_hash = Sha256HexLower(produced.Bytes);
  CheckProduced(request, produced, content_hash);
  const std::string artifact_path = StoreArtifact(context, place, request, produced, content_hash);
  VuldoDirectContentRequestResultV01 result =
      NewReceipt(place, request, produced, artifact_path, content_hash);
  // Set before the receipt is written, so the stored time leaves out that last write.
  result.ElapsedMs = MillisecondsSince(start);
  WriteReceipt(context, place, request, result);
  return result;
}

}  // namespace vuldo::VuldoDirectContentRequestV01
