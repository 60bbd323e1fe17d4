/*
 * Checks the debug overlays at three levels. The geometry functions turn a package into pairs of
 * line ends for one level, or for all of them when the level id is empty. The overlay builder puts
 * those lines into meshes under a root, where a debug component switches their renderers. Last,
 * the whole generator is run, whose toggles keep flags of their own and reach the renderers only
 * if the overlays were built. A separate test covers the anchor markers.
 */
#include "scene/builder/editor_overlays.h"

#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "engine/render/renderer.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using engine::Vec3;

VuldoNormalizedCell Cell(std::string level, std::int32_t x, std::int32_t y) {
  VuldoNormalizedCell cell;
  // The id is put together before the level is moved away. Edges refer to cells by it: level
  // M:L000 at (1, 1) gives M:L000:cell:001:001.
  cell.CellId = fmt::format("{}:cell:{:03}:{:03}", level, x, y);
  cell.LevelId = std::move(level);
  cell.X = x;
  cell.Y = y;
  return cell;
}

VuldoNormalizedTopologyEdge Edge(const VuldoNormalizedCell& from, const VuldoNormalizedCell& to) {
  VuldoNormalizedTopologyEdge edge;
  edge.FromCellId = from.CellId;
  edge.ToCellId = to.CellId;
  return edge;
}

VuldoNormalizedCollision Collision(std::string level, std::int32_t x, std::int32_t y, std::string kind,
                                   std::string state) {
  VuldoNormalizedCollision c;
  c.LevelId = std::move(level);
  c.X = x;
  c.Y = y;
  c.Kind = std::move(kind);
  c.State = std::move(state);
  return c;
}

// Two levels; one edge within each, and one that leads from the first level's cell to the second's.
VuldoNormalizedMapPackage TwoLevels() {
  // The edge from b to c crosses levels, so it may appear only when both levels are built.
  VuldoNormalizedMapPackage package;
  const auto a = Cell("M:L000", 1, 1), b = Cell("M:L000", 2, 1), c = Cell("M:L001", 1, 1),
             d = Cell("M:L001", 1, 2);
  package.TileGrid = {a, b, c, d};
  package.TopologyGraph.Edges = {Edge(a, b), Edge(b, c), Edge(c, d)};
  package.CollisionDescriptors = {Collision("M:L000", 3, 4, "WALL", "SOLID"),
                                  Collision("M:L000", 3, 4, "FLOOR", "WALKABLE"),
                                  Collision("M:L001", 0, 0, "WALL", "NONCOLLIDING_SOURCE")};
  return package;
}

TEST(EditorOverlays, TopologyJoinsOnlyCellsOfTheBuiltLevels) {
  const auto package = TwoLevels();
  // Only a to b has both ends in this level. Its two vertices are the cell centres, raised to
  // 0.08.
  EXPECT_EQ(MapSceneOverlayGeometry::TopologyVertices(package, "M:L000"),
            (std::vector<Vec3>{{1.0f, 0.08f, 1.0f}, {2.0f, 0.08f, 1.0f}}));
  // All three edges count now, with two vertices each.
  EXPECT_EQ(MapSceneOverlayGeometry::TopologyVertices(package, "").size(), 6u);

  auto twice = package;
  // Repeating a cell makes its id ambiguous as an edge's end, so the build fails instead of
  // picking one.
  twice.TileGrid.push_back(twice.TileGrid.front());
  EXPECT_VULDO_ERROR(MapSceneOverlayGeometry::TopologyVertices(twice, ""), ErrorKind::InvalidOperation,
                     "TOPOLOGY_OVERLAY_DUPLICATE_CELL_ID:M:L000:cell:001:001");
  // Another level's duplicate is not among the built cells.
  EXPECT_EQ(MapSceneOverlayGeometry::TopologyVertices(twice, "M:L001").size(), 2u);
}

TEST(EditorOverlays, ASolidWallIsOutlinedHighAndEverythingElseLow) {
  const auto vertices = MapSceneOverlayGeometry::CollisionVertices(TwoLevels(), "M:L000");
  // The level has two descriptors, and each square takes four segments of two vertices: 2 * 4 * 2
  // = 16.
  ASSERT_EQ(vertices.size(), 16u);
  // The solid wall at (3, 4): a square from (2.54, 3.54) to (3.46, 4.46) at 1.28, as four segments.
  const std::vector<Vec3> wall{{2.54f, 1.28f, 3.54f}, {3.46f, 1.28f, 3.54f}, {3.46f, 1.28f, 3.54f},
                               {3.46f, 1.28f, 4.46f}, {3.46f, 1.28f, 4.46f}, {2.54f, 1.28f, 4.46f},
                               {2.54f, 1.28f, 4.46f}, {2.54f, 1.28f, 3.54f}};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(vertices[i].x, wall[i].x) << i;
    EXPECT_FLOAT_EQ(vertices[i].y, wall[i].y) << i;
    EXPECT_FLOAT_EQ(vertices[i].z, wall[i].z) << i;
    // The second eight vertices belong to the floor of the same cell. Drawn at 0.04, they stay
    // apart from the wall's outline at 1.28.
    EXPECT_FLOAT_EQ(vertices[8 + i].y, 0.04f) << i;
  }
  // A wall that does not block is drawn low, and so is the combined kind's absence.
  EXPECT_FLOAT_EQ(MapSceneOverlayGeometry::CollisionVertices(TwoLevels(), "M:L001")[0].y, 0.04f);
  VuldoNormalizedMapPackage combined;
  // The kind alone says the wall is solid here; the empty state must not make it low.
  combined.CollisionDescriptors = {Collision("M:L000", 0, 0, "WALL_SOLID", "")};
  EXPECT_FLOAT_EQ(MapSceneOverlayGeometry::CollisionVertices(combined, "")[0].y, 1.28f);
}

class EditorOverlayScene : public testing::SceneTest {};

TEST_F(EditorOverlayScene, TheOverlaysAreLineMeshesAndTheDebugComponentShowsThem) {
  MapSceneBuildContext context;
  NormalizedMapEditorOverlays overlays(context);
  engine::Node& root = scene.CreateNode("GENERATED__M");
  const auto package = TwoLevels();
  VuldoNormalizedMapPackage empty;
  // A package without edges still gets its node and an empty mesh, so later toggles find a
  // renderer.
  overlays.BuildTopologyOverlay(empty, root, "");
  auto* topology = root.FindChild("GENERATED_TOPOLOGY_OVERLAY")->GetComponent<engine::Renderer>();
  EXPECT_TRUE(topology->GetMesh()->Positions().empty());
  EXPECT_TRUE(topology->Enabled());
  overlays.BuildCollisionOverlay(package, root, "");
  auto* collision = root.FindChild("GENERATED_COLLISION_OVERLAY")->GetComponent<engine::Renderer>();
  ASSERT_EQ(collision->GetMesh()->SubmeshCount(), 1u);
  EXPECT_EQ(collision->GetMesh()->GetSubmesh(0).Kind, engine::Topology::Lines);
  // Three descriptors over both levels, at eight vertices each, give 24 indexes.
  EXPECT_EQ(collision->GetMesh()->GetSubmesh(0).Indexes.size(), 24u);
  // The collision overlay is built hidden, unlike the topology overlay.
  EXPECT_FALSE(collision->Enabled());

  auto& debug = root.AddComponent<NormalizedMapDebugOverlay>();
  // Applying the component's starting flags changes nothing, as they agree with how the overlays
  // were built.
  debug.Apply();
  EXPECT_TRUE(topology->Enabled());
  EXPECT_FALSE(collision->Enabled());
  debug.ToggleTopology();
  debug.ToggleCollision();
  EXPECT_FALSE(topology->Enabled());
  EXPECT_TRUE(collision->Enabled());
  debug.ToggleTopology();
  EXPECT_TRUE(topology->Enabled());
}

TEST_F(EditorOverlayScene, AnchorMarkersFindRolesAndShowTheirMarkersAgain) {
  auto& marker = scene.CreateNode("markers").AddComponent<NormalizedMapAnchorMarker>();
  engine::Node& start = scene.CreateNode("start");
  start.SetActive(false);
  // A1 has an empty handle and comes first, so the reset has to get past it to show the marker of
  // A2.
  marker.Anchors = {{"A1", "NPC", "", "", false, {}},
                    {"A2", "PLAYER_START", "", "", false, engine::Handle(start)}};
  EXPECT_EQ(marker.IndexOfRole("PLAYER_START"), 1);
  // Roles are compared with their case, and -1 stands for no match.
  EXPECT_EQ(marker.IndexOfRole("player_start"), -1);
  EXPECT_EQ(marker.AnchorIdAt(0), "A1");
  EXPECT_VULDO_ERROR(marker.AnchorIdAt(2), ErrorKind::IndexOutOfRange, "ANCHOR_MARKER_INDEX_OUT_OF_RANGE:2");
  marker.ResetPresentation();
  EXPECT_TRUE(start.ActiveSelf());
}

class OverlayToggles : public testing::BuilderTest {};

TEST_F(OverlayToggles, TheBuildersTogglesShowTheOverlaysOfADevelopmentHostAndOnlyFlipFlagsInPlay) {
  // Set before the build, because it decides whether overlay nodes are made at all.
  generator.Options.DevelopmentHost = true;
  Build(testing::FlatPackage(2, 2, "FIXED_STORY_DUNGEON"));
  auto* topology =
      generator.GeneratedRoot()->FindChild("GENERATED_TOPOLOGY_OVERLAY")->GetComponent<engine::Renderer>();
  // The first toggle turns the topology on, so the generator's flag starts as false.
  generator.ToggleTopology();
  EXPECT_TRUE(generator.TopologyVisible);
  EXPECT_TRUE(topology->Enabled());
  generator.ToggleTopology();
  EXPECT_FALSE(topology->Enabled());
  // The renderer pointer above belongs to the map unloaded here and must not be used further down.
  generator.UnloadGeneratedMap();

  generator.Options.DevelopmentHost = false;
  Build(testing::FlatPackage(2, 2, "FIXED_STORY_DUNGEON"));
  EXPECT_EQ(generator.GeneratedRoot()->FindChild("GENERATED_TOPOLOGY_OVERLAY"), nullptr);
  // With no overlay node to switch, the toggle must still succeed and record the choice.
  generator.ToggleCollision();
  EXPECT_TRUE(generator.CollisionVisible);
}

}  // namespace
}  // namespace vuldo
