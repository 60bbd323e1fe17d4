/*
 * Checks how the words of the FLOR, MAP1 and MAP2 layers at one position become a grid cell and
 * its surface, binding and collision records, and how a level gets its ceiling. `Word` wraps a raw
 * value as a resolved layer reference, and `Build` passes up to three of them through `BuildCell`
 * and `AddFloorAndWallDescriptors`. The surface lists grow from call to call, so the tests about
 * shared bindings and texts reuse one set of lists for several positions.
 */
#include "maps/import/cell_surfaces.h"

#include <memory>

#include <gtest/gtest.h>

#include "source/maps/layer_reference_resolver.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;

constexpr std::string_view kMap = "M";
constexpr std::string_view kLevel = "M:L000";
constexpr std::string_view kAuthority = "T.MIF plus T.INF";

// The reference says x 3, y 4 even for tests that build other positions: ids and coordinates come
// from the arguments of the builders.
LayerCellReferenceMetadata Word(std::string_view layer, std::int32_t value,
                                const InfMetadata* inf = nullptr) {
  return {.LevelIndex = 0,
          .LayerTag = std::string(layer),
          .X = 3,
          .Y = 4,
          .Reference = std::make_shared<const LayerReferenceMetadata>(
              LayerReferenceResolver::ResolveValue(0, layer, value, 1, inf))};
}

struct Built {
  VuldoNormalizedCell Cell;
  Importer::SurfaceLists Lists;
};

// An absent value becomes a null pointer for that layer, not a word of 0. MAP2 goes to the
// descriptors alone: `BuildCell` takes no upper layer, so an upper wall cannot change whether the
// cell is walkable.
Built Build(std::optional<std::int32_t> flor, std::optional<std::int32_t> map1,
            std::optional<std::int32_t> map2, std::string_view family = "FIXED_STORY_DUNGEON",
            bool dry_layer = true) {
  std::optional<LayerCellReferenceMetadata> f, m, u;
  if (flor) f = Word("FLOR", *flor);
  if (map1) m = Word("MAP1", *map1);
  if (map2) u = Word("MAP2", *map2);
  Built built;
  // These point into the optionals above, which must therefore live until both calls are done.
  const auto* fp = f ? &*f : nullptr;
  const auto* mp = m ? &*m : nullptr;
  const auto* up = u ? &*u : nullptr;
  built.Cell = Importer::BuildCell(kLevel, 3, 4, fp, mp, dry_layer);
  Importer::AddFloorAndWallDescriptors(kMap, family, kLevel, 3, 4, fp, mp, up, kAuthority, built.Lists,
                                       dry_layer);
  return built;
}

TEST(CellSurfaces, WalkabilityAndSolidityFollowTheFloorAndMapKinds) {
  // Bit 8 works in opposite ways on two kinds: it takes the collider away from transparent 0x9101
  // but gives one to edge 0xA101. A wall over a wet chasm (0x0D00 with 0x0101) is solid and yet
  // passable when wet. The two walkable columns differ for the door alone, which blocks until it
  // is open.
  const struct {
    std::optional<std::int32_t> Flor;
    std::optional<std::int32_t> Map1;
    bool WithoutDoors, WhenDoorOpen, Solid, WhenWet;
    std::string_view Class;
  } cases[] = {
      {std::nullopt, std::nullopt, false, false, false, false, "DRY_OR_ORDINARY"},  // nothing at all
      {0x0100, std::nullopt, true, true, false, false, "DRY_OR_ORDINARY"},          // a bare floor
      {0x0100, 0xB001, false, true, false, false, "DRY_OR_ORDINARY"},               // a door
      {0x0100, 0x9101, true, true, false, false, "DRY_OR_ORDINARY"},   // transparent, no collider
      {0x0100, 0x9001, false, false, true, false, "DRY_OR_ORDINARY"},  // transparent, collider
      {0x0100, 0xA001, true, true, false, false, "DRY_OR_ORDINARY"},   // edge, no collider
      {0x0100, 0xA101, false, false, true, false, "DRY_OR_ORDINARY"},  // edge, collider
      {0x0D00, 0x0101, false, false, true, true, "SUBMERGED_PASSAGE_BELOW_DRY_WALL"},
      {0x0D00, std::nullopt, true, true, false, true, "OPEN_WET_CHASM"},
      {0x0C00, std::nullopt, false, false, false, false, "DRY_CHASM_FLOOR_COLLISION_LAYER"},
      {0x0E00, std::nullopt, false, false, false, false, "DRY_OR_ORDINARY"},
      {0x0100, 0x8001, true, true, false, false, "DRY_OR_ORDINARY"},  // a flat
  };
  for (const auto& c : cases) {
    const VuldoNormalizedCell cell = Build(c.Flor, c.Map1, std::nullopt).Cell;
    SCOPED_TRACE(std::string(cell.FloorKind) + " " + cell.MapKind);
    EXPECT_EQ(cell.WalkableWithoutDoors, c.WithoutDoors);
    EXPECT_EQ(cell.WalkableWhenDoorOpen, c.WhenDoorOpen);
    EXPECT_EQ(cell.Solid, c.Solid);
    EXPECT_EQ(cell.WalkableWhenWet, c.WhenWet);
    EXPECT_EQ(cell.VerticalTraversalClass, c.Class);
    // The region is left empty at this stage; packages from the importer carry it.
    EXPECT_FALSE(cell.RegionId);
  }
  // An absent floor and an absent MAP1 read differently: the floor is MISSING with word NONE, the
  // map is Empty with word 0x0000.
  const VuldoNormalizedCell missing = Build(std::nullopt, std::nullopt, std::nullopt).Cell;
  EXPECT_EQ(missing.CellId, "M:L000:cell:03:04");
  EXPECT_EQ(missing.FloorKind, "MISSING");
  EXPECT_EQ(missing.FloorWord, "NONE");
  EXPECT_EQ(missing.MapKind, "Empty");
  EXPECT_EQ(missing.MapWord, "0x0000");
  // With the dry layer off, the same word 0x0C00 falls back to the ordinary class.
  EXPECT_EQ(Build(0x0C00, std::nullopt, std::nullopt, "X", false).Cell.VerticalTraversalClass,
            "DRY_OR_ORDINARY");
}

TEST(CellSurfaces, AFloorGetsItsBindingCollisionAndChasmNormalization) {
  Built floor = Build(0x0300, std::nullopt, std::nullopt);
  ASSERT_EQ(floor.Lists.Floors.size(), 1u);
  EXPECT_TRUE(floor.Lists.Walls.empty());
  const auto& surface = floor.Lists.Floors[0];
  EXPECT_EQ(surface.SurfaceId, "M:L000:surface:floor:03:04");
  EXPECT_EQ(surface.Collision, "WALKABLE");
  // The binding id holds the layer word in four hex digits. It ends in unresolved here, where no
  // INF was given to name the texture.
  EXPECT_EQ(surface.SurfaceBindingId, "M:L000:binding:floor:0300:unresolved");
  ASSERT_EQ(floor.Lists.Bindings.size(), 1u);
  EXPECT_EQ(floor.Lists.Bindings[0].Authority, kAuthority);
  ASSERT_EQ(floor.Lists.Collisions.size(), 1u);
  // The collision id is the surface id with a prefix, so the two records can be matched by name.
  EXPECT_EQ(floor.Lists.Collisions[0].CollisionId, "collision:M:L000:surface:floor:03:04");
  EXPECT_EQ(floor.Lists.Collisions[0].Authority, "decoded FLOR descriptor");

  // Both chasms reach below 0, but in different fields: the wet one has a liquid bottom at -12,
  // the dry one a floor at -80.
  Built wet = Build(0x0D00, std::nullopt, std::nullopt, "WILDERNESS_COMPOSITION_BASE");
  EXPECT_EQ(wet.Lists.Floors[0].Collision, "TRAVERSABLE_HAZARD");
  EXPECT_EQ(wet.Lists.Floors[0].LiquidBottomElevationVuldoUnits, -12);
  Built dry = Build(0x0C00, std::nullopt, std::nullopt);
  EXPECT_EQ(dry.Lists.Floors[0].Collision, "HAZARD_OR_NONWALKABLE");
  EXPECT_EQ(dry.Lists.Floors[0].FloorElevationVuldoUnits, -80);
}

TEST(CellSurfaces, WallsCarryTheirKindsOwnProperties) {
  Built transparent = Build(0x0100, 0x9101, std::nullopt);
  ASSERT_EQ(transparent.Lists.Walls.size(), 1u);
  EXPECT_FALSE(transparent.Lists.Walls[0].ColliderEnabled);
  EXPECT_EQ(transparent.Lists.Walls[0].Collision, "NONCOLLIDING_SOURCE");
  EXPECT_EQ(transparent.Lists.Walls[0].PresentationFlags,
            std::vector<SharedText>{"SOURCE_TRANSPARENCY_AND_COLLIDER_POLICY"});
  // The floor is handled before the wall, so the last entry is the wall's.
  const auto& binding = transparent.Lists.Bindings.back();
  EXPECT_EQ(binding.Role, "WALL");
  EXPECT_EQ(binding.TransparencyMode, "INDEX_0_BINARY_CUTOUT");
  // Even a wall without a collider gets a collision record. The upper wall tested further down
  // gets none.
  EXPECT_EQ(transparent.Lists.Collisions.back().Authority, "decoded MAP1 descriptor");

  // Raised: height index 5 (bits 8-10), thickness index 2 (bits 11-14).
  const std::int32_t raised = (2 << 11) | (5 << 8) | 0x21;
  // The word comes to 0x1521: 2 << 11 is 0x1000 and 5 << 8 is 0x0500.
  Built platform = Build(0x0100, raised, std::nullopt, "SETTLEMENT_CITY");
  ASSERT_EQ(platform.Cell.MapKind, "Raised");
  const auto& wall = platform.Lists.Walls[0];
  EXPECT_EQ(wall.RaisedHeightIndex, 5);
  EXPECT_EQ(wall.RaisedThicknessIndex, 2);
  // Index 5 gives 200 here but 62 in the story dungeon of importer_test.cpp, so the offset does
  // not follow from the word alone. The floor elevation repeats it.
  EXPECT_EQ(wall.OriginalVerticalOffsetVuldoUnits, 200);
  EXPECT_EQ(wall.OriginalVerticalSizeVuldoUnits, 16);
  EXPECT_EQ(wall.FloorElevationVuldoUnits, 200);
  EXPECT_TRUE(wall.TopSurfaceBindingId);
  EXPECT_TRUE(wall.BottomSurfaceBindingId);
  EXPECT_EQ(wall.PresentationFlags,
            (std::vector<SharedText>{"RAISED_FROM_SOURCE_WORD", "DISTINCT_SIDE_TOP_BOTTOM_BINDINGS"}));

  // The word comes to 0xA642. The 3 placed at bit 9 sets the height and the 1 placed at bit 6 the
  // facing. Handedness stays empty for an edge and is set for the diagonal below.
  Built edge = Build(0x0100, 0xA000 | (3 << 9) | (1 << 6) | 2, std::nullopt, "SETTLEMENT_TOWN");
  EXPECT_EQ(edge.Lists.Walls[0].SourceFacing, "NegativeX");
  EXPECT_EQ(edge.Lists.Walls[0].EdgeVerticalOffsetVuldoUnits, 88);
  EXPECT_FALSE(edge.Lists.Walls[0].SourceHandedness);

  Built diagonal = Build(0x0100, 0xD102, std::nullopt);
  EXPECT_EQ(diagonal.Lists.Walls[0].SourceHandedness, "LeftDiagonal");
  EXPECT_FALSE(diagonal.Lists.Walls[0].EdgeVerticalOffsetVuldoUnits);

  // A door word adds no wall record; the importer lists doors in records of their own.
  Built door = Build(0x0100, 0xB001, std::nullopt);
  EXPECT_TRUE(door.Lists.Walls.empty());
}

TEST(CellSurfaces, WallsOverChasmsAreMarkedAsPassagesOnlyWithTheirLayer) {
  // The wall ends at 0 although the chasm goes on below it, which leaves room for the passage. The
  // flag tells a wet chasm from a dry one.
  Built wet = Build(0x0D00, 0x0101, std::nullopt);
  EXPECT_EQ(wet.Lists.Walls[0].VerticalSurfaceBottomVuldoUnits, 0);
  EXPECT_EQ(wet.Lists.Walls[0].PresentationFlags,
            std::vector<SharedText>{"SUBMERGED_WET_PASSAGE_BELOW_DRY_WALL"});
  Built dry = Build(0x0C00, 0x0101, std::nullopt);
  EXPECT_EQ(dry.Lists.Walls[0].PresentationFlags,
            std::vector<SharedText>{"DRY_CHASM_PASSAGE_BELOW_DRY_WALL"});
  EXPECT_EQ(dry.Lists.Walls[0].VerticalSurfaceBottomVuldoUnits, 0);
  // Without the dry layer the same two words give a plain wall, with no flag and no bottom.
  Built old = Build(0x0C00, 0x0101, std::nullopt, "FIXED_STORY_DUNGEON", false);
  EXPECT_TRUE(old.Lists.Walls[0].PresentationFlags.empty());
  EXPECT_FALSE(old.Lists.Walls[0].VerticalSurfaceBottomVuldoUnits);
}

TEST(CellSurfaces, UpperWallsStackWithoutCollisionAndSharedBindingsAreKeptOnce) {
  // The word 0x8082 also gives four blocks in importer_test.cpp, so the last digit does not set
  // the count.
  Built upper = Build(0x0100, std::nullopt, 0x8081);
  ASSERT_EQ(upper.Lists.Walls.size(), 1u);
  EXPECT_EQ(upper.Lists.Walls[0].Role, "UPPER_WALL");
  EXPECT_EQ(upper.Lists.Walls[0].UpperBlockCount, 4);
  EXPECT_EQ(upper.Lists.Walls[0].UpperBlockBaseTier, 1);
  EXPECT_FALSE(upper.Lists.Walls[0].ColliderEnabled);
  EXPECT_EQ(upper.Lists.Collisions.size(), 1u);  // the floor's alone

  // Two positions with the same word need two walls but one binding. The earlier binding is found
  // in the lists, so this works just while the same lists are passed on.
  Importer::SurfaceLists lists;
  const LayerCellReferenceMetadata wall = Word("MAP1", 0x0101);
  for (std::int32_t x = 0; x < 2; ++x) {
    Importer::AddFloorAndWallDescriptors(kMap, "X", kLevel, x, 0, nullptr, &wall, nullptr, kAuthority, lists,
                                         true);
  }
  EXPECT_EQ(lists.Walls.size(), 2u);
  EXPECT_EQ(lists.Bindings.size(), 1u);
}

TEST(CellSurfaces, ALevelWithoutAnInfGetsAnUnresolvedCeilingAndTheStartingDungeonFallsBackToItsFirstTexture) {
  Importer::SurfaceLists lists;
  std::vector<VuldoNormalizedCeilingDescriptor> ceilings;
  std::vector<VuldoNormalizedUnresolvedField> unresolved;
  // A null INF is no failure: the level gets no ceiling, and an unresolved field records why.
  Importer::AddCeiling("FIXED_STORY_DUNGEON", "T.MIF", kLevel, nullptr, lists, ceilings, unresolved);
  EXPECT_TRUE(ceilings.empty());
  ASSERT_EQ(unresolved.size(), 1u);
  EXPECT_EQ(unresolved[0].FieldId, "unresolved:M:L000:ceiling");
  EXPECT_EQ(unresolved[0].ObservedValue, "NO_RESOLVED_INF");

  // This INF names no ceiling texture, so the starting dungeon takes entry 0 of the voxel
  // textures. The fallback puts the file name in upper case and adds a binding, and the INF name
  // start is reported as START.INF.
  InfMetadata inf;
  inf.Filename = "start";
  inf.Ceiling.Height = 120;
  inf.VoxelTextureEntries = {{.Index = 0, .Filename = "Wall1.img"}};
  Importer::AddCeiling("FIXED_STARTING_DUNGEON", "T.MIF", kLevel, &inf, lists, ceilings, unresolved);
  ASSERT_EQ(ceilings.size(), 1u);
  EXPECT_EQ(ceilings[0].SurfaceId, "M:L000:surface:ceiling:00:00");
  EXPECT_EQ(ceilings[0].BindingState, "WALL1.IMG");
  EXPECT_EQ(ceilings[0].Authority, "START.INF voxel texture index 0 fallback");
  ASSERT_EQ(lists.Bindings.size(), 1u);
  EXPECT_EQ(lists.Bindings[0].SourceWord, "VOXEL_TEXTURE_INDEX_0");
  EXPECT_EQ(lists.Bindings[0].TextureIdentity, "WALL1.IMG#frame:0");

  // A named ceiling texture is used as written, without upper case, and adds no binding: the one
  // in the list is still that of the fallback.
  inf.Ceiling.TextureFilename = "Sky.img";
  Importer::AddCeiling("FIXED_STORY_DUNGEON", "T.MIF", "M:L001", &inf, lists, ceilings, unresolved);
  EXPECT_EQ(ceilings[1].BindingState, "Sky.img");
  EXPECT_EQ(ceilings[1].Authority, "START.INF @CEILING");
  EXPECT_EQ(lists.Bindings.size(), 1u);
}

// Two positions of one level, built with one set of repeated texts: the second's level id, kinds, words and
// roles are the first's own texts, its ids its own, and every record reads as one built alone.
TEST(CellSurfaces, PositionsOfALevelShareTheTextsTheyRepeat) {
  const LayerCellReferenceMetadata flor = Word("FLOR", 0x0100);
  const LayerCellReferenceMetadata map1 = Word("MAP1", 0xA101);
  const LayerCellReferenceMetadata map2 = Word("MAP2", 0x0101);
  // The caller keeps the cells' repeated texts and hands them to both `BuildCell` calls. The
  // surface records need no such argument, since their lists are passed along anyway.
  Importer::RepeatedTexts cell_texts;
  Importer::SurfaceLists lists;
  VuldoNormalizedCell cells[2];
  for (std::int32_t x = 0; x < 2; ++x) {
    cells[x] = Importer::BuildCell(kLevel, x, 4, &flor, &map1, true, cell_texts);
    Importer::AddFloorAndWallDescriptors(kMap, "FIXED_STORY_DUNGEON", kLevel, x, 4, &flor, &map1, &map2,
                                         kAuthority, lists, true);
  }
  // A position has one floor, the edge wall from MAP1 and the upper wall from MAP2. The upper wall
  // adds no collision, hence 4 collisions and not 6.
  ASSERT_EQ(lists.Floors.size(), 2u);
  ASSERT_EQ(lists.Walls.size(), 4u);
  ASSERT_EQ(lists.Collisions.size(), 4u);

  for (std::int32_t x = 0; x < 2; ++x) {
    SCOPED_TRACE(x);
    const Built alone = Build(0x0100, 0xA101, 0x0101);
    // The lone cell was built at x 3. Its id and x are replaced, and the remaining fields must
    // match as they are.
    VuldoNormalizedCell expected = alone.Cell;
    expected.CellId = cells[x].CellId;
    expected.X = x;
    EXPECT_EQ(cells[x], expected);
    // The record is taken by value, so the lone one stays unchanged. The `requires` tests let one
    // lambda serve surfaces and collisions, whichever id fields they have. Ids are copied from the
    // built record and so are not compared here.
    const auto same_but_place = [x](auto record, const auto& built) {
      record.X = x;
      if constexpr (requires { record.SurfaceId; }) record.SurfaceId = built.SurfaceId;
      if constexpr (requires { record.CollisionId; }) record.CollisionId = built.CollisionId;
      EXPECT_EQ(built, record);
    };
    same_but_place(alone.Lists.Floors[0], lists.Floors[x]);
    same_but_place(alone.Lists.Walls[0], lists.Walls[2 * x]);
    same_but_place(alone.Lists.Walls[1], lists.Walls[2 * x + 1]);
    same_but_place(alone.Lists.Collisions[0], lists.Collisions[2 * x]);
  }

  // Equal content is not enough for these checks: both texts must be the same stored one.
  const auto shares = [](const SharedText& a, const SharedText& b) { return a.SharesWith(b); };
  const VuldoNormalizedCell& a = cells[0];
  const VuldoNormalizedCell& b = cells[1];
  EXPECT_FALSE(shares(a.CellId, b.CellId));
  for (auto field :
       {&VuldoNormalizedCell::LevelId, &VuldoNormalizedCell::FloorKind, &VuldoNormalizedCell::MapKind,
        &VuldoNormalizedCell::FloorWord, &VuldoNormalizedCell::MapWord})
    EXPECT_TRUE(shares(a.*field, b.*field));
  EXPECT_TRUE(shares(*a.VerticalTraversalClass, *b.VerticalTraversalClass));

  const VuldoNormalizedSurfaceDescriptor& first_wall = lists.Walls[0];
  const VuldoNormalizedSurfaceDescriptor& second_wall = lists.Walls[2];
  EXPECT_FALSE(shares(first_wall.SurfaceId, second_wall.SurfaceId));
  for (auto field :
       {&VuldoNormalizedSurfaceDescriptor::LevelId, &VuldoNormalizedSurfaceDescriptor::Role,
        &VuldoNormalizedSurfaceDescriptor::Kind, &VuldoNormalizedSurfaceDescriptor::SurfaceBindingId,
        &VuldoNormalizedSurfaceDescriptor::Collision, &VuldoNormalizedSurfaceDescriptor::OriginalSourceWord,
        &VuldoNormalizedSurfaceDescriptor::SourceLayer, &VuldoNormalizedSurfaceDescriptor::NativeUvPolicy})
    EXPECT_TRUE(shares(first_wall.*field, second_wall.*field));
  EXPECT_TRUE(shares(*first_wall.SourceFacing, *second_wall.SourceFacing));
  // The size is checked before entry 1 is read. That flag is shared between an edge wall and an
  // upper wall, so sharing is not limited to one kind of wall.
  ASSERT_EQ(first_wall.PresentationFlags.size(), 2u);
  EXPECT_TRUE(shares(first_wall.PresentationFlags[1], lists.Walls[1].PresentationFlags[1]));
  // Sharing also crosses lists and positions: this is a wall at x 0 and the floor at x 1.
  EXPECT_TRUE(shares(first_wall.LevelId, lists.Floors[1].LevelId));
  EXPECT_TRUE(shares(lists.Collisions[0].Authority, lists.Collisions[2].Authority));
  EXPECT_FALSE(shares(lists.Collisions[0].CollisionId, lists.Collisions[2].CollisionId));
}

}  // namespace
}  // namespace vuldo
