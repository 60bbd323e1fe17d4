/*
 * Builds the names of terrain magic's scene objects and reads the cell back out of such a name, so
 * that a name alone is enough to find the cell.
 */
#include "scene/builder/terrain_names.h"

#include <vector>

#include <fmt/format.h>

#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo::MapSceneTerrainNames {

std::string TerrainDynamicName(std::string_view level_id, std::int32_t x, std::int32_t y,
                               std::string_view layer) {
  return fmt::format("{}:{}:{}:{}:{}", Prefix, level_id, x, y, layer);
}

std::optional<VuldoCoordinateBridgeCellV01> TryParseTerrainDynamicCell(std::string_view name) {
  if (!name.starts_with(Prefix) || name.substr(Prefix.size(), 1) != ":") return std::nullopt;
  const std::vector<std::string_view> parts = Split(name, ':');
  if (parts.size() < 5) return std::nullopt;
  // Counting from the end skips any colons in the level id: "VULDO_TERRAIN_MAGIC:A:B:3:-4:WALL"
  // has six parts, giving x = 3 and y = -4.
  const auto x = TryParseInteger<std::int32_t>(parts[parts.size() - 3]);
  const auto y = TryParseInteger<std::int32_t>(parts[parts.size() - 2]);
  if (!x || !y) return std::nullopt;
  return VuldoCoordinateBridgeCellV01{*x, *y};
}

}  // namespace vuldo::MapSceneTerrainNames
