/*
 * Checks the placement functions as plain computations on a small map package built in memory,
 * with no scene or node. Some tests pick cells: reserved cells go in as a set, and the choice
 * falls on a dry cell of an admitted region or ends in an error with a given code. Others turn a
 * spawn request into an actor or entity record and check its id, disposition and source fields.
 * Each test that needs a map builds its own Fixture, so changes to cells and regions do not carry
 * over.
 */
#include "scene/actors/quests/quest_placement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Placement = VuldoQuestPlacementV01;
using Kind = VuldoGeneratedQuestObjectiveKindV01;

constexpr std::string_view Map = "VULDO-MAP-TEST-0001";
constexpr std::string_view Failure = "NO_CELL";

// A level of 5 × 4 dry, walkable cells, all in region "R-A" (reachable with doors open) unless changed.
struct Fixture {
  // Two levels of 5 × 4 = 20 cells, but a region for L0 alone. L1 is there for the tests that
  // check that another level's data is left out.
  Fixture() {
    package.Identity.MapId = Map;
    package.Levels = {{"L0", 0, 5, 4}, {"L1", 1, 5, 4}};
    // Cell counts on this order of level, then y, then x: the 20 cells of L0 come first, row after
    // row.
    for (const char* level : {"L0", "L1"})
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
          VuldoNormalizedCell cell;
          cell.CellId = fmt::format("{}:{}:{}", level, x, y);
          cell.LevelId = level;
          cell.X = x;
          cell.Y = y;
          cell.WalkableWithoutDoors = true;
          cell.RegionId = "R-A";
          package.TileGrid.push_back(cell);
        }
    package.TopologyGraph.Regions = {{"R-A", "L0", 20, "L0:0:0", true, true, ""}};
  }
  // Reaches cells of L0 only, for x from 0 to 4 and y from 0 to 3: (4, 3) is index 3 * 5 + 4 = 19,
  // the last of L0. A y of 4 would already be a cell of L1.
  VuldoNormalizedCell& Cell(int x, int y) { return package.TileGrid[std::size_t(y * 5 + x)]; }
  const VuldoNormalizedLevel& Level() const { return package.Levels[0]; }
  // Failure is the code DryReachableCell raises when no cell is left, which is why the tests below
  // look for NO_CELL.
  VuldoPopulationCell Choose(const Placement::Cells& reserved = {}) const {
    return Placement::DryReachableCell(package, Level(), reserved, Failure);
  }

  VuldoNormalizedMapPackage package;
};

TEST(QuestPlacement, ChoosesTheDryReachableCellFarthestFromTheReservedOnes) {
  Fixture f;
  // Nothing reserved: the largest Y, then the largest X.
  EXPECT_EQ(f.Choose(), (VuldoPopulationCell{4, 3}));
  // One corner reserved: the opposite corner, 4 + 3 away.
  EXPECT_EQ(f.Choose({{0, 0}}), (VuldoPopulationCell{4, 3}));
  // Both corners: at most 3 from the nearer of them, where (0, 3) and (1, 3) lie lowest; (1, 3) is further
  // east.
  EXPECT_EQ(f.Choose({{0, 0}, {4, 3}}), (VuldoPopulationCell{1, 3}));

  // Solid, wet or door-only cells, and cells of no region, never take a quest object.
  f.Cell(4, 3).Solid = true;
  // Each of the four cells of row 3 drops out on a different ground. If one of these rules were
  // lost, its cell would win over (0, 3) by its larger X.
  f.Cell(3, 3).WalkableWhenWet = true;
  f.Cell(2, 3).WalkableWithoutDoors = false;
  f.Cell(1, 3).RegionId.reset();
  EXPECT_EQ(f.Choose(), (VuldoPopulationCell{0, 3}));
  // Row 3 is now used up, so the choice moves to row 2, where the largest X decides again.
  f.Cell(0, 3).Solid = true;
  EXPECT_EQ(f.Choose(), (VuldoPopulationCell{4, 2}));
}

TEST(QuestPlacement, AdmitsTheReachableRegionsOrElseTheLargest) {
  Fixture f;
  // Columns 3 and 4 go to R-B, which leaves R-A columns 0 to 2: 3 * 4 = 12 cells against 2 * 4 =
  // 8, the counts given to the regions below.
  for (int y = 0; y < 4; ++y)
    for (int x = 3; x < 5; ++x) f.Cell(x, y).RegionId = "R-B";
  f.package.TopologyGraph.Regions = {{"R-A", "L0", 12, "", false, true, ""},
                                     {"R-B", "L0", 8, "", false, false, ""}};
  // (2, 3) is the easternmost cell of R-A in the lowest row. Had R-B been admitted too, (4, 3)
  // would have won.
  EXPECT_EQ(f.Choose(), (VuldoPopulationCell{2, 3}));
  // None reachable: the larger, R-A.
  f.package.TopologyGraph.Regions[0].ReachableWhenDoorsOpen = false;
  EXPECT_EQ(f.Choose(), (VuldoPopulationCell{2, 3}));
  // Equal sizes: the smaller id, still R-A; a larger R-B wins.
  f.package.TopologyGraph.Regions[1].CellCount = 12;
  EXPECT_EQ(f.Choose(), (VuldoPopulationCell{2, 3}));
  // Only the declared count changes; R-B still has 8 cells in the grid. The size compared is
  // therefore CellCount, not a count of the cells.
  f.package.TopologyGraph.Regions[1].CellCount = 13;
  EXPECT_EQ(f.Choose(), (VuldoPopulationCell{4, 3}));
  // A region of another level counts for nothing.
  f.package.TopologyGraph.Regions = {{"R-A", "L1", 20, "", false, true, ""}};
  // The cells of L0 still name R-A, but the only region of that id now belongs to L1, so no cell
  // of L0 is admitted.
  EXPECT_VULDO_ERROR(f.Choose(), ErrorKind::InvalidOperation, "NO_CELL");
}

TEST(QuestPlacement, FailsWhenEveryCellIsReserved) {
  Fixture f;
  Placement::Cells all;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) all.insert({x, y});
  // With all 20 cells reserved the call fails; it does not fall back on a reserved cell.
  EXPECT_VULDO_ERROR(f.Choose(all), ErrorKind::InvalidOperation, "NO_CELL");
}

TEST(QuestPlacement, ReservesStartsExitsThePlansObjectsAndTheDynamicPopulationOfTheLevel) {
  Fixture f;
  VuldoNormalizedAnchor start;
  start.LevelId = "L0";
  start.X = 1;
  start.Y = 1;
  VuldoNormalizedTransition exit;
  exit.LevelId = "L0";
  exit.X = 2;
  exit.Y = 0;
  // A copy of the exit at (4, 0) on L1. It must be missing from the set below, which holds only
  // the start and the exit of L0.
  VuldoNormalizedTransition other_level = exit;
  other_level.LevelId = "L1";
  other_level.X = 4;
  f.package.PlayerStartAnchors = {start};
  f.package.EntrancesAndExits = {exit, other_level};
  EXPECT_EQ(Placement::ItemReservedCells(f.package, f.Level()), (Placement::Cells{{1, 1}, {2, 0}}));

  VuldoPopulationCompilationPlanV01 plan;
  plan.Actors.resize(2);
  plan.Actors[0].Cell = {3, 3};
  // This actor is on level 1, so (4, 4) may not turn up in either set of actor cells.
  plan.Actors[1].Cell = {4, 4};
  plan.Actors[1].Level = 1;
  plan.Entities.resize(1);
  // The plan's entities and containers count only when the last argument of ActorReservedCells is
  // true.
  plan.Entities[0].Cell = {0, 2};
  plan.Containers.resize(1);
  plan.Containers[0].Cell = {0, 3};

  std::map<std::string, VuldoActorInstance, std::less<>> actors;
  actors["a"].Cell = {4, 0};
  actors["b"].Cell = {4, 1};
  actors["b"].Level = 1;
  std::map<std::string, VuldoEntityInstance, std::less<>> entities;
  entities["c"].Cell = {3, 0};
  // Actors and entities of level 0 merge into one set: "a" gives (4, 0) and "c" gives (3, 0),
  // while "b" is on level 1 and falls out.
  const Placement::Cells occupancy = Placement::Occupancy(actors, entities, 0);
  EXPECT_EQ(occupancy, (Placement::Cells{{3, 0}, {4, 0}}));

  // The same inputs twice, with only the flag changed: true adds (0, 2) from the entities and (0,
  // 3) from the containers.
  EXPECT_EQ(Placement::ActorReservedCells(f.package, f.Level(), plan, occupancy, false),
            (Placement::Cells{{1, 1}, {2, 0}, {3, 3}, {3, 0}, {4, 0}}));
  EXPECT_EQ(Placement::ActorReservedCells(f.package, f.Level(), plan, occupancy, true),
            (Placement::Cells{{1, 1}, {2, 0}, {3, 3}, {0, 2}, {0, 3}, {3, 0}, {4, 0}}));
}

TEST(QuestPlacement, TakesAnArtifactToTheLevelsLastClassicTarget) {
  Fixture f;
  const auto target = [](int x, int y, std::optional<std::int32_t> ordinal) {
    VuldoNormalizedInteraction t;
    t.LevelId = "L0";
    t.X = x;
    t.Y = y;
    t.Kind = "TRIGGER_TARGET";
    t.OriginalSourceOrdinal = ordinal;
    return t;
  };
  // The door has the highest ordinal, 5, and must still lose, because only a TRIGGER_TARGET
  // counts.
  VuldoNormalizedInteraction door = target(0, 0, 5);
  door.Kind = "DOOR";
  // The target with ordinal 1 is listed before the one with ordinal 0, so (1, 2) shows that the
  // ordinal decides and not the place in the list.
  f.package.InteractionDescriptors = {target(1, 2, 1), door, target(3, 1, 0)};
  EXPECT_EQ(Placement::ArtifactTargetCell(f.package, f.Level()), (VuldoPopulationCell{1, 2}));

  // The ordinals of the targets must run from 0 without a gap, a repeat or a missing value; an
  // empty list is refused as well. The last row has a good order, 0 and 1, but its last target is
  // at x = 7 on a level 5 wide, so it fails on the cell, with a code of its own.
  const struct {
    std::vector<VuldoNormalizedInteraction> Targets;
    std::string_view Code;
  } refused[] = {
      {{}, "ARTIFACT_QUEST_ORIGINAL_TARGET_ORDER_REQUIRED"},
      {{target(1, 2, 0), target(3, 1, 2)}, "ARTIFACT_QUEST_ORIGINAL_TARGET_ORDER_REQUIRED"},
      {{target(1, 2, 0), target(3, 1, 0)}, "ARTIFACT_QUEST_ORIGINAL_TARGET_ORDER_REQUIRED"},
      {{target(1, 2, 0), target(3, 1, std::nullopt)}, "ARTIFACT_QUEST_ORIGINAL_TARGET_ORDER_REQUIRED"},
      {{target(1, 2, 0), target(7, 1, 1)}, "ARTIFACT_QUEST_SOURCE_TARGET_CELL_MISSING"},
  };
  for (const auto& c : refused) {
    f.package.InteractionDescriptors = c.Targets;
    EXPECT_VULDO_ERROR(Placement::ArtifactTargetCell(f.package, f.Level()), ErrorKind::InvalidOperation,
                       std::string(c.Code));
  }
}

TEST(QuestPlacement, NamesQuestActorsFugitivesAndCaptivesApart) {
  // The level number is padded to three digits, 2 to L002 and 12 to L012. The fugitive's suffix
  // and the captive's quest-npc part keep ids apart that share one actor id.
  EXPECT_EQ(Placement::QuestActorStableId(Map, 2, "Q7-TARGET", false),
            "VULDO-MAP-TEST-0001:L002:quest-actor:Q7-TARGET");
  EXPECT_EQ(Placement::QuestActorStableId(Map, 2, "Q7-TARGET", true),
            "VULDO-MAP-TEST-0001:L002:quest-actor:Q7-TARGET:FUGITIVE");
  EXPECT_EQ(Placement::CaptiveStableId(Map, 12, "Q7-TARGET"), "VULDO-MAP-TEST-0001:L012:quest-npc:Q7-TARGET");
}

TEST(QuestPlacement, MakesAQuestCreatureHostileOnlyToBeDefeatedOrAsAGuard) {
  Fixture f;
  VuldoSourceActorTemplateRecordV01 rat;
  rat.StableId = "VULDO-ACTOR-RAT-V01";
  rat.SourceFlatAssetId = "RAT.CFA";
  VuldoQuestActorSpawnRequestV01 request;
  request.MapId = Map;
  request.StableActorId = "Q1";
  const struct {
    Kind Objective;
    bool Target;
    std::string_view Disposition, Spawn, Activation, Faction;
  } cases[] = {
      {Kind::DefeatTargetActor, true, "GENERATED_SOURCE_QUEST_TARGET_ACTOR", "GENERATED_QUEST_TARGET",
       "ACTIVE_HOSTILE", "HOSTILE_CREATURE"},
      {Kind::CaptureTargetActor, true, "GENERATED_SOURCE_QUEST_TARGET_ACTOR", "GENERATED_QUEST_TARGET",
       "ACTIVE_QUEST_TARGET", "QUEST_TARGET_NONHOSTILE"},
      {Kind::RescueTargetActor, false, "GENERATED_SOURCE_QUEST_GUARD", "GENERATED_QUEST_GUARD",
       "ACTIVE_HOSTILE", "HOSTILE_CREATURE"},
  };
  // One request serves all rows; only the objective and the target flag change. In these rows the
  // flag picks the disposition and spawn mode, while a creature is hostile if it is to be defeated
  // or is not the target itself.
  for (const auto& c : cases) {
    request.ObjectiveKind = c.Objective;
    request.IsObjectiveTarget = c.Target;
    const VuldoActorInstance actor =
        Placement::QuestCreatureRecord(request, rat, f.package.Levels[1], {2, 3}, 0.25f);
    // The request names no level: L001 and the Level of 1 below come from the level passed in.
    EXPECT_EQ(actor.StableInstanceId, "VULDO-MAP-TEST-0001:L001:quest-actor:Q1");
    EXPECT_EQ(actor.Disposition, c.Disposition);
    EXPECT_EQ(actor.SpawnMode, c.Spawn);
    EXPECT_EQ(actor.ActivationState, c.Activation);
    EXPECT_EQ(actor.HostilityFaction, c.Faction);
    // Both asset fields take the template's SourceFlatAssetId, and only ActorTemplateId takes its
    // StableId.
    EXPECT_EQ(actor.SourceRecordId, "RAT.CFA");
    EXPECT_EQ(actor.PresentationSourceAssetId, "RAT.CFA");
    EXPECT_EQ(actor.ActorTemplateId, "VULDO-ACTOR-RAT-V01");
    EXPECT_EQ(actor.Level, 1);
    EXPECT_EQ(actor.Cell, (VuldoPopulationCell{2, 3}));
    EXPECT_EQ(actor.SubcellPosition, (VuldoPopulationSubcell{0.5f, 0.5f}));
    EXPECT_EQ(actor.Elevation, 0.25f);
    EXPECT_EQ(actor.RespawnAuthorityState, "QUEST_STATE_OWNED_NO_RESPAWN");
  }
}

TEST(QuestPlacement, ShowsACaptiveAsThePrinceOrThePrincess) {
  Fixture f;
  VuldoQuestActorSpawnRequestV01 request;
  request.MapId = Map;
  request.StableActorId = "Q2";
  // The pairs turn the literals into const char*, so two names of different length still make one
  // list type.
  for (const auto& [index, flat] : {std::pair{11, "PRINCE.IMG"}, std::pair{12, "PRINCESS.IMG"}}) {
    request.OriginalStaticEntityIndex = index;
    const VuldoEntityInstance captive = Placement::CaptiveRecord(request, f.Level(), {1, 2}, 0);
    EXPECT_EQ(captive.StableInstanceId, "VULDO-MAP-TEST-0001:L000:quest-npc:Q2");
    EXPECT_EQ(captive.SourceRecordId, flat);
    EXPECT_EQ(captive.SourceVisualId, flat);
    EXPECT_EQ(captive.OriginalEntityIndex, index);
    EXPECT_EQ(captive.RuntimeAction, "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01");
    EXPECT_EQ(captive.AuthorityProvenance.size(), 2u);
  }
}

TEST(QuestPlacement, GeneratesAFugitiveForThePlayersLevel) {
  Fixture f;
  VuldoSourceActorTemplateRecordV01 thief;
  thief.StableId = "VULDO-HUMANOID-CLASS-003-V01";
  thief.ActorKind = "HUMANOID_CLASS";
  thief.SourceFlatAssetId = "MTHIEF.CFA";
  VuldoQuestActorSpawnRequestV01 request;
  request.MapId = Map;
  request.StableActorId = "Q3";
  request.OriginalHumanoidClassId = 3;
  request.ObjectiveKind = Kind::CaptureTargetActor;
  // The authority depends on whether the player's level is zero. Level 0 is a valid input here and
  // not a sign that the level is missing.
  const struct {
    std::uint8_t PlayerLevel;
    std::string_view Authority;
  } cases[] = {{0, "SOURCE_QUEST_MAP_PLAYER_RECORD_ZERO_ORIGINAL_PRELUDE"},
               {3, "SOURCE_QUEST_MAP_PLAYER_RECORD_LEVEL_NONZERO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.PlayerLevel));
    const VuldoActorInstance fugitive =
        Placement::FugitiveRecord(f.package, request, thief, f.Level(), {2, 1}, c.PlayerLevel);
    EXPECT_EQ(fugitive.StableInstanceId, "VULDO-MAP-TEST-0001:L000:quest-actor:Q3:FUGITIVE");
    EXPECT_EQ(fugitive.ActorKind, "HUMANOID_CLASS");
    EXPECT_EQ(fugitive.Cell, (VuldoPopulationCell{2, 1}));
    EXPECT_EQ(fugitive.Disposition, "GENERATED_SOURCE_QUEST_FUGITIVE");
    EXPECT_EQ(fugitive.SpawnMode, "GENERATED_QUEST_TARGET");
    EXPECT_EQ(fugitive.HostilityFaction, "HOSTILE_HUMANOID");
    EXPECT_EQ(fugitive.RespawnAuthorityState, "QUEST_STATE_OWNED_NO_RESPAWN");
    EXPECT_EQ(fugitive.SourceActorLevelAuthority, c.Authority);
    // At level 0 the classic prelude draws the level and the class anew; otherwise both are kept.
    if (c.PlayerLevel != 0) {
      EXPECT_EQ(fugitive.SourceActorLevel, 3);
      EXPECT_EQ(fugitive.OriginalClassId, 3);
    }
  }
}

}  // namespace
}  // namespace vuldo
