// The texture export bridge: reads the manifest that the texture export writes beside its PNG files and
// picks, for the first dungeon, one PNG for each wall, floor and flat texture (offered as replacement
// candidates) and one frame for each enemy kind. It never decodes a picture and never touches the classic
// files; it only reads the manifest and checks that the PNGs exist. Engine-free.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "tools/graybox/graybox_settings.h"
#include "tools/probe/replacement_catalog.h"

namespace vuldo {

struct PrismTextureExportRecordDocument {
  std::string OriginalFilename;
  // "exported" or "dependency_only"; other values mean neither.
  std::string DecodeStatus;
  std::string SourceFormat;
  std::vector<std::string> OutputPngPaths;

  bool operator==(const PrismTextureExportRecordDocument&) const = default;
};
VULDO_FIELDS(PrismTextureExportRecordDocument, OriginalFilename, DecodeStatus, SourceFormat, OutputPngPaths)

struct PrismTextureExportManifestDocument {
  std::string Schema;
  std::vector<PrismTextureExportRecordDocument> Records;

  bool operator==(const PrismTextureExportManifestDocument&) const = default;
};
VULDO_FIELDS(PrismTextureExportManifestDocument, Schema, Records)

struct PrismTextureExportEnemySpriteSelection {
  std::string EnemyKind;
  std::string SourceFilename;
  std::string PngPath;
  std::string RelativePngPath;
  std::int32_t FrameCount = 0;
};

// What the manifest gave for the first dungeon, counted and listed: the load keeps it, and the marker
// reports it as it stands.
struct PrismTextureExportBridgeTally {
  std::string ManifestFilename;
  std::string ManifestPathSha256;
  std::string ManifestSchema;
  std::int32_t RequiredFilenameCount = 0;
  std::int32_t MatchedRequiredRecordCount = 0;
  std::int32_t ExportedRecordCount = 0;
  std::int32_t DependencyOnlyRecordCount = 0;
  std::int32_t MissingRequiredFilenameCount = 0;
  std::int32_t SetAssetCount = 0;
  std::int32_t SetFramePngCount = 0;
  std::int32_t VoxelImageAssetCount = 0;
  std::int32_t VoxelImagePngCount = 0;
  std::int32_t FlatImageAssetCount = 0;
  std::int32_t FlatImagePngCount = 0;
  std::int32_t ReplacementCandidateCount = 0;
  std::int32_t ExpectedUnsupportedMissingCount = 0;
  std::string DependencyOnlyFilenames;
  std::string MissingRequiredFilenames;
  std::string SelectedSetFramePngs;
  std::string SelectedVoxelImagePngs;
  std::string SelectedFlatImagePngs;
  std::int32_t EnemySpriteRecordCount = 0;
  std::int32_t EnemySpriteFramePngCount = 0;
  std::string SelectedEnemySpritePngs;
};

struct PrismTextureExportBridgeLoad : PrismTextureExportBridgeTally {
  std::map<std::string, PrismTextureExportEnemySpriteSelection> SelectedEnemySpriteByKind;
  std::vector<VuldoReplacementPathCandidate> Candidates;
};

struct VuldoGrayboxPrismTextureExportBridgeMarker : PrismTextureExportBridgeTally {
  std::string Scheme = "vuldo-prism-texture-export-bridge-binding-v1";
  std::string Status;
  std::int32_t AcceptedReplacementCatalogEntryCount = 0;
  bool SourceMifDependencyOnly = false;
  bool SourceInfDependencyOnly = false;
  bool UsesPrismReadyPngBridge = false;
  bool RawVaultTouched = false;
  bool UsesReplacementCatalogProfileForMultiFrameAssets = false;
  std::string DataBoundary =
      "Prism-builder-local PNG bridge metadata only; stores manifest filename/hash, required raw filenames, "
      "relative selected PNG paths, and replacement candidate counts but no raw Vuldo asset bytes, texture "
      "pixels, palette RGB values, mesh vertices, input logs, screenshots, save files, or Prism asset bytes";
};
VULDO_FIELDS(VuldoGrayboxPrismTextureExportBridgeMarker, Scheme, Status, ManifestFilename, ManifestPathSha256,
             ManifestSchema, RequiredFilenameCount, MatchedRequiredRecordCount, ExportedRecordCount,
             DependencyOnlyRecordCount, MissingRequiredFilenameCount, SetAssetCount, SetFramePngCount,
             VoxelImageAssetCount, VoxelImagePngCount, FlatImageAssetCount, FlatImagePngCount,
             EnemySpriteRecordCount, EnemySpriteFramePngCount, ReplacementCandidateCount,
             ExpectedUnsupportedMissingCount, AcceptedReplacementCatalogEntryCount, SourceMifDependencyOnly,
             SourceInfDependencyOnly, UsesPrismReadyPngBridge, RawVaultTouched,
             UsesReplacementCatalogProfileForMultiFrameAssets, DependencyOnlyFilenames,
             MissingRequiredFilenames, SelectedSetFramePngs, SelectedVoxelImagePngs, SelectedFlatImagePngs,
             SelectedEnemySpritePngs, DataBoundary)

namespace VuldoPrismTextureExportBridge {

// The file tables of the first dungeon.
const std::vector<std::string>& FirstDungeonTextureBridgeDependencyOnlyFilenames();
const std::vector<std::string>& FirstDungeonTextureBridgeVoxelFilenames();
const std::vector<std::string>& FirstDungeonTextureBridgeFlatFilenames();
const std::vector<std::string>& FirstDungeonTextureBridgeUnsupportedFilenames();
const std::vector<std::string>& FirstDungeonRatEnemySpriteFilenames();
const std::vector<std::string>& FirstDungeonGoblinEnemySpriteFilenames();
// The first four tables joined: 20 names.
const std::vector<std::string>& FirstDungeonTextureBridgeRequiredFilenames();

// None for a blank path. A missing manifest is a file-not-found error "Prism texture export manifest file was
// not found.", text that is no manifest an invalid-operation error "Prism texture export manifest JSON could
// not be parsed." caused by the parse error.
std::optional<PrismTextureExportBridgeLoad> LoadPrismTextureExportBridge(std::string_view manifest_path);

std::string ResolvePrismTextureBridgeOutputPath(std::string_view path, std::string_view folder);
std::string MakeRelativeBridgePath(std::string_view path, std::string_view folder);
std::string SelectFirstSetFramePath(const std::vector<std::string>& pngs);
std::string SelectFirstEnemySpriteFramePath(const std::vector<std::string>& pngs);

VuldoGrayboxPrismTextureExportBridgeMarker MakeMarker(
    const std::optional<PrismTextureExportBridgeLoad>& load,
    const VuldoReplacementCatalogValidationPlanMetadata& plan, const VuldoGrayboxExpectedCounts& expected);

}  // namespace VuldoPrismTextureExportBridge

}  // namespace vuldo
