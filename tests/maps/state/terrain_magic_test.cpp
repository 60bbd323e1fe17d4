/*
 * Follows a terrain spell from cast to stored map change. Beginning a cast takes the magicka and
 * turns the spell's terrain effects into a pending operation of stages, and each accepted cell
 * selection then uses up one selection and writes a mutation into the map's state. The package
 * stays the unchanged source: the state holds just the differences from it, and traversability and
 * automap visuals are resolved from those. Refused selections and failed presentations must leave
 * both the state and the pending operation as they were. Further tests cover the choice of a chasm
 * near the player and a change shared by two wilderness windows.
 */
#include "maps/state/terrain_magic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "maps/model/map_ids.h"
#include "maps/state/state_runtime.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/terrain_projection.h"
#include "maps/state/wilderness_terrain.h"
#include "rules/rpg/rule_state.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Terrain = VuldoTerrainMagicRuntimeV01;
using Kind = VuldoTerrainMutationKindV01;
constexpr std::string_view Level = "M:L000";

// Makes one wall or floor descriptor on the test level. Tests with another level overwrite LevelId
// afterwards, because the projection of a cell is tied to its level id.
VuldoNormalizedSurfaceDescriptor Surface(std::int32_t x, std::int32_t y, std::string role, std::string kind,
                                         std::string word) {
  VuldoNormalizedSurfaceDescriptor surface;
  surface.LevelId = Level;
  surface.X = x;
  surface.Y = y;
  surface.Role = std::move(role);
  surface.Kind = std::move(kind);
  surface.OriginalSourceWord = std::move(word);
  return surface;
}

// A 4 x 4 level: a simple wall on floor at (1, 1), open floor at (2, 1) and (3, 3), dry chasms at (1, 2) and
// (0, 3), a door at (2, 2), a player start at (0, 0) and a wall of unequal bytes at (3, 1).
VuldoNormalizedMapPackage Package() {
  // The two wall words decide what a spell may do. 0x1919 has equal bytes, 19 and 19, and counts
  // as a simple wall that can be destroyed; 0x0102 has 01 and 02, and its cell is refused as
  // protected.
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "M";
  package.Levels = {{.LevelId = std::string(Level), .Width = 4, .Height = 4}};
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) {
      const bool chasm = (x == 1 && y == 2) || (x == 0 && y == 3);
      package.TileGrid.push_back({.CellId = fmt::format("M:L000:cell:{:02}:{:02}", x, y),
                                  .LevelId = std::string(Level),
                                  .X = x,
                                  .Y = y,
                                  .FloorKind = chasm ? "DryChasm" : "Floor",
                                  .FloorWord = chasm ? "0x0C00" : "0x0100"});
      package.FloorDescriptors.push_back(Surface(x, y, "FLOOR", chasm ? "DryChasm" : "Floor", "0x0100"));
    }
  }
  package.WallDescriptors.push_back(Surface(1, 1, "WALL", "Wall", "0x1919"));
  package.WallDescriptors.back().ColliderEnabled = true;
  package.WallDescriptors.push_back(Surface(3, 1, "WALL", "Wall", "0x0102"));
  package.DoorDescriptors.push_back(
      {.DoorId = "M:L000:door:02:02", .LevelId = std::string(Level), .X = 2, .Y = 2});
  package.PlayerStartAnchors.push_back({.AnchorId = "M:L000:start", .LevelId = std::string(Level)});
  return package;
}

// Makes a pending operation without going through a cast, so commit tests need no caster or spell.
// Stages are used in the order given, and each pairs a kind with its number of selections.
VuldoTerrainMagicPendingOperationV01 Pending(std::vector<VuldoTerrainMagicSelectionStageV01> stages) {
  VuldoTerrainMagicPendingOperationV01 pending;
  pending.LevelId = Level;
  pending.Stages = std::move(stages);
  return pending;
}

// Sets just the three fields that matter here. The others keep their defaults, so slots can be
// compared as whole values.
VuldoSpellEffectSlotV01 Slot(std::uint8_t effect, std::uint8_t subtype, std::uint16_t p0) {
  return {.EffectId = effect, .Subtype = subtype, .P0 = p0};
}

std::string Key(std::int32_t x, std::int32_t y, std::string_view layer) {
  return Terrain::MutationKey(Level, x, y, layer);
}

// Pairs the package with an empty state. The state's MapId must equal the package's, "M", or a
// commit throws an owner mismatch. Cases build a new fixture so that no mutation leaks from one to
// the next.
struct MapFixture {
  VuldoNormalizedMapPackage Map = Package();
  VuldoPersistentMapStateV01 State{.MapId = "M"};
};

TEST(TerrainMagicBegin, StartsOneStagePerTerrainEffectAndRefusesBeforeTakingMagicka) {
  VuldoGlobalRpgStateV01 caster;
  caster.StoredLevel = 4;
  caster.Derived.MaximumMagicka = 100;
  caster.Magicka = 100;
  VuldoSpellDefinitionV01 spell;
  spell.OriginalId = 40;
  spell.Target = VuldoSpellTargetV01::Ranged;
  spell.StoredPointCost = 20;
  // Effect 2 with subtype 1 creates walls, and its P0 of 3 becomes the number of selections.
  // Effect 12 is not a terrain effect, and the empty third slot yields neither a stage nor a
  // remaining effect.
  spell.Effects = {Slot(2, 1, 3), Slot(12, 1, 5), {}};

  const VuldoTerrainMagicBeginResultV01 begun = Terrain::Begin(caster, spell, Level, true);
  ASSERT_TRUE(begun.Accepted());
  // 20 points at level 4 + 1.
  EXPECT_EQ(begun.MagickaCost, 4);
  // The cost is taken when the cast begins, 100 - 4 = 96, before any cell has been selected.
  EXPECT_EQ(caster.Magicka, 96);
  EXPECT_EQ(begun.Pending->Stages, (std::vector<VuldoTerrainMagicSelectionStageV01>{{Kind::CreateWall, 3}}));
  EXPECT_EQ(begun.Pending->SpellId, 40);
  EXPECT_THAT(begun.Code, ::testing::EndsWith(":TERRAIN_SELECTION_PENDING"));
  ASSERT_TRUE(begun.NonTerrainSpell);
  // The effects that do not touch terrain come back as a spell of their own, without the terrain
  // slot, so they can still be resolved apart from the selection.
  EXPECT_EQ(begun.NonTerrainSpell->Effects, std::vector<VuldoSpellEffectSlotV01>{Slot(12, 1, 5)});
  spell.Effects = {Slot(2, 1, 3)};
  // When terrain effects are all the spell has, no second spell is returned.
  EXPECT_FALSE(Terrain::Begin(caster, spell, Level, true).NonTerrainSpell);
  // Read only here, since an accepted cast lowers the balance. The refusals below are compared
  // with this amount.
  const std::int32_t magicka = caster.Magicka;

  // Each row gives one reason for refusal: a selection count of 0, no terrain effect, a level id
  // of blanks, and a target value outside the supported modes. The first three share a code, and
  // the target has its own.
  const struct {
    const char* Name;
    std::vector<VuldoSpellEffectSlotV01> Effects;
    VuldoSpellTargetV01 Target;
    std::string_view Level;
    const char* Code;
  } refusals[] = {
      {"no selections",
       {Slot(2, 1, 0)},
       VuldoSpellTargetV01::Ranged,
       Level,
       "TERRAIN_MAGIC_REQUIRES_SOURCE_EFFECT_AND_ACTIVE_LEVEL"},
      {"no terrain effect",
       {Slot(12, 1, 5)},
       VuldoSpellTargetV01::Ranged,
       Level,
       "TERRAIN_MAGIC_REQUIRES_SOURCE_EFFECT_AND_ACTIVE_LEVEL"},
      {"no level",
       {Slot(6, 0, 1)},
       VuldoSpellTargetV01::Ranged,
       " ",
       "TERRAIN_MAGIC_REQUIRES_SOURCE_EFFECT_AND_ACTIVE_LEVEL"},
      {"target mode 5",
       {Slot(6, 0, 1)},
       static_cast<VuldoSpellTargetV01>(5),
       Level,
       "TERRAIN_MAGIC_TARGET_MODE_UNSUPPORTED"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.Name);
    spell.Effects = c.Effects;
    spell.Target = c.Target;
    const auto refused = Terrain::Begin(caster, spell, c.Level, true);
    EXPECT_FALSE(refused.Accepted());
    EXPECT_EQ(refused.Resolution, VuldoEffectResolutionV01::RejectedInvalidTarget);
    EXPECT_EQ(refused.Code, c.Code);
    // Validation has to come before payment, so a refused cast costs nothing.
    EXPECT_EQ(caster.Magicka, magicka);
  }
}

TEST(TerrainMagicCommit, WalksItsStagesAndStopsWhenTheyAreUsedUp) {
  MapFixture map;
  // One wall to destroy, then two floors to create: three selections in all, over two stages.
  auto pending = Pending({{Kind::DestroyWall, 1}, {Kind::CreateFloor, 2}});
  EXPECT_TRUE(Terrain::CommitSelection(map.Map, map.State, pending, 1, 1, 0).Accepted);
  // Using the only selection of the first stage moves the operation on at once, so the kind and
  // the remaining count already describe the second stage.
  EXPECT_EQ(pending.Kind(), Kind::CreateFloor);
  EXPECT_EQ(pending.RemainingSelections(), 2);
  EXPECT_EQ(Terrain::CommitSelection(map.Map, map.State, pending, 1, 2, 0).RemainingSelections, 1);
  EXPECT_TRUE(Terrain::CommitSelection(map.Map, map.State, pending, 0, 3, 0).Accepted);
  // After the last selection the operation stays on its final stage with 0 left. Kind can
  // therefore still be asked for, and still answers CreateFloor.
  EXPECT_EQ(pending.RemainingSelections(), 0);
  EXPECT_EQ(pending.Kind(), Kind::CreateFloor);
  // A fourth selection is refused, whatever the cell.
  EXPECT_EQ(Terrain::CommitSelection(map.Map, map.State, pending, 2, 1, 0).Code,
            "TERRAIN_MAGIC_SELECTIONS_EXHAUSTED");
  // Three accepted selections make three mutations, and the refused one adds none.
  EXPECT_EQ(map.State.MutationSequence, 3);
}

TEST(TerrainMagicCommit, StoresOnlyWhatDiffersFromThePackage) {
  MapFixture map;
  auto destroy_wall = Pending({{Kind::DestroyWall, 1}});
  const auto destroyed = Terrain::CommitSelection(map.Map, map.State, destroy_wall, 1, 1, 0);
  EXPECT_EQ(destroyed.WallPresent, false);
  // The key is spelled out to pin its stored form and not just compare the helper with itself. The
  // literal is split because a hex escape takes in all hex digits that follow: "\x1F1" would be
  // read as one escape.
  EXPECT_EQ(map.State.TerrainMutationByKey
                .find("M:L000\x1F"
                      "1\x1F"
                      "1\x1FWALL")
                ->second,
            "ABSENT");
  // Rebuilding the wall brings the cell back to what the package has, so the entry is removed and
  // not replaced by "PRESENT". Saves thus do not grow with changes that cancel out.
  auto create_wall = Pending({{Kind::CreateWall, 1}});
  EXPECT_TRUE(Terrain::CommitSelection(map.Map, map.State, create_wall, 1, 1, 0).Accepted);
  EXPECT_TRUE(map.State.TerrainMutationByKey.empty());

  // A floor made over a dry chasm is the word 0000; destroyed again into a dry chasm it is the package's own.
  auto create_floor = Pending({{Kind::CreateFloor, 1}});
  EXPECT_EQ(Terrain::CommitSelection(map.Map, map.State, create_floor, 1, 2, 0).FloorWord, 0x0000);
  EXPECT_EQ(map.State.TerrainMutationByKey.find(Key(1, 2, "FLOR_WORD_V02"))->second, "0000");
  auto destroy_floor = Pending({{Kind::DestroyFloor, 1}});
  // Selector 0 makes the word 0C00, which is the package's own word for cell (1, 2), so the entry
  // goes away.
  EXPECT_TRUE(Terrain::CommitSelection(map.Map, map.State, destroy_floor, 1, 2, 0).Accepted);
  EXPECT_TRUE(map.State.TerrainMutationByKey.empty());
}

TEST(TerrainMagicCommit, DestroysAFloorIntoTheChasmItsSelectorNames) {
  // The selector picks the word stored for the cell: 0, 1 and 2 give dry, wet and lava chasms. 255
  // gives 0B00, which still counts as a present floor and shows as walkable.
  const struct {
    std::uint8_t Selector;
    const char* Stored;
    bool FloorPresent;
    VuldoAutomapCellVisualV02 Automap;
  } cases[] = {
      {0, "0C00", false, VuldoAutomapCellVisualV02::DryChasm},
      {1, "0D00", false, VuldoAutomapCellVisualV02::Water},
      {2, "0E00", false, VuldoAutomapCellVisualV02::LavaChasm},
      {255, "0B00", true, VuldoAutomapCellVisualV02::Walkable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    MapFixture map;
    auto pending = Pending({{Kind::DestroyFloor, 1}});
    const auto result = Terrain::CommitSelection(map.Map, map.State, pending, 2, 1, c.Selector);
    ASSERT_TRUE(result.Accepted);
    EXPECT_EQ(result.FloorPresent, c.FloorPresent);
    EXPECT_EQ(map.State.TerrainMutationByKey.find(Key(2, 1, "FLOR_WORD_V02"))->second, c.Stored);
    // The visual is read back through the state alone, so this also shows that the stored word is
    // enough to draw the cell.
    EXPECT_EQ(Terrain::TryProjectAutomapVisual(map.State, Level, 2, 1), c.Automap);
  }
}

TEST(TerrainMagicCommit, RefusesProtectedAndImpossibleCellsAndUndoesAFailedPresentation) {
  // The first three rows are protected by the door, the player start and the wall of unequal
  // bytes. Then come x = 4 on a level whose columns run from 0 to 3, and selector 3, which is none
  // of 0, 1, 2 and 255. The remaining rows pick a cell whose present wall or floor does not suit
  // the spell.
  const struct {
    Kind Spell;
    std::int32_t X, Y;
    std::uint8_t Selector;
    const char* Code;
  } cases[] = {
      {Kind::DestroyWall, 2, 2, 0, "TERRAIN_MAGIC_PROTECTED_GEOMETRY"},
      {Kind::DestroyFloor, 0, 0, 0, "TERRAIN_MAGIC_PROTECTED_GEOMETRY"},
      {Kind::DestroyWall, 3, 1, 0, "TERRAIN_MAGIC_PROTECTED_GEOMETRY"},
      {Kind::CreateWall, 4, 1, 0, "TERRAIN_MAGIC_OUTSIDE_TOPOLOGY"},
      {Kind::DestroyFloor, 2, 1, 3, "TERRAIN_MAGIC_ORIGINAL_SELECTOR_INVALID"},
      {Kind::CreateWall, 1, 1, 0, "TERRAIN_MAGIC_CREATE_WALL_REQUIRES_OPEN_FLOOR"},
      {Kind::CreateWall, 1, 2, 0, "TERRAIN_MAGIC_CREATE_WALL_REQUIRES_OPEN_FLOOR"},
      {Kind::CreateFloor, 2, 1, 0, "TERRAIN_MAGIC_CREATE_FLOOR_REQUIRES_OPEN_VOID"},
      {Kind::DestroyWall, 2, 1, 0, "TERRAIN_MAGIC_DESTROY_WALL_REQUIRES_BASIC_WALL"},
      {Kind::DestroyFloor, 1, 2, 0, "TERRAIN_MAGIC_DESTROY_FLOOR_REQUIRES_OPEN_FLOOR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    MapFixture map;
    // Two selections are granted so that an unchanged count of 2 shows that a refusal uses up
    // none.
    auto pending = Pending({{c.Spell, 2}});
    const auto result = Terrain::CommitSelection(map.Map, map.State, pending, c.X, c.Y, c.Selector);
    EXPECT_FALSE(result.Accepted);
    EXPECT_EQ(result.Code, c.Code);
    EXPECT_EQ(result.RemainingSelections, 2);
    EXPECT_TRUE(map.State.TerrainMutationByKey.empty());
  }

  MapFixture map;
  // An older FLOOR entry is put in first. Storing a floor word replaces such an entry, so undoing
  // the commit has to bring back the removed entry as well as drop the new one.
  map.State.TerrainMutationByKey.insert_or_assign(Key(2, 1, "FLOOR"), "PRESENT");
  const auto before = map.State;
  auto pending = Pending({{Kind::DestroyFloor, 1}});
  // Stands in for a presentation step that fails. The commit hands it the result, and its
  // exception must reach the caller after the state and the selection count have been restored.
  const auto failing = [](const VuldoTerrainMagicCommitResultV01&) {
    Throw(ErrorKind::InvalidOperation, "SCENE");
  };
  EXPECT_VULDO_ERROR(Terrain::CommitSelection(map.Map, map.State, pending, 2, 1, 1, failing),
                     ErrorKind::InvalidOperation, "SCENE");
  EXPECT_EQ(map.State, before);
  EXPECT_EQ(pending.RemainingSelections(), 1);

  // The owner check throws where an unsuitable cell merely gives a refusal, because a state of
  // another map is a caller's error and not a player's choice.
  VuldoPersistentMapStateV01 other{.MapId = "N"};
  EXPECT_VULDO_ERROR(Terrain::CommitSelection(map.Map, other, pending, 2, 1, 1), ErrorKind::InvalidOperation,
                     "TERRAIN_MAGIC_MAP_OWNER_MISMATCH");
}

TEST(TerrainMagicChasmChoice, TakesTheNearestChasmFarthestFromTheDiagonals) {
  // The player at (10, 10); a wet chasm two cells east and a lava chasm two cells south-east. Both lie at
  // distance 2; east ranks 5 + 8 x 2 = 21, south-east 2 + 8 x 0 = 2.
  const auto words = [](std::int32_t x, std::int32_t y) -> std::uint16_t {
    if (x == 12 && y == 10) return 0x0D00;
    if (x == 12 && y == 12) return 0x0E00;
    return 0x0100;
  };
  // The result is a selector as CommitSelection takes it: 1 for the wet chasm, 2 for lava.
  // Distance does not decide here, so the higher rank of 21 does.
  EXPECT_EQ(Terrain::SelectOriginalChasmContext(10, 10, 5, 64, 64, 7, false, words), 1);
  const auto lava_only = [](std::int32_t x, std::int32_t y) -> std::uint16_t {
    return x == 12 && y == 12 ? 0x0E00 : 0x0100;
  };
  EXPECT_EQ(Terrain::SelectOriginalChasmContext(10, 10, 5, 64, 64, 7, false, lava_only), 2);
  // With the flag set, the same lava chasm gives 1 and not 2.
  EXPECT_EQ(Terrain::SelectOriginalChasmContext(10, 10, 5, 64, 64, 7, true, lava_only), 1);
  // A radius of 1 does not reach the chasm at distance 2, so the fallback passed in, 7, comes back
  // unchanged.
  EXPECT_EQ(Terrain::SelectOriginalChasmContext(10, 10, 1, 64, 64, 7, false, lava_only), 7);
  // Radii of 0 and 65 are errors and do not lead to the fallback.
  for (const std::int32_t radius : {0, 65}) {
    EXPECT_VULDO_ERROR(Terrain::SelectOriginalChasmContext(10, 10, radius, 64, 64, 7, false, words),
                       ErrorKind::ArgumentOutOfRange, ::testing::_);
  }
}

TEST(TerrainMagicCommit, AWallDestroyedInTheOverlapIsGoneInTheNeighbourWindowAcrossASave) {
  namespace Windows = VuldoWildernessProductRuntimeV01;
  namespace Runtime = VuldoProductionMapStateRuntimeV01;
  const std::string west = Windows::BuildMapId("VULDO-LOCATION-P00-S00", 10, 10);
  const std::string east = Windows::BuildMapId("VULDO-LOCATION-P00-S00", 11, 10);
  // Both windows share the location id, and their level ids derive from their map ids. The plan
  // places the player on arrival but leaves the arrival point at its default, as the position
  // plays no part here.
  const auto plan = [](const std::string& id) {
    VuldoProductionMapLoadPlanV01 plan;
    plan.MapId = id;
    plan.LocationId = "VULDO-LOCATION-P00-S00";
    plan.LevelId = id + ":L000";
    plan.ArrivalAnchorId = id + ":arrival:WORLD_TRAVEL";
    plan.PackageSha256 = std::string(64, 'a');
    plan.PackageCompilerId = "VULDO_MAP_PACKAGE_COMPILER_V02";
    plan.MapFamily = "WILDERNESS_WINDOW";
    plan.GameSessionGenerationId = plan.WorldGenerationId = plan.MapGenerationId = 1;
    plan.PlacePlayerAtArrival = true;
    return plan;
  };
  // West's cell (70, 5) holds a simple wall; it is east's cell (6, 5).
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = west;
  package.Levels = {{.LevelId = west + ":L000", .Width = 128, .Height = 128}};
  package.TileGrid = {{.CellId = west + ":L000:cell:70:05",
                       .LevelId = west + ":L000",
                       .X = 70,
                       .Y = 5,
                       .FloorWord = "0x0100"}};
  package.WallDescriptors = {Surface(70, 5, "WALL", "Wall", "0x1919")};
  package.WallDescriptors[0].LevelId = west + ":L000";
  package.FloorDescriptors = {Surface(70, 5, "FLOOR", "Floor", "0x0100")};
  package.FloorDescriptors[0].LevelId = west + ":L000";

  VuldoWorldRuntimeStateV01 world;
  // East is committed first so that it already has a stored state. West comes second and is then
  // the current map, the one the spell works on.
  Runtime::Commit(plan(east), world);
  Runtime::Commit(plan(west), world);
  VuldoTerrainMagicPendingOperationV01 pending;
  pending.LevelId = west + ":L000";
  pending.Stages = {{Kind::DestroyWall, 1}};
  ASSERT_TRUE(Terrain::CommitSelection(package, world.RequireCurrent(), pending, 70, 5, 0).Accepted);
  // The spell changed west alone. This call carries the change to the stored neighbour without
  // committing it again; west x 70 becomes east x 70 - 64 = 6.
  Terrain::SynchronizeWildernessWindows(world);

  const std::string east_key = Terrain::MutationKey(east + ":L000", 6, 5, "WALL");
  EXPECT_EQ(world.Maps.find(east)->second.TerrainMutationByKey.find(east_key)->second, "ABSENT");
  // Saving and reading must keep the synchronised entry, since the final check asks the read world
  // and not the one in memory.
  const auto saved =
      json::Read<VuldoWorldRuntimeStateV01>(json::Write(world, json::Save), {.Names = json::KeyCase::Camel});
  EXPECT_EQ(saved, world);
  // The wall is gone from east: its cell can be crossed whatever the package says.
  EXPECT_TRUE(Terrain::ResolveTraversability(saved.Maps.find(east)->second, east + ":L000", 6, 5, false));
}

}  // namespace
}  // namespace vuldo
