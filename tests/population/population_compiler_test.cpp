/*
 * Compiles a small hand-built map package into a population plan and checks what each anchor turns
 * into. Crypt builds that map afresh on every call, so a test can alter its copy without touching
 * another's. Compile takes the package and an optional level, and returns actors, entities,
 * containers and fixed items in separate lists. The tests then cover repeatable output, agreement
 * with the record provider, level selection, standing height, and the refusal raised when one part
 * of the map is spoiled.
 */
#include "population/plans/population_compiler.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "population/actors/humanoid_combat_profile.h"
#include "population/actors/record_provider.h"
#include "record_fixture.h"
#include "support/error_matchers.h"
#include "support/memory_session.h"

namespace vuldo {
namespace {

using namespace VuldoPopulationCompilerV02;

// Builds an anchor that sits off the cell's corner at two different fractions, 0.5 and 0.25, so a
// swap of the axes would show in the compiled position. The index is optional because an anchor
// may name its source record without one.
VuldoNormalizedAnchor Anchor(std::string id, std::string record, std::optional<std::int32_t> index,
                             std::int32_t x, std::int32_t y, std::string level = "L0") {
  VuldoNormalizedAnchor a;
  a.AnchorId = std::move(id);
  a.LevelId = std::move(level);
  a.X = x;
  a.Y = y;
  a.SourceRecordId = std::move(record);
  a.Authority = "imported flat";
  a.OriginalEntityIndex = index;
  a.SubcellX = 0.5;
  a.SubcellY = 0.25;
  return a;
}

// Two rats listed against their id order, a smith, a knight, a chest and a key on its trigger.
VuldoNormalizedMapPackage Crypt() {
  VuldoNormalizedMapPackage p;
  p.Identity.MapId = "crypt";
  p.Identity.SchemaId = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01";
  p.Identity.LootTableReference = "VULDO-LOOT-ZONE-3-DUNGEON-V01";
  p.Levels.push_back({"L0", 0, 8, 8, true});
  p.Levels.push_back({"L1", 1, 8, 8, false});
  // Each level gets its full 8 by 8 grid, 128 cells in all, so every anchor below stands on a cell
  // that exists.
  for (const char* level : {"L0", "L1"})
    for (std::int32_t y = 0; y < 8; ++y)
      for (std::int32_t x = 0; x < 8; ++x) {
        VuldoNormalizedCell cell;
        cell.CellId = fmt::format("{}:{}:{}", level, x, y);
        cell.LevelId = level;
        cell.X = x;
        cell.Y = y;
        p.TileGrid.push_back(cell);
      }
  // This floor lies under rat-b at (2, 2). Its 64 units become an elevation of 0.5, which means
  // 128 units make 1.0.
  VuldoNormalizedSurfaceDescriptor floor;
  floor.SurfaceId = "floor";
  floor.LevelId = "L0";
  floor.X = 2;
  floor.Y = 2;
  floor.Role = "FLOOR";
  floor.FloorElevationVuldoUnits = 64;
  p.FloorDescriptors.push_back(floor);
  p.MonsterSpawnAnchors = {Anchor("crypt:L000:anchor:rat-b", "RAT.DFA#flat:3", 32, 2, 2),
                           Anchor("crypt:L000:anchor:rat-a", "RAT.DFA#flat:4", std::nullopt, 4, 4)};
  p.NpcAnchors = {Anchor("crypt:L000:anchor:smith", "SMITH.DFA#flat:5", 15, 1, 1),
                  Anchor("crypt:L000:anchor:knight", "KNIGHT.CFA#flat:7", 71, 5, 1)};
  p.LootAnchors = {Anchor("crypt:L000:anchor:chest", "CHEST.IMG#flat:1", 7, 6, 6)};
  p.ItemAnchors = {Anchor("crypt:L001:anchor:key", "KEY.IMG#flat:2", 1, 3, 1, "L1")};
  // The trigger has the level and cell of the key anchor, L1 at (3, 1), and the key cannot be
  // compiled without it. It carries two different key numbers, 5 and 9, so a test can tell which
  // of them reaches the plan.
  VuldoNormalizedAnchor trigger = Anchor("crypt:L001:trigger", "", std::nullopt, 3, 1, "L1");
  trigger.Authority = "MIF trigger";
  trigger.SourceDoorKeyOriginalId = 5;
  trigger.SourceDoorKeyId = 9;
  p.TriggerAnchors = {trigger};
  return p;
}

TEST(PopulationCompiler, CompilesASmallMapTheSameWayTwice) {
  const VuldoNormalizedMapPackage package = Crypt();
  const VuldoPopulationCompilationPlanV01 plan = Compile(package);
  EXPECT_EQ(VuldoPopulationInstanceJsonV01::WritePlan(Compile(Crypt())),
            VuldoPopulationInstanceJsonV01::WritePlan(plan));
  // Only the listing order of the rats changes here. The plan must still come out equal, because
  // it is ordered by stable id and not by the order of the input.
  auto reversed = Crypt();
  std::swap(reversed.MonsterSpawnAnchors[0], reversed.MonsterSpawnAnchors[1]);
  EXPECT_EQ(Compile(reversed), plan);

  ASSERT_EQ(plan.Actors.size(), 3u);
  EXPECT_EQ(plan.Actors[0].StableInstanceId, "crypt:L000:anchor:knight");
  EXPECT_EQ(plan.Actors[1].StableInstanceId, "crypt:L000:anchor:rat-a");
  // The sorted order is knight, rat-a, rat-b, so index 2 is the rat with entity index 32 that
  // stands on the described floor. Its asset id is the part of the source record before the '#':
  // "RAT.DFA#flat:3" gives "RAT.DFA".
  const VuldoActorInstance& rat = plan.Actors[2];
  EXPECT_EQ(rat.ActorTemplateId, "VULDO-ACTOR-RAT-V01");
  EXPECT_EQ(rat.LootTableReference, std::optional<std::string>("VULDO-CREATURE-LOOT-REF-RAT-V01"));
  EXPECT_EQ(rat.PresentationSourceAssetId, "RAT.DFA");
  EXPECT_EQ(rat.Elevation, 0.5f);
  EXPECT_EQ(rat.SubcellPosition, (VuldoPopulationSubcell{0.5f, 0.25f}));
  EXPECT_EQ(rat.ActivationState, "DORMANT_UNTIL_SIMULATION_RESUMED_AND_PERCEPTION_ACQUIRES");

  // The knight is listed among the NPC anchors, like the smith, yet ends up as an actor while the
  // smith becomes an entity. The list an anchor comes from does not settle its kind.
  const VuldoActorInstance& knight = plan.Actors[0];
  EXPECT_EQ(knight.ActorKind, "HUMANOID_CLASS");
  EXPECT_EQ(knight.OriginalClassId, 16);
  EXPECT_EQ(knight.ActorTemplateId, "VULDO-HUMANOID-CLASS-016-V01");
  EXPECT_EQ(knight.LootTableReference, std::optional<std::string>("VULDO-HUMANOID-LOOT-REF-CLASS-016-V01"));
  EXPECT_EQ(knight.SourceActorLevel, 1);
  // The seed is derived from the stable id alone, so compiling the map again, or in another order,
  // leaves the knight's combat generation at the same starting point.
  EXPECT_EQ(knight.CombatGenerationRngPrestate,
            VuldoHumanoidCombatProfileGeneratorV01::StableSeed(knight.StableInstanceId));
  EXPECT_EQ(knight.CombatGenerationProfileId, "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V01");
  EXPECT_EQ(knight.AuthorityProvenance.size(), 3u);
  // Building the knight directly from its anchor must give the same actor as compiling the whole
  // map, so the two ways have to be changed together.
  EXPECT_EQ(BuildHumanoidActor(package, package.NpcAnchors[1]), knight);

  ASSERT_EQ(plan.Entities.size(), 1u);
  EXPECT_EQ(plan.Entities[0].RuntimeAction, "SERVICE_INTERACTION_FOUNDATION_V01");
  EXPECT_EQ(plan.Entities[0].ActivationState, "PRESENT_SERVICE_INTERACTION_READY");
  EXPECT_EQ(plan.Entities[0].SourceVisualId, "SMITH.DFA");
  ASSERT_EQ(plan.Containers.size(), 1u);
  EXPECT_EQ(plan.Containers[0].ContainerFamilyId, "VULDO-CONTAINER-CHEST-V01");
  EXPECT_EQ(plan.Containers[0].LootTableReference,
            std::optional<std::string>("VULDO-LOOT-ZONE-3-DUNGEON-V01"));
  ASSERT_EQ(plan.FixedItems.size(), 1u);
  // The trigger's original id 5 leads to key 4, as the provenance text records. Its other number,
  // 9, does not become the key id.
  EXPECT_EQ(plan.FixedItems[0].DoorKeyId, 4);
  EXPECT_EQ(plan.FixedItems[0].Level, 1);
  EXPECT_EQ(plan.FixedItems[0].AuthorityProvenance.back(), "MIF trigger; INF key 5 revised to 4");
}

TEST(PopulationCompiler, GivesEveryActorATemplateTheModuleHolds) {
  // The compiler writes template ids as text and the provider looks them up, so this test ties the
  // two spellings together. A change to the id format on one side alone fails here.
  const VuldoDirectSourcePopulationRecordProviderV01 records(
      std::make_shared<testing::MemorySession>(), std::make_shared<const VuldoBytes>(testing::Module("Rat")));
  for (const VuldoActorInstance& actor : Compile(Crypt()).Actors) {
    SCOPED_TRACE(actor.StableInstanceId);
    EXPECT_EQ(records.RequireActorTemplate(actor.ActorTemplateId).StableId, actor.ActorTemplateId);
  }
}

TEST(PopulationCompiler, CompilesOneLevelOrRefusesAnUnknownOne) {
  // The key is the one populated anchor on L1, so L0 yields all three actors and no fixed item,
  // while L1 yields the key.
  const VuldoPopulationCompilationPlanV01 first = Compile(Crypt(), "L0");
  EXPECT_EQ(first.Actors.size(), 3u);
  EXPECT_TRUE(first.FixedItems.empty());
  EXPECT_EQ(Compile(Crypt(), "L1").FixedItems.size(), 1u);
  // A blank level name counts as no choice of level and compiles the whole map, whereas an unknown
  // name is an error.
  EXPECT_EQ(Compile(Crypt(), "  "), Compile(Crypt()));
  EXPECT_VULDO_ERROR(Compile(Crypt(), "L9"), ErrorKind::InvalidOperation,
                     "Population compile level does not exist in the normalized package: L9");
  // Only the identity is filled in: no levels, cells or anchors. Such a package is accepted and
  // gives a plan with the map id and empty lists.
  VuldoNormalizedMapPackage empty;
  empty.Identity = Crypt().Identity;
  const auto bare = Compile(empty);
  EXPECT_EQ(bare.MapId, "crypt");
  EXPECT_TRUE(bare.Actors.empty() && bare.Entities.empty() && bare.Containers.empty() &&
              bare.FixedItems.empty());
}

TEST(PopulationCompiler, StandsActorsOnTopOfRaisedPlatforms) {
  // Puts a raised block in the cell of rat-b, which is actor 2, and returns that rat's elevation.
  // With offset 64 and size 64 the top is at 128 units, hence 1.0.
  const auto elevation_with = [](std::optional<std::int32_t> size) {
    VuldoNormalizedMapPackage p = Crypt();
    VuldoNormalizedSurfaceDescriptor raised;
    raised.SurfaceId = "raised";
    raised.LevelId = "L0";
    raised.X = 2;
    raised.Y = 2;
    raised.Role = "WALL";
    raised.Kind = "Raised";
    raised.OriginalVerticalOffsetVuldoUnits = 64;
    raised.OriginalVerticalSizeVuldoUnits = size;
    p.WallDescriptors.push_back(raised);
    return Compile(p, "L0").Actors[2].Elevation;
  };
  EXPECT_EQ(elevation_with(64), 1.0f);
  // Without its size the platform is not used, and the floor's 64 units stand.
  EXPECT_EQ(elevation_with(std::nullopt), 0.5f);
}

TEST(PopulationCompiler, RefusesAnchorsThatDoNotFit) {
  // Applies one change to a fresh map, so every case below differs from a map that compiles in
  // that single respect.
  const auto with = [](auto change) {
    VuldoNormalizedMapPackage p = Crypt();
    change(p);
    return p;
  };
  // Some cases are narrower than they look. Index 33 is refused for a rat although an absent index
  // is accepted for rat-a. The id "crypt2:..." still begins with "crypt", so ownership has to be
  // judged on the whole map id and not on a bare prefix. The chest that takes the smith's id shows
  // that ids must be unique across different kinds of instance, not just within one list.
  const struct {
    const char* Name;
    VuldoNormalizedMapPackage Package;
    std::string Message;
  } cases[] = {
      {"schema", with([](auto& p) { p.Identity.SchemaId = "OTHER"; }), "Normalized map schema mismatch."},
      {"rat of index 33", with([](auto& p) { p.MonsterSpawnAnchors[0].OriginalEntityIndex = 33; }),
       "Monster anchor does not resolve to an actor template: crypt:L000:anchor:rat-b"},
      {"another map's id", with([](auto& p) { p.LootAnchors[0].AnchorId = "crypt2:L000:anchor:chest"; }),
       "Population stable instance is not owned by its normalized map."},
      {"two ids alike", with([](auto& p) { p.LootAnchors[0].AnchorId = "crypt:L000:anchor:smith"; }),
       "Population stable IDs must be unique."},
      {"key without trigger", with([](auto& p) { p.TriggerAnchors.clear(); }),
       "Fixed key anchor must own exactly one source-resolved key trigger: crypt:L001:anchor:key"},
      {"key with two triggers", with([](auto& p) { p.TriggerAnchors.push_back(p.TriggerAnchors[0]); }),
       "Fixed key anchor must own exactly one source-resolved key trigger: crypt:L001:anchor:key"},
      {"unknown loot table", with([](auto& p) { p.Identity.LootTableReference = "NOPE"; }),
       "SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(Compile(c.Package), ErrorKind::InvalidOperation, c.Message);
  }
}

}  // namespace
}  // namespace vuldo
