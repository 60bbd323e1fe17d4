/*
 * Checks two release plans against small made-up copies: the wilderness requirements and the
 * binding plan of the starting dungeon. Both take the same path: a planning call works on a shared
 * expansion, MeasurePictures measures what that expansion asks for, and a last call joins the
 * planned rows or routes with the measurements and file digests. Planning therefore has to come
 * before measuring. The binding tests read a hand-made map package, so the expected ids and counts
 * can be followed back to single descriptors.
 */
#include "release/plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "copy_fixture.h"
#include "maps/model/package.h"
#include "maps/providers/manifest.h"
#include "release/catalogs.h"
#include "release/index.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// A name above @FLATS gives a Wall requirement in both modes, opaque and cut-out, while a name
// below it gives an EntityOrFlat requirement as a cut-out only. TREE.IMG stands below @FLATS in
// two map infos and above it in MWN.INF, so its cut-out row carries both kinds and its opaque row
// only Wall.
TEST(WildernessRequirements, TakeTheCatalogRowsOfTheThreeMapInfosAndOneFixtureAFlat) {
  testing::CopyFixture copy;
  copy.Loose("TWN.INF", testing::Text("NGRASS.IMG\n@FLATS\nTREE.IMG Y:-12 F:3\nROCK.IMG\n"));
  // GONE.IMG is listed as a flat but is never written to the copy. It gets neither a requirement
  // nor a fixture, and UnresolvedCount still stays 0.
  copy.Loose("MWN.INF", testing::Text("TREE.IMG\n@FLATS\nGONE.IMG\n"));
  // The *ITEM line takes no flat index: TREE.IMG is flat 0 and ROCK.IMG is flat 1, the same
  // numbers as in TWN.INF, which has no such line.
  copy.Loose("DWN.INF", testing::Text("@FLATS\nTREE.IMG Y:-12 F:3\n*ITEM 2\nROCK.IMG F:2\n"));
  // Another map info's texture is in the catalog but not in the requirements.
  copy.Loose("CITY.INF", testing::Text("WALL.IMG\n"));
  for (std::string_view file : {"NGRASS.IMG", "TREE.IMG", "ROCK.IMG", "WALL.IMG"})
    copy.Loose(std::string(file), testing::FlatImg(4, 4, 3));
  const IVuldoSourceSession& session = copy.Open();

  VuldoReleaseRecipeExpansion expansion;
  EXPECT_TRUE(RequireWildernessInfs(session, expansion));
  EXPECT_TRUE(expansion.MissingFiles.empty());
  // Planning, measuring and writing the catalog run in this order because each step takes the
  // result of the one before: the entries come from the expansion, and the rows join the entries
  // with the measurements.
  const std::vector<VuldoReleaseMaterialEntry> entries = PlanMaterialCatalog(session, expansion);
  const VuldoReleaseMeasurements measurements = MeasurePictures(session, expansion, nullptr, {});
  VuldoReleaseFileDigests digests(session);
  const VuldoReleaseMaterialCatalog catalog = WriteMaterialCatalog(entries, measurements, digests);

  const VuldoWildernessPresentationRequirementsV02 requirements =
      MakeWildernessRequirements(session, catalog.Rows);
  // Each requirement becomes one line of text, so the ordered match also fixes the sorting: by
  // texture identity, then by mode, with the source kinds in name order within a row.
  std::vector<std::string> rows;
  for (const VuldoWildernessPresentationRequirementV02& row : requirements.Requirements)
    rows.push_back(row.TextureIdentity + " " + row.TransparencyMode + " " +
                   ::testing::PrintToString(row.SourceKinds));
  EXPECT_THAT(rows, ElementsAre("NGRASS.IMG#frame:0 INDEX_0_BINARY_CUTOUT { \"Wall\" }",
                                "NGRASS.IMG#frame:0 OPAQUE { \"Wall\" }",
                                "ROCK.IMG#frame:0 INDEX_0_BINARY_CUTOUT { \"EntityOrFlat\" }",
                                "TREE.IMG#frame:0 INDEX_0_BINARY_CUTOUT { \"EntityOrFlat\", \"Wall\" }",
                                "TREE.IMG#frame:0 OPAQUE { \"Wall\" }"));
  EXPECT_EQ(requirements.RequirementCount, 5);

  // The tree at flat 0 is one fixture though two map infos list it; the rock is flat 1 of the first and of
  // the third.
  ASSERT_EQ(requirements.Fixtures.size(), 2u);
  EXPECT_EQ(requirements.Fixtures[0],
            (VuldoWildernessPresentationFixtureV02{"TREE.IMG#flat:0", "TREE.IMG#frame:0", -12, true}));
  // The rock has no Y in either map info, so its offset is empty and not 0; the tree's Y:-12
  // arrives as -12.
  EXPECT_EQ(requirements.Fixtures[1], (VuldoWildernessPresentationFixtureV02{
                                          "ROCK.IMG#flat:1", "ROCK.IMG#frame:0", std::nullopt, false}));
  EXPECT_EQ(requirements.FixtureCount, 2);
  EXPECT_EQ(requirements.Authority.TemplateCount, 70);
  EXPECT_EQ(requirements.Authority.InfFamilies, 3);
  EXPECT_EQ(requirements.UnresolvedCount, 0);
  EXPECT_EQ(requirements.Result, "PASS");
}

// The search does not stop at the first gap. With only MWN.INF present the list is TWN.INF and
// DWN.INF, and with none present it holds all three, in the fixed order TWN, MWN, DWN.
TEST(WildernessRequirements, NameEveryMapInfoThatTheCopyLacks) {
  testing::CopyFixture partial;
  partial.Loose("MWN.INF", testing::Text("NGRASS.IMG\n"));
  VuldoReleaseRecipeExpansion expansion;
  EXPECT_FALSE(RequireWildernessInfs(partial.Open(), expansion));
  EXPECT_THAT(expansion.MissingFiles, ElementsAre("TWN.INF", "DWN.INF"));

  testing::CopyFixture none;
  VuldoReleaseRecipeExpansion nothing;
  EXPECT_FALSE(RequireWildernessInfs(none.Open(), nothing));
  EXPECT_THAT(nothing.MissingFiles, ElementsAre("TWN.INF", "MWN.INF", "DWN.INF"));
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// Every id of the hand-made package starts with this level. Id joins the rest with a colon, so
// Id("binding:cap") gives VULDO-MAP-STARTING-DUNGEON-0001:L000:binding:cap.
constexpr std::string_view Level = "VULDO-MAP-STARTING-DUNGEON-0001:L000";

std::string Id(std::string_view rest) { return std::string(Level) + ":" + std::string(rest); }

// Takes the short id and puts the level and "binding:" in front of it. Surface spells its
// reference in the same way, so a surface meets its binding only when both are given the same
// short text.
VuldoNormalizedSurfaceBinding Binding(std::string id, std::string role, std::string identity,
                                      std::string mode = "OPAQUE") {
  VuldoNormalizedSurfaceBinding binding;
  binding.SurfaceBindingId = Id("binding:" + id);
  binding.Role = std::move(role);
  binding.TextureIdentity = std::move(identity);
  binding.TransparencyMode = std::move(mode);
  return binding;
}

// The id is passed with its "surface:" part, but the binding without its "binding:" part. Passing
// "floor:0400" as the binding refers to the entry made by Binding("floor:0400", ...).
VuldoNormalizedSurfaceDescriptor Surface(std::string id, std::string word, std::string binding) {
  VuldoNormalizedSurfaceDescriptor surface;
  surface.SurfaceId = Id(id);
  surface.OriginalSourceWord = std::move(word);
  surface.SurfaceBindingId = Id("binding:" + binding);
  return surface;
}

// Two floor words on one texture, two wall words on frames of one set, a door and a wall sharing a frame, a
// transition, two flats of one file and a cap that only a binding names.
VuldoNormalizedMapPackage Package() {
  // The "open" binding carries UNRESOLVED_EXPLICIT in place of a texture. No descriptor refers to
  // it, and it must yield neither a route nor a missing file.
  VuldoNormalizedMapPackage package;
  package.SurfaceBindings = {Binding("ceiling", "CEILING", "FLOORA.SET#frame:0"),
                             Binding("floor:0400", "FLOOR", "FLOORB.SET#frame:0"),
                             Binding("floor:0406", "FLOOR", "FLOORB.SET#frame:0"),
                             Binding("wall:1919", "WALL", "WALLB.SET#frame:0"),
                             Binding("wall:1b1b", "WALL", "WALLB.SET#frame:2"),
                             Binding("cap", "WALL_TOP", "CAP.IMG#frame:0"),
                             Binding("open", "WALL", "UNRESOLVED_EXPLICIT")};
  // Only the surface id is set here, with no source word and no binding id. The planner has to
  // find the ceiling's texture through the binding whose role is CEILING.
  VuldoNormalizedCeilingDescriptor ceiling;
  ceiling.SurfaceId = Id("surface:ceiling:00:00");
  package.CeilingDescriptors = {ceiling};
  package.FloorDescriptors = {Surface("surface:floor:00:00", "0x0400", "floor:0400"),
                              Surface("surface:floor:01:00", "0x0400", "floor:0400"),
                              Surface("surface:floor:02:00", "0x0406", "floor:0406")};
  package.WallDescriptors = {Surface("surface:wall:00:01", "0x1919", "wall:1919"),
                             Surface("surface:wall:00:02", "0x1B1B", "wall:1b1b")};
  // A door names its picture directly in VisualFamilyId and not through a binding. Frame 2 of
  // WALLB.SET is also the frame of wall word 0x1B1B, which makes two routes share one picture.
  VuldoNormalizedDoor door;
  door.DoorId = Id("door:04:10");
  door.OriginalSourceWord = "0xB09B";
  door.VisualFamilyId = "WALLB.SET#frame:2";
  package.DoorDescriptors = {door};
  // The transition gives a bare file name without a frame; its route id below ends in frame 0.
  VuldoNormalizedTransition exit;
  exit.TransitionId = Id("transition:dungeon-exit:46:48");
  exit.SourceAssetId = "GATE.IMG";
  package.EntrancesAndExits = {exit};
  VuldoNormalizedAnchor key;
  key.AnchorId = Id("anchor:item:03:20:flor:flat:05");
  key.SourceRecordId = "KEY.IMG#flat:5";
  // The copy keeps the key's SourceRecordId, KEY.IMG#flat:5, and changes only the anchor id. An
  // item and a loot anchor thus fall into one route with two reference ids.
  VuldoNormalizedAnchor chest = key;
  chest.AnchorId = Id("anchor:loot:04:20:map1:flat:05");
  // A trigger's record names no picture file, so this anchor must add no route and no missing
  // file.
  VuldoNormalizedAnchor trigger;
  trigger.AnchorId = Id("anchor:trigger:02:24:03");
  trigger.SourceRecordId = "TRIG#3";
  package.ItemAnchors = {key};
  package.LootAnchors = {chest};
  package.TriggerAnchors = {trigger};
  return package;
}

// CAP.IMG is left out of this copy. Its route is planned all the same and the file is reported as
// missing, so a gap in the copy does not stop the other routes.
TEST(BindingPlan, MakesOneRouteAWordTransitionAndFlatFromThePackage) {
  testing::CopyFixture copy;
  copy.Member("FLOORA.SET", testing::TileSet(1));
  copy.Member("FLOORB.SET", testing::TileSet(1));
  copy.Member("WALLB.SET", testing::TileSet(3));
  copy.Loose("GATE.IMG", testing::FlatImg(64, 64, 4));
  copy.Loose("KEY.IMG", testing::FlatImg(21, 7, 4));
  const IVuldoSourceSession& session = copy.Open();

  VuldoReleaseRecipeExpansion expansion;
  std::vector<VuldoExactRuntimeMapBindingRouteV01> routes = PlanBindingRoutes(session, Package(), expansion);
  EXPECT_THAT(expansion.MissingFiles, ElementsAre("CAP.IMG"));
  // The last number of a line is the count of reference ids. Two floor cells carry 0x0400 and one
  // carries 0x0406, which gives 2 and 1: a route belongs to a word, even where two words share a
  // texture.
  std::vector<std::string> lines;
  for (const VuldoExactRuntimeMapBindingRouteV01& route : routes)
    lines.push_back(route.BindingId.substr(VuldoExactRuntimeMapBindingPlanV01::BindingIdPrefix.size()) + " " +
                    route.DescriptorCategory + " " + route.TransparencyMode + " " + route.WrapMode + " " +
                    std::to_string(route.StableReferenceIds.size()));
  // The routes come sorted by binding id, and the indexes used further down rely on that order.
  // Source words are written in lower case without their 0x, so 0xB09B becomes b09b. Floors,
  // walls, ceiling and cap repeat; the door, the flat and the transition are clamped, even though
  // the transition is opaque.
  EXPECT_THAT(lines, ElementsAre("bound:cap.img:0:opaque WALL_DESCRIPTOR OPAQUE Repeat 1",
                                 "ceiling:engine-default:floora.set:0 CEILING_DESCRIPTOR OPAQUE Repeat 1",
                                 "door:b09b:wallb.set:2 DOOR_DESCRIPTOR INDEX_0_BINARY_CUTOUT Clamp 1",
                                 "environmental-flat:05:key.img ENVIRONMENTAL_OR_STATIC_OBJECT_DESCRIPTOR "
                                 "INDEX_0_BINARY_CUTOUT Clamp 2",
                                 "floor:0400:floorb.set FLOOR_DESCRIPTOR OPAQUE Repeat 2",
                                 "floor:0406:floorb.set FLOOR_DESCRIPTOR OPAQUE Repeat 1",
                                 "transition:gate.img:0 TRANSITION_MARKER OPAQUE Clamp 1",
                                 "wall:1919:wallb.set WALL_DESCRIPTOR OPAQUE Repeat 1",
                                 "wall:1b1b:wallb.set WALL_DESCRIPTOR OPAQUE Repeat 1"));
  // The ceiling's route lists the surface that uses it and is marked as a fallback, whereas the
  // door, which names its own frame, counts as exact.
  EXPECT_EQ(routes[1].StableReferenceIds, std::vector<std::string>{Id("surface:ceiling:00:00")});
  EXPECT_EQ(routes[1].BindingDisposition, "BOUNDED_ORIGINAL_FALLBACK");
  EXPECT_EQ(routes[2].BindingDisposition, "EXACT_EXPORTED_READY");
  // No surface uses the cap, so its route falls back to the id of the binding itself.
  EXPECT_EQ(routes[0].StableReferenceIds, std::vector<std::string>{Id("binding:cap")});
  // The spelled-out digits of the set name its PNG.
  EXPECT_EQ(routes[7].SourceManifestId, "texture-v2-fbbd0248fe3fde30");
  // The file name is put together from the set's stem, the SourceManifestId and the frame in three
  // digits, so frame 0 ends in frame_000.
  EXPECT_EQ(routes[7].PngAssetPath,
            "Assets/Vuldo/ClassicOriginal/StartingDungeon/Textures/"
            "WALLB__texture-v2-fbbd0248fe3fde30__frame_000.png");

  // The door's frame is a cut-out, so its one picture, which the wall shares, is transparent.
  const auto wallb = std::ranges::find(expansion.Pictures, "WALLB.SET", &VuldoReleasePictureFile::Member);
  ASSERT_NE(wallb, expansion.Pictures.end());
  std::vector<std::string> uses;
  for (const VuldoReleasePictureUse& use : wallb->Uses)
    uses.push_back(std::to_string(use.Frames.at(0)) + (use.Transparent ? " cut-out" : " opaque"));
  // Two wall words and a door make only two uses, because uses are joined by frame. Frame 1 is
  // named by nothing in the package and so has no use.
  EXPECT_THAT(uses, ElementsAre("0 opaque", "2 cut-out"));
  EXPECT_EQ(wallb->Uses[0].Group, "MAP_RUNTIME/VULDO-MAP-STARTING-DUNGEON-0001/PRESENTATION");
}

TEST(BindingPlan, TakesSizesAndDigestsFromThePicturesAndTheListsFromTheManifest) {
  testing::CopyFixture copy;
  copy.Member("FLOORA.SET", testing::TileSet(1));
  copy.Member("FLOORB.SET", testing::TileSet(1));
  copy.Member("WALLB.SET", testing::TileSet(3));
  copy.Loose("GATE.IMG", testing::FlatImg(64, 64, 4));
  copy.Loose("KEY.IMG", testing::FlatImg(21, 7, 4));
  // With CAP.IMG present, all nine routes have a picture from which to take a size and digests.
  copy.Loose("CAP.IMG", testing::FlatImg(64, 64, 4));
  const IVuldoSourceSession& session = copy.Open();
  VuldoReleaseRecipeExpansion expansion;
  std::vector<VuldoExactRuntimeMapBindingRouteV01> routes = PlanBindingRoutes(session, Package(), expansion);
  // The expansion is empty until PlanBindingRoutes enters the pictures, so measuring any earlier
  // would find nothing to measure.
  const VuldoReleaseMeasurements measurements = MeasurePictures(session, expansion, nullptr, {});
  VuldoMapPackageManifestV01 manifest;
  // RAT.DFA lies neither in the copy nor in the package. The two lists are carried over from the
  // manifest in their order and are not looked up.
  manifest.PopulationReferences = {"RAT.DFA#flat:47"};
  manifest.LootReferences = {"VULDO-LOOT-ZONE-3-DUNGEON-V01", "KEY.IMG#flat:5"};
  VuldoReleaseFileDigests digests(session);
  const VuldoExactRuntimeMapBindingPlanV01 plan =
      FinishBindingPlan(routes, std::string(64, 'c'), manifest, measurements, digests);

  ASSERT_EQ(plan.Routes.size(), 9u);
  // Index 3 is the route of KEY.IMG in the sorted order that the test before spells out.
  const VuldoExactRuntimeMapBindingRouteV01& key = plan.Routes[3];
  EXPECT_EQ(key.ExpectedWidth, 21);
  EXPECT_EQ(key.ExpectedHeight, 7);
  EXPECT_EQ(key.SourceSha256, Sha256HexLower(testing::FlatImg(21, 7, 4)));
  // The measurements know a picture by its path without the leading "Assets/", which is seven
  // characters long.
  const VuldoReleaseMeasuredPicture* png = measurements.Find(key.PngAssetPath.substr(7));
  ASSERT_NE(png, nullptr);
  // A route holds two digests of one picture: SourceSha256 covers the bytes of the original file,
  // DerivedPngSha256 those of the PNG made from it.
  EXPECT_EQ(key.DerivedPngSha256, Sha256HexLower(*png->Png));
  EXPECT_EQ(key.AssetRouteSha256, VuldoReleaseIndexWriterV01::RouteSha256(PictureAsset(*png)));
  // The wall and the door of one frame share the PNG and its route.
  EXPECT_EQ(plan.Routes[2].DerivedPngSha256, plan.Routes[8].DerivedPngSha256);
  EXPECT_EQ(plan.Routes[2].AssetRouteSha256, plan.Routes[8].AssetRouteSha256);

  EXPECT_EQ(plan.AcceptedPackageSha256, std::string(64, 'c'));
  // The plan's digest covers only the finished routes in canonical JSON. A change to a route's
  // written size or digest moves it, while the population and loot lists do not enter it. The
  // matrix digest is the same value.
  const std::string routes_digest = Sha256HexLower(json::Write(plan.Routes, json::Canonical));
  EXPECT_EQ(plan.PlanSha256, routes_digest);
  EXPECT_EQ(plan.AcceptedMatrixSha256, routes_digest);
  EXPECT_THAT(plan.PopulationReferences, ElementsAre("RAT.DFA#flat:47"));
  EXPECT_THAT(plan.LootReferences, ElementsAre("VULDO-LOOT-ZONE-3-DUNGEON-V01", "KEY.IMG#flat:5"));
  EXPECT_EQ(plan.WaterAssetPaths.size(), 5u);
  // Reading back what was written must give an equal plan, so a compared field that the writer and
  // the reader treat differently shows up here.
  EXPECT_EQ(ReadBindingPlan(WriteBindingPlan(plan)), plan);
}

}  // namespace
}  // namespace vuldo
