// The records of a composed wilderness window: the request that names one window, the manifest of how it
// was composed (grid, buckets, template catalog, the four quadrant copies, the layer digests, the settlement
// rebuilt into quarters, the sources consumed), the result that pairs the manifest with its prepared
// import, and the streaming composition that carries a settlement's whole grid and all 70 templates.
//
// Records are plain values. Their canonical JSON is the map model's: snake-case names in declaration order,
// absent values as null. Digests made here are lower-case hex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "maps/import/prepared_import.h"
#include "maps/settlements/location_plan.h"
#include "maps/wilderness/rmd_codec.h"
#include "maps/wilderness/template_grid.h"

namespace vuldo {

struct VuldoWildernessCompositionRequestV01 {
  std::string Schema;
  std::string MapId;
  // "VULDO-LOCATION-" and its suffix.
  std::string LocationId;
  // "WILD.MIF" in any case.
  std::string BaseMifName;
  std::string BaseMifSha256;
  std::uint32_t GeneratorSeed = 0;
  // The settlement's base map, which selects the wall mask.
  std::optional<std::string> SettlementBaseMifContext;
  std::int32_t WindowBlockX = 0;
  std::int32_t WindowBlockY = 0;

  bool operator==(const VuldoWildernessCompositionRequestV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessCompositionRequestV01, Schema, MapId, LocationId, BaseMifName, BaseMifSha256,
             GeneratorSeed, SettlementBaseMifContext, WindowBlockX, WindowBlockY)

// One decoded template as the compositor consumed it.
struct VuldoWildernessRmdCatalogEntryV01 {
  std::int32_t TemplateId = 0;
  std::string SourceFilename;
  std::string SourceSha256;
  std::int32_t SourceByteCount = 0;
  std::string Encoding;
  std::int32_t ConsumedByteCount = 0;
  std::int32_t TrailingByteCount = 0;
  std::string TrailingBytesSha256;
  // Planes 0, 1, 2.
  std::vector<std::string> PlaneSha256;

  bool operator==(const VuldoWildernessRmdCatalogEntryV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessRmdCatalogEntryV01, TemplateId, SourceFilename, SourceSha256, SourceByteCount,
             Encoding, ConsumedByteCount, TrailingByteCount, TrailingBytesSha256, PlaneSha256)

// One quadrant of the window, copied from one grid block.
struct VuldoWildernessWindowOverlayV01 {
  std::int32_t QuadrantIndex = 0;
  // The window block plus (quadrant mod 2, quadrant div 2).
  std::int32_t SourceBlockX = 0;
  std::int32_t SourceBlockY = 0;
  // 0 or 64.
  std::int32_t DestinationX = 0;
  std::int32_t DestinationY = 0;
  std::int32_t TemplateId = 0;
  // The template's file name, or the settlement's file name with its "#CITY-QUARTER-00N" suffix.
  std::string SourceFilename;
  // The template file's digest, or the quarter's combined digest.
  std::string SourceSha256;
  std::string CopyDisposition;

  bool operator==(const VuldoWildernessWindowOverlayV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessWindowOverlayV01, QuadrantIndex, SourceBlockX, SourceBlockY, DestinationX,
             DestinationY, TemplateId, SourceFilename, SourceSha256, CopyDisposition)

struct VuldoWildernessCompositeLayerSummaryV01 {
  // "FLOR", "MAP1" or "MAP2".
  std::string LayerTag;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t WordCount = 0;
  // Of the layer's words, two bytes each, little-endian.
  std::string DecodedSha256;

  bool operator==(const VuldoWildernessCompositeLayerSummaryV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessCompositeLayerSummaryV01, LayerTag, Width, Height, WordCount, DecodedSha256)

// One quarter of the settlement as the wilderness shows it.
struct VuldoWildernessGeneratedSettlementQuarterV01 {
  // 1 to 4.
  std::int32_t TemplateId = 0;
  // 0 or 64: the quarter's corner in the settlement buffer.
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  // FLOR, MAP1, MAP2.
  std::vector<std::string> PlaneSha256;
  // The three planes one after the other.
  std::string CombinedSha256;

  bool operator==(const VuldoWildernessGeneratedSettlementQuarterV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessGeneratedSettlementQuarterV01, TemplateId, SourceX, SourceY, PlaneSha256,
             CombinedSha256)

// The settlement rebuilt into the four central templates: its floor kept, its walls kept as walls, every
// other map word cleared.
struct VuldoWildernessGeneratedSettlementV01 {
  std::string Schema;
  std::string Result;
  std::string GeneratorId;
  std::string SettlementMapId;
  std::string SettlementPackageSha256;
  std::string SettlementLevelId;
  std::int32_t SettlementWidth = 0;
  std::int32_t SettlementHeight = 0;
  // Width times height.
  std::int32_t SourceCellCount = 0;
  std::int32_t RetainedFloorCellCount = 0;
  std::int32_t RetainedATypeWallCount = 0;
  std::int32_t RetainedOrdinaryWallCount = 0;
  std::int32_t RetainedGateHalfCount = 0;
  std::int32_t ClearedMapCellCount = 0;
  // Templates 1 to 4 in order.
  std::vector<VuldoWildernessGeneratedSettlementQuarterV01> Quarters;
  std::string SourceAuthority;
  // Absent when the settlement digest is of its canonical JSON;
  // "SOURCE_COMPOSITION_RUNTIME_FINGERPRINT_SHA256" when it is the runtime fingerprint.
  std::optional<std::string> SettlementPayloadDisposition;

  bool operator==(const VuldoWildernessGeneratedSettlementV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessGeneratedSettlementV01, Schema, Result, GeneratorId, SettlementMapId,
             SettlementPackageSha256, SettlementLevelId, SettlementWidth, SettlementHeight, SourceCellCount,
             RetainedFloorCellCount, RetainedATypeWallCount, RetainedOrdinaryWallCount, RetainedGateHalfCount,
             ClearedMapCellCount, Quarters, SourceAuthority, SettlementPayloadDisposition)

struct VuldoWildernessCompositeManifestV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string MapId;
  std::string LocationId;
  // Upper case.
  std::string BaseMifName;
  // Lower case.
  std::string BaseMifSha256;
  std::string BaseMifDisposition;
  std::uint32_t GeneratorSeed = 0;
  std::int32_t WindowBlockX = 0;
  std::int32_t WindowBlockY = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string PlaneMapping;
  std::string RuntimeFloorOffsetDisposition;
  VuldoWildernessTemplateGridV01 TemplateGrid;
  std::vector<VuldoWildernessSelectorBucketV01> SelectorBuckets;
  // Templates 1 to 70 in order.
  std::vector<VuldoWildernessRmdCatalogEntryV01> TemplateCatalog;
  // Quadrants 0 to 3.
  std::vector<VuldoWildernessWindowOverlayV01> Overlays;
  // FLOR, MAP1, MAP2.
  std::vector<VuldoWildernessCompositeLayerSummaryV01> Layers;
  // Present when the window was composed against a settlement package.
  std::optional<VuldoWildernessGeneratedSettlementV01> GeneratedSettlement;
  // Three sources, or four with a generated settlement.
  std::vector<VuldoSettlementSourceAuthorityV01> SourceAuthority;

  bool operator==(const VuldoWildernessCompositeManifestV01&) const = default;
};
VULDO_FIELDS(VuldoWildernessCompositeManifestV01, Schema, Result, CompilerId, MapId, LocationId, BaseMifName,
             BaseMifSha256, BaseMifDisposition, GeneratorSeed, WindowBlockX, WindowBlockY, Width, Height,
             PlaneMapping, RuntimeFloorOffsetDisposition, TemplateGrid, SelectorBuckets, TemplateCatalog,
             Overlays, Layers, GeneratedSettlement, SourceAuthority)

// A composed window: its manifest and the prepared import that the map importer turns into its package.
struct VuldoWildernessCompositeResultV01 {
  VuldoWildernessCompositeManifestV01 Manifest;
  VuldoPreparedMapImportV01 PreparedImport;

  bool operator==(const VuldoWildernessCompositeResultV01&) const = default;
};

// One template as the streaming scene receives it.
struct VuldoWildernessStreamingTemplateSourceV02 {
  std::int32_t TemplateId = 0;
  std::string SourceFilename;
  std::string SourceSha256;
  // The planes are a quarter of the settlement.
  bool SettlementOverride = false;
  // Planes 0, 1, 2.
  std::vector<VuldoWildernessRmdPlaneV01> Planes;

  bool operator==(const VuldoWildernessStreamingTemplateSourceV02&) const = default;
};
VULDO_FIELDS(VuldoWildernessStreamingTemplateSourceV02, TemplateId, SourceFilename, SourceSha256,
             SettlementOverride, Planes)

// A settlement's whole wilderness for streaming: its grid and templates 1 to 70.
struct VuldoWildernessStreamingCompositionSourceV02 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::uint32_t GeneratorSeed = 0;
  std::string SettlementBaseMifContext;
  VuldoWildernessTemplateGridV01 TemplateGrid;
  std::vector<VuldoWildernessStreamingTemplateSourceV02> Templates;
  std::string SourceAuthority;

  bool operator==(const VuldoWildernessStreamingCompositionSourceV02&) const = default;
};
VULDO_FIELDS(VuldoWildernessStreamingCompositionSourceV02, Schema, Result, CompilerId, GeneratorSeed,
             SettlementBaseMifContext, TemplateGrid, Templates, SourceAuthority)

}  // namespace vuldo
