/*
 * Checks that a terrain object's name is put together from level, cell and layer, and that the
 * cell can be read back from such a name or is refused when the form is wrong.
 */
#include "scene/builder/terrain_names.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

namespace Names = MapSceneTerrainNames;
using Cell = VuldoCoordinateBridgeCellV01;

TEST(TerrainNames, ANameCarriesItsLevelCellAndLayer) {
  EXPECT_EQ(Names::TerrainDynamicName("VULDO-MAP-STARTING-DUNGEON-0001:L000", 12, 7, "WALL"),
            "VULDO_TERRAIN_MAGIC:VULDO-MAP-STARTING-DUNGEON-0001:L000:12:7:WALL");
}

TEST(TerrainNames, TheCellIsReadFromTheEndSinceLevelIdsHoldColons) {
  // After the prefix, 12:7:WALL has no level before its cell and gives nothing, while L:5:6:FLOOR
  // has a one-part level and gives (5, 6).
  const struct {
    const char* Name;
    std::optional<Cell> Expected;
  } cases[] = {
      {"VULDO_TERRAIN_MAGIC:M:L000:12:7:WALL", Cell{12, 7}},
      {"VULDO_TERRAIN_MAGIC:W:LOC:BX1:BY2:L000:3:4:FLOOR_SUPPORT", Cell{3, 4}},
      {"VULDO_TERRAIN_MAGIC:L:5:6:FLOOR", Cell{5, 6}},
      // The box under a typed floor's group does not parse; it is found through its parent.
      {"VULDO_TERRAIN_MAGIC:M:L000:12:7:FLOOR:SURFACE", std::nullopt},
      {"VULDO_TERRAIN_MAGIC:12:7:WALL", std::nullopt},
      {"VULDO_TERRAIN_MAGICAL:M:L000:12:7:WALL", std::nullopt},
      {"M:L000:wall:012:007", std::nullopt},
      {"VULDO_TERRAIN_MAGIC:M:L000:x:7:WALL", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // An empty optional equals only another empty one, so a refused name cannot pass for cell (0,
    // 0).
    EXPECT_EQ(Names::TryParseTerrainDynamicCell(c.Name), c.Expected);
  }
}

}  // namespace
}  // namespace vuldo
