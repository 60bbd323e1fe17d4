/*
 * Reads and writes the tab-separated material catalog and refuses a row whose fields disagree with
 * one another. Parse cuts the text into rows and passes each through CheckRow, which takes the
 * frame number from the asset key by FrameNumber and holds the texture identity to it. Write puts
 * the fields back in the order Parse reads them and does no checking of its own.
 */
#include "compilers/presentation/material_catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/hex.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo::VuldoPresentationMaterialCatalogV01 {
namespace {

constexpr std::size_t kFields = 8;

void RequireValue(bool ok, const VuldoPresentationMaterialRowV01& row) {
  RequireData(ok, "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_VALUE_INVALID:{}", row.AssetKey);
}

}  // namespace

std::int32_t FrameNumber(std::string_view asset_key) {
  const std::size_t slash = asset_key.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? asset_key : asset_key.substr(slash + 1);
  const std::size_t marker = ToUpper(name).find("_FRAME_");
  RequireData(marker != std::string::npos, "VULDO_PRESENTATION_MANIFEST_TEXTURE_FRAME_MISSING:{}", asset_key);
  // 7 is the length of "_FRAME_". The marker is found in the upper-cased copy but its offset is
  // used on the name as written, so both must have the same length. "wall_frame_012__x.png" has
  // the marker at 4, starts at 11 and gives "012", so 12.
  const std::size_t start = marker + 7;
  std::size_t end = name.find("__", start);
  if (end == std::string_view::npos) end = name.find('.', start);
  const std::string_view digits = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
  // The digit test comes before the parse, so a sign is refused whatever the parser accepts. An
  // empty run, as in "_FRAME_.png", is refused too.
  const bool plain = !digits.empty() &&
                     std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::optional<std::int32_t> number = plain ? TryParseInteger<std::int32_t>(digits) : std::nullopt;
  RequireData(number.has_value(), "VULDO_PRESENTATION_MANIFEST_TEXTURE_FRAME_INVALID:{}", asset_key);
  return *number;
}

void CheckRow(const VuldoPresentationMaterialRowV01& row) {
  const std::string_view key = row.AssetKey;
  RequireValue((key.starts_with(AtlasPrefix) || key.starts_with(PresentationPrefix)) &&
                   !Contains(key, "..") && !Contains(key, "\\") && key.ends_with(".png"),
               row);
  // The number is printed without leading zeros: key digits "012" need an identity ending
  // "#frame:12". A key without a usable frame leaves here with a frame code, not the value code.
  const std::string frame = fmt::format("#frame:{}", FrameNumber(key));
  RequireValue(row.TextureIdentity.ends_with(frame), row);
  // The check above has proved that the identity holds a "#", so this search finds one.
  RequireValue(row.SourceMember == row.TextureIdentity.substr(0, row.TextureIdentity.find('#')), row);
  RequireValue(IsLowerHex(row.SourceSha256, 64) && IsLowerHex(row.DerivedPngSha256, 64) &&
                   IsLowerHex(row.TextureGuid, 32) && IsLowerHex(row.MaterialGuid, 32),
               row);
  RequireValue(row.TransparencyMode == Opaque || row.TransparencyMode == Cutout, row);
}

std::vector<VuldoPresentationMaterialRowV01> Parse(std::string_view text) {
  std::vector<VuldoPresentationMaterialRowV01> rows;
  for (const std::string_view line : Split(text, '\n', SplitOptions::RemoveEmpty)) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    // The count is tested before the fields are indexed below; a line with a ninth field is
    // refused, not cut short.
    RequireData(fields.size() == kFields && std::none_of(fields.begin(), fields.end(), IsBlank),
                "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_ROW_INVALID");
    VuldoPresentationMaterialRowV01 row{
        .AssetKey = std::string(fields[0]),
        .TextureIdentity = std::string(fields[1]),
        .SourceMember = std::string(fields[2]),
        .SourceSha256 = std::string(fields[3]),
        .DerivedPngSha256 = std::string(fields[4]),
        .TransparencyMode = std::string(fields[5]),
        .TextureGuid = std::string(fields[6]),
        .MaterialGuid = std::string(fields[7]),
    };
    CheckRow(row);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string Write(const std::vector<VuldoPresentationMaterialRowV01>& rows) {
  std::string text;
  for (const VuldoPresentationMaterialRowV01& row : rows) {
    const std::array<std::string_view, kFields> fields = {
        row.AssetKey,         row.TextureIdentity,  row.SourceMember, row.SourceSha256,
        row.DerivedPngSha256, row.TransparencyMode, row.TextureGuid,  row.MaterialGuid};
    text += Join(fields, "\t");
    text += '\n';
  }
  return text;
}

}  // namespace vuldo::VuldoPresentationMaterialCatalogV01
