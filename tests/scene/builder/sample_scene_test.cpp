// Maps of the sample world built into scenes, checked and drawn: the starting dungeon, a town, an interior,
// procedural and story dungeons, a den, a wilderness window and the largest city.
#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "sample_scene_fixture.h"
#include "scene/builder/surface_materials.h"

namespace vuldo {
namespace {

using engine::Vec3;

TEST_F(SampleSceneTest, BuildsTheStartingDungeonWithEveryTextureAndTheSameSceneInSteps) {
  // The whole build stays in scope to the end of the test, because the stepped build is measured
  // against its report.
  const Built whole = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  ASSERT_EQ(whole.Report.Result, "PASS");
  EXPECT_TRUE(whole.Report.PlayerStartValid);
  EXPECT_EQ(whole.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
  // A floor on the resolved renderers gives the zero above its meaning: a build that made nothing
  // would also have no unresolved ones.
  EXPECT_GT(whole.Generator->GeneratedClassicOriginalResolvedRendererCount(), 2000);
  EXPECT_EQ(DiagnosticRenderers(*whole.Generator), 0);
  EXPECT_GT(whole.Report.MeshCount, 2000);
  RecordProperty("starting_dungeon_milliseconds", std::to_string(whole.Report.GenerationMilliseconds));
  RecordProperty("starting_dungeon_bytes", std::to_string(whole.Report.MemoryAllocatedBytes));

  ShootViews(whole, "starting-dungeon");
  // Water seen across its bank from the open ground before it, and the first fixture from a cell and a half.
  const VuldoNormalizedMapPackage& package = whole.Product->Package;
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  // Both the result and the stop signal: the break below leaves just the inner loop, so later
  // floors are skipped through this flag.
  bool water_seen = false;
  for (const auto& floor : package.FloorDescriptors) {
    if (!floor.LiquidFamilyId.has_value() || water_seen) continue;
    // The pair is the direction of view towards the water, so the viewer's cells are found by
    // subtracting it. The first direction with open ground wins.
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      // A cell is open when it has a floor, that floor is not liquid and no wall stands on it. A
      // cell outside the map has no floor and so counts as closed.
      const auto open = [&](int steps) {
        const auto* ground = index.FloorAt(floor.LevelId, floor.X - steps * dx, floor.Y - steps * dy);
        return ground != nullptr && !ground->LiquidFamilyId.has_value() &&
               index.WallAt(floor.LevelId, floor.X - steps * dx, floor.Y - steps * dy) == nullptr;
      };
      // Both cells must be open because the eye stands 1.6 cells back. For water at X 10 seen
      // along +x it is at 8.4, inside cell 8, and looks across cell 9.
      if (!open(1) || !open(2)) continue;
      // Yaw 0 looks along +z and 90 along +x, hence x before z in atan2; the factor turns radians
      // into degrees. Direction (-1, 0) gives -90 and (0, -1) gives 180.
      const float yaw = std::atan2(static_cast<float>(dx), static_cast<float>(dy)) * 57.29578f;
      // Within the reach of the player's light, which ends 2.5 cells from the eye.
      ShotFrom({floor.X - 1.6f * dx, 0.46875f, floor.Y - 1.6f * dy}, {25.0f, yaw, 0.0f},
               "starting-dungeon-water");
      water_seen = true;
      break;
    }
  }
  // Fails when no liquid floor had two open cells in a line beside it, in which case no water
  // picture was taken either.
  EXPECT_TRUE(water_seen);
  // Picks the first anchor, in the generator's order, whose marker carries a fixture billboard.
  const auto fixture =
      std::find_if(whole.Generator->Anchors().begin(), whole.Generator->Anchors().end(),
                   [](const MapSceneAnchorRecord& anchor) {
                     return anchor.Marker.Get()->GetComponent<VuldoFixtureBillboardRuntime>();
                   });
  // Has to stop the test here, since the next line dereferences the iterator.
  ASSERT_NE(fixture, whole.Generator->Anchors().end());
  const Vec3 spot = fixture->Marker.Get()->Position();
  // The eye keeps the fixture's x and steps back along z, so yaw 0 faces it squarely. The height
  // is that of a standing eye, not the fixture's own.
  ShotFrom({spot.x, 0.46875f, spot.z - 1.5f}, {0.0f, 0.0f, 0.0f}, "starting-dungeon-fixture");
  // Switched off rather than unloaded, so that the second build of the same map does not stand
  // among active copies of its own objects.
  whole.Generator->GetNode().SetActive(false);

  // The same map with a step limit of 1. Equal mesh, vertex and collider counts show that
  // splitting the work neither drops nor repeats a piece; positions and materials are not
  // compared.
  const Built stepped = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId, 1);
  EXPECT_EQ(stepped.Report.MeshCount, whole.Report.MeshCount);
  EXPECT_EQ(stepped.Report.VertexCount, whole.Report.VertexCount);
  EXPECT_EQ(stepped.Report.ColliderCount, whole.Report.ColliderCount);
}

// The first of `candidates` that the sample world serves and `fits`.
template <typename Fits>
std::string FirstServed(const IVuldoRuntimeMapProviderV01& provider,
                        const std::vector<std::string>& candidates, Fits fits) {
  for (const std::string& id : candidates) {
    // An id the provider refuses with an Error is passed over and the search goes on. An Error
    // thrown by the predicate is swallowed the same way, while other exceptions leave the
    // function.
    try {
      if (fits(*provider.Require(id))) return id;
    } catch (const Error&) {
    }
  }
  // An empty string means that no candidate fitted, so callers must check for it before building.
  return {};
}

TEST_F(SampleSceneTest, BuildsATownAnInteriorAndAProceduralDungeonWithoutTheMark) {
  const IVuldoRuntimeMapProviderV01& provider = *sample.Context().SourceRuntime().RuntimeMapProvider();
  const std::string town = "VULDO-MAP-LOCATION-P03-S14";
  std::vector<std::string> interiors;
  // The arrival part is cut off to leave the map id: "VULDO-MAP-INTERIOR-A:arrival:B" becomes
  // "VULDO-MAP-INTERIOR-A". Without that part find returns npos and substr keeps the whole id.
  for (const auto& transition : provider.Require(town)->Package->LevelTransitions())
    if (transition.DestinationId.starts_with("VULDO-MAP-INTERIOR-"))
      interiors.push_back(transition.DestinationId.substr(0, transition.DestinationId.find(":arrival:")));
  // Any interior will do, so the predicate accepts everything and the order of the town's
  // transitions decides. A repeated id does no harm.
  const std::string interior = FirstServed(provider, interiors, [](const auto&) { return true; });
  std::vector<std::string> dungeons;
  // Nine provinces with slots 34 to 47 give 126 candidates, from P00-S34 to P08-S47. Not all need
  // to be served, as FirstServed skips the missing ones.
  for (int province = 0; province < 9; ++province)
    for (int slot = 34; slot < 48; ++slot)
      dungeons.push_back(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{}", province, slot));
  // The size is fixed because the ceiling check below expects exact repeats, and unequal sides let
  // it notice swapped axes. On a square level a swap would go unseen.
  const std::string dungeon = FirstServed(provider, dungeons, [](const VuldoRuntimeMapProductV01& product) {
    const auto& level = product.Package->Levels.front();
    return level.Width == 64 && level.Height == 32;
  });
  // Both ids are checked before the loop, so a failed search is reported as such and not as a
  // failed build of an empty id.
  ASSERT_FALSE(interior.empty());
  ASSERT_FALSE(dungeon.empty());

  for (const auto& [map_id, name] :
       {std::pair{town, "town"}, std::pair{interior, "interior"}, std::pair{dungeon, "procedural-dungeon"}}) {
    // Adds the map id to any failure in this pass. A failed ASSERT still ends the whole test, so
    // the maps after it are not built.
    SCOPED_TRACE(map_id);
    const Built built = BuildMap(map_id);
    ASSERT_EQ(built.Report.Result, "PASS");
    EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
    EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
    // Declared inside the loop so that the surfaces found in one map are not counted in the next.
    std::vector<VuldoWeatherSurfaceRuntimeV01*> weather;
    built.Generator->GeneratedRoot()->GetComponentsInChildren<VuldoWeatherSurfaceRuntimeV01>(weather);
    // The name is a plain character pointer; wrapping it in a string_view compares the text
    // instead of the addresses.
    if (std::string_view(name) == "procedural-dungeon") {
      // 64 cells wide and 32 deep: the ceiling repeats 32 times along z (u) and 64 along x (v), square tiles.
      const auto& ceiling = built.Package->CeilingDescriptors.front();
      const auto& mesh = *built.Generator->GeneratedRoot()
                              ->FindDescendant(ceiling.SurfaceId)
                              ->GetComponent<engine::Renderer>()
                              ->GetMesh();
      // The largest coordinates give the number of repeats, provided they start at zero. Whole
      // numbers this small are exact in a float, so the comparison below needs no tolerance.
      float u = 0.0f, v = 0.0f;
      for (const auto& uv : mesh.Uvs()) {
        u = std::max(u, uv.x);
        v = std::max(v, uv.y);
      }
      EXPECT_EQ(u, 32.0f);
      EXPECT_EQ(v, 64.0f);
    }
    // Outdoor ground follows the weather; indoors nothing has rain or snow counterparts.
    if (std::string_view(name) == "town") {
      EXPECT_GT(weather.size(), 1000u);
    } else {
      EXPECT_TRUE(weather.empty());
    }
    ShootViews(built, name);
    // Each map is built into the same scene, so this one is hidden before the next is built and
    // photographed.
    built.Generator->GetNode().SetActive(false);
  }
}

TEST_F(SampleSceneTest, MergesAWildernessWindowsGroundIntoOneBatch) {
  const std::string window = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P01-S02:BX31:BY30";
  const Built built = BuildMap(window, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
  EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
  // Must hold before the batch is read, because the checks below dereference its mesh.
  ASSERT_TRUE(built.Generator->UsesBatchedWildernessFloors());
  // A reference into the generator's own context, usable only while the build lives.
  const MapSceneBatchedFloors& batch = built.Generator->Context().BatchedFloors;
  std::size_t triangles = 0;
  // Owners holds one list per submesh with an entry for each triangle, so the sum of the lengths
  // is the triangle count. With 100 floors it must reach at least 200.
  for (const auto& owners : batch.Owners) triangles += owners.size();
  // At least the two triangles of each floor's top.
  EXPECT_GE(triangles, 2u * built.Report.FloorCount);
  EXPECT_EQ(batch.Mesh->SubmeshCount(), batch.Owners.size());
  RecordProperty("wilderness_milliseconds", std::to_string(built.Report.GenerationMilliseconds));
  ShootViews(built, "wilderness");
}

TEST_F(SampleSceneTest, DrawsTheLargestCityInUnderTwoHundredCallsAndTheSameWithoutMerging) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P08-S00", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  // Over the middle of the city, looking across it.
  const VuldoNormalizedLevel& level = built.Product->Package->Levels.front();
  // Half the level's width and depth is its middle: a level 128 by 128 puts the camera at x 64, z
  // 64.
  engine::Camera& camera = AddCamera({level.Width / 2.0f, 3.0f, level.Height / 2.0f}, 64.0f);
  camera.GetNode().SetEulerAngles({25.0f, 45.0f, 0.0f});
  camera.SetFieldOfView(75.0f);
  const RgbaImage merged = Shot("largest-city");
  // Read straight after the picture it belongs to, before another Shot changes the counters.
  const std::size_t merged_calls = graphics.Counters().DrawCalls;
  // Only merging changes between the two pictures; camera and scene stay as they are, so any
  // difference comes from the merging.
  scene.System<engine::SceneDrawing>().SetMerging(false);
  const RgbaImage single = Shot("largest-city-unmerged");
  const std::size_t single_calls = graphics.Counters().DrawCalls;
  RecordProperty("largest_city_draw_calls", std::to_string(merged_calls));
  RecordProperty("largest_city_unmerged_draw_calls", std::to_string(single_calls));
  // The parts of a chunk in view draw as one range of its merged mesh.
  EXPECT_LT(merged_calls, 200u);
  // Guards against an unmerged picture that drew nothing, which would make the comparison
  // pointless.
  EXPECT_GT(single_calls, 0u);
  // Merged chunks round their positions differently, so a few edge pixels may differ by a step.
  ASSERT_EQ(merged.Rgba.size(), single.Rgba.size());
  // Counts pixels, not channels: the index moves four bytes at a time, alpha is ignored, and the
  // break keeps a pixel from counting twice. Red 100 against 124 still passes, 100 against 125
  // counts as differing.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < merged.Rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(int(merged.Rgba[i + c]) - int(single.Rgba[i + c])) > 24) {
        ++differing;
        break;
      }
  RecordProperty("largest_city_differing_pixels", std::to_string(differing));
  // Four bytes make a pixel, so this allows less than one percent of them: of 640 by 480, or
  // 307200 pixels, fewer than 3072 may differ.
  EXPECT_LT(differing, merged.Rgba.size() / 4 / 100);
}

TEST_F(SampleSceneTest, LeavesOutWhatAStreetsHouseFrontsHideAndDrawsTheSamePicture) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P06-S06", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  // From the arrival at the city's western edge, as far as play sees in a settlement.
  engine::Camera& camera = Eye(built, 0.0f);
  camera.SetFarPlane(128.0f);
  engine::SceneDrawing& drawing = scene.System<engine::SceneDrawing>();
  // Triangles are summed over all the directions, so a view with little to hide does not fail by
  // itself as long as the total falls enough.
  std::size_t occluded_triangles = 0, whole_triangles = 0;
  for (const float yaw : {0.0f, 60.0f, 90.0f, 135.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(yaw);
    camera.GetNode().SetEulerAngles({0.0f, yaw, 0.0f});
    // Set again on every pass, because the pass before it ended with occlusion turned off.
    drawing.SetOccluding(true);
    const RgbaImage occluded = Shot(fmt::format("city-street-{}", int(yaw)));
    occluded_triangles += graphics.Counters().Triangles;
    drawing.SetOccluding(false);
    const RgbaImage whole = Shot(fmt::format("city-street-{}-whole", int(yaw)));
    whole_triangles += graphics.Counters().Triangles;
    // Leaving out hidden parts must not change a single byte, so unlike the merging test there is
    // no tolerance. EXPECT_TRUE keeps a failure to the short message instead of printing pixel
    // data.
    EXPECT_TRUE(occluded.Rgba == whole.Rgba) << "the pictures differ";
  }
  RecordProperty("street_occluded_triangles", std::to_string(occluded_triangles));
  RecordProperty("street_whole_triangles", std::to_string(whole_triangles));
  // At least a fifth of the triangles must go: for 1000 in the whole pictures, the occluded ones
  // must total fewer than 800.
  EXPECT_LT(occluded_triangles, whole_triangles * 4 / 5);
}

TEST_F(SampleSceneTest, ShowsTheLargestCitysGateWallsAsPairedPicturesThatLeadOut) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P08-S00", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  std::vector<VuldoWildernessGateRuntimeV01*> gates;
  built.Generator->GeneratedRoot()->GetComponentsInChildren(gates, engine::Inactive::Include);
  ASSERT_FALSE(gates.empty());
  std::size_t paired = 0;
  for (const VuldoWildernessGateRuntimeV01* gate : gates) {
    EXPECT_EQ(gate->Direction, VuldoWildernessGateDirectionV01::SettlementToWilderness);
    // A gate may have no renderer or another mesh; those are passed over, and the check after the
    // loop makes sure that at least one paired picture was found.
    const auto* renderer = gate->GetNode().GetComponent<engine::Renderer>();
    if (renderer != nullptr && renderer->GetMesh() == NormalizedMapTransitionSet::PairedGateFaceBoxMesh()) {
      ++paired;
      EXPECT_EQ(renderer->Materials().size(), 6u);
    }
  }
  EXPECT_GT(paired, 0u);
  RecordProperty("largest_city_gate_walls", std::to_string(gates.size()));

  // Before the first gate, from either side along the axis across the pair.
  const engine::Node& wall = gates.front()->GetNode();
  const Vec3 at = wall.Position();
  // Looks for a gate one cell away along x at the same z, within a hundredth. A gate at x 10, z 5
  // pairs with one at x 11, z 5. The result is null when the first gate has no such partner, which
  // is then taken to mean that it is viewed along x.
  const auto* partner_on_x = [&]() -> const engine::Node* {
    for (const VuldoWildernessGateRuntimeV01* other : gates)
      if (other != gates.front() && std::abs(other->GetNode().Position().z - at.z) < 0.01f &&
          std::abs(std::abs(other->GetNode().Position().x - at.x) - 1.0f) < 0.01f)
        return &other->GetNode();
    return nullptr;
  }();
  // With a partner on x the aim is the point between the two, 10.5 for gates at 10 and 11, and the
  // view runs along z. Otherwise it is the first gate itself, viewed along x.
  const Vec3 middle = partner_on_x != nullptr ? (at + partner_on_x->Position()) * 0.5f : at;
  const Vec3 across = partner_on_x != nullptr ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{1.0f, 0.0f, 0.0f};
  const float yaw = partner_on_x != nullptr ? 0.0f : 90.0f;
  // The eye stands 2.5 cells back against the viewing direction. A negative pitch tilts it
  // upwards, the opposite of the 25 degrees used to look down on the water.
  ShotFrom({middle.x - 2.5f * across.x, 0.5f, middle.z - 2.5f * across.z}, {-10.0f, yaw, 0.0f},
           "largest-city-gate-one-side");
  // The same distance on the far side, turned by 180 degrees to face the gate again.
  ShotFrom({middle.x + 2.5f * across.x, 0.5f, middle.z + 2.5f * across.z}, {-10.0f, yaw + 180.0f, 0.0f},
           "largest-city-gate-other-side");
}

// A city's solid, opaque walls and gates are closed boxes: only their outsides are drawn, in every weather.
// A box that can be walked into or seen into, or that shows through a cut-out, draws both faces.
TEST_F(SampleSceneTest, DrawsACitysSolidWallsAndGatesAsClosedBoxesInEveryWeather) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P08-S00", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  MapSurfaceMaterials& materials = built.Generator->Materials();
  // Meshes are shared between renderers, so comparing addresses is enough to tell which box a
  // renderer draws.
  const engine::Mesh* box = built.Generator->Context().Catalog()->UvStableBoxMesh.get();
  const engine::Mesh* gate = NormalizedMapTransitionSet::PairedGateFaceBoxMesh().get();
  std::vector<engine::Renderer*> renderers;
  built.Generator->GeneratedRoot()->GetComponentsInChildren(renderers, engine::Inactive::Include);
  std::size_t closed = 0, closed_gates = 0, open_boxes = 0;
  for (const engine::Renderer* renderer : renderers) {
    const auto& faces = renderer->Materials();
    // Counts the faces whose material is of the closed-box kind. The checks below accept none or
    // all of them: a box with only some would have faces that are drawn from one side next to
    // others drawn from both.
    const auto count = std::count_if(faces.begin(), faces.end(),
                                     [&](const auto& face) { return materials.IsClosedBoxMaterial(face); });
    SCOPED_TRACE(renderer->GetNode().Name());
    const engine::Mesh* mesh = renderer->GetMesh().get();
    if (count == 0) {
      // A renderer with one of the two box meshes but no closed material is a box drawn on both
      // faces; other meshes are not counted.
      if (mesh == box || mesh == gate) ++open_boxes;
      continue;
    }
    ++closed;
    EXPECT_EQ(static_cast<std::size_t>(count), faces.size());
    EXPECT_TRUE(mesh == box || mesh == gate);
    if (mesh == gate) ++closed_gates;
    // Queues below the cut-out queue hold opaque materials, so nothing can be seen through the box
    // to its missing inner faces.
    for (const auto& face : faces) EXPECT_LT(face->Queue(), engine::kCutOutQueue);
    const auto* collider = renderer->GetNode().GetComponent<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    // An enabled collider that is not a trigger keeps the player out of the box, where the missing
    // inner faces would show.
    EXPECT_TRUE(collider->Enabled() && !collider->IsTrigger());
    // Weather swaps a surface's materials, so the normal, rain and snow forms must all be
    // closed-box ones, or the box would change kind when the weather does.
    if (const auto* weather = renderer->GetNode().GetComponent<VuldoWeatherSurfaceRuntimeV01>()) {
      for (const auto& slot : weather->MaterialSlots())
        for (const auto& form : {slot.NormalMaterial, slot.RainMaterial, slot.SnowMaterial})
          EXPECT_TRUE(materials.IsClosedBoxMaterial(form)) << form->Name();
    }
  }
  // Most checks above run only for closed boxes, so without these lower limits a city with none
  // would pass.
  EXPECT_GT(closed, 1000u);
  EXPECT_GT(closed_gates, 0u);
  // The floors' slabs and the walls that let the player through still draw both faces.
  EXPECT_GT(open_boxes, 0u);
}

TEST_F(SampleSceneTest, LightsTheStartingDungeonsLampsOnlyOnceTheLoaderActivatesIt) {
  const Built built = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId, INT32_MAX, true, true);
  NormalizedMapPrismGenerator& generator = *built.Generator;
  // Without at least one lamp the equal counts below could be zero on both sides.
  ASSERT_GT(generator.GeneratedSourceLocalLightCount(), 0);
  VuldoClassicLocalLightRuntimeV01* lights = generator.LocalLightRuntime();
  ASSERT_NE(lights, nullptr);
  EXPECT_EQ(lights->ConfiguredLightCount(), generator.GeneratedSourceLocalLightCount());
  // Building configures the lamps but leaves them without ownership; only the activation below
  // hands it over, and deactivation takes it back.
  EXPECT_FALSE(lights->IsActiveOwner());
  generator.ActivateMapEnvironment();
  EXPECT_TRUE(lights->IsActiveOwner());
  generator.DeactivateMapEnvironment();
  EXPECT_FALSE(lights->IsActiveOwner());
  generator.UnloadGeneratedMap();
  // Asked of the generator again, because the pointer taken earlier must not be used once the map
  // is unloaded.
  EXPECT_EQ(generator.LocalLightRuntime(), nullptr);
  EXPECT_EQ(generator.GeneratedSourceLocalLightCount(), 0);
}

TEST_F(SampleSceneTest, BuildsADenBehindAWildernessEntranceWithItsWayOutOnTheStairsBackUp) {
  namespace Interiors = VuldoWildernessInteriorProductRuntimeV01;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile());
  const std::string location = "VULDO-LOCATION-P08-S00";
  // Block 31, 30 and the cell 10, 20 inside it are also given as world cells at 64 cells to a
  // block: 31 * 64 + 10 is 1994 and 30 * 64 + 20 is 1940. The two forms must agree.
  const auto entrance = Interiors::CreateEntrance(
      VuldoWildernessProductRuntimeV01::BuildMapId(location, 31, 30), location, 31, 30, 10, 20, 31 * 64 + 10,
      30 * 64 + 20, 8, Interiors::RandomDungeonKind, "DUNGEON", "MENU.IMG", "den");
  const auto den = Interiors::CompileInterior(session->RootPath(), entrance, 1000, digests);
  const VuldoNormalizedMapPackage& package = *den.Package;
  const std::string& first = package.Levels.front().LevelId;
  // The den is compiled here rather than served by the provider, so its package goes in directly,
  // along with its digest and the level to start on.
  const Built built = BuildPackage(den.Package.Shared(), den.PackageSha256, INT32_MAX, true, false, first);
  ASSERT_EQ(built.Report.Result, "PASS");
  EXPECT_EQ(built.Report.PackageSha256, den.PackageSha256);
  EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
  EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
  ShootViews(built, "den");

  // The way out is on the arrival cell, beside the stairs back up. The stairs' own picture shows it, with
  // nothing standing before them, and the eye aimed at them finds it.
  const auto exit = std::find_if(package.LevelTransitions().begin(), package.LevelTransitions().end(),
                                 [](const auto& t) { return t.Kind == "INTERIOR_EXIT"; });
  ASSERT_NE(exit, package.LevelTransitions().end());
  // The direction from the exit's cell to the stairs, one cell long. It stays empty when none of
  // the four neighbours is a wall with the stairs' picture; if several are, the last one checked
  // is kept.
  std::optional<Vec3> step;
  for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
    const auto* wall = package.Index().WallAt(first, exit->X + dx, exit->Y + dy);
    if (wall == nullptr) continue;
    for (const auto& binding : package.SurfaceBindings)
      if (binding.SurfaceBindingId == wall->SurfaceBindingId.View() && binding.SourceAssetId == "STAIRUP.IMG")
        step = Vec3{static_cast<float>(dx), 0.0f, static_cast<float>(dy)};
  }
  ASSERT_TRUE(step.has_value()) << "no stairs beside the way out";
  const engine::Node* marker = built.Generator->GeneratedRoot()->FindDescendant(exit->TransitionId);
  ASSERT_NE(marker, nullptr);
  // Inactive children are included, so a renderer that is merely switched off under the marker
  // would fail the test too.
  std::vector<engine::Renderer*> drawn;
  marker->GetComponentsInChildren<engine::Renderer>(drawn, engine::Inactive::Include);
  EXPECT_TRUE(drawn.empty());

  const Vec3 eye{static_cast<float>(exit->X), 0.46875f, static_cast<float>(exit->Y)};
  const float yaw = std::atan2(step->x, step->z) * 57.29578f;
  // More than twelve colours show that the stairs' picture fills the view and not a flat or empty
  // surface.
  EXPECT_GT(Colours(ShotFrom(eye, {0.0f, yaw, 0.0f}, "den-stairs")), 12u);
  // The direction has length one, so distances are in cells and the ray ends one cell from the
  // eye. Triggers are included so that a collider which does not block movement can still be
  // found.
  const auto hit =
      engine::CollisionWorld::Of(scene).Raycast(engine::Ray{eye, *step}, 1.0f, engine::Triggers::Include);
  ASSERT_TRUE(hit.has_value());
  // The transition may sit on a node above the one with the collider, so the search goes up
  // through the parents.
  const auto* runtime = hit->Collider->GetNode().GetComponentInParent<VuldoMapTransitionRuntimeV01>();
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->Binding().TransitionId, exit->TransitionId);
  // Across the stairs' face: the slab reaches from inside the wall to just before it.
  EXPECT_NEAR(hit->Distance, 0.35f, 0.01f);
}

TEST_F(SampleSceneTest, BuildsEveryStoryDungeonAndBothPalacesWithTheirCeilings) {
  // The main and the support dungeon of each of the eight provinces, then the main quest's palace and the
  // capital's.
  std::vector<std::string> maps;
  // Eight provinces with two slots each give 16 dungeons, from P00-S32 to P07-S33; the two palaces
  // make 18 maps.
  for (int province = 0; province < 8; ++province)
    for (const int slot : {32, 33})
      maps.push_back(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{}", province, slot));
  maps.emplace_back(VuldoQuestPalaceMapCompilerV01::MapId);
  maps.emplace_back(VuldoQuestPalaceMapCompilerV01::CastrelCityPalaceBuildingId);
  for (const std::string& map_id : maps) {
    SCOPED_TRACE(map_id);
    const Built built = BuildMap(map_id);
    ASSERT_EQ(built.Report.Result, "PASS");
    EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
    EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
    // Looks up each ceiling by its surface id, so a missing one is noticed even when every
    // renderer that was made is resolved.
    for (const auto& ceiling : built.Package->CeilingDescriptors)
      EXPECT_NE(built.Generator->GeneratedRoot()->FindDescendant(ceiling.SurfaceId), nullptr);
    // Pictures are taken of the first map alone; the others are only checked. A map with a single
    // level leaves an empty span, and nothing is hidden.
    if (map_id == maps.front()) {
      // Every level is built in the same place: show the first alone, where the arrival stands.
      for (const auto& level : std::span(built.Package->Levels).subspan(1))
        built.Generator->GeneratedRoot()
            ->FindDescendant(std::string(NormalizedMapPrismGenerator::LevelPrefix) + level.LevelId)
            ->SetActive(false);
      ShootViews(built, "story-dungeon");
    }
    built.Generator->GetNode().SetActive(false);
  }
}

}  // namespace
}  // namespace vuldo
