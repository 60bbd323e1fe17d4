/*
 * Serves a fixed table of embedded JSON documents by asset key. A position in `Documents` ties
 * everything together: it gives the public key through `AssetKey` and the embedded resource
 * through `Carried`, and `Find` turns a key back into it. A request normalises its key, finds the
 * position, checks the embedded bytes against the profile's pins and keeps a copy in the context
 * for later requests. `Build` and `Keys` walk the same table without a context, so a new entry
 * there reaches all of them.
 */
#include "compilers/presentation/static_metadata.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "compilers/canonical_json.h"
#include "content/context.h"
#include "embedded/compilers.h"

namespace vuldo::VuldoInProcessPresentationStaticMetadataV01 {
namespace {

// Trimming is off, so a padded key is refused here, while the router trims before it asks.
// "\Vuldo/a.json" and "//Vuldo/a.json" both become "Vuldo/a.json".
std::string Normalize(std::string_view asset_key) {
  std::string key = NormalizeCompilerKey(asset_key, {.Trim = false});
  while (key.starts_with('/')) key.erase(0, 1);
  return key;
}

// The index in `Documents` of a normalised key, or none.
std::optional<std::size_t> Find(std::string_view key) {
  // The comparison is exact, so a key in another case finds nothing.
  for (std::size_t index = 0; index < Documents.size(); ++index)
    if (key == AssetKey(index)) return index;
  return std::nullopt;
}

// A view of the embedded bytes, not a copy; callers copy what they keep. `index` must be below
// `Documents.size()`, as it is not checked here, unlike in `AssetKey`.
std::span<const std::uint8_t> Carried(std::size_t index) {
  return embedded::compilers::Require(fmt::format("presentation/data/static/{}.json", Documents[index]))
      .Bytes;
}

[[noreturn]] void Fail(std::string_view code, std::string_view key) {
  Throw(ErrorKind::InvalidOperation, fmt::format("{}:{}", code, key));
}

// The documents of one context that passed their check.
struct Cache {
  // Guards `Documents`: requests on the same context share this one cache through `Slot`.
  std::mutex Sync;
  std::map<std::string, VuldoBytes, std::less<>> Documents;
};

}  // namespace

std::string AssetKey(std::size_t index) { return fmt::format("{}{}.json", KeyPrefix, Documents.at(index)); }

bool SupportsAsset(std::string_view asset_key) {
  return !IsBlank(asset_key) && Find(Normalize(asset_key)).has_value();
}

VuldoCompilerOutput Build() {
  VuldoCompilerOutput output;
  for (std::size_t index = 0; index < Documents.size(); ++index) {
    const std::span<const std::uint8_t> bytes = Carried(index);
    output.Add(AssetKey(index), VuldoBytes(bytes.begin(), bytes.end()));
  }
  return output;
}

void CheckDocument(std::string_view asset_key, std::span<const std::uint8_t> bytes,
                   const ReleaseProfile& profile) {
  const ReleaseProfileDocument* pinned = profile.Compilers.FindDocument(asset_key);
  // A key without a pin reports the same code as a wrong length. The length goes first, so bytes
  // of the wrong size are never hashed.
  if (pinned == nullptr || pinned->Length != static_cast<std::int64_t>(bytes.size()))
    Fail("VULDO_PRESENTATION_STATIC_LENGTH_MISMATCH", asset_key);
  if (!EqualsIgnoreCase(pinned->Sha256, Sha256HexLower(bytes)))
    Fail("VULDO_PRESENTATION_STATIC_SHA256_MISMATCH", asset_key);
}

VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key) {
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  // Runs before the cache is looked at, so a kept document is not returned for a session that no
  // longer verifies.
  runtime.ValidatedSourceSession()->VerifyStillValid();
  const std::string key = Normalize(asset_key);
  const std::optional<std::size_t> index = Find(key);
  if (!index) Fail("VULDO_PRESENTATION_STATIC_ASSET_UNSUPPORTED", key);

  VuldoBytes bytes;
  {
    Cache& cache = context.Slot<Cache>();
    // Held through the check and the insert, so requests that arrive together for a new document
    // check it once. When the check throws, the lock is released and nothing has been inserted.
    const std::lock_guard lock(cache.Sync);
    const auto kept = cache.Documents.find(key);
    if (kept != cache.Documents.end()) {
      bytes = kept->second;
    } else {
      const std::span<const std::uint8_t> carried = Carried(*index);
      CheckDocument(key, carried, context.Profile());
      bytes.assign(carried.begin(), carried.end());
      cache.Documents.emplace(key, bytes);
    }
  }
  // Covers a change to the session while the document was being looked up or checked.
  runtime.ValidatedSourceSession()->VerifyStillValid();
  return bytes;
}

std::vector<VuldoCompilerKey> Keys() {
  std::vector<VuldoCompilerKey> keys;
  for (std::size_t index = 0; index < Documents.size(); ++index)
    keys.push_back({AssetKey(index), std::string(PresentationStaticProducer), {}});
  return keys;
}

}  // namespace vuldo::VuldoInProcessPresentationStaticMetadataV01
