/*
 * Handles the texture frames of the population in three steps: it forms the asset path of a frame,
 * reads and writes the tab-separated list of frames, and groups the parsed rows for lookup. Parse
 * yields rows, FrameCatalog sorts them under a key of kind and owner, and the record builders then
 * ask it for the frames, owners or totals of one kind. Parse checks the form of each row, while
 * the numbering of the frames is checked only when Require is asked for an owner.
 */
#include "compilers/population/frame_catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/text/hex.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "compilers/population/population_graph.h"

namespace vuldo {
namespace {

namespace Population = VuldoInProcessPopulationGraphCompilerV01;

constexpr std::size_t kFields = 10;
constexpr std::string_view kItemVisualPrefix = "VULDO-ITEM-VISUAL-";
constexpr std::string_view kVersionSuffix = "-V01";

// The character test refuses a plus sign, spaces and the empty field before the parser sees them.
// A minus sign passes the test, so -1 is accepted as a number here.
std::int32_t ParseNumber(std::string_view field) {
  const bool digits = !field.empty() && std::all_of(field.begin(), field.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-';
  });
  const std::optional<std::int32_t> number = digits ? TryParseInteger<std::int32_t>(field) : std::nullopt;
  if (!number) Throw(ErrorKind::Format, "POPULATION_FRAME_METADATA_NUMBER_INVALID");
  return *number;
}

std::string_view Stem(std::string_view name) { return name.substr(0, name.rfind('.')); }

// The line break separates kind and owner. Parse splits at line breaks, so an owner it returns
// cannot contain one, and the prefix of a kind never matches the keys of another kind.
std::string Key(char kind, std::string_view owner) { return fmt::format("{}\n{}", kind, owner); }

}  // namespace

// Maps an owner to its folder below the asset root. An unknown kind, an unknown creature family or
// a malformed item id leaves the switch and fails as a bad argument.
std::string VuldoPopulationFrameCatalogV01::OwnerFolder(char kind, std::string_view owner) {
  switch (kind) {
    case 'A':
      for (const Population::CreatureSpec& creature : Population::CreatureSpecs)
        if (Population::AnimationFamilyId(creature) == owner)
          return "Actors/" + ReplaceAll(creature.DisplayName, " ", "_");
      break;
    case 'H':
      return fmt::format("Humanoids/Components/{}", Stem(owner));
    case 'F':
      return fmt::format("Npcs/Fixed/{}", Stem(owner));
    case 'C':
      return fmt::format("Npcs/GeneratedCitizens/{}", Stem(owner));
    case 'G':
      return fmt::format("Npcs/Guards/{}", Stem(owner));
    case 'I':
      // The size test demands at least one character between prefix and suffix and keeps the
      // length passed to substr from wrapping. For VULDO-ITEM-VISUAL-KEY-V01, 25 - 18 - 4 leaves
      // the 3 characters KEY.
      if (owner.starts_with(kItemVisualPrefix) && owner.ends_with(kVersionSuffix) &&
          owner.size() > kItemVisualPrefix.size() + kVersionSuffix.size())
        return fmt::format("Items/{}",
                           owner.substr(kItemVisualPrefix.size(),
                                        owner.size() - kItemVisualPrefix.size() - kVersionSuffix.size()));
      break;
    default:
      break;
  }
  RequireArgument(false, "owner");
  return {};
}

std::string VuldoPopulationFrameCatalogV01::FrameAssetPath(char kind, std::string_view owner,
                                                           std::string_view source_stem,
                                                           std::string_view texture_hash,
                                                           std::optional<std::int32_t> frame_index) {
  RequireArgument(IsLowerHex(texture_hash, 16), "textureHash");
  std::string path = fmt::format("{}{}/{}__texture-v2-{}", FrameAssetRoot, OwnerFolder(kind, owner),
                                 source_stem, texture_hash);
  // Single pictures have no index and get no suffix; index 7 adds __frame007.
  if (frame_index) path += fmt::format("__frame{:03}", *frame_index);
  return path + ".png";
}

VuldoPopulationFrameTextV01 VuldoPopulationFrameCatalogV01::Parse(std::string_view text) {
  RequireData(IsValidUtf8(text), "POPULATION_FRAME_METADATA_ENCODING_INVALID");
  // Dropping empty lines also removes the piece after the final line break, so text made by Write
  // parses back. The pieces are views into text, which is why each field is copied into a string
  // below.
  const std::vector<std::string_view> lines = Split(text, '\n', SplitOptions::RemoveEmpty);
  RequireData(!lines.empty() && lines.front() == FrameCatalogHeader,
              "POPULATION_FRAME_METADATA_SHAPE_CHANGED");
  VuldoPopulationFrameTextV01 catalog;
  // Includes the header line: three rows give 4.
  catalog.Lines = static_cast<std::int32_t>(lines.size());
  for (std::size_t n = 1; n < lines.size(); ++n) {
    // Empty fields are kept here, since dropping one would shift the columns after it. A carriage
    // return would stay in the height field and be refused as a number.
    const std::vector<std::string_view> fields = Split(lines[n], '\t');
    RequireData(fields.size() == kFields && fields[0].size() == 1, "POPULATION_FRAME_METADATA_ROW_INVALID");
    catalog.Rows.push_back(VuldoPopulationFrameRowV01{
        .Kind = fields[0][0],
        .Owner = std::string(fields[1]),
        .FrameIndex = ParseNumber(fields[2]),
        .AssetPath = std::string(fields[3]),
        .PrismGuid = std::string(fields[4]),
        .SourcePath = std::string(fields[5]),
        .SourceSha256 = std::string(fields[6]),
        .DerivedPngSha256 = std::string(fields[7]),
        .Width = ParseNumber(fields[8]),
        .Height = ParseNumber(fields[9]),
    });
  }
  return catalog;
}

// The column order has to match the indices in Parse. Values are written without escaping, so they
// must not contain tabs or line breaks.
std::string VuldoPopulationFrameCatalogV01::Write(const std::vector<VuldoPopulationFrameRowV01>& rows) {
  std::string text = fmt::format("{}\n", FrameCatalogHeader);
  for (const VuldoPopulationFrameRowV01& row : rows) {
    text += fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", row.Kind, row.Owner, row.FrameIndex,
                        row.AssetPath, row.PrismGuid, row.SourcePath, row.SourceSha256, row.DerivedPngSha256,
                        row.Width, row.Height);
  }
  return text;
}

namespace VuldoInProcessPopulationGraphCompilerV01 {

// Keeps each frame index beside its JSON object and not in it, as the position in the array that
// Require returns already tells the index.
FrameCatalog::FrameCatalog(const std::vector<VuldoPopulationFrameRowV01>& rows) {
  for (const VuldoPopulationFrameRowV01& row : rows) {
    json::Value frame = json::Value::EmptyObject();
    frame.Add("asset_path", row.AssetPath);
    frame.Add("prism_guid", row.PrismGuid);
    frame.Add("source_path", row.SourcePath);
    frame.Add("source_sha256", row.SourceSha256);
    frame.Add("derived_png_sha256", row.DerivedPngSha256);
    frame.Add("width", row.Width);
    frame.Add("height", row.Height);
    frames_[Key(row.Kind, row.Owner)].emplace_back(row.FrameIndex, std::move(frame));
  }
}

json::Value FrameCatalog::Require(char kind, std::string_view owner) const {
  json::Value array = json::Value::EmptyArray();
  const std::string key = Key(kind, owner);
  const auto found = frames_.find(key);
  // An unknown owner is not an error here; the caller gets an empty list and decides what that
  // means.
  if (found == frames_.end()) return array;
  // Works on a copy, so that sorting and moving the frames out leave the catalog unchanged for the
  // next call.
  std::vector<std::pair<std::int32_t, json::Value>> ordered = found->second;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::int32_t expected = 0;
  for (auto& [index, frame] : ordered) {
    // Indices have to run 0, 1, 2 without a gap: 0, 1, 1 fails at the third frame, and a list that
    // starts at 1 fails at once. Rows may come in any order.
    RequireData(index == expected++, "POPULATION_FRAME_INDEX_SEQUENCE_INVALID:{}", key);
    array.Append(std::move(frame));
  }
  return array;
}

std::vector<std::string> FrameCatalog::Identifiers(char kind) const {
  std::vector<std::string> owners;
  const std::string prefix = Key(kind, "");
  // Keys of one kind lie together in the ordered map, so the walk starts at the first key not
  // below the prefix and ends at the first that lacks it. The owners therefore come out sorted and
  // without duplicates.
  for (auto it = frames_.lower_bound(prefix); it != frames_.end() && it->first.starts_with(prefix); ++it)
    owners.push_back(it->first.substr(prefix.size()));
  return owners;
}

// Adds up the frames of all owners of a kind: two owners with 9 and 6 frames give 15. The
// numbering is not checked here, unlike in Require.
std::int32_t FrameCatalog::Count(char kind) const {
  std::size_t count = 0;
  const std::string prefix = Key(kind, "");
  for (auto it = frames_.lower_bound(prefix); it != frames_.end() && it->first.starts_with(prefix); ++it)
    count += it->second.size();
  return static_cast<std::int32_t>(count);
}

}  // namespace VuldoInProcessPopulationGraphCompilerV01
}  // namespace vuldo
