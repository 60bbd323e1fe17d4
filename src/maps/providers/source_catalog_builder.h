// The world map source catalog builder: one source record for each classic map file of the player's copy,
// the descriptor every in-process map compile starts from.
//
// `Build` takes every MIF of a copy, `BuildSelectedFromSession` only the named ones; both read through one
// body, so a folder and a session over it give the same catalog. A caller that holds a session reads through
// it rather than opening its folder again, which would read and hash the whole archive. A bad MIF or INF
// fails the whole build. The JSON form (`Write`, `Load`) serves the offline tools. Stateless; any thread.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/canonical_json.h"
#include "maps/model/import_request.h"
#include "maps/providers/source_catalog.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoWorldMapSourceCatalogBuilderV01 {

inline constexpr std::string_view SchemaId = "VULDO_WORLD_MAP_SOURCE_CATALOG_V01";
inline constexpr std::string_view BuilderId = "VULDO_WORLD_MAP_SOURCE_CATALOG_BUILDER_V01";
inline constexpr std::string_view SelectedBuilderId =
    "VULDO_WORLD_MAP_SOURCE_CATALOG_BUILDER_V01:SELECTED_SOURCE_SESSION_V01";
inline constexpr std::string_view ClassicProfile = "CLASSIC_ORIGINAL";

// Every MIF of the folder and its GLOBAL.QDA; invalid data "GLOBAL.QDA is required for the world source
// catalog." without an archive.
VuldoWorldMapSourceCatalogV01 Build(const std::filesystem::path& install_folder);
// The same, read through a session that is open on the copy.
VuldoWorldMapSourceCatalogV01 Build(const IVuldoSourceSession& session);
// The named MIFs only (file-name parts, any case, repeats and empty names dropped); invalid data
// "Selected world-map source names are invalid." when none is left or one is no MIF.
VuldoWorldMapSourceCatalogV01 BuildSelectedFromSession(const IVuldoSourceSession& session,
                                                       std::span<const std::string> mif_names);

// The importer's request for `descriptor`, which must share its map id with a record of the catalog.
VuldoNormalizedMapImportRequestV02 ToImportRequest(const VuldoWorldMapSourceCatalogV01& catalog,
                                                   const VuldoWorldMapSourceRecordV01& descriptor,
                                                   const std::filesystem::path& install_folder);

void Write(const VuldoWorldMapSourceCatalogV01& catalog, const std::filesystem::path& path);
VuldoWorldMapSourceCatalogV01 Load(const std::filesystem::path& path);

// The canonical text.
template <class T>
std::string Serialize(const T& value) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(value);
}

// The 23 monster files of the wilderness, from the rat to the lich.
std::span<const std::string> WildernessMonsterAssetIds();

// The family of a MIF by its file name, in any case.
std::string_view MapFamily(std::string_view file_name);
std::string StableMapId(std::string_view file_name, std::string_view family);
std::string StableLocationId(std::string_view file_name, std::string_view family);
// Upper case, each run of characters other than A-Z and 0-9 one hyphen, hyphens trimmed from both ends.
std::string Stable(std::string_view text);

}  // namespace VuldoWorldMapSourceCatalogBuilderV01
}  // namespace vuldo
