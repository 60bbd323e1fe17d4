// The classic sources every wilderness window is composed from: the blank base map WILD.MIF and the 70
// decoded templates WILD001.RMD to WILD070.RMD, with the template catalog and its digest. Reading and
// decoding them is the expensive part of a window, so it is done once for each classic source and kept.
//
// An entry is keyed by the session's identity, or without a session by the folder and the length and write
// time of its GLOBAL.QDA, so that a replaced archive is read again. At most four entries are kept; a fifth
// key empties the store. Entries never change once stored and are shared between threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/wilderness/composition_records.h"
#include "source/archive/source_file.h"
#include "source/maps/mif_layer_grid.h"
#include "source/maps/mif_metadata.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoWildernessMapCompositorV01 {

inline constexpr std::int32_t SourceCacheCapacity = 4;

struct WildernessCompositionSourceCache {
  VuldoFileBlob BaseBlob;
  MifMetadata BaseMif;
  // FLOR, MAP1 and MAP2 of WILD.MIF, all zero.
  std::vector<MifLayerGridMetadata> BaseGrids;
  // Template number 1 to 70 to its file and its decoding.
  std::map<std::int32_t, std::pair<VuldoFileBlob, VuldoWildernessRmdDecodeResultV01>> Templates;
  // The catalog entries of templates 1 to 70 and their digest, made once with the entry.
  std::vector<VuldoWildernessRmdCatalogEntryV01> Catalog;
  std::string CatalogSha256;
};

// The catalog entry of one decoded template.
VuldoWildernessRmdCatalogEntryV01 CatalogEntry(const VuldoWildernessRmdDecodeResultV01& decoded);

// The entry of the folder's classic source, read, verified and decoded on first use. With a session the
// folder must be its root and the files are read through it; without one the folder must hold GLOBAL.QDA.
// WILD.MIF must have `expected_base_sha256` (either case) and be the blank 128 x 128 three-plane map.
std::shared_ptr<const WildernessCompositionSourceCache> ResolveSourceCache(
    const std::filesystem::path& folder, std::string_view base_mif_name,
    std::string_view expected_base_sha256, const IVuldoSourceSession* session);

// Entries built since start.
std::int32_t SourceCacheBuildCount();

}  // namespace VuldoWildernessMapCompositorV01
}  // namespace vuldo
