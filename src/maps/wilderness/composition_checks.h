// The checks that guard a wilderness composition: its request before any file is read, its manifest
// before it is returned; the digest of the template catalog; and the canonical JSON in which requests and
// manifests are written and compared (the map model's canonical form).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "maps/model/canonical_json.h"
#include "maps/wilderness/composition_records.h"

namespace vuldo {

struct MifLayerGridMetadata;
struct VuldoPreparedMapSupplementalSourceV01;

namespace VuldoWildernessMapCompositorV01 {

inline constexpr std::string_view RequestSchema = "VULDO_WILDERNESS_COMPOSITION_REQUEST_V01";
inline constexpr std::string_view ManifestSchema = "VULDO_WILDERNESS_COMPOSITE_MANIFEST_V01";
inline constexpr std::string_view CompilerId = "VULDO_WILDERNESS_MAP_COMPOSITOR_V02";
inline constexpr std::string_view GeneratedSettlementSchema = "VULDO_WILDERNESS_GENERATED_SETTLEMENT_V01";
inline constexpr std::string_view GeneratedSettlementGeneratorId =
    "VULDO_WILDERNESS_CITY_QUARTER_GENERATOR_V01";
inline constexpr std::string_view BaseMifName = "WILD.MIF";

// Invalid-data "Wilderness composition request is invalid." unless the schema, the ids, the base map
// (WILD.MIF in any case), its 64-digit hex digest and both window blocks (0 to 62) are right. The seed and
// the settlement context are not checked here.
void ValidateRequest(const VuldoWildernessCompositionRequestV01& request);

// The manifest against its request, the composed layer grids and the prepared import's supplemental
// sources (70 templates, one more with a settlement). Invalid-data "Wilderness composite manifest failed
// validation." for the manifest itself, "Wilderness generated-settlement manifest failed validation." for
// its settlement. Neither the authority list nor the overlays' names, digests and dispositions are read.
void ValidateManifest(const VuldoWildernessCompositionRequestV01& request,
                      const VuldoWildernessCompositeManifestV01& manifest,
                      std::span<const MifLayerGridMetadata> layer_grids,
                      std::span<const VuldoPreparedMapSupplementalSourceV01> supplemental_sources);

// One line "NNN:<file digest>:<plane 0>:<plane 1>:<plane 2>" for each entry, each ended by LF; the lower-case
// hex SHA-256 of the text.
std::string HashCatalog(std::span<const VuldoWildernessRmdCatalogEntryV01> catalog);

template <class T>
std::string SerializeCanonical(const T& record) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(record);
}

}  // namespace VuldoWildernessMapCompositorV01
}  // namespace vuldo
