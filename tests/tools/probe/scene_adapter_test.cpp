/*
 * Runs the adapter that merges three plans of a level, its boxes, navigation markers and material
 * bindings, into one list of scene objects. Box plans decide which levels appear, and the other
 * two are matched to them by level index. The output lists objects from boxes first, then spawns,
 * transitions and items. The test also fixes the id text and component lists of several objects
 * and the totals of the summary.
 */
#include "tools/probe/scene_adapter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// The position 2, 1, 3 uses three different numbers so that swapped axes would show in the id. The
// default hex value is the one the binding below carries.
PlaceholderPrimitiveMetadata Primitive(std::string kind, std::string role, std::string hex = "0x0808") {
  return {.Kind = std::move(kind),
          .X = 2,
          .Y = 1,
          .Z = 3,
          .Width = 1,
          .Height = 1,
          .Depth = 1,
          .SourceLayer = "MAP1",
          .SourceKind = "Wall",
          .SourceValueHex = std::move(hex),
          .MaterialRole = std::move(role)};
}

TEST(PrismSceneAdapter, MakesOneObjectPerBoxAndMarkerWithTheBindingOfItsValueAndRole) {
  // Most boxes probe the binding lookup. The second differs only in the case of its role and the
  // third has no value, and neither finds a material. Mystery is an unknown kind, yet its value
  // and role match, so it becomes an UnknownPrimitive with a material.
  const VuldoPlaceholderScenePlanMetadata boxes{
      1,
      {Primitive("WallBlock", "Side"), Primitive("WallBlock", "side"), Primitive("DoorBlock", "Door", ""),
       Primitive("EntityMarker", "Flat"), Primitive("ChasmTile", "Chasm"), Primitive("Mystery", "Side")}};
  VuldoMaterialBindingPlanMetadata bindings{1, "vuldo-material-binding-v1", {}};
  bindings.Bindings.push_back({.Key = "first",
                               .LevelIndex = 1,
                               .SourceLayer = "MAP1",
                               .SourceKind = "Wall",
                               .SourceValueHex = "0x0808",
                               .Role = "Side",
                               .ResolutionMode = "Replacement"});
  // A second plan for the same level with another key. The expected key is first, so the earlier
  // plan must win.
  VuldoMaterialBindingPlanMetadata later = bindings;
  later.Bindings[0].Key = "second";
  VuldoNavigationPlanMetadata navigation{.LevelIndex = 1};
  // The second start point is not set and must produce no object.
  navigation.SpawnMarkers = {{.LevelIndex = 1,
                              .StartPointIndex = 0,
                              .RawX = 9,
                              .RawY = 8,
                              .PrismX = -0.5,
                              .PrismZ = 2.7,
                              .IsSet = true},
                             {.LevelIndex = 1, .StartPointIndex = 1}};
  // Only the level change becomes a transition object. The Door marker is skipped, since the door
  // object already comes from the DoorBlock.
  navigation.TransitionMarkers = {{.LevelIndex = 1, .Kind = "LevelUp", .X = 4, .Y = 5, .SourceLayer = "MAP1"},
                                  {.LevelIndex = 1, .Kind = "Door", .X = 1, .Y = 1}};
  navigation.ItemMarkers = {{.LevelIndex = 1, .X = 6, .Y = 7, .FlatIndex = 3, .ItemId = 12}};
  // Has the same level but no items. The expected ItemSpawn shows that the first navigation plan
  // is used and this one does not replace it.
  VuldoNavigationPlanMetadata ignored = navigation;
  ignored.ItemMarkers.clear();

  const auto plans =
      VuldoPrismSceneAdapter::Build({boxes, {.LevelIndex = 2}}, {navigation, ignored}, {bindings, later});
  ASSERT_EQ(plans.size(), 2u);
  // Level 2 has no boxes, navigation or bindings and still gets its own empty plan.
  EXPECT_TRUE(plans[1].SceneObjects.empty());
  std::vector<std::string> lines;
  for (const auto& o : plans[0].SceneObjects)
    lines.push_back(o.Kind + " " + o.MaterialKey.value_or("-") + " " +
                    o.MaterialResolutionMode.value_or("-"));
  EXPECT_THAT(lines,
              ElementsAre("StaticWall first Replacement", "StaticWall - -", "Door - -",
                          "EntityPlaceholder - -", "ChasmSurface - -", "UnknownPrimitive first Replacement",
                          "PlayerSpawn - -", "LevelUpTransition - -", "ItemSpawn - -"));
  const auto& objects = plans[0].SceneObjects;
  EXPECT_EQ(objects[0].Id, "primitive:v1:level:1:source:MAP1:kind:WallBlock:cell:2:1:3");
  EXPECT_THAT(objects[2].ComponentKinds,
              ElementsAre("Transform", "MeshIntent", "ColliderIntent", "DoorInteraction"));
  // An entity has no collider, unlike the door above and the chasm below.
  EXPECT_THAT(objects[3].ComponentKinds, ElementsAre("Transform", "MeshIntent", "EntitySpawnIntent"));
  EXPECT_THAT(objects[4].ComponentKinds,
              ElementsAre("Transform", "MeshIntent", "ColliderIntent", "TraversalHazard"));
  // The id is built from the raw start coordinates, while the position comes from the converted
  // ones.
  EXPECT_EQ(objects[6].Id, "spawn:v1:level:1:index:0:raw:9:8");
  // Positions are rounded down to a cell: 2.7 gives 2 and -0.5 gives -1. Plain truncation would
  // give 0 for the second and place the spawn in the wrong cell.
  EXPECT_EQ(std::tie(objects[6].X, objects[6].Z), std::make_tuple(-1, 2));
  EXPECT_EQ(objects[7].Id, "transition:v1:level:1:kind:LevelUp:cell:4:5");
  // Marker rows are stored as Y and become Z in the scene.
  EXPECT_EQ(objects[7].Z, 5);
  EXPECT_EQ(objects[8].Id, "item:v1:level:1:item:12:flat:3:cell:6:7");

  const auto summary = plans[0].ToSummary();
  EXPECT_EQ(summary.DeterministicIdScheme, "scene-object-v1");
  EXPECT_EQ(summary.SceneObjectCount, 9);
  EXPECT_EQ(std::tie(summary.PlayerSpawnObjectCount, summary.DoorObjectCount,
                     summary.LevelTransitionObjectCount, summary.ItemSpawnObjectCount),
            std::make_tuple(1, 1, 1, 1));
  EXPECT_EQ(summary.ComponentKindCounts.at("Transform"), 9);
  EXPECT_EQ(summary.ComponentKindCounts.at("ColliderIntent"), 5);
  EXPECT_EQ(summary.MaterialAssignedObjectCount, 2);
  // Two objects have a material, but both share the key first, so one distinct key is counted.
  EXPECT_EQ(summary.DistinctMaterialKeyCount, 1);
  EXPECT_EQ(summary.MaterialResolutionModeCounts, (std::map<std::string, std::int32_t>{{"Replacement", 2}}));
  // Three boxes were built with a side role, but the lower-case one is not counted under this
  // name.
  EXPECT_EQ(summary.MaterialRoleCounts.at("Side"), 2);
}

}  // namespace
}  // namespace vuldo
