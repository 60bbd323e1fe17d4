/*
 * Checks a compiled package and looks up its levels by id. Validate tests the package's identity
 * first, then that level ids are unique, then each level by itself, and throws at the first
 * failure, so later steps can rely on earlier ones.
 */
#include "world/automap/automap_package.h"

#include <algorithm>
#include <unordered_set>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

// A positive size and cells within it are what let the projection clamp the player to 0 through
// Width - 1.
bool LevelIsSound(const VuldoAutomapLevelPackageV02& level) {
  if (level.Width <= 0 || level.Height <= 0 || level.Cells.empty()) return false;
  std::unordered_set<std::string_view> ids;
  for (const auto& cell : level.Cells) {
    if (!ids.insert(cell.CellId).second) return false;
    if (cell.LevelId != level.LevelId) return false;
    if (cell.X < 0 || cell.X >= level.Width || cell.Y < 0 || cell.Y >= level.Height) return false;
  }
  const auto of_level = [&](const auto& item) { return item.LevelId == level.LevelId; };
  return std::all_of(level.Doors.begin(), level.Doors.end(), of_level) &&
         std::all_of(level.Transitions.begin(), level.Transitions.end(), of_level);
}

}  // namespace

void VuldoAutomapPackageV02::Validate() const {
  RequireData(Schema == VuldoAutomapPackageSchemaId && CompilerId == VuldoAutomapCompilerId &&
                  !IsBlank(MapId) && !Levels.empty() && MapSpecificBranches == 0,
              "Automap package identity is invalid.");
  // Unique ids make the first match in RequireLevel the only one.
  std::unordered_set<std::string_view> level_ids;
  for (const auto& level : Levels)
    RequireData(level_ids.insert(level.LevelId).second, "Automap package contains duplicate levels.");
  for (const auto& level : Levels)
    RequireData(LevelIsSound(level), "Automap level {} is invalid.", level.LevelId);
}

// The reference points into Levels and lasts only as long as that list is unchanged.
const VuldoAutomapLevelPackageV02& VuldoAutomapPackageV02::RequireLevel(std::string_view level_id) const {
  for (const auto& level : Levels)
    if (level.LevelId == level_id) return level;
  Throw(ErrorKind::KeyNotFound, fmt::format("Automap level {} is not registered for {}.", level_id, MapId));
}

}  // namespace vuldo
