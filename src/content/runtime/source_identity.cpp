/*
 * Builds a chain of hashes from the release profile: digests are joined into the identity text,
 * that text is hashed into the identity, and the identity is hashed again with the routing digests
 * to name the cache folder. It reads no files, so equal profiles give equal results.
 */
#include "content/runtime/source_identity.h"

#include "base/error.h"
#include "base/hash/sha256.h"

namespace vuldo::VuldoPublicDirectSourceGateV01 {
namespace {

// Returns a reference into the profile, valid as long as the profile lives. The error joins code
// and member, as in "<code>:StartMifSha256".
const std::string& Digest(const std::optional<std::string>& digest, std::string_view code,
                          std::string_view member) {
  RequireData(digest.has_value(), "{}:{}", code, member);
  return *digest;
}

}  // namespace

std::string SourceSessionIdentityText(const ReleaseProfile& profile) {
  constexpr std::string_view code = "DIRECT_SOURCE_SESSION_IDENTITY_DIGEST_MISSING";
  // Order, separators and the missing final line feed are all part of the hashed text; changing
  // one changes the identity and with it the cache folder.
  return std::string(IdentitySchema) + "\n" +
         Digest(profile.Content.SourceValidationManifestSha256, code, "SourceValidationManifestSha256") +
         "\n" + Digest(profile.Files.StartMifSha256, code, "StartMifSha256") + "\n" +
         Digest(profile.Files.GlobalQdaSha256, code, "GlobalQdaSha256") + "\n" +
         Digest(profile.Files.KvdExeSha256, code, "KvdExeSha256");
}

std::string ComputeSourceSessionIdentity(const ReleaseProfile& profile) {
  return Sha256Text(SourceSessionIdentityText(profile));
}

std::string Sha256Text(std::string_view text) { return Sha256HexLower(text); }

std::string CacheFolderName(const ReleaseProfile& profile) {
  constexpr std::string_view code = "DIRECT_CONTENT_CACHE_FOLDER_DIGEST_MISSING";
  const std::string text = ComputeSourceSessionIdentity(profile) + "\n" +
                           Digest(profile.Content.RoutingIndexSha256, code, "RoutingIndexSha256") + "\n" +
                           Digest(profile.Content.VisualRoutingIndexSha256, code, "VisualRoutingIndexSha256");
  // Twelve hex digits keep 48 bits of the hash, so the result always has 14 characters with "c/".
  return "c/" + Sha256Text(text).substr(0, 12);
}

}  // namespace vuldo::VuldoPublicDirectSourceGateV01
