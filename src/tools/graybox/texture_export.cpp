/*
 * Turns a fixed list of classic picture files into PNG files and keeps one manifest record for
 * each. Export opens the folder, decodes the shared palette, then takes the files one at a time:
 * decode, colour the frames, write them, add the record. FrameName supplies the PNG names, which
 * the manifest repeats with their folder in front. An Error in one file costs only that file, and
 * the manifest is written last so that it can list the finished PNGs.
 */
#include "tools/graybox/texture_export.h"

#include <algorithm>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/png/png_writer.h"
#include "base/text/case.h"
#include "source/archive/file_provider.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"
#include "visuals/frame_composition.h"

namespace vuldo::VuldoGrayboxTextureExport {
namespace {

namespace bridge = VuldoPrismTextureExportBridge;

// The formats are compared in upper case, as the file tables must spell them. Index 7 gives "007".
// For a format not named here the count decides: a lone frame gets no number at all.
std::string FrameName(std::string_view stem, std::string_view format, std::size_t index, std::size_t count) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03zu", index);
  if (format == "SET") return std::string(stem) + "__frame_" + digits + ".png";
  if (format == "CFA" || format == "DFA") return std::string(stem) + "__frame" + digits + ".png";
  return count == 1 ? std::string(stem) + ".png" : std::string(stem) + "__frame_" + digits + ".png";
}

}  // namespace

Result Export(const std::filesystem::path& data, const std::filesystem::path& out) {
  // Opening the folder and decoding the palette stand outside the try below, so an Error here ends
  // the export before a manifest exists.
  const std::shared_ptr<const VuldoFileProvider> copy = VuldoFileProvider::Open(data);
  // The palette file as stored, as the game's own pictures take it first.
  const std::vector<std::uint8_t> palette =
      VuldoRuntimeVisualCodecsV01::DecodeColPalette(*copy->ReadAllBytes("PAL.COL").Bytes);
  std::filesystem::create_directories(out);

  Result result;
  result.Manifest.Schema = std::string(Schema);
  for (const std::string& file : bridge::FirstDungeonTextureBridgeDependencyOnlyFilenames())
    result.Manifest.Records.push_back({.OriginalFilename = file,
                                       .DecodeStatus = "dependency_only",
                                       .SourceFormat = file.substr(file.rfind('.') + 1)});
  std::vector<std::string> files;
  for (const auto* table :
       {&bridge::FirstDungeonTextureBridgeVoxelFilenames(), &bridge::FirstDungeonTextureBridgeFlatFilenames(),
        &bridge::FirstDungeonRatEnemySpriteFilenames(), &bridge::FirstDungeonGoblinEnemySpriteFilenames()})
    files.insert(files.end(), table->begin(), table->end());
  for (const std::string& file : files) {
    const std::string format = file.substr(file.rfind('.') + 1);
    // The record starts as "failed" and changes only after the last frame is written, so the early
    // exits need not set a status.
    PrismTextureExportRecordDocument record{
        .OriginalFilename = file, .DecodeStatus = "failed", .SourceFormat = format};
    try {
      const std::optional<VuldoFileBlob> blob = copy->TryReadAllBytes(file);
      if (!blob) {
        result.Manifest.Records.push_back(std::move(record));
        continue;
      }
      const VuldoDecodedVisualSourceV01 decoded = VuldoRuntimeVisualCodecsV01::Decode(file, *blob->Bytes);
      const std::string stem = ToLower(file.substr(0, file.rfind('.')));
      const bool transparent =
          format != "SET" && std::find(bridge::FirstDungeonTextureBridgeVoxelFilenames().begin(),
                                       bridge::FirstDungeonTextureBridgeVoxelFilenames().end(),
                                       file) == bridge::FirstDungeonTextureBridgeVoxelFilenames().end();
      std::filesystem::create_directories(out / stem);
      const auto& frames = *decoded.Frames;
      std::vector<std::string> written;
      for (std::size_t i = 0; i < frames.size(); ++i) {
        const VuldoIndexedVisualFrameV01& frame = frames[i];
        // A frame's own palette counts only when it holds exactly 768 bytes, 256 colours of three.
        // The span borrows its bytes, so the decoded frames and the palette must stay alive while
        // it is used.
        const std::span<const std::uint8_t> colours = frame.PaletteRgb && frame.PaletteRgb->size() == 768
                                                          ? std::span<const std::uint8_t>(*frame.PaletteRgb)
                                                          : std::span<const std::uint8_t>(palette);
        const std::vector<std::uint8_t> rgba =
            ComposeRgba(frame, colours, frame.Width, frame.Height, file, transparent);
        // Frame 0 of a file WALL.SET gives "wall/wall__frame_000.png". The slash is fixed text, so
        // the manifest does not depend on the platform's separator.
        const std::string relative = stem + "/" + FrameName(stem, format, i, frames.size());
        WriteFile(out / relative,
                  std::span<const std::uint8_t>(EncodePngRgba(frame.Width, frame.Height, rgba)));
        written.push_back(relative);
      }
      record.DecodeStatus = "exported";
      record.OutputPngPaths = std::move(written);
      result.PngCount += static_cast<std::int32_t>(record.OutputPngPaths.size());
    } catch (const Error&) {
      record.OutputPngPaths.clear();
    }
    result.Manifest.Records.push_back(std::move(record));
  }
  result.ManifestPath = out / ManifestFilename;
  WriteFile(result.ManifestPath, json::Write(result.Manifest, json::Canonical));
  return result;
}

}  // namespace vuldo::VuldoGrayboxTextureExport
