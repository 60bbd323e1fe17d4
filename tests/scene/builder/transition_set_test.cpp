/*
 * Builds the transition objects of a small map and checks node names, positions, trigger boxes,
 * door faces and gates against the package they came from. The fixture fills a shared build
 * context with a 6 x 6 level and four transitions, one for each way a trigger is shaped.
 * Neighbouring cells matter: a transition in a solid cell gets a slab on the side that can be
 * walked, while one in open ground gets a box or a marker. Tests that need other data put a
 * changed copy of the package into the context before building.
 */
#include "scene/builder/transition_set.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "maps/model/building_access.h"
#include "maps/model/entrance_approach.h"
#include "maps/model/ids.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/surface_materials.h"
#include "scene/builder/wilderness_gate.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Map M, level 0. Ids built with it must agree with the MapId and the level number set in the
// packages below.
constexpr std::string_view kLevel = "M:L000";

// A 6 x 6 level of open cells, with solid cells where `solid` says.
std::vector<VuldoNormalizedCell> Grid(const std::vector<std::pair<int, int>>& solid) {
  // Cells are stored row by row, so cell (x, y) is at index y * 6 + x. The pairs in `solid` are
  // (x, y).
  std::vector<VuldoNormalizedCell> cells;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = VuldoNormalizedMapImporterV02::CellIdInLevel(kLevel, x, y);
      cell.LevelId = std::string(kLevel);
      cell.X = x;
      cell.Y = y;
      cell.Solid = std::find(solid.begin(), solid.end(), std::pair{x, y}) != solid.end();
      // Solid and walkable are exact opposites here, so listing a cell as solid also closes it to
      // the search for a walkable neighbour.
      cell.WalkableWithoutDoors = !cell.Solid;
      cells.push_back(cell);
    }
  return cells;
}

// Fills in what the transitions share. Approach data is left unset and has to be added for a
// special wall.
VuldoNormalizedTransition Transition(std::string id, int x, int y, std::string kind, std::string policy) {
  VuldoNormalizedTransition t;
  t.TransitionId = std::move(id);
  t.LevelId = std::string(kLevel);
  t.X = x;
  t.Y = y;
  t.Kind = std::move(kind);
  t.ActivationPolicy = std::move(policy);
  t.DestinationId = "N:L000:cell:001:001";
  t.SourceAssetId = "STAIRS.IMG";
  return t;
}

// Holds the build context and the helpers that work on it. The transitions are built by each test,
// not by the constructor, so a test can change the package first.
class TransitionSet : public testing::SceneTest {
 protected:
  TransitionSet() {
    auto package = std::make_shared<VuldoNormalizedMapPackage>();
    package->Identity.MapId = "M";
    package->Identity.MapFamily = "FIXED_STORY_DUNGEON";
    package->Levels = {{std::string(kLevel), 0, 6, 6}};
    // A stair wall at (4, 4) closed in on all sides but the south.
    package->TileGrid = Grid({{4, 4}, {3, 4}, {5, 4}, {4, 3}, {1, 2}});
    // The wall's own cell (1, 2) is solid and its approach (1, 3) lies one step south, in
    // agreement with direction S.
    auto wall = Transition("M:L000:wall:001:002", 1, 2, "DUNGEON_EXIT", "FORWARD_COLLISION_SPECIAL_WALL");
    wall.SourceApproachX = 1;
    wall.SourceApproachY = 3;
    wall.SourceApproachDirection = "S";
    wall.HeadingDelta512 = 256;
    package->EntrancesAndExits = {
        wall,
        Transition("M:L000:stair:004:004", 4, 4, "LEVEL_DOWN", "CONTACT_TRIGGER_ON_ENTER"),
        Transition("M:L000:door:002:002", 2, 2, "INTERIOR_ENTER", "CONTACT_INTERACT"),
        Transition("M:L000:exit:000:005", 0, 5, "DUNGEON_EXIT", "CONTACT_TRIGGER_ON_ENTER"),
    };
    context.Package = package;
    // A named material, so that a test can tell by identity that a marker is drawn with the one
    // from the options.
    context.Options.TransitionMaterial = std::make_shared<engine::Material>(
        std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"}), "transition");
  }

  // Index i follows the order of EntrancesAndExits. Valid only after BuildTransitions has run.
  engine::Node& Object(int i) { return *transitions.Transitions()[static_cast<std::size_t>(i)].Marker.Get(); }
  engine::BoxCollider& Trigger(int i) { return *Object(i).GetComponent<engine::BoxCollider>(); }

  // The declaration order matters: materials takes the context, meshes takes both, and the
  // transition set takes all three. The constructor body fills the context's package after these
  // members exist.
  MapSceneBuildContext context;
  MapSurfaceMaterials materials{context};
  MapSceneMeshes meshes{context, materials};
  NormalizedMapTransitionSet transitions{context, materials, meshes};
  engine::Node& root = scene.CreateNode("GENERATED__M");
};

TEST_F(TransitionSet, EachKindOfTransitionGetsItsTrigger) {
  // An empty level id asks for every level.
  transitions.BuildTransitions(*context.Package, root, "");
  ASSERT_EQ(transitions.Transitions().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Object(i).Parent()->Name(), "GENERATED_TRANSITIONS");
    // The later index-based checks rest on this: objects come out in package order.
    EXPECT_EQ(Object(i).Name(), context.Package->EntrancesAndExits[static_cast<std::size_t>(i)].TransitionId);
    EXPECT_TRUE(Trigger(i).IsTrigger());
    const auto* runtime = Object(i).GetComponent<VuldoMapTransitionRuntimeV01>();
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->MapFrame(), &root);
    EXPECT_EQ(runtime->Binding().TransitionId, Object(i).Name());
  }
  // The special wall: a slab on its south face.
  EXPECT_EQ(Object(0).LocalPosition(), (engine::Vec3{1.0f, 1.0f, 2.0f}));
  // Approach (1, 3) minus wall (1, 2) is +1 in y, which puts the slab on the +z side.
  EXPECT_EQ(Trigger(0).Center(), (engine::Vec3{0.0f, 0.0f, 0.525f}));
  EXPECT_EQ(Trigger(0).Size(), (engine::Vec3{1.0f, 2.0f, 0.25f}));
  // The stair wall: its one walkable neighbour is (4, 5), so the slab lies on its south face too.
  EXPECT_EQ(Trigger(1).Center(), (engine::Vec3{0.0f, 0.0f, 0.525f}));
  EXPECT_EQ(Trigger(1).Size(), (engine::Vec3{1.0f, 2.0f, 0.25f}));
  // An entrance in open ground, even one reached by interaction.
  EXPECT_EQ(Object(2).LocalPosition(), (engine::Vec3{2.0f, 1.0f, 2.0f}));
  // Cell (2, 2) is not solid, so there is no face to lay a slab on; the box spans 1.6 to 2.4 on
  // both ground axes.
  EXPECT_EQ(Trigger(2).Size(), (engine::Vec3{0.8f, 2.0f, 0.8f}));
  // Anything else is a visible marker 0.4 north of its cell, its trigger reshaped for contact.
  EXPECT_NEAR(Object(3).LocalPosition().z, 4.6f, 1e-6f);
  // The trigger sizes below are in units of this scale: 0.25 / 0.15 = 1.6667 along z.
  EXPECT_EQ(Object(3).LocalScale(), (engine::Vec3{0.6f, 2.0f, 0.15f}));
  EXPECT_FLOAT_EQ(Trigger(3).Size().z, 1.6666666f);
  EXPECT_FLOAT_EQ(Trigger(3).Center().z, -0.8333331f);
  EXPECT_EQ(Object(3).GetComponent<engine::Renderer>()->GetMaterial(), context.Options.TransitionMaterial);
}

TEST_F(TransitionSet, ARequestedLevelBuildsOnlyItsTransitions) {
  // Works on a copy, so that moving the last transition to another level does not alter the
  // package the context already shares.
  auto package = std::make_shared<VuldoNormalizedMapPackage>(*context.Package);
  package->EntrancesAndExits[3].LevelId = "M:L001";
  context.Package = package;
  // Three of the four transitions are still on the requested level.
  transitions.BuildTransitions(*package, root, kLevel);
  EXPECT_EQ(transitions.Transitions().size(), 3u);
}

TEST_F(TransitionSet, AWallWhoseApproachDisagreesFailsTheStep) {
  auto package = std::make_shared<VuldoNormalizedMapPackage>(*context.Package);
  package->EntrancesAndExits[0].SourceApproachDirection = "N";
  EXPECT_VULDO_ERROR(transitions.BuildTransitions(*package, root, ""), ErrorKind::InvalidOperation,
                     "SPECIAL_WALL_CONTACT_METADATA_INVALID:M:L000:wall:001:002");
}

TEST_F(TransitionSet, GateWallsOfSettlementsAndTheirWildernessGetAGate) {
  VuldoNormalizedSurfaceBinding gate;
  gate.SurfaceBindingId = "wall-side:gate";
  gate.SourceAssetId = "DLGT.IMG";
  VuldoNormalizedSurfaceBinding plain;
  plain.SurfaceBindingId = "wall-side:plain";
  plain.SourceAssetId = "WALL1.IMG";
  // The map stores pointers to the two local bindings, which must outlive the calls below.
  context.SurfaceBindingById = {{gate.SurfaceBindingId, &gate}, {plain.SurfaceBindingId, &plain}};
  VuldoNormalizedSurfaceDescriptor wall;
  wall.LevelId = std::string(kLevel);
  wall.X = 5;
  wall.Y = 7;
  wall.SurfaceBindingId = gate.SurfaceBindingId;

  // The family chooses the direction: the two settlement families lead out and the wilderness base
  // leads in, while a dungeon gets no gate even with a gate image. A binding id that is not in the
  // map gives no gate and no error.
  const struct {
    const char* Family;
    const char* Binding;
    bool Gate;
    VuldoWildernessGateDirectionV01 Direction;
  } cases[] = {
      {"SETTLEMENT_CITY", "wall-side:gate", true, VuldoWildernessGateDirectionV01::SettlementToWilderness},
      {"SETTLEMENT_VILLAGE", "wall-side:gate", true, VuldoWildernessGateDirectionV01::SettlementToWilderness},
      {"WILDERNESS_COMPOSITION_BASE", "wall-side:gate", true,
       VuldoWildernessGateDirectionV01::WildernessToSettlement},
      {"FIXED_STORY_DUNGEON", "wall-side:gate", false, {}},
      {"SETTLEMENT_CITY", "wall-side:plain", false, {}},
      {"SETTLEMENT_CITY", "wall-side:unbound", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Family << " " << c.Binding);
    VuldoNormalizedMapPackage package;
    package.Identity.MapId = "M";
    package.Identity.MapFamily = c.Family;
    wall.SurfaceBindingId = c.Binding;
    // A new node for each case, so that a gate component from an earlier one cannot be found by
    // mistake.
    engine::Node& box = scene.CreateNode("wall");
    transitions.BindWildernessGate(package, box, wall);
    const auto* component = box.GetComponent<VuldoWildernessGateRuntimeV01>();
    ASSERT_EQ(component != nullptr, c.Gate);
    // Rows without a gate carry an empty direction that is not compared, and there is no component
    // to read.
    if (!c.Gate) continue;
    EXPECT_EQ(component->GateId, "M:M:L000:wilderness-gate:005:007:DLGT.IMG");
    EXPECT_EQ(component->Direction, c.Direction);
  }
}

// A tavern's entrance shows its door on the facade, a little outside the wall's face so that it draws in
// front of it; any other building gets only its interaction proxies.
TEST_F(TransitionSet, ATavernDoorFaceStandsJustOutsideItsFacade) {
  // Both families go through the same map, so the building's family is the one difference that
  // decides about the door face.
  for (const char* family : {"TAVERN", "TEMPLE"}) {
    SCOPED_TRACE(family);
    auto package = std::make_shared<VuldoNormalizedMapPackage>();
    package->Identity.MapId = "M";
    package->Identity.MapFamily = "SETTLEMENT_TOWN";
    package->Levels = {{std::string(kLevel), 0, 6, 6}};
    package->TileGrid = Grid({{2, 1}, {2, 2}});
    // Open ground is also walkable with doors open, which Grid leaves unset.
    for (VuldoNormalizedCell& cell : package->TileGrid) cell.WalkableWhenDoorOpen = !cell.Solid;
    // The building is two solid cells, (2, 1) and (2, 2), each with its own wall descriptor.
    for (const auto& [x, y] : {std::pair{2, 1}, std::pair{2, 2}}) {
      VuldoNormalizedSurfaceDescriptor wall;
      wall.SurfaceId = VuldoNormalizedMapImporterV02::SurfaceId("M", 0, "wall", x, y);
      wall.LevelId = std::string(kLevel);
      wall.X = x;
      wall.Y = y;
      wall.Role = "WALL";
      wall.Kind = "Wall";
      package->WallDescriptors.push_back(wall);
    }
    auto entrance = Transition(VuldoNormalizedMapImporterV02::TransitionId(kLevel, "INTERIOR_ENTER", 2, 1), 2,
                               1, "INTERIOR_ENTER", "CONTACT_INTERACT");
    // The part before :arrival: must be the building the access binding is made for, here N. A
    // trigger refuses an entrance whose destination and access binding name different buildings.
    entrance.DestinationId = "N:arrival:01";
    entrance.BuildingAccess =
        VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding("N", family, 0, "test");
    package->EntrancesAndExits = {entrance};
    context.Package = package;
    // A set of its own for each family, so the count of one below is not mixed with other
    // transitions.
    NormalizedMapTransitionSet set{context, materials, meshes};
    set.BuildTransitions(*package, scene.CreateNode(std::string("GENERATED__") + family), "");

    // The approaches are resolved here a second time and not written out, so the check follows the
    // resolver's choice of facades.
    const auto resolved = VuldoBuildingEntranceApproachResolverV01::ResolveAll(*package);
    const auto& approaches = resolved.at(entrance.TransitionId).SelectedApproaches;
    ASSERT_FALSE(approaches.empty());
    // There is one transition object however many facades can be used; the door faces are found
    // below it by name.
    ASSERT_EQ(set.Transitions().size(), 1u);
    engine::Node& object = *set.Transitions()[0].Marker.Get();
    for (const auto& approach : approaches) {
      SCOPED_TRACE(approach.Direction);
      engine::Node* face =
          object.FindChild(entrance.TransitionId + ":source-door-face:" + approach.Direction);
      if (std::string_view(family) != "TAVERN") {
        EXPECT_EQ(face, nullptr);
        continue;
      }
      ASSERT_NE(face, nullptr);
      const std::map<std::string, engine::Vec3> outward = {
          {"N", {0, 0, -1}}, {"E", {1, 0, 0}}, {"S", {0, 0, 1}}, {"W", {-1, 0, 0}}};
      // Half a cell reaches the wall's face, and 1/256 more puts the door at 0.50390625 from the
      // facade cell's centre. For facade (2, 2) toward S that is (2, 1.25, 2.50390625).
      const engine::Vec3 expected =
          engine::Vec3{static_cast<float>(approach.FacadeX), 1.25f, static_cast<float>(approach.FacadeY)} +
          outward.at(approach.Direction) * (0.5f + 1.0f / 256.0f);
      EXPECT_NEAR(face->LocalPosition().x, expected.x, 1e-6f);
      EXPECT_NEAR(face->LocalPosition().y, expected.y, 1e-6f);
      EXPECT_NEAR(face->LocalPosition().z, expected.z, 1e-6f);
      // The face is for display; without a collider it can neither block the player nor fire.
      EXPECT_EQ(face->GetComponent<engine::BoxCollider>(), nullptr);
      ASSERT_NE(face->GetComponent<engine::Renderer>(), nullptr);
      EXPECT_NE(face->GetComponent<engine::Renderer>()->GetMaterial(), nullptr);
    }
  }
}

// Pins the vertex layout that the gate faces depend on. Submesh 0 is the +z face, the same number
// the placement tests use for +z, so reordering the submeshes would put gate halves on the wrong
// sides.
TEST(PairedGateMesh, HasOneFaceASubmeshWoundInward) {
  const auto mesh = NormalizedMapTransitionSet::PairedGateFaceBoxMesh();
  // Both calls return the same mesh object, so a caller that changed it would change it for the
  // others.
  EXPECT_EQ(mesh, NormalizedMapTransitionSet::PairedGateFaceBoxMesh());
  // Six faces with four corners each; corners are not shared, which lets every face have its own
  // texture coordinates.
  ASSERT_EQ(mesh->Positions().size(), 24u);
  ASSERT_EQ(mesh->SubmeshCount(), 6u);
  // Submesh n uses vertices 4n to 4n + 3. For n = 2 the pattern (0, 2, 1, 0, 3, 2) plus 8 gives
  // these indexes.
  EXPECT_EQ(mesh->GetSubmesh(2).Indexes, (std::vector<std::uint32_t>{8, 10, 9, 8, 11, 10}));
  // The +z face's corners run clockwise seen from outside; its triangles (0, 2, 1) and (0, 3, 2) reverse
  // them, so the face is seen from inside.
  EXPECT_EQ(mesh->GetSubmesh(0).Indexes, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
  EXPECT_EQ(mesh->Positions()[0], (engine::Vec3{-0.5f, -0.5f, 0.5f}));
  EXPECT_EQ(mesh->Positions()[2], (engine::Vec3{0.5f, 0.5f, 0.5f}));
  // Vertex 16 is the first corner of face 4, and vertex 21 below is the second corner of face 5.
  EXPECT_EQ(mesh->Uvs()[16], (engine::Vec2{1.0f, 0.0f}));
  EXPECT_EQ(mesh->Uvs()[21], (engine::Vec2{0.0f, 1.0f}));
}

}  // namespace
}  // namespace vuldo
