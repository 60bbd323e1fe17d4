// The presentation asset manifest: every classic texture that the maps use, paired with the engine texture
// and material that draw it, built from the material catalog that the release generates beside the copy.
//
// `Build` is pure: it reads the catalog's rows, refuses a malformed row or a repeated texture and mode, sorts
// them and writes the manifest, and reports what it measured of the catalog and the compact manifest. The
// checks hold the catalog, both routing indexes, every route of the catalog's rows, every classic file they
// name and the written manifest to the release profile. `RequireCanonicalAsset` runs them all, in that order,
// and keeps one manifest for each session identity in the content context; a failed compile leaves the kept
// one in place. Failures are invalid data (the missing files: file not found; an unsupported key: invalid
// operation) with a "VULDO_PRESENTATION_MANIFEST_" code.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/compiled_document.h"
#include "compilers/presentation/material_catalog.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoInProcessPresentationManifestCompilerV01 {

inline constexpr std::string_view CompatibleAssetKey =
    "Vuldo/ClassicOriginal/Presentation/Data/VULDO_CLASSIC_PRESENTATION_PRISM_ASSET_MANIFEST_V01.json";
inline constexpr std::string_view VisualProducerId = PresentationStaticProducer;
using MaterialRow = VuldoPresentationMaterialRowV01;
inline constexpr std::string_view Schema = "VULDO_CLASSIC_PRESENTATION_PRISM_ASSET_MANIFEST_V01";
inline constexpr std::string_view ProfileId = "VULDO_CLASSIC_MAP_PRESENTATION_PROFILE_V01";
inline constexpr std::int32_t DryChasmPaletteIndex = 112;
inline constexpr std::int32_t FixtureFamilies = 59;
inline constexpr std::int32_t WaterFrames = 5;

// The engine ids of the fixed assets: the first 32 hex digits of the SHA-256 of each asset's name.
std::string FixedAssetId(std::string_view asset_name);
// The ids of the five water animation frames.
std::vector<std::string> WaterFrameGuids();

// Backslashes made slashes, surrounding blanks trimmed and leading slashes dropped; then exactly the key.
bool SupportsAsset(std::string_view asset_key);

// The rows of a catalog text, checked, without a repeated texture identity and mode
// ("..._COMPILER_CATALOG_DUPLICATE"), sorted by identity and then mode.
std::vector<VuldoPresentationMaterialRowV01> ReadCatalogRows(std::string_view catalog_text);
// The material asset path of a row.
std::string MaterialPath(const VuldoPresentationMaterialRowV01& row);
// The classic members that the rows name, each once (case ignored), sorted ignoring case: the source list of
// the manifest's route.
std::vector<std::string> SourceMembers(const std::vector<VuldoPresentationMaterialRowV01>& rows);
// The manifest of sorted rows: indented with lower-case hex escapes, and compact.
VuldoBytes SerializePretty(const std::vector<VuldoPresentationMaterialRowV01>& rows);
VuldoBytes SerializeCompact(const std::vector<VuldoPresentationMaterialRowV01>& rows);

// The manifest from `inputs.CatalogText`. `Figures` holds the catalog's digest, length, rows, atlas and
// presentation rows and source members, and the compact manifest's digest.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs);

// The manifest's bytes for the context's session.
VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key);

// The manifest's key with its producer; the classic files that it reads are those its catalog names.
std::vector<VuldoCompilerKey> Keys();

}  // namespace VuldoInProcessPresentationManifestCompilerV01
}  // namespace vuldo
