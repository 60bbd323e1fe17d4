/*
 * Answers a map id with the store that holds its package, or with nothing, using the files below a
 * runtime root. TryResolveFullStoreMap first needs a manifest that names the map and its family,
 * and then a catalog entry from TryResolveProductionCatalog, which gets the package hash from
 * RequirePackagePayloadSha. ValidateResult is a separate later step on such a result. RequireMapId
 * and the two quoting functions work on text alone. Nothing is kept between calls, so each lookup
 * reads the files again.
 */
#include "content/ondemand/map_package_lookup.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"
#include "content/context.h"
#include "content/ondemand/cache_store.h"
#include "content/ondemand/routing_index.h"

namespace vuldo::VuldoDirectContentRequestV01 {
namespace {

// The limit handed to each manifest and catalog read: 64 << 20 is 67,108,864 bytes.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{64} << 20;

// A missing folder gives an empty list, so a root without a store ends as "not found". The name
// must match in exact case.
std::vector<std::string> FilesNamed(const std::string& folder, std::string_view name) {
  std::vector<std::string> found;
  if (!IsFolder(folder)) return found;
  for (const auto& path : ListFilesBelow(folder)) {
    if (path.filename() == name) found.push_back(FullPathText(path.string()));
  }
  // Callers take the first file that fits, so the ordinal sort makes the choice independent of the
  // order in which the folder is listed.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return CompareOrdinal(a, b) < 0; });
  return found;
}

}  // namespace

std::optional<VuldoDirectContentRequestResultV01> TryResolveFullStoreMap(std::string_view runtime_root,
                                                                         std::string_view requested_map_id) {
  const auto start = std::chrono::steady_clock::now();
  const std::string atlas =
      VuldoRuntimeContentRootV01::ResolveOwnedPath(runtime_root, "Hydrated/Assets/Vuldo/WorldAtlas");
  for (const auto& manifest_path : FilesNamed(atlas, MapPackageManifestName)) {
    const json::Value manifest = json::Parse(ReadFileText(manifest_path, kMaxDocumentBytes));
    std::string map_id;
    std::string family;
    // The map id is compared without case. A manifest that names the map but has no family is
    // skipped too, because the result needs the family.
    if (!TryGetRootString(manifest, "map_id", map_id) || !EqualsIgnoreCase(map_id, requested_map_id) ||
        !TryGetRootString(manifest, "map_family", family)) {
      continue;
    }
    // The manifest only proves the map and supplies the family; store, catalog path and hash come
    // from the catalog entry.
    const auto hit = TryResolveProductionCatalog(runtime_root, requested_map_id);
    if (!hit) continue;
    VuldoDirectContentRequestResultV01 result;
    result.SchemaId = std::string(VuldoDirectContentRequestResultV01::ResultSchema);
    result.Result = "PASS";
    result.Disposition = std::string(VuldoDirectContentDisposition::FullStoreHit);
    // Keeps the caller's spelling rather than the manifest's, because ValidateResult compares this
    // field with the requested id exactly.
    result.MapId = std::string(requested_map_id);
    result.Family = family;
    result.StoreRoot = hit->StoreRoot;
    result.CatalogPath = hit->CatalogPath;
    result.PackageSha256 = hit->PackageSha256;
    result.ElapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return result;
  }
  return std::nullopt;
}

// The first matching entry of the first fitting catalog decides. Once an entry matches, a missing
// or malformed hash is an error and the search does not go on to another catalog.
std::optional<VuldoProductionCatalogHit> TryResolveProductionCatalog(std::string_view runtime_root,
                                                                     std::string_view requested_map_id) {
  const std::string hydrated = VuldoRuntimeContentRootV01::ResolveOwnedPath(runtime_root, "Hydrated");
  for (const auto& catalog_path : FilesNamed(hydrated, ProductionCatalogName)) {
    const json::Value catalog = json::Parse(ReadFileText(catalog_path, kMaxDocumentBytes));
    std::string schema;
    // A root that is not an object leaves the pointer null, and the test below then skips the
    // file.
    const json::Value* entries = catalog.IsObject() ? catalog.Find("entries") : nullptr;
    if (!TryGetRootString(catalog, "schema_id", schema) || schema != ProductionCatalogSchema || !entries ||
        !entries->IsArray()) {
      continue;
    }
    for (const auto& entry : entries->Items()) {
      std::string map_id;
      if (!TryGetRootString(entry, "map_id", map_id) || !EqualsIgnoreCase(map_id, requested_map_id)) continue;
      // The store is the folder that holds the catalog: "/r/Hydrated/s/catalog.json" gives
      // "/r/Hydrated/s".
      const std::string store = std::filesystem::path(catalog_path).parent_path().string();
      RequireData(!store.empty(), "DIRECT_CONTENT_REQUEST_CATALOG_PARENT_MISSING:{}", requested_map_id);
      return VuldoProductionCatalogHit{store, catalog_path,
                                       RequirePackagePayloadSha(entry, requested_map_id)};
    }
  }
  return std::nullopt;
}

// An entry with a "materialization" object must carry the hash in there; "package_sha256" is not
// used as a fallback. When that member is absent or is no object, "package_sha256" is required
// instead.
std::string RequirePackagePayloadSha(const json::Value& entry, std::string_view requested_map_id) {
  std::string hash;
  const json::Value* materialization = entry.IsObject() ? entry.Find("materialization") : nullptr;
  if (materialization != nullptr && materialization->IsObject()) {
    RequireData(TryGetRootString(*materialization, "stored_package_content_sha256", hash),
                "DIRECT_CONTENT_REQUEST_MATERIALIZED_PACKAGE_HASH_MISSING:{}", requested_map_id);
  } else {
    RequireData(TryGetRootString(entry, "package_sha256", hash),
                "DIRECT_CONTENT_REQUEST_PACKAGE_HASH_MISSING:{}", requested_map_id);
  }
  // Lowered before the check, so a catalog may write the digits in upper case and callers still
  // get one form.
  hash = ToLower(hash);
  RequireData(IsLowerHexSha256(hash), "DIRECT_CONTENT_REQUEST_PACKAGE_HASH_INVALID:{}", requested_map_id);
  return hash;
}

void ValidateResult(VuldoContentContext& context, VuldoDirectContentRequestResultV01& result,
                    std::string_view requested_map_id, std::string_view runtime_root) {
  RequireData(result.SchemaId == VuldoDirectContentRequestResultV01::ResultSchema &&
                  result.Result == "PASS" && result.MapId == requested_map_id &&
                  result.PermanentlyDeleted == 0 &&
                  result.SourceSessionIdentity == context.SourceRuntime().SourceSessionIdentity() &&
                  !IsBlank(result.Disposition) && IsLowerHexSha256(result.PackageSha256),
              "DIRECT_CONTENT_REQUEST_RESULT_INVALID:{}", requested_map_id);
  // Both paths are assigned only after the last check, so a result that fails keeps the paths it
  // came with. The catalog must lie within the resolved store, not just below the runtime root.
  const std::string store =
      RequireOwnedDirectory(runtime_root, result.StoreRoot, "DIRECT_CONTENT_REQUEST_STORE_INVALID");
  const std::string catalog = FullPathText(result.CatalogPath);
  RequireData(IsWithin(catalog, store) && IsFile(catalog), "DIRECT_CONTENT_REQUEST_CATALOG_INVALID:{}",
              requested_map_id);
  result.StoreRoot = store;
  result.CatalogPath = catalog;
}

// Trims and raises the case before checking, so " map-01 " becomes "MAP-01". The limit of 160
// applies to the trimmed text; an empty id, an inner space or a slash is refused.
std::string RequireMapId(std::string_view value) {
  std::string id = ToUpper(Trim(value));
  bool valid = !id.empty() && id.size() <= 160;
  for (const char c : id) {
    valid = valid && (c == '-' || c == '.' || c == ':' || c == '_' || (c >= '0' && c <= '9') ||
                      (c >= 'A' && c <= 'Z'));
  }
  RequireArgument(valid, "value", "DIRECT_CONTENT_REQUEST_MAP_ID_INVALID");
  return id;
}

std::string QuoteArgument(std::string_view value) {
  // An empty value counts as not plain and becomes a pair of quotes, since otherwise the argument
  // would vanish from the line. A backslash alone does not force quoting.
  bool plain = !value.empty();
  // NextCodePoint moves the position on, so the loop header has no step of its own.
  for (std::size_t position = 0; plain && position < value.size();) {
    const char32_t code_point = NextCodePoint(value, position);
    plain = !IsWhiteSpace(code_point) && code_point != '"';
  }
  return plain ? std::string(value) : QuoteArgumentAlways(value);
}

// Backslashes are counted and held back, because how many to write depends on the character that
// follows them.
std::string QuoteArgumentAlways(std::string_view value) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : value) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote the run is doubled and one more escapes the quote: one backslash and a quote
    // become three backslashes and a quote. Before other characters the run stays as it was.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

}  // namespace vuldo::VuldoDirectContentRequestV01
