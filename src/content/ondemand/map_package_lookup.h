// A lookup of ready-made map packages in a compiled package store below a runtime root.
//
// Maps never take the on-demand request road; this only finds the package manifest of a map id under
// "Hydrated/Assets/Vuldo/WorldAtlas", the production catalog below "Hydrated" that lists the map, and reports
// the store, the catalog and the package hash as a request result. Files that do not match are skipped; a
// syntax error in one of them passes on. The running game does not call it: its maps come from the typed
// map providers, and the content root refuses to activate a hydrated store, so only a store's own reader
// would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json/value.h"
#include "content/ondemand/request_result.h"

namespace vuldo {

class VuldoContentContext;

struct VuldoProductionCatalogHit {
  std::string StoreRoot;
  std::string CatalogPath;
  std::string PackageSha256;
};

namespace VuldoDirectContentRequestV01 {

inline constexpr std::string_view ProductionCatalogName = "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json";
inline constexpr std::string_view ProductionCatalogSchema = "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01";
inline constexpr std::string_view MapPackageManifestName = "VULDO_MAP_PACKAGE_MANIFEST_V01.json";

// The result carries no source-session identity; a caller that validates it supplies the identity first.
std::optional<VuldoDirectContentRequestResultV01> TryResolveFullStoreMap(std::string_view runtime_root,
                                                                         std::string_view requested_map_id);
std::optional<VuldoProductionCatalogHit> TryResolveProductionCatalog(std::string_view runtime_root,
                                                                     std::string_view requested_map_id);
std::string RequirePackagePayloadSha(const json::Value& entry, std::string_view requested_map_id);
// Checks the result against the active session and the runtime root, and makes its paths full.
void ValidateResult(VuldoContentContext& context, VuldoDirectContentRequestResultV01& result,
                    std::string_view requested_map_id, std::string_view runtime_root);
// Argument "DIRECT_CONTENT_REQUEST_MAP_ID_INVALID" ("value").
std::string RequireMapId(std::string_view value);
// The text of one argument by the quoting convention of a command line that is one string. Processes here are
// started with argument lists; this only makes text.
std::string QuoteArgument(std::string_view value);
// The value between double quotes by the same convention, even a plain word.
std::string QuoteArgumentAlways(std::string_view value);

}  // namespace VuldoDirectContentRequestV01
}  // namespace vuldo
