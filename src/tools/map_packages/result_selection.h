// Choosing and verifying the build results that a store is made from: for every map the newest passing
// attempt of a results folder, then that attempt's artifacts hashed again and its package and manifest read
// and checked against the expected record. The store tools share these steps and word their failures
// apart, so each passes its table of messages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/model/package.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog.h"
#include "tools/map_packages/map_build_records.h"

namespace vuldo::VuldoMapBuildResultSelectionV01 {

using IdSet = std::set<std::string, std::less<>>;
// Map id to the full path of its chosen result file and the result.
using Selection =
    std::map<std::string, std::pair<std::filesystem::path, VuldoMapBuildResultV01>, std::less<>>;

struct Messages {
  // Each followed by the path, map id or attempt id it concerns.
  std::string_view ResultNull;
  std::string_view UnexpectedPass;
  std::string_view FileName;
  std::string_view AttemptInvalid;
  std::string_view NotAccepted;
  std::string_view ArtifactName;
  std::string_view ArtifactReplay;
  std::string_view ManifestAbsent;
  std::string_view PackageHash;
  std::string_view PackageNull;
  std::string_view ManifestNull;
  std::string_view Identity;
  // Also require every level id and player-start anchor id to begin with the map id and ":".
  bool OwnedIds = false;
};

// The messages of the direct store build, of the shared-interior build and of the extension.
const Messages& DirectStoreMessages();
const Messages& SharedStoreMessages();
const Messages& ExtensionMessages();

// The newest passing attempt of every required map among the "*.json" files directly in the folder. A
// passing result of a map outside `allowed` fails; one allowed but not required is passed over.
Selection SelectLatestPassingResults(const std::filesystem::path& results_root, const IdSet& required,
                                     const IdSet& allowed, const Messages& messages);

// "attempt-" and a positive decimal number.
std::int32_t AttemptNumber(std::string_view attempt_id, const Messages& messages);

// A top-level file of the attempt folder: no separator, not "." or "..".
std::filesystem::path OwnedArtifactPath(const std::filesystem::path& directory, std::string_view file_name,
                                        const Messages& messages);

// Invalid data `prefix` + "missing=" + the missing ids + "; unexpected=" + the unexpected ids, each sorted
// and joined with ",", when the selection is not the expected ids exactly.
void RequireExactSelection(const IdSet& expected, const Selection& selection, std::string_view prefix);

struct VerifiedPackageSource {
  VuldoWorldMapSourceRecordV01 Descriptor;
  VuldoNormalizedMapPackage Package;
  VuldoMapPackageManifestV01 Manifest;
  std::vector<std::uint8_t> PackageUtf8;
  std::vector<std::uint8_t> ManifestUtf8;
  std::string PackageSha256;
  std::int32_t ArtifactHashReplayCount = 0;
};

// The selected attempt verified against the expected record.
VerifiedPackageSource LoadVerified(const std::pair<std::filesystem::path, VuldoMapBuildResultV01>& selected,
                                   const VuldoWorldMapSourceRecordV01& descriptor, const Messages& messages);

}  // namespace vuldo::VuldoMapBuildResultSelectionV01
