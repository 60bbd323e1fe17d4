// Play on maps of the sample world built into scenes: doors, terrain magic, transitions and streaming.
#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "sample_scene_fixture.h"

namespace vuldo {
namespace {

using engine::Vec3;

// Acts on built maps as play does, then checks the change both in what the components report and
// in what rays, walking bodies, mesh triangles or pictures show. The tests build through BuildMap,
// reach the door set, terrain presenter or transitions by way of the generator, and compare with
// something measured before the act. The terrain tests end by applying a state without mutations,
// which must bring the source map back. The door's animation and the adoption of streamed blocks
// move on only while a loop advances `clock` and runs frames.
TEST_F(SampleSceneTest, OpensAStartingDungeonDoorAndLetsTheRayAndABodyThroughOnceFullyOpen) {
  const Built built = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  ASSERT_EQ(built.Report.Result, "PASS");
  NormalizedMapDoorSet& doors = *DoorSetOf(*built.Generator);
  ASSERT_GT(doors.DoorCount(), 0);
  const NormalizedMapDoorRecord& door = doors.Doors().front();
  engine::Node& leaf = *door.Leaf.Get();
  // Standing a cell and a half before the leaf, across its passage.
  const bool east_west = VuldoDoorPoseRulesV01::IsEastWestPassage(door.Orientation);
  const Vec3 centre = leaf.Position();
  // Points from the leaf back to the eye, so the ray and the walkers go along -across. For an
  // east-west passage with the leaf at x 10 the eye stands at x 8.5, and yaw 90 looks along +x
  // straight at the leaf.
  const Vec3 across = east_west ? Vec3{-1.0f, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, -1.0f};
  const Vec3 eye{centre.x + 1.5f * across.x, 0.46875f, centre.z + 1.5f * across.z};
  const float yaw = east_west ? 90.0f : 0.0f;
  // Only a hit on this leaf counts. The ray is 3 long and the leaf 1.5 away, so with the door open
  // it may well meet something behind it, and that still gives false.
  const auto blocked = [&] {
    const auto hit =
        engine::CollisionWorld::Of(scene).Raycast(engine::Ray{eye, -across}, 3.0f, engine::Triggers::Ignore);
    return hit && hit->Collider->GetNode().Name() == door.DoorId;
  };
  // How far a walking body of the player's size gets toward the leaf and past it, from where the eye stands.
  const auto walked = [&](const std::string& name) {
    engine::Node& node = scene.CreateNode(name);
    node.SetPosition({eye.x, 0.001f, eye.z});
    auto& body = node.AddComponent<engine::Body>();
    body.SetRadius(0.2f);
    body.SetHeight(0.4765625f);
    body.SetStepOffset(0.25f);
    // The centre lies half the height up, which puts the node's position at the feet.
    body.SetCenter({0.0f, 0.4765625f / 2.0f, 0.0f});
    // Sixty steps of 0.05 carry an unhindered body 3 cells; the 0.02 downward in each step keeps
    // it pressed to the floor.
    for (int step = 0; step < 60; ++step) body.Move(-across * 0.05f + Vec3(0.0f, -0.02f, 0.0f));
    const Vec3 at = node.Position();
    // The walker must go before the next ray, picture or walk, or it would stand in the way.
    scene.Destroy(node);
    // The leaf stands 1.5 cells along the walk.
    return (at.x - eye.x) * -across.x + (at.z - eye.z) * -across.z;
  };
  // Everything about the closed door is measured before it is opened, as the test does not close
  // it again. The walker has to stop short of the leaf's 1.5 cells here and get at least half a
  // cell past it afterwards.
  EXPECT_TRUE(blocked());
  EXPECT_LT(walked("walker before"), 1.5f);
  const RgbaImage closed = ShotFrom(eye, {0.0f, yaw, 0.0f}, "starting-dungeon-door-closed");

  const std::int32_t index = doors.IndexOfDoor(door.DoorId);
  doors.OpenDoorAwayFrom(index, eye);
  // The leaf's collider stays on, shrinking or turning with the leaf, until the door is fully open.
  for (int frame = 0; frame < 10 && doors.IsDoorAnimating(index); ++frame) {
    // Looked at before the clock moves, while the door is known to be animating; after the last
    // frame the collider may already be off.
    EXPECT_TRUE(door.Collider->Enabled());
    clock.Advance(std::chrono::milliseconds(100));
    scene.RunFrame();
  }
  // The loop gives the door ten frames of 100 ms. One that needs more than a second of test time
  // fails here instead of looping on.
  EXPECT_EQ(doors.DoorAnimationProgressAt(index), 1.0f);
  EXPECT_FALSE(blocked());
  EXPECT_GT(walked("walker after"), 2.0f);
  const RgbaImage open = ShotFrom(eye, {0.0f, yaw, 0.0f}, "starting-dungeon-door-open");
  RecordProperty("starting_dungeon_first_door_type", door.DoorType);
  std::size_t changed = 0;
  // Compares the red byte of each pixel alone. In a picture of 320 by 200, which has 64000 pixels,
  // more than 3200 must differ.
  for (std::size_t i = 0; i < open.Rgba.size(); i += 4) changed += open.Rgba[i] != closed.Rgba[i];
  EXPECT_GT(changed, open.Rgba.size() / 4 / 20);
}

// Works on three cells in a row from north to south: the wall at Y is destroyed, the floor at Y +
// 1 is dug and a new wall is raised at Y + 2. The last is also the eye's cell, so the picture and
// the ray of the first two changes come before the third.
TEST_F(SampleSceneTest, ChangesTheStartingDungeonsWallsAndFloorsByMagicAndAnEarlierStateUndoesThem) {
  const Built built = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  const VuldoNormalizedMapPackage& package = built.Product->Package;
  NormalizedMapTerrainPresenter& terrain = *TerrainPresenterOf(*built.Generator);
  const std::string level = terrain.ActiveTerrainLevelId(package);
  VuldoPersistentMapStateV01 state;
  state.MapId = package.Identity.MapId;

  // The first plain wall that stands, open floor on its south, free of doors, anchors and transitions.
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  // The cell at Y + 1 must have a floor that may be dug, and neither it nor Y + 2, where the eye
  // stands, may hold a wall. The floor of Y + 2 is not tested in the search; it is asserted
  // further down, when its material is needed.
  const VuldoNormalizedSurfaceDescriptor* wall = nullptr;
  for (const auto& w : package.WallDescriptors)
    if (w.LevelId == level && VuldoTerrainMagicRuntimeV01::SimpleDestroyableWall(w) &&
        !VuldoTerrainMagicRuntimeV01::ProtectedCell(package, level, w.X, w.Y) &&
        VuldoTerrainMagicRuntimeV01::SourceFloorPresent(package, level, w.X, w.Y + 1) &&
        !VuldoTerrainMagicRuntimeV01::ProtectedCell(package, level, w.X, w.Y + 1) &&
        index.WallAt(level, w.X, w.Y + 1) == nullptr && index.WallAt(level, w.X, w.Y + 2) == nullptr) {
      wall = &w;
      break;
    }
  ASSERT_NE(wall, nullptr);
  // Cell Y becomes z under the generated root, so a wall at Y 9 is seen from z 11. Yaw 180 looks
  // back along -z, and 20 degrees of pitch bring the floor between into the picture.
  const Vec3 eye = built.Generator->GeneratedRoot()->TransformPoint(
      {static_cast<float>(wall->X), 0.46875f, static_cast<float>(wall->Y) + 2.0f});
  const Vec3 look{20.0f, 180.0f, 0.0f};
  const RgbaImage before = ShotFrom(eye, look, "starting-dungeon-terrain-before");

  VuldoTerrainMagicPendingOperationV01 destroy_wall;
  destroy_wall.FallbackKind = VuldoTerrainMutationKindV01::DestroyWall;
  destroy_wall.FallbackRemainingSelections = 1;
  destroy_wall.LevelId = level;
  // Copied from the wall's operation before either is committed, so level and selection count
  // carry over and only the kind changes.
  VuldoTerrainMagicPendingOperationV01 destroy_floor = destroy_wall;
  destroy_floor.FallbackKind = VuldoTerrainMutationKindV01::DestroyFloor;
  ASSERT_TRUE(terrain.CommitTerrainMutation(destroy_wall, state, wall->X, wall->Y).Accepted);
  const auto floor = terrain.CommitTerrainMutation(destroy_floor, state, wall->X, wall->Y + 1, eye, eye);
  ASSERT_TRUE(floor.Accepted) << floor.Code;
  ASSERT_TRUE(floor.FloorWord.has_value());
  const auto typed = terrain.TryGetTypedFloorSupport(level, wall->X, wall->Y + 1);
  ASSERT_TRUE(typed.has_value());
  // The test does not fix which kind of floor appears. It asks that the presenter's support agrees
  // with the floor word the commit returned, and records the kind for the run.
  EXPECT_EQ(typed->first.Kind, VuldoTerrainMagicRuntimeV01::FloorKind(*floor.FloorWord));
  RecordProperty("destroyed_floor_kind", std::string(typed->first.Kind));
  const RgbaImage after = ShotFrom(eye, look, "starting-dungeon-terrain-after");
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.Rgba.size(); i += 4) changed += after.Rgba[i] != before.Rgba[i];
  EXPECT_GT(changed, after.Rgba.size() / 4 / 20);

  // A ray passes where the wall stood; applying the state from before the spell stops it again.
  const auto blocked = [&] {
    // Eye and target have the same height and lie two cells apart, so a ray of length 2 ends in
    // the middle of the wall's cell and nothing behind that cell can count as a block. Any
    // collider on the way does count.
    const auto hit = engine::CollisionWorld::Of(scene).Raycast(
        engine::Ray{eye, engine::Normalized(
                             built.Generator->GeneratedRoot()->TransformPoint(
                                 {static_cast<float>(wall->X), 0.46875f, static_cast<float>(wall->Y)}) -
                             eye)},
        2.0f, engine::Triggers::Ignore);
    return hit.has_value();
  };
  EXPECT_FALSE(blocked());

  // A wall made on the open floor two cells south is a copy of the level's first plain wall, dressed in the
  // floor's own material.
  VuldoTerrainMagicPendingOperationV01 create_wall = destroy_wall;
  create_wall.FallbackKind = VuldoTerrainMutationKindV01::CreateWall;
  // This copy is taken after destroy_wall went through a commit, so the count is set again rather
  // than left to whatever the commit made of it.
  create_wall.FallbackRemainingSelections = 1;
  ASSERT_TRUE(terrain.CommitTerrainMutation(create_wall, state, wall->X, wall->Y + 2).Accepted);
  const std::string made_name = MapSceneTerrainNames::TerrainDynamicName(level, wall->X, wall->Y + 2, "WALL");
  // The new wall is found by a name made from level, cell and kind, so the name rule and the
  // presenter have to agree.
  engine::Node* made = terrain.FindGeneratedObject(made_name);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->ActiveSelf());
  EXPECT_NEAR(made->LocalPosition().x, static_cast<float>(wall->X), 1e-5f);
  EXPECT_NEAR(made->LocalPosition().z, static_cast<float>(wall->Y + 2), 1e-5f);
  const auto& made_materials = made->GetComponent<engine::Renderer>()->Materials();
  const auto* ground = index.FloorAt(level, wall->X, wall->Y + 2);
  ASSERT_NE(ground, nullptr);
  // Both sides must be the same material object; a copy that merely looks alike would fail.
  EXPECT_EQ(made_materials.front(), terrain.RequireTypedFloorMaterial(*ground));

  // A state with only a map id holds no mutations. Applying it has to take back all three spells,
  // which shows that the scene follows the state last applied and does not add it to what was
  // there.
  VuldoPersistentMapStateV01 earlier;
  earlier.MapId = package.Identity.MapId;
  terrain.ApplyPersistentTerrainMutations(earlier);
  EXPECT_TRUE(blocked());
  // The made wall is switched off and not destroyed, which is why `made` can still be read here.
  EXPECT_FALSE(made->ActiveSelf());
  EXPECT_FALSE(terrain.TryGetTypedFloorSupport(level, wall->X, wall->Y + 1).has_value());
  const RgbaImage restored = ShotFrom(eye, look, "starting-dungeon-terrain-restored");
  std::size_t differing = 0;
  for (std::size_t i = 0; i < restored.Rgba.size(); i += 4) differing += restored.Rgba[i] != before.Rgba[i];
  // A small difference is allowed: under 640 pixels of 64000, against the more than 3200 that the
  // spells had to change.
  EXPECT_LT(differing, restored.Rgba.size() / 4 / 100);
}

// The shell's side of both sinks: the player is whatever lies under `Player`, and every activation is taken.
struct RecordingSink final : IVuldoMapTransitionActivationSinkV01, IVuldoWildernessGateActivationSinkV01 {
  // Not owned. It is set before the sink is bound, since both entrant checks compare a collider's
  // place in the hierarchy with this node.
  engine::Node* Player = nullptr;
  // Transition ids and gate ids share one list, in the order they fired.
  std::vector<std::string> Fired;

  bool IsMapTransitionEntrant(const engine::Collider& collider) override {
    return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(Player, &collider);
  }
  bool TryActivateMapTransition(VuldoMapTransitionRuntimeV01& transition, const engine::Collider&) override {
    Fired.push_back(transition.Binding().TransitionId);
    // Reports the activation as taken, so the runtime stays spent until it is rearmed; the town
    // test relies on this when it tries a second time.
    return true;
  }
  bool IsWildernessGateEntrant(const engine::Collider& collider) override {
    return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(Player, &collider);
  }
  bool TryActivateWildernessGate(VuldoWildernessGateRuntimeV01& gate, const engine::Collider&) override {
    Fired.push_back(gate.GateId);
    return true;
  }
};

TEST_F(SampleSceneTest, ATownsDoorsAreMetFirstByTheInteractionRayAndFireWithTheirGates) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P03-S14", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  engine::Node& player = scene.CreateNode("player");
  // The body sits on a child of the player node, so the entrant check has to accept it by its
  // ancestry and not by being the player node itself.
  auto& body = scene.CreateNode("body", &player).AddComponent<engine::Body>();
  RecordingSink sink;
  sink.Player = &player;

  std::size_t entrances = 0;
  std::size_t tavern_faces = 0;
  bool tavern_seen = false;
  for (const NormalizedMapTransitionRecord& record : TransitionSetOf(*built.Generator)->Transitions()) {
    engine::Node& object = *record.Marker.Get();
    VuldoMapTransitionRuntimeV01& runtime = *record.Runtime.Get();
    runtime.BindActivationSink(&sink);
    std::vector<VuldoBuildingEntranceInteractionProxyV01*> proxies;
    object.GetComponentsInChildren(proxies, engine::Inactive::Include);
    // Faces are counted before the skip below, so those of transitions without an interaction
    // proxy are in the number too. Only direct children are looked at.
    for (engine::Node* child = object.FirstChild(); child != nullptr; child = child->NextSibling())
      tavern_faces += child->Name().find(":source-door-face:") != std::string::npos;
    if (proxies.empty()) continue;
    ++entrances;
    for (VuldoBuildingEntranceInteractionProxyV01* proxy : proxies) {
      SCOPED_TRACE(proxy->GetNode().Name());
      EXPECT_EQ(proxy->GetNode().Name(), record.TransitionId + ":interaction-proxy:" + proxy->Direction);
      // From the centre of the approach cell toward the facade, the ray meets the proxy before the wall.
      const engine::Node& root = *built.Generator->GeneratedRoot();
      const Vec3 from = root.TransformPoint(
          {static_cast<float>(proxy->ApproachX), 1.0f, static_cast<float>(proxy->ApproachY)});
      const Vec3 to =
          root.TransformPoint({static_cast<float>(proxy->FacadeX), 1.0f, static_cast<float>(proxy->FacadeY)});
      // Trigger colliders can be hit here, unlike in the door and wall rays above. The first thing
      // met must be the proxy's own node: a wall, or the proxy of another side, fails.
      const auto hit = engine::CollisionWorld::Of(scene).Raycast(
          engine::Ray{from, engine::Normalized(to - from)}, 2.0f, engine::Triggers::Include);
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(&hit->Collider->GetNode(), &proxy->GetNode());
      // Interacting through it fires the entrance once.
      body.GetNode().SetPosition(from - Vec3{0.0f, 0.9f, 0.0f});
      // An entrance may have several proxies, so the side in use is selected before the activation
      // is tried.
      runtime.SelectInteractionApproach(proxy);
      const std::size_t before = sink.Fired.size();
      EXPECT_TRUE(runtime.TryActivateFromInteraction(&body));
      // The second try comes without a rearm in between and must be refused, leaving just one new
      // id in the list.
      EXPECT_FALSE(runtime.TryActivateFromInteraction(&body));
      EXPECT_EQ(sink.Fired.size(), before + 1);
      // Without this the entrance would stay spent, and the next proxy of the same entrance could
      // not fire.
      runtime.RearmAfterFailedActivation();
      if (!tavern_seen && object.FindChild(record.TransitionId + ":source-door-face:" + proxy->Direction)) {
        const Vec3 toward = to - from;
        // Lowers the start from 1.0 to the eye height of 0.46875 and steps back from the facade by
        // 0.4 of the way to it. The factor turns radians into degrees: a facade toward +x gives a
        // yaw of 90. Only the first tavern face found is drawn.
        ShotFrom(from - Vec3{0.0f, 0.53125f, 0.0f} - 0.4f * toward,
                 {0.0f, std::atan2(toward.x, toward.z) * 57.29578f, 0.0f}, "town-tavern-door");
        tavern_seen = true;
      }
    }
  }
  EXPECT_TRUE(tavern_seen);
  RecordProperty("town_entrances", std::to_string(entrances));
  RecordProperty("town_tavern_door_faces", std::to_string(tavern_faces));
  EXPECT_GT(entrances, 0u);

  std::vector<VuldoWildernessGateRuntimeV01*> gates;
  built.Generator->GeneratedRoot()->GetComponentsInChildren(gates, engine::Inactive::Include);
  RecordProperty("town_gate_walls", std::to_string(gates.size()));
  ASSERT_FALSE(gates.empty());
  // Only the first gate is bound and fired. It shares the sink with the entrances, so its id must
  // be the last in the list.
  gates.front()->BindActivationSink(&sink);
  EXPECT_TRUE(gates.front()->TryActivateFromInteraction(&body));
  EXPECT_EQ(sink.Fired.back(), gates.front()->GateId);
}

TEST_F(SampleSceneTest, AWildernessFloorDestroyedByMagicLeavesTheMergedGroundUntilAnEarlierStateIsApplied) {
  const std::string window = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P01-S02:BX31:BY30";
  const Built built = BuildMap(window, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  // The rest of the test counts triangles of the merged floor mesh, which means something only if
  // this window was built with one.
  ASSERT_TRUE(built.Generator->UsesBatchedWildernessFloors());
  const VuldoNormalizedMapPackage& package = built.Product->Package;
  NormalizedMapTerrainPresenter& terrain = *TerrainPresenterOf(*built.Generator);
  const std::string level = terrain.ActiveTerrainLevelId(package);
  // A reference, so the counts taken after each change read the mesh as it is then.
  const MapSceneBatchedFloors& batch = built.Generator->Context().BatchedFloors;
  // Gives 0 as soon as a submesh has a different number of triangles than owners: 6 indexes are 2
  // triangles and need 2 owners. It is therefore used only before the floor is destroyed.
  const auto triangles_of = [&](std::int32_t x, std::int32_t y) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < batch.Owners.size(); ++i) {
      const auto& indexes = batch.Mesh->GetSubmesh(i).Indexes;
      // While nothing is masked, triangle t of a submesh is its owner t.
      if (indexes.size() / 3 != batch.Owners[i].size()) return std::size_t{0};
      for (const auto& owner : batch.Owners[i]) count += owner.X == x && owner.Y == y;
    }
    return count;
  };
  std::size_t all = 0;
  for (std::size_t i = 0; i < batch.Owners.size(); ++i) all += batch.Mesh->GetSubmesh(i).Indexes.size() / 3;

  // The first plain floor in the middle of the window that magic may change.
  const VuldoNormalizedSurfaceDescriptor* floor = nullptr;
  // The cell must own triangles in the merged mesh. With none, `own` would be 0 and the count
  // after the spell would prove nothing. The bounds of 8 keep the cell away from the window's low
  // edges.
  for (const auto& f : package.FloorDescriptors)
    if (f.LevelId == level && f.X > 8 && f.Y > 8 && f.Kind == "Floor" &&
        !VuldoTerrainMagicRuntimeV01::ProtectedCell(package, level, f.X, f.Y) &&
        package.Index().WallAt(level, f.X, f.Y) == nullptr && triangles_of(f.X, f.Y) > 0) {
      floor = &f;
      break;
    }
  ASSERT_NE(floor, nullptr);
  const std::size_t own = triangles_of(floor->X, floor->Y);

  VuldoPersistentMapStateV01 state;
  state.MapId = package.Identity.MapId;
  VuldoTerrainMagicPendingOperationV01 destroy;
  destroy.FallbackKind = VuldoTerrainMutationKindV01::DestroyFloor;
  destroy.FallbackRemainingSelections = 1;
  destroy.LevelId = level;
  const auto result = terrain.CommitTerrainMutation(destroy, state, floor->X, floor->Y);
  ASSERT_TRUE(result.Accepted) << result.Code;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < batch.Owners.size(); ++i) shown += batch.Mesh->GetSubmesh(i).Indexes.size() / 3;
  // Exactly the cell's own triangles must be gone: if it owned 2 of 8192, then 8190 are left. One
  // more would mean that a neighbour lost ground as well.
  EXPECT_EQ(shown, all - own);
  EXPECT_TRUE(terrain.TryGetTypedFloorSupport(level, floor->X, floor->Y).has_value());

  VuldoPersistentMapStateV01 earlier;
  earlier.MapId = package.Identity.MapId;
  terrain.ApplyPersistentTerrainMutations(earlier);
  shown = 0;
  for (std::size_t i = 0; i < batch.Owners.size(); ++i) shown += batch.Mesh->GetSubmesh(i).Indexes.size() / 3;
  // The full count shows that the hidden triangles came back; the typed floor that took their
  // place must be gone with them, or the cell would have two floors.
  EXPECT_EQ(shown, all);
  EXPECT_FALSE(terrain.TryGetTypedFloorSupport(level, floor->X, floor->Y).has_value());
}

// One settlement of each climate: its whole wilderness is compiled and adopted, every material of every
// template resolves in each weather, and from the east edge of the window next to the settlement the ground
// runs on into the streamed blocks without a gap.
TEST_F(SampleSceneTest, StreamsTheWildernessOfEachClimateWithEveryMaterialAndNoGapAtTheWindowsEdge) {
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile());
  std::map<std::string, VuldoSettlementLocationPlanV01> by_climate;
  for (std::int32_t province = 0; province < 9 && by_climate.size() < 3; ++province)
    for (std::int32_t slot = 0; slot < 32 && by_climate.size() < 3; ++slot) {
      const auto plan =
          index->RequireExterior(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot));
      // emplace keeps the first settlement found for a climate and ignores later ones. Both loops
      // also stop once three climates are known, so the search costs no more lookups than it
      // needs.
      by_climate.emplace(
          std::string(VuldoWildernessProductRuntimeV01::WildernessInfoName(plan.Environment.ClimateClass)),
          plan);
    }
  ASSERT_EQ(by_climate.size(), 3u);

  for (const auto& [info, plan] : by_climate) {
    SCOPED_TRACE(info);
    const auto settlement = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(plan.MapId);
    const std::shared_ptr<const VuldoNormalizedMapPackage> package = settlement->Package.Shared();
    const VuldoWildernessRuntimeWindowRequestV01 request{
        plan.LocationId, plan.GeneratorSeed, plan.BaseMifName, plan.Environment.ClimateClass, 20, 20};
    const auto compile_start = std::chrono::steady_clock::now();
    auto source = std::make_shared<const VuldoWildernessStreamingSourceV02>(
        VuldoWildernessProductRuntimeV01::CompileStreamingSource(*session, request, package, digests));
    const auto source_done = std::chrono::steady_clock::now();
    RecordProperty("source_seconds_" + info,
                   std::to_string(std::chrono::duration<double>(source_done - compile_start).count()));
    // The compiled source must name the same climate as the key under which its settlement was
    // chosen.
    ASSERT_EQ(source->ClimateInfoName, info);

    const Built built =
        BuildMap(VuldoWildernessProductRuntimeV01::BuildMapId(plan.LocationId, 31, 30), INT32_MAX, false);
    ASSERT_EQ(built.Report.Result, "PASS");
    engine::Node& host = scene.CreateNode("streaming " + info);
    auto& streaming = host.AddComponent<VuldoWildernessStreamingRuntimeV02>(Workers(), 3);
    const auto geometry_start = std::chrono::steady_clock::now();
    streaming.Configure(source, assets.LoadSourceCompleteWildernessCatalog(*package),
                        assets.LoadPresentationProfileOrResource());
    // The blocks are prepared with the worker pool in real time, so each round really sleeps 5 ms
    // besides moving the test clock by 33 ms. A result that starts with FAILED ends the wait
    // early, and the assertion after the loop then prints it.
    for (int frame = 0; frame < 2000 && streaming.Result != "PASS" && !streaming.Result.starts_with("FAILED");
         ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      clock.Advance(std::chrono::milliseconds(33));
      scene.RunFrame();
    }
    ASSERT_EQ(streaming.Result, "PASS");
    RecordProperty(
        "geometry_seconds_" + info,
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - geometry_start).count()));
    EXPECT_EQ(streaming.PreparedTemplateCount, 70);
    // Each material is asked for in every weather, and a failure names the template and the
    // texture but does not stop the others from being tried.
    for (const auto& [id, adopted] : streaming.Templates())
      for (const auto& key : adopted.MaterialKeys)
        for (const std::string weather : {"NORMAL", "RAIN", "SNOW"})
          EXPECT_NO_THROW(streaming.ResolveMaterial(key, weather)) << id << " " << key.TextureIdentity;

    // Above the window's east edge, half way down, looking east and down across it.
    const VuldoPoint2 player{127 * 128 + 64, 64 * 128 + 64};
    // Bound only after the result is PASS, since the picture and the counts below need the whole
    // set adopted.
    streaming.BindActiveWindow(built.Package->Identity.MapId, player, built.Generator->GeneratedRoot());
    // From a height of 4, looking 30 degrees down, the middle of the view meets the ground about
    // 6.9 cells ahead, near x 130.9. The lower half of the picture sees the ground nearer than
    // that, back across the window's edge.
    engine::Camera& camera = AddCamera({124.0f, 4.0f, 64.0f}, 64.0f);
    camera.GetNode().SetEulerAngles({30.0f, 90.0f, 0.0f});
    camera.SetFieldOfView(60.0f);
    // A colour chosen to stand out from the ground: where it shows, nothing was drawn.
    camera.SetClearColor({1.0f, 0.0f, 1.0f, 1.0f});
    const RgbaImage image = Shot("streaming-" + info);
    // With the whole set adopted, the horizon of the bound window drops below the streamed ground.
    const VuldoMapEnvironmentRuntimeV01* environment = VuldoMapEnvironmentRuntimeV01::ActiveOwner(scene);
    ASSERT_NE(environment, nullptr);
    ASSERT_NE(environment->OutdoorHorizon(), nullptr);
    EXPECT_TRUE(environment->OutdoorHorizon()->StreamingUnderlayEnabled);
    EXPECT_GT(streaming.RenderedBlockCount, 0);
    EXPECT_GT(streaming.InstancedDrawCount, 0);
    EXPECT_EQ(streaming.CollisionProxyCount, 21);
    // Only the lower half is searched, as the sky may show above. The limits are loose, so a gap
    // pixel whose colour is slightly off the clear colour still counts.
    std::int32_t gaps = 0;
    for (int y = image.Height / 2; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) {
        const auto pixel = PixelAt(image, x, y);
        gaps += pixel[0] > 200 && pixel[1] < 40 && pixel[2] > 200;
      }
    EXPECT_EQ(gaps, 0);
    // Without the streamed blocks only the window and the horizon beyond it are drawn: another picture.
    streaming.BindActiveWindow("", {0, 0}, nullptr);
    // Taken with the same camera, which is why it is destroyed only afterwards. The prepared
    // templates must outlast the unbinding.
    EXPECT_NE(Shot("streaming-off-" + info).Rgba, image.Rgba);
    EXPECT_EQ(streaming.PreparedTemplateCount, 70);
    scene.Destroy(camera.GetNode());
    scene.Destroy(host);
    // The next climate is built and seen at the same coordinates, so ground left standing here
    // could cover its gaps.
    scene.Destroy(*built.Generator->GeneratedRoot());
  }
}

}  // namespace
}  // namespace vuldo
