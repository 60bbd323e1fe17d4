// The texture export of the first dungeon: decodes the classic pictures that the graybox texture bridge asks
// for into PNG files with the palette PAL.COL, and writes the manifest that the bridge reads beside them.
//
// Wall and floor sets give one PNG a frame, named "<name>__frame_000.png" and up; creature animations
// "<name>__frame000.png" and up; single pictures "<name>.png", each in a folder named after its file. The map
// and its INF are listed as "dependency_only"; the creature files RAT.DFA and GOBLIN.DFA get no record. A
// file that is absent from the copy or does not decode gets a record with status "failed" and no PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/graybox/texture_bridge.h"

namespace vuldo::VuldoGrayboxTextureExport {

inline constexpr std::string_view ManifestFilename = "texture_export_manifest.json";
inline constexpr std::string_view Schema = "vuldo-first-dungeon-texture-export-v1";

struct Result {
  PrismTextureExportManifestDocument Manifest;
  std::filesystem::path ManifestPath;
  std::int32_t PngCount = 0;
};

// Writes into `out` (created when missing) and returns what it wrote.
Result Export(const std::filesystem::path& data, const std::filesystem::path& out);

}  // namespace vuldo::VuldoGrayboxTextureExport
