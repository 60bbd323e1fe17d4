// The settings of the graybox scene builder and its test player: one JSON file of the developer's own over
// the defaults embedded in the program.
//
// The file uses the settings' own names (`VuldoDirectory`, `MifName`, ...) in any letter case, with comments
// and trailing commas allowed; what it leaves out keeps its default. The six override materials are plain
// colours. The expected counts are the measurements of the starting dungeon that only choose a marker's
// status word; they live here so that another copy of the data can be judged by its own figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

// A replacement typed in by the developer (the builder's `ReplacementCatalogEntries`).
struct VuldoGrayboxReplacementCatalogEntry {
  std::string Kind = "VoxelTexture";
  std::string OriginalFilename;
  std::string ReplacementPath;

  // All three values blank.
  bool IsEmpty() const;

  bool operator==(const VuldoGrayboxReplacementCatalogEntry&) const = default;
};
VULDO_FIELDS(VuldoGrayboxReplacementCatalogEntry, Kind, OriginalFilename, ReplacementPath)

// A flat colour that stands in for an override material; red, green, blue and alpha from 0 to 1.
struct VuldoGrayboxColor {
  float R = 0.0f;
  float G = 0.0f;
  float B = 0.0f;
  float A = 1.0f;

  bool operator==(const VuldoGrayboxColor&) const = default;
};
VULDO_FIELDS(VuldoGrayboxColor, R, G, B, A)

// The measurements that decide the status words of the texture bridge, first-dungeon activation and rebuild
// plan markers.
struct VuldoGrayboxExpectedCounts {
  std::int32_t SetFramePngCount = 0;
  std::int32_t EnemySpriteFramePngCount = 0;
  std::int32_t OriginalRatMarkerCount = 0;
  std::int32_t OriginalGoblinMarkerCount = 0;
  std::int32_t DormantEnemyMarkerCount = 0;

  bool operator==(const VuldoGrayboxExpectedCounts&) const = default;
};
VULDO_FIELDS(VuldoGrayboxExpectedCounts, SetFramePngCount, EnemySpriteFramePngCount, OriginalRatMarkerCount,
             OriginalGoblinMarkerCount, DormantEnemyMarkerCount)

struct VuldoGrayboxSettings {
  // The legal install.
  std::string VuldoDirectory;
  std::string MifName;
  std::string ExecutableName;
  bool CreatePlayablePawn = false;
  bool UseChunkMeshes = false;
  bool CreateMeshIntentMarkers = false;
  // The replacement and remaster catalog.
  std::string ReplacementCatalogProfilePath;
  std::string PrismTextureExportManifestPath;
  bool MergeReplacementCatalogProfileWithInspectorEntries = false;
  std::vector<VuldoGrayboxReplacementCatalogEntry> ReplacementCatalogEntries;
  bool FailOnInvalidReplacementCatalog = false;
  // Debug.
  bool CreateMaterialLegend = false;
  // Optional materials, by role.
  std::optional<VuldoGrayboxColor> FloorMaterial;
  std::optional<VuldoGrayboxColor> WallMaterial;
  std::optional<VuldoGrayboxColor> DoorMaterial;
  std::optional<VuldoGrayboxColor> ChasmMaterial;
  std::optional<VuldoGrayboxColor> MarkerMaterial;
  std::optional<VuldoGrayboxColor> TransitionMaterial;
  // The test player's hand-set fields.
  bool ManualFlatMovementMode = false;
  float ManualFlatMovementY = 0.0f;
  // Fallback targets by the `Id` of an item spawn and of a combat entity; blank for none.
  std::string ManualFallbackItemTargetId;
  std::string ManualFallbackCombatTargetId;
  VuldoGrayboxExpectedCounts ExpectedCounts;

  bool operator==(const VuldoGrayboxSettings&) const = default;
};
VULDO_FIELDS(VuldoGrayboxSettings, VuldoDirectory, MifName, ExecutableName, CreatePlayablePawn,
             UseChunkMeshes, CreateMeshIntentMarkers, ReplacementCatalogProfilePath,
             PrismTextureExportManifestPath, MergeReplacementCatalogProfileWithInspectorEntries,
             ReplacementCatalogEntries, FailOnInvalidReplacementCatalog, CreateMaterialLegend, FloorMaterial,
             WallMaterial, DoorMaterial, ChasmMaterial, MarkerMaterial, TransitionMaterial,
             ManualFlatMovementMode, ManualFlatMovementY, ManualFallbackItemTargetId,
             ManualFallbackCombatTargetId, ExpectedCounts)

namespace VuldoGrayboxSettingsLoader {

// The embedded defaults.
VuldoGrayboxSettings Defaults();
// The defaults with the text's values over them. Text that is no settings object is an invalid-data error
// "GRAYBOX_SETTINGS_INVALID:" with the parse error.
VuldoGrayboxSettings Parse(std::string_view text);
// The defaults, the file at `path` over them when it is not blank, then `vuldo_directory` when that is not
// blank. A file that cannot be read is a file-not-found error naming it.
VuldoGrayboxSettings Load(std::string_view path, std::string_view vuldo_directory);

}  // namespace VuldoGrayboxSettingsLoader

}  // namespace vuldo
