#include "release/recipe.h"

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {

namespace {

bool IsKind(std::string_view kind) {
  return kind == "named" || kind == "found" || kind == "raw" || kind == "exact";
}

bool IsCanvas(std::string_view canvas) {
  if (canvas.empty()) return true;
  const std::size_t x = canvas.find('x');
  if (x == std::string_view::npos) return false;
  const auto width = TryParseInteger<std::int32_t>(canvas.substr(0, x));
  const auto height = TryParseInteger<std::int32_t>(canvas.substr(x + 1));
  return width && height && *width > 0 && *height > 0;
}

}  // namespace

std::vector<VuldoReleaseRecipeRow> ParseReleaseRecipe(std::string_view text) {
  std::vector<VuldoReleaseRecipeRow> rows;
  std::size_t line_number = 0;
  for (std::string_view line : Split(text, '\n')) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (IsBlank(line) || line.front() == '#') continue;
    const std::vector<std::string_view> fields = Split(line, '\t');
    RequireData(fields.size() == 8, "RELEASE_RECIPE_ROW_INVALID:{}", line_number);
    VuldoReleaseRecipeRow row;
    row.Kind = std::string(fields[0]);
    row.KeyPattern = std::string(fields[1]);
    row.Source = std::string(fields[2]);
    const std::optional<std::int32_t> frames =
        fields[3].empty() ? std::optional<std::int32_t>(0) : TryParseInteger<std::int32_t>(fields[3]);
    row.Palette = std::string(fields[4]);
    row.Transparency = std::string(fields[5]);
    row.Canvas = std::string(fields[6]);
    row.Group = std::string(fields[7]);
    RequireData(IsKind(row.Kind) && !row.KeyPattern.empty() && !row.Source.empty() && frames &&
                    *frames >= 0 && (row.Palette.empty() || row.Palette == "STORED") &&
                    (row.Transparency == "OPAQUE" || row.Transparency == "INDEX_0" ||
                     (row.Transparency.empty() && (row.Kind == "raw" || row.Kind == "exact"))) &&
                    IsCanvas(row.Canvas),
                "RELEASE_RECIPE_ROW_INVALID:{}", line_number);
    row.Frames = *frames;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vuldo
