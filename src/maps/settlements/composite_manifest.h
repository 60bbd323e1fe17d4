// What the settlement exterior compositor made of a plan: the base map, where its macro grid lies, one
// overlay for each block copied, a digest of each composed layer and the sources consumed. The manifest's
// canonical text compares two compositions byte for byte; nothing reads it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "maps/import/prepared_import.h"
#include "maps/settlements/location_plan.h"

namespace vuldo {

// One block map copied into the exterior.
struct VuldoSettlementCompositeOverlayV01 {
  std::string StableInstanceId;
  std::int32_t CellIndex = 0;
  std::int32_t MacroX = 0;
  std::int32_t MacroY = 0;
  // The first composed cell: the origin plus 20 per macro cell.
  std::int32_t DestinationX = 0;
  std::int32_t DestinationY = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The block's own extent: 20 wide, 20 or 21 high.
  std::int32_t SourceLogicalWidth = 0;
  std::int32_t SourceLogicalHeight = 0;
  std::int32_t IgnoredTrailingSourceRows = 0;
  std::string SourceTemplateMifName;
  std::string SourceTemplateRecordId;
  std::string SourceTemplateSha256;
  // Dry and lava chasm floors of the block written as wet chasm.
  std::int32_t FloorChasmRemapCount = 0;
  std::string CopyDisposition;

  bool operator==(const VuldoSettlementCompositeOverlayV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementCompositeOverlayV01, StableInstanceId, CellIndex, MacroX, MacroY, DestinationX,
             DestinationY, Width, Height, SourceLogicalWidth, SourceLogicalHeight, IgnoredTrailingSourceRows,
             SourceTemplateMifName, SourceTemplateRecordId, SourceTemplateSha256, FloorChasmRemapCount,
             CopyDisposition)

struct VuldoSettlementCompositeLayerSummaryV01 {
  std::string LayerTag;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t WordCount = 0;
  // Upper-case hex SHA-256 of the composed words, each low byte first.
  std::string DecodedSha256;

  bool operator==(const VuldoSettlementCompositeLayerSummaryV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementCompositeLayerSummaryV01, LayerTag, Width, Height, WordCount, DecodedSha256)

struct VuldoSettlementCompositeManifestV01 {
  std::string Schema;
  std::string Result;
  std::string CompilerId;
  std::string MapId;
  std::string LocationId;
  std::string BaseMifName;
  std::string BaseMifSha256;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t StrideWords = 0;
  std::int32_t OriginX = 0;
  std::int32_t OriginY = 0;
  std::int32_t OriginByteOffset = 0;
  std::int32_t MacroDimension = 0;
  std::int32_t ReservedCellCount = 0;
  std::int32_t DetailOverlayCount = 0;
  std::int32_t UniqueDetailSourceCount = 0;
  std::int32_t FloorChasmRemapCount = 0;
  std::string BaseMap1PostprocessDisposition;
  std::string FloorRuntimeOffsetDisposition;
  // By ascending cell index.
  std::vector<VuldoSettlementCompositeOverlayV01> Overlays;
  // FLOR, MAP1, MAP2.
  std::vector<VuldoSettlementCompositeLayerSummaryV01> Layers;
  std::vector<VuldoSettlementSourceAuthorityV01> SourceAuthority;

  bool operator==(const VuldoSettlementCompositeManifestV01&) const = default;
};
VULDO_FIELDS(VuldoSettlementCompositeManifestV01, Schema, Result, CompilerId, MapId, LocationId, BaseMifName,
             BaseMifSha256, Width, Height, StrideWords, OriginX, OriginY, OriginByteOffset, MacroDimension,
             ReservedCellCount, DetailOverlayCount, UniqueDetailSourceCount, FloorChasmRemapCount,
             BaseMap1PostprocessDisposition, FloorRuntimeOffsetDisposition, Overlays, Layers, SourceAuthority)

// A composed exterior: its manifest, and the prepared import that the map importer turns into its package.
struct VuldoSettlementCompositeResultV01 {
  VuldoSettlementCompositeManifestV01 Manifest;
  VuldoPreparedMapImportV01 PreparedImport;

  bool operator==(const VuldoSettlementCompositeResultV01&) const = default;
};

// What preparing the palace facade on MAP1 found and did.
struct VuldoSettlementPalaceGatePreparationResultV01 {
  // "PASS_PREPARED" or "PASS_ALREADY_PREPARED".
  std::string Result;
  // "NORTH_Y0", "SOUTH_YMAX", "EAST_X0" or "WEST_XMAX".
  std::string Side;
  std::int32_t PalaceCardCount = 0;
  std::int32_t PalaceCardRewriteCount = 0;
  std::int32_t GateCardCount = 0;
  std::int32_t GateOrientationRewriteCount = 0;
  // 1 to 7 cells from the facade to its gate pair.
  std::int32_t GateDistance = 0;

  bool operator==(const VuldoSettlementPalaceGatePreparationResultV01&) const = default;
};

}  // namespace vuldo
