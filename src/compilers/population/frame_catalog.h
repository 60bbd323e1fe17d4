// The population frame catalog: every exported frame of every population picture source, one row a frame.
//
// The release writes the catalog beside the copy, as UTF-8 text of LF-separated lines: the header
// `FrameCatalogHeader`, then one row a line of ten tab-separated fields (kind, owner, frame index, asset
// path, engine asset id, vault path, source digest, derived PNG digest, width, height). Rows of one owner
// stand together; the kinds are A (creature animation families, owned by their family id), H (humanoid
// component CFA files), F (fixed NPC pictures), C (generic citizen CFA files), G (guard CFA files) and I
// (item visuals, owned by their visual id). The builders ask the catalog for one owner's frames as JSON frame
// objects, for the owners of a kind and for the frames of a kind. Every failure is invalid data with a
// "POPULATION_FRAME_" code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json/value.h"

namespace vuldo {

struct VuldoPopulationFrameRowV01 {
  char Kind = 'A';
  std::string Owner;
  std::int32_t FrameIndex = 0;
  // The engine path of the frame's texture, below `FrameAssetRoot`.
  std::string AssetPath;
  // The engine asset id, 32 hex digits.
  std::string PrismGuid;
  std::string SourcePath;
  std::string SourceSha256;
  std::string DerivedPngSha256;
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  bool operator==(const VuldoPopulationFrameRowV01&) const = default;
};

// The rows of one catalog text, and how many lines it had, the header included.
struct VuldoPopulationFrameTextV01 {
  std::vector<VuldoPopulationFrameRowV01> Rows;
  std::int32_t Lines = 0;
};

namespace VuldoPopulationFrameCatalogV01 {

// Where the release writes the catalog, under the install root.
inline constexpr std::string_view RelativePath = "Runtime/hydrator-runtime/catalogs/frames.tsv";
inline constexpr std::string_view FrameCatalogHeader = "VULDO_POPULATION_FRAME_METADATA_V01";
inline constexpr std::string_view FrameAssetRoot = "Assets/Vuldo/ClassicOriginal/Population/Textures/";
inline constexpr std::string_view Kinds = "AHFCGI";

// The folder below `FrameAssetRoot` that holds the frames of one owner: "Actors/" + the creature's display
// name with "_" for spaces for kind A, otherwise the kind's folder and the owner's stem ("Humanoids/
// Components/01AXE", "Npcs/Fixed/BARTEND", "Npcs/GeneratedCitizens/FMGEN01", "Npcs/Guards/GUARD01",
// "Items/KEY"). Argument "owner" for an owner that the kind does not know.
std::string OwnerFolder(char kind, std::string_view owner);

// The engine path of one frame's texture: `FrameAssetRoot`, the owner's folder, "/", the stem of the classic
// file the frame was cut from, "__texture-v2-", the texture's 16 lower-case hex digits, then for a source of
// several frames "__frame" and the index in three digits, and ".png". Argument "textureHash" for another
// hash.
std::string FrameAssetPath(char kind, std::string_view owner, std::string_view source_stem,
                           std::string_view texture_hash, std::optional<std::int32_t> frame_index);

// The rows of a catalog text. Empty lines are skipped; the first line must be the header
// ("POPULATION_FRAME_METADATA_SHAPE_CHANGED"), the text valid UTF-8
// ("POPULATION_FRAME_METADATA_ENCODING_INVALID"), every row ten fields
// ("POPULATION_FRAME_METADATA_ROW_INVALID") whose index, width and height are decimal 32-bit integers (format
// error "POPULATION_FRAME_METADATA_NUMBER_INVALID").
VuldoPopulationFrameTextV01 Parse(std::string_view text);

// The catalog text of `rows`: the header and one line each, LF after every line.
std::string Write(const std::vector<VuldoPopulationFrameRowV01>& rows);

}  // namespace VuldoPopulationFrameCatalogV01

namespace VuldoInProcessPopulationGraphCompilerV01 {

// The frames of one build, by kind and owner. Read-only once made.
class FrameCatalog {
 public:
  explicit FrameCatalog(const std::vector<VuldoPopulationFrameRowV01>& rows);

  // A new array of the owner's frame objects (`asset_path`, `prism_guid`, `source_path`, `source_sha256`,
  // `derived_png_sha256`, `width`, `height`) in frame index order, whatever the order of the rows; empty for
  // an owner the catalog lacks. The indices must run 0, 1, 2 ... without gap or repeat
  // ("POPULATION_FRAME_INDEX_SEQUENCE_INVALID:" + kind + LF + owner).
  json::Value Require(char kind, std::string_view owner) const;
  // The owners of a kind, in ordinal order.
  std::vector<std::string> Identifiers(char kind) const;
  // The frames of all owners of a kind.
  std::int32_t Count(char kind) const;

 private:
  // Kind + LF + owner, to (frame index, frame object) in row order.
  std::map<std::string, std::vector<std::pair<std::int32_t, json::Value>>, std::less<>> frames_;
};

}  // namespace VuldoInProcessPopulationGraphCompilerV01
}  // namespace vuldo
