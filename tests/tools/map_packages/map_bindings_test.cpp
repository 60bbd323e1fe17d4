/*
 * Checks the builders that turn a normalized map into transition and loot bindings, the descriptor
 * of a random dungeon, and the names made for files. Small helpers assemble a package of open
 * cells and the stairs, walls or exits to put on it; each transition test then hands the package
 * to the builder and compares the bindings or the exact error. Ids carry map, level and cell as
 * text, so a transition and its package must agree on the map id.
 */
#include "tools/map_packages/map_bindings.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "maps/model/map_ids.h"
#include "source/maps/loot_table_identity.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace compiler = VuldoMapPackageCompilerV02;

// Pads both numbers to two digits, so x 9, y 2 on L001 of M gives M:L001:cell:09:02. Stair
// destinations and grid cells both use it, which lets a destination match a cell by its text.
std::string CellId(std::string_view map, std::string_view level, int x, int y) {
  return fmt::format("{}:{}:cell:{:02}:{:02}", map, level, x, y);
}

// Two 12 x 12 levels of walkable cells.
VuldoNormalizedMapPackage Package(std::string map_id = "M", std::string family = "FIXED_STORY_DUNGEON") {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = map_id;
  package.Identity.MapFamily = family;
  for (const char* level : {"L000", "L001"}) {
    package.Levels.push_back({});
    package.Levels.back().LevelId = fmt::format("{}:{}", map_id, level);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        VuldoNormalizedCell cell;
        cell.LevelId = package.Levels.back().LevelId;
        cell.CellId = CellId(map_id, level, x, y);
        cell.X = x;
        cell.Y = y;
        cell.WalkableWithoutDoors = true;
        package.TileGrid.push_back(cell);
      }
    }
  }
  return package;
}

// The map is fixed to M, in the ids as well as in the destination. A test for another map must
// overwrite TransitionId, LevelId and DestinationId, as WorldExit does.
VuldoNormalizedTransition Stairs(std::string_view kind, std::string_view from, int x, int y,
                                 std::string_view to, int to_x, int to_y) {
  VuldoNormalizedTransition t;
  t.TransitionId = fmt::format("M:{}:transition:{}:{:02}:{:02}", from, kind, x, y);
  t.LevelId = fmt::format("M:{}", from);
  t.X = x;
  t.Y = y;
  t.Kind = std::string(kind);
  t.DestinationId = CellId("M", to, to_x, to_y);
  t.SourceAssetId = "STAIRS.IMG";
  t.Authority = "TEST";
  return t;
}

// A one-way source wall: approach cell south of the transition, a half turn.
VuldoNormalizedTransition SourceWall(VuldoNormalizedTransition t) {
  t.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
  // For stairs at 5, 7 the approach cell is 5, 8: one step along a single axis, which the refusal
  // test breaks by also moving x.
  t.SourceApproachX = t.X;
  t.SourceApproachY = t.Y + 1;
  t.SourceApproachDirection = "S";
  t.HeadingDelta512 = 256;
  t.ReciprocityPolicy = "SOURCE_VALID_ONE_WAY";
  return t;
}

// Starts from a source wall at 3, 3 and replaces what Stairs fixed to map M. The destination comes
// from the compiler's own function, so its text format is not repeated here.
VuldoNormalizedTransition WorldExit(std::string_view map_id) {
  VuldoNormalizedTransition t = SourceWall(Stairs("DUNGEON_EXIT", "L000", 3, 3, "L000", 0, 0));
  t.TransitionId = fmt::format("{}:L000:transition:dungeon-exit:03:03", map_id);
  t.LevelId = fmt::format("{}:L000", map_id);
  t.DestinationId = VuldoWorldDungeonLocationCompilerV01::FixedStoryWorldMapExitDestinationId(map_id);
  return t;
}

TEST(MapTransitionBindings, PairsReciprocalStairsAndCountsOneWayWalls) {
  // The first two stairs point at each other's cells: 5, 7 on L000 leads to 9, 2 on L001 and back.
  // The wall at 1, 1 has no partner and is accepted because its policy is one-way.
  auto package = Package();
  package.EntrancesAndExits = {Stairs("LEVEL_UP", "L000", 5, 7, "L001", 9, 2),
                               Stairs("LEVEL_DOWN", "L001", 9, 2, "L000", 5, 7),
                               SourceWall(Stairs("LEVEL_DOWN", "L000", 1, 1, "L001", 4, 4))};
  const auto bindings = compiler::BuildTransitionBindings(package);
  ASSERT_EQ(bindings.Transitions.size(), 3u);
  EXPECT_EQ(bindings.ReciprocalLevelPairCount, 1);
  EXPECT_EQ(bindings.SourceValidOneWayTransitionCount, 1);
  // Ordered by transition id.
  EXPECT_EQ(bindings.Transitions[0].TransitionId, "M:L000:transition:LEVEL_DOWN:01:01");
  // Index 1 follows from the text order of the ids: LEVEL_DOWN on L000, then LEVEL_UP on L000,
  // then LEVEL_DOWN on L001. The level is compared before the kind.
  const auto& up = bindings.Transitions[1];
  EXPECT_EQ(up.DestinationKind, "MAP_LEVEL_CELL");
  EXPECT_EQ(up.DestinationMapId, "M");
  EXPECT_EQ(up.DestinationLevelId, "M:L001");
  EXPECT_EQ(up.DestinationArrivalId, CellId("M", "L001", 9, 2));
  EXPECT_EQ(up.ArrivalResolution, "NOMINAL_TRANSITION_CELL_WALKABLE");
  EXPECT_EQ(up.PersistenceOwner, "VULDO_WORLD_MAP_PERSISTENT_STATE_BY_TRANSITION_ID");

  // A map without transitions is valid and gives an empty list, not an error.
  EXPECT_TRUE(compiler::BuildTransitionBindings(Package()).Transitions.empty());
}

TEST(MapTransitionBindings, BindsWorldExitsOfStoryAndProceduralDungeons) {
  for (const char* family : {"FIXED_STORY_DUNGEON", "RANDOM_DUNGEON_INSTANCE"}) {
    auto package = Package("VULDO-MAP-LOCATION-P01-S40", family);
    package.EntrancesAndExits = {WorldExit("VULDO-MAP-LOCATION-P01-S40")};
    const auto bindings = compiler::BuildTransitionBindings(package);
    ASSERT_EQ(bindings.Transitions.size(), 1u) << family;
    EXPECT_EQ(bindings.Transitions[0].DestinationKind, "RUNTIME_WORLD_MAP_OPEN");
    EXPECT_EQ(bindings.Transitions[0].DestinationMapId, "WORLD_MAP_RUNTIME");
    EXPECT_EQ(bindings.Transitions[0].DestinationLevelId, "NOT_APPLICABLE");
  }
  // Same map id and same exit as above, so the family is the sole difference and must be the cause
  // of the refusal.
  auto settlement = Package("VULDO-MAP-LOCATION-P01-S40", "SETTLEMENT_CITY");
  settlement.EntrancesAndExits = {WorldExit("VULDO-MAP-LOCATION-P01-S40")};
  EXPECT_VULDO_ERROR(compiler::BuildTransitionBindings(settlement), ErrorKind::InvalidData,
                     StartsWith("FIXED_STORY_WORLD_MAP_EXIT_BINDING_INVALID:"));
}

TEST(MapTransitionBindings, BindsInteriorEntriesAndExits) {
  auto package = Package("Q", "LOCATION_OWNED_SERVICE_INTERIOR");
  VuldoNormalizedTransition exit;
  exit.TransitionId = "Q:L000:transition:interior-exit:02:02";
  exit.LevelId = "Q:L000";
  exit.X = 2;
  exit.Y = 2;
  exit.Kind = "INTERIOR_EXIT";
  // The text before the first colon names the map to return to, P, and the last part names the map
  // being left, Q.
  exit.DestinationId = "P:runtime-return:Q";
  exit.SourceAssetId = "DOOR";
  exit.Authority = "TEST";
  exit.ActivationPolicy = "CONTACT_INTERACT";
  VuldoNormalizedTransition enter = exit;
  enter.TransitionId = "Q:L000:transition:interior-enter:03:02";
  enter.Kind = "INTERIOR_ENTER";
  enter.DestinationId = "I:arrival:INTERIOR_ENTRY";
  package.EntrancesAndExits = {exit, enter};
  const auto bindings = compiler::BuildTransitionBindings(package);
  ASSERT_EQ(bindings.Transitions.size(), 2u);
  // The exit was added first, but interior-enter sorts before interior-exit, so the entry comes
  // out at index 0.
  EXPECT_EQ(bindings.Transitions[0].DestinationKind, "MAP_ARRIVAL_ANCHOR");
  EXPECT_EQ(bindings.Transitions[0].DestinationMapId, "I");
  EXPECT_EQ(bindings.Transitions[1].DestinationKind, "RUNTIME_PARENT_POSITION_RETURN");
  EXPECT_EQ(bindings.Transitions[1].DestinationMapId, "P");
  EXPECT_EQ(bindings.Transitions[1].RuntimeConsumer,
            "VuldoWorldMapNavigationRuntimeV01->VuldoGameStartShellV01");

  // The same exit inside another map returns to a parent that is not this map's.
  auto other = Package("R", "LOCATION_OWNED_SERVICE_INTERIOR");
  // Id and level now belong to R while the destination still ends in Q, so the error must be about
  // the destination.
  exit.TransitionId = "R:L000:transition:interior-exit:02:02";
  exit.LevelId = "R:L000";
  other.EntrancesAndExits = {exit};
  EXPECT_VULDO_ERROR(compiler::BuildTransitionBindings(other), ErrorKind::InvalidData,
                     "INTERIOR_EXIT_DESTINATION_INVALID:R:L000:transition:interior-exit:02:02");
}

TEST(MapTransitionBindings, RefusesTransitionsOutsideTheKnownShapes) {
  const auto up = Stairs("LEVEL_UP", "L000", 5, 7, "L001", 9, 2);
  // The bad cases are copies of the stairs from 5, 7 to 9, 2 with some details changed. Here the
  // approach cell becomes 6, 8, one step away on both axes.
  auto diagonal = SourceWall(up);
  diagonal.SourceApproachX = up.X + 1;
  // The shape of the wall is valid, but this policy asks for a partner and the package has none,
  // so it fails like the plain stairs.
  auto two_way_wall = SourceWall(up);
  two_way_wall.ReciprocityPolicy = "RECIPROCAL_MARKER_REQUIRED";
  auto foreign = up;
  foreign.TransitionId = "N:L000:transition:up:05:07";
  auto enter = up;
  enter.Kind = "INTERIOR_ENTER";
  enter.ActivationPolicy = "CONTACT_INTERACT";
  // Nothing stands before the first colon, so there is no map to enter.
  enter.DestinationId = ":arrival:INTERIOR_ENTRY";
  // An unknown kind is an error and is not skipped; the message carries the kind in place of the
  // transition id.
  auto teleport = up;
  teleport.Kind = "TELEPORT";
  const struct {
    VuldoNormalizedTransition Transition;
    std::string Message;
  } cases[] = {
      {up, "LEVEL_TRANSITION_RECIPROCAL_BINDING_MISSING:" + up.TransitionId},
      {diagonal, "LEVEL_TRANSITION_SOURCE_WALL_METADATA_INVALID:" + up.TransitionId},
      {two_way_wall, "LEVEL_TRANSITION_RECIPROCAL_BINDING_MISSING:" + up.TransitionId},
      {foreign, "TRANSITION_SOURCE_BINDING_INVALID:N:L000:transition:up:05:07"},
      {enter, "INTERIOR_ENTER_DESTINATION_INVALID:" + up.TransitionId},
      {teleport, "TRANSITION_KIND_UNSUPPORTED_FAIL_CLOSED:TELEPORT"},
  };
  for (const auto& c : cases) {
    auto package = Package();
    package.EntrancesAndExits = {c.Transition};
    EXPECT_VULDO_ERROR(compiler::BuildTransitionBindings(package), ErrorKind::InvalidData, c.Message);
  }
}

// The table is optional because a container without one is a case of its own: it must be refused,
// not given the map's table.
VuldoContainerInstance Container(std::string id, std::optional<std::string> table) {
  VuldoContainerInstance container;
  container.StableInstanceId = std::move(id);
  container.LootTableReference = std::move(table);
  return container;
}

TEST(MapLootBindings, BindsContainersInIdOrderToTheMapsTable) {
  VuldoWorldMapSourceRecordV01 descriptor;
  descriptor.MapId = "M";
  descriptor.MapFamily = "FIXED_STORY_DUNGEON";
  descriptor.LootTableReference = std::string(VuldoLootTableIdentityV02::DungeonTableId);
  VuldoPopulationCompilationPlanV01 plan;
  EXPECT_EQ(compiler::BuildLootBindings(descriptor, plan).LootTableReference, descriptor.LootTableReference);

  const std::string table(VuldoLootTableIdentityV02::DungeonTableId);
  // Given as b, a to show that the output is sorted by id and does not keep the plan's order.
  plan.Containers = {Container("M:b", table), Container("M:a", table)};
  const auto bindings = compiler::BuildLootBindings(descriptor, plan);
  ASSERT_EQ(bindings.Containers.size(), 2u);
  EXPECT_EQ(bindings.Containers[0].StableInstanceId, "M:a");
  EXPECT_EQ(bindings.Containers[0].GenerationPolicy, "DETERMINISTIC_LAZY_FIRST_INTERACTION_NO_REROLL");

  // One container with another table fails the whole call, even though the two before it are
  // valid.
  plan.Containers.push_back(Container("M:c", std::string(VuldoLootTableIdentityV02::PalaceTableId)));
  EXPECT_VULDO_ERROR(compiler::BuildLootBindings(descriptor, plan), ErrorKind::InvalidData,
                     "Container loot table does not match normalized map authority.");
  plan.Containers.back().LootTableReference.reset();
  EXPECT_VULDO_ERROR(compiler::BuildLootBindings(descriptor, plan), ErrorKind::InvalidData,
                     "Container loot table reference is missing.");
  // The plan is empty here, so the unknown id of the map itself causes the error, and its kind
  // differs from that of the container errors.
  descriptor.LootTableReference = "VULDO-LOOT-ZONE-9";
  EXPECT_VULDO_ERROR(compiler::BuildLootBindings(descriptor, {}), ErrorKind::InvalidOperation,
                     "SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND");
}

TEST(RandomDungeonDescriptor, TakesTheComposedLevelsAndTheRequestsIdentity) {
  VuldoWorldMapSourceRecordV01 base;
  base.SourceRecordId = "VULDO_ORIGINAL/GLOBAL.QDA#BLANK.MIF";
  base.MifName = "BLANK.MIF";
  base.LootTableReference = std::string(VuldoLootTableIdentityV02::DungeonTableId);
  VuldoRandomDungeonCompositionRequestV01 request;
  request.MapId = "VULDO-MAP-LOCATION-P01-S40";
  request.LocationId = "VULDO-LOCATION-P01-S40";
  request.ArrivalAnchorId = request.MapId + ":arrival:WORLD_TRAVEL";
  request.InfoName = "rd1.inf";
  request.InfoSha256 = std::string(64, 'A');
  VuldoRandomDungeonCompositeManifestV01 manifest;
  manifest.Width = 64;
  manifest.Height = 32;
  manifest.LevelCount = 1;
  manifest.Levels.resize(1);
  auto one = compiler::BuildRandomDungeonDescriptor(base, request, manifest);
  EXPECT_TRUE(one.RequiredTransitionKinds.empty());
  EXPECT_EQ(one.TransitionCertification, "NOT_PRESENT");
  // The map id is added to the base record id, so dungeons with different map ids get distinct
  // record ids from one blank source.
  EXPECT_EQ(one.SourceRecordId, "VULDO_ORIGINAL/GLOBAL.QDA#BLANK.MIF:GENERATED:VULDO-MAP-LOCATION-P01-S40");
  EXPECT_EQ(one.MifName, "BLANK.MIF");
  EXPECT_EQ(one.LootTableReference, base.LootTableReference);
  ASSERT_EQ(one.InfSources.size(), 1u);
  // The request gave rd1.inf and a digest of capital A; the name is raised to upper case and the
  // digest lowered.
  EXPECT_EQ(one.InfSources[0].Filename, "RD1.INF");
  EXPECT_EQ(one.InfSources[0].Sha256, std::string(64, 'a'));

  manifest.LevelCount = 4;
  manifest.Levels.resize(4);
  // The levels arrive numbered 3, 2, 1, 0 and must come out as 0, 1, 2, 3, so their place in the
  // manifest does not count.
  for (int i = 0; i < 4; ++i) manifest.Levels[i].LevelIndex = 3 - i;
  auto four = compiler::BuildRandomDungeonDescriptor(base, request, manifest);
  EXPECT_EQ(four.RequiredTransitionKinds, (std::vector<std::string>{"LEVEL_UP", "LEVEL_DOWN"}));
  EXPECT_EQ(four.TransitionCertification, "PASS_SOURCE_GENERATED_LEVEL_CONNECTORS");
  ASSERT_EQ(four.Levels.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(four.Levels[i].LevelIndex, i);
    EXPECT_EQ(four.Levels[i].InfoReferences, std::vector<std::string>{"RD1.INF"});
  }
}

TEST(MapPackageCompilerSafeNames, MakeFileNamesOfAnyText) {
  EXPECT_EQ(compiler::Safe("ab c/1"), "AB-C-1");
  // Turning each slash into a hyphen would leave only hyphens; such a name counts as empty and
  // gets the placeholder.
  EXPECT_EQ(compiler::Safe("//"), "UNNAMED");
  EXPECT_EQ(compiler::Safe(".."), "..");
  EXPECT_EQ(compiler::Safe("run_01.b"), "RUN_01.B");
}

}  // namespace
}  // namespace vuldo
