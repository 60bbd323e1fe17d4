/*
 * Checks digests, map products and wilderness windows against each other before a load uses them,
 * and throws a coded error at the first check that fails. The product and window checks compare
 * identities first and then pass the stored digest through ResolvePackageSha256 with no JSON,
 * which tests only its form.
 */
#include "scene/loader/product_resolver.h"

#include <algorithm>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "maps/model/map_ids.h"

namespace vuldo::VuldoMapProductResolverV01 {
namespace {

constexpr std::string_view JsonOrVerifiedRequired = "MAP_PACKAGE_JSON_OR_VERIFIED_SHA256_REQUIRED";
constexpr std::string_view Sha256Mismatch = "MAP_PACKAGE_SHA256_MISMATCH";

}  // namespace

std::string PackageSha256(std::string_view package_json) { return Sha256HexLower(package_json); }

std::string ResolvePackageSha256(std::string_view package_json, std::string_view precomputed_sha256) {
  const bool well_formed = IsLowerHexSha256(precomputed_sha256);
  // Without JSON there is nothing to hash, so a well-formed digest is returned on the caller's
  // word.
  if (IsBlank(package_json)) {
    if (well_formed) return std::string(precomputed_sha256);
    Throw(ErrorKind::InvalidOperation, std::string(JsonOrVerifiedRequired));
  }
  std::string hash = PackageSha256(package_json);
  // An empty digest means there is nothing to compare. Any other must be well formed and equal:
  // the right digest written in upper case still ends in the mismatch below.
  if (precomputed_sha256.empty() || (well_formed && precomputed_sha256 == hash)) return hash;
  Throw(ErrorKind::InvalidOperation, std::string(Sha256Mismatch));
}

VuldoRuntimeMapProductPtr RequireDirectMapProduct(const IVuldoRuntimeMapProviderV01& provider,
                                                  std::string_view session_identity, std::string_view map_id,
                                                  const VuldoWorldRuntimeStateV01* world,
                                                  const VuldoRuntimeMapProductV01* matching) {
  // With `matching`, the provider is given neither `map_id` nor `world`, so the comparison below
  // is what ties the product it returns to the requested map.
  VuldoRuntimeMapProductPtr product =
      matching != nullptr ? VuldoRuntimeMapPersistenceV01::RequireMatching(provider, *matching)
                          : VuldoRuntimeMapPersistenceV01::Require(provider, map_id, world);
  // The null test must stay first, because each later term dereferences the product.
  RequireOperation(product != nullptr && product->MapId == map_id &&
                       product->Package->Identity.MapId == map_id && product->Manifest.MapId == map_id &&
                       product->SourceSessionIdentity == session_identity &&
                       product->MapFamily == product->Package->Identity.MapFamily &&
                       product->MapFamily == product->Manifest.MapFamily,
                   "DIRECT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:{}", map_id);
  // Called for its throw alone; the result is dropped. Empty JSON leads to the branch that checks
  // the digest's form without hashing anything.
  ResolvePackageSha256({}, product->PackageSha256);
  return product;
}

void ValidateVerifiedWildernessWindow(const VuldoWildernessRuntimeWindowV01* window) {
  if (window == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "window");
  // Exactly two forms pass: a carried payload with both bytes and a positive length, or the
  // streaming disposition with no bytes and length 0. Bytes with length 0 fail in either form.
  const bool payload = window->HasCanonicalPackagePayload()
                           ? !window->CompressedPackageJson.empty() && window->PackageJsonUtf8Length > 0
                           : window->PackagePayloadDisposition ==
                                     VuldoWildernessRuntimeWindowV01::StreamingPayloadDisposition &&
                                 window->CompressedPackageJson.empty() && window->PackageJsonUtf8Length == 0;
  // The map id encodes the location and block, so it is parsed back and compared with the window's
  // own fields. An id that does not parse fails here before `parsed` is dereferenced.
  const auto parsed = VuldoWildernessProductRuntimeV01::TryParseMapId(window->MapId);
  const bool map_id = parsed && parsed->LocationId == window->LocationId &&
                      parsed->BlockX == window->WindowBlockX && parsed->BlockY == window->WindowBlockY;
  const bool identities = window->Package->Identity.MapId == window->MapId &&
                          window->Manifest.MapId == window->MapId &&
                          window->Manifest.LocationId == window->LocationId;
  const bool level = std::ranges::any_of(
      window->Package->Levels, [&](const VuldoNormalizedLevel& l) { return l.LevelId == window->LevelId; });
  RequireOperation(payload && map_id && identities && level, "VERIFIED_WILDERNESS_WINDOW_IDENTITY_INVALID");
  ResolvePackageSha256({}, window->PackageSha256);
}

const VuldoNormalizedLevel& RequireStartingLevel(const VuldoNormalizedMapPackage& package) {
  const VuldoNormalizedLevel* found = nullptr;
  for (const VuldoNormalizedLevel& level : package.Levels) {
    if (!level.IsStartingLevel) continue;
    // The loop runs on after the first hit so that a second starting level is caught. The returned
    // reference points into `package` and lives no longer than its levels.
    RequireOperation(found == nullptr, "MAP_LOAD_STARTING_LEVEL_INVALID");
    found = &level;
  }
  RequireOperation(found != nullptr, "MAP_LOAD_STARTING_LEVEL_INVALID");
  return *found;
}

}  // namespace vuldo::VuldoMapProductResolverV01
