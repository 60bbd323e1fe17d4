#include "shell/world/artifact_dungeons.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

constexpr std::string_view MapId = "VULDO-MAP-LOCATION-P06-S40";

VuldoArtifactDungeonRuntimeMapV01 FourLevelRecord() {
  VuldoArtifactDungeonRuntimeMapV01 record;
  record.MapId = std::string(MapId);
  record.LocationId = "VULDO-LOCATION-P06-S40";
  record.PackageSha256 = std::string(64, 'a');
  VuldoNormalizedMapPackage package;
  for (std::int32_t index = 0; index < 4; ++index) {
    VuldoNormalizedLevel level;
    level.LevelId = std::string(MapId) + ":L00" + std::to_string(index);
    level.LevelIndex = index;
    level.IsStartingLevel = index == 0;
    package.Levels.push_back(level);
    VuldoNormalizedAnchor start;
    start.AnchorId = level.LevelId + ":start";
    start.LevelId = level.LevelId;
    start.Role = "PLAYER_START";
    package.PlayerStartAnchors.push_back(start);
  }
  record.Package = std::move(package);
  return record;
}

// The first journey to an artifact dungeon has no saved state to restore: the loader refuses a restore of
// a map it has never held, so the request asks for none, and only a later one restores.
TEST(ArtifactDungeonRoute, RestoresOnlyAStateTheWorldHolds) {
  const VuldoArtifactDungeonRuntimeMapV01 record = FourLevelRecord();
  const MapLoadIds ids{1, 2, 3};
  MapLoadOrder order;
  order.MapId = std::string(MapId);
  VuldoWorldRuntimeStateV01 world;

  VuldoProductionMapLoadRequestV01 first = ArtifactDungeonRoute::LoadRequest(record, world, order, ids);
  EXPECT_FALSE(first.RestoreExistingState);
  EXPECT_EQ(first.LevelId, std::string(MapId) + ":L000");
  EXPECT_EQ(first.ArrivalAnchorId, std::string(MapId) + ":L000:start");
  EXPECT_EQ(first.MapGenerationId, 3);

  world.Maps[std::string(MapId)];
  const VuldoProductionMapLoadRequestV01 again = ArtifactDungeonRoute::LoadRequest(record, world, order, ids);
  EXPECT_TRUE(again.RestoreExistingState);
  EXPECT_EQ(again.ArrivalAnchorId, std::string(MapId) + ":L000:start");

  order.RestoreExistingState = false;
  EXPECT_FALSE(ArtifactDungeonRoute::LoadRequest(record, world, order, ids).RestoreExistingState);
}

}  // namespace
}  // namespace vuldo
