/*
 * Checks the graybox code that turns plain values into records: settings parsed from text, lists
 * of missing prerequisites worked out from object counts, sectors and enemies of the first
 * dungeon, and spell definitions. No scene is built here. The readiness tests start from
 * CompleteBuild, a set of counts with nothing missing, and spoil one or two fields so that the
 * reported codes can be traced to that change. Many expectations are exact strings and depend on
 * the order in which codes are listed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text/strings.h"
#include "support/error_matchers.h"
#include "tools/graybox/first_dungeon_plan.h"
#include "tools/graybox/graybox_settings.h"
#include "tools/graybox/spell_effects.h"
#include "tools/graybox/state_markers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returned by value, so a test can change its own copy without touching the others. A prerequisite
// added to the checks needs a value here too, or the complete case stops being complete.
VuldoGrayboxReadinessCounts CompleteBuild() {
  VuldoGrayboxReadinessCounts c;
  c.PlayablePawnRequested = c.UseChunkMeshes = c.CreateMaterialLegend = true;
  c.LevelRootCount = 1;
  c.ChunkMeshObjectCount = 20;
  c.MeshColliderCount = 20;
  c.GeneratedSceneObjectCount = 200;
  c.DoorInteractionCount = 12;
  c.ItemSpawnCount = 82;
  c.TraversalHazardCount = 92;
  c.EntitySpawnCount = 9;
  c.PlayerStartCount = 1;
  c.PlayablePawnCount = 1;
  return c;
}

TEST(GrayboxSettingsTest, FileValuesOverTheEmbeddedDefaultsInAnyLetterCase) {
  const VuldoGrayboxSettings defaults = VuldoGrayboxSettingsLoader::Defaults();
  EXPECT_EQ(defaults.MifName, "START.MIF");
  EXPECT_TRUE(defaults.CreatePlayablePawn && defaults.UseChunkMeshes &&
              defaults.FailOnInvalidReplacementCatalog);
  // These defaults also feed the status test further down, which takes its expected counts from
  // them.
  EXPECT_EQ(defaults.ExpectedCounts.DormantEnemyMarkerCount, 58);

  // The text tests the parser's tolerance as well as its values: it holds a line comment, a key in
  // lower case and a comma after the last member.
  const VuldoGrayboxSettings settings = VuldoGrayboxSettingsLoader::Parse(R"({
    // a developer's own file
    "usechunkmeshes": false,
    "WallMaterial": {"R": 1, "G": 0.5, "B": 0.25},
    "ExpectedCounts": {"DormantEnemyMarkerCount": 3},
  })");
  EXPECT_FALSE(settings.UseChunkMeshes);
  // A key that the text leaves out keeps its default.
  EXPECT_EQ(settings.MifName, "START.MIF");
  ASSERT_TRUE(settings.WallMaterial.has_value());
  // No alpha is given in the text, so it comes out as 1.
  EXPECT_EQ(*settings.WallMaterial, (VuldoGrayboxColor{1.0f, 0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(settings.ExpectedCounts.DormantEnemyMarkerCount, 3);
  // The nested object is merged field by field: the dormant count changes to 3 while the rat count
  // keeps its default of 37.
  EXPECT_EQ(settings.ExpectedCounts.OriginalRatMarkerCount, 37);

  // An array is well-formed JSON, but the settings must be an object at the top level.
  EXPECT_VULDO_ERROR(VuldoGrayboxSettingsLoader::Parse("[1]"), ErrorKind::InvalidData,
                     ::testing::StartsWith("GRAYBOX_SETTINGS_INVALID:"));
}

TEST(GrayboxProofChecklistTest, CountsThePrerequisitesOfTheBuild) {
  const VuldoGrayboxPlayModeProofChecklistMarker complete =
      VuldoGrayboxStateMarkers::MakePlayModeProofChecklist(CompleteBuild());
  EXPECT_EQ(complete.Status, "ReadyForPrismEditorPlayModeProofExecution");
  EXPECT_EQ(complete.PassedSourceSidePrerequisiteCount, 21);
  EXPECT_EQ(complete.MissingSourceSidePrerequisites, "");

  VuldoGrayboxReadinessCounts quiet = CompleteBuild();
  // Removing the enemies costs exactly one prerequisite, 21 down to 20, although the pawn is still
  // there.
  quiet.EntitySpawnCount = 0;
  const auto no_enemy = VuldoGrayboxStateMarkers::MakePlayModeProofChecklist(quiet);
  EXPECT_EQ(no_enemy.MissingSourceSidePrerequisites,
            "combat-magic-design:playable-pawn-and-encounter-required");
  EXPECT_EQ(no_enemy.PassedSourceSidePrerequisiteCount, 20);

  VuldoGrayboxReadinessCounts no_pawn = CompleteBuild();
  // Both the request and the count are cleared, since the checklist reports them as two separate
  // codes.
  no_pawn.PlayablePawnRequested = false;
  no_pawn.PlayablePawnCount = 0;
  // The string needs a name of its own: the codes below are views into it and would dangle if it
  // were a temporary.
  const std::string missing =
      VuldoGrayboxStateMarkers::MakePlayModeProofChecklist(no_pawn).MissingSourceSidePrerequisites;
  const std::vector<std::string_view> codes = Split(std::string_view(missing), ',');
  // Stops the test before codes.size() - 2 can wrap around on a short list.
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes[0], "player-input:playable-pawn-not-requested");
  EXPECT_EQ(codes[1], "player-input:missing-playable-pawn");
  EXPECT_EQ(codes[codes.size() - 2], "gameplay-state:playable-pawn-not-requested");
  EXPECT_EQ(codes.back(), "gameplay-state:missing-playable-pawn");
  // The same code appears when the enemies are missing and when the pawn is missing, because it
  // stands for both together.
  EXPECT_NE(std::find(codes.begin(), codes.end(), "combat-magic-design:playable-pawn-and-encounter-required"),
            codes.end());
  // These two lists stay empty for a pawn that was not requested, whereas the checklist above
  // counts it as missing.
  EXPECT_THAT(VuldoGrayboxMissingChecks::BuildMissingReadinessChecks(no_pawn), IsEmpty());
  EXPECT_THAT(VuldoGrayboxMissingChecks::BuildMissingHudFeedbackChecks(no_pawn), IsEmpty());
}

TEST(GrayboxMissingChecksTest, NoPlayerStartAndNoColliders) {
  VuldoGrayboxReadinessCounts c = CompleteBuild();
  c.PlayerStartCount = 0;
  c.MeshColliderCount = 0;
  EXPECT_THAT(VuldoGrayboxMissingChecks::BuildMissingReadinessChecks(c),
              ElementsAre("missing-player-start", "missing-chunk-collider"));
  EXPECT_THAT(VuldoGrayboxMissingChecks::BuildMissingPlayerRespawnChecks(c),
              ElementsAre("missing-player-start-for-respawn"));
  EXPECT_THAT(VuldoGrayboxMissingChecks::BuildMissingCheckpointChecks(c),
              ElementsAre("missing-player-start-for-checkpoint"));
  // Colliders are demanded for chunk meshes, so with those switched off a collider count of 0 is
  // no longer reported. The missing player start remains.
  c.UseChunkMeshes = false;
  EXPECT_THAT(VuldoGrayboxMissingChecks::BuildMissingReadinessChecks(c), ElementsAre("missing-player-start"));
  EXPECT_FALSE(VuldoGrayboxStateMarkers::MakePlayerRespawn(c).RespawnPointConfigured);
}

// The pairs sit close to sector edges: at x 35, z 40 belongs to FD-08 and z 39 to FD-05. A cell
// with a negative coordinate still gets a sector, FD-09.
TEST(FirstDungeonPlanTest, SectorsByCellFirstMatchWinning) {
  const struct {
    std::int32_t X, Z;
    const char* Sector;
  } cases[] = {{5, 25, "FD-00"}, {8, 28, "FD-01"}, {35, 40, "FD-08"}, {35, 39, "FD-05"},
               {-1, 0, "FD-09"}, {1, 4, "FD-02"},  {45, 5, "FD-06"},  {42, 44, "FD-08"}};
  for (const auto& c : cases)
    EXPECT_EQ(VuldoFirstDungeonPlanner::ResolveFirstDungeonSectorId(c.X, c.Z), c.Sector) << c.X << "," << c.Z;
}

TEST(FirstDungeonPlanTest, EnemiesByTheirFlatTextureAndCell) {
  VuldoPrismSceneObjectMetadata rat;
  rat.X = 1;
  rat.Z = 4;
  rat.ComponentKinds = {"Transform", "EntitySpawnIntent"};
  // The plan takes the file name from the end of this key in upper case, so rat.dfa is looked up
  // as RAT.DFA.
  rat.MaterialKey = "material:v1:level:0:asset:FlatTexture:rat.dfa";
  EXPECT_EQ(VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(rat),
            (VuldoFirstDungeonEnemyPlan{true, true, "RAT.DFA", "Rat", "FD-02"}));
  // One cell further along x the same rat is still an enemy in the same sector, but the second
  // flag turns false and its marker becomes dormant.
  rat.X = 2;
  EXPECT_EQ(VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(rat),
            (VuldoFirstDungeonEnemyPlan{true, false, "RAT.DFA", "Rat", "FD-02"}));
  const VuldoGrayboxFirstDungeonEnemyMarker marker = VuldoFirstDungeonPlanner::MakeEnemyMarker(
      rat, VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(rat));
  EXPECT_TRUE(marker.IsDormant);
  EXPECT_FALSE(marker.CombatEnabledAtLoad);

  VuldoPrismSceneObjectMetadata prop = rat;
  // A voxel texture names no enemy. The object keeps its spawn intent, so the plan still carries a
  // sector and a placeholder name.
  prop.MaterialKey = "material:v1:level:0:asset:VoxelTexture:WALLA.SET";
  EXPECT_EQ(VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(prop),
            (VuldoFirstDungeonEnemyPlan{false, false, "UnknownFlatOrProp", "", "FD-02"}));
  // Without the spawn intent the plan is the default one, with not even a sector filled in.
  prop.ComponentKinds = {"Transform"};
  EXPECT_EQ(VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(prop), VuldoFirstDungeonEnemyPlan{});
}

TEST(FirstDungeonPlanTest, StatusWordsFollowTheExpectedCounts) {
  const VuldoGrayboxExpectedCounts expected = VuldoGrayboxSettingsLoader::Defaults().ExpectedCounts;
  VuldoGrayboxReadinessCounts c;
  // The numbers agree with each other: 37 rats and 30 goblins make 67 markers, which is 9 active
  // and 58 dormant.
  c.OriginalRatMarkerCount = 37;
  c.OriginalGoblinMarkerCount = 30;
  c.PocActiveEnemyCount = 9;
  c.DormantEnemyMarkerCount = 58;
  EXPECT_EQ(VuldoFirstDungeonPlanner::MakeActivationMarker(c, expected).Status,
            "ReadyForSectorActivatedFirstDungeonProof");
  EXPECT_EQ(VuldoFirstDungeonPlanner::MakeRebuildPlanMarker(c, expected).Status,
            "ReadyForFirstDungeonRoomEncounterPlanProof");
  // One dormant marker short is enough to lose the ready status; the comparison allows no slack.
  c.DormantEnemyMarkerCount = 57;
  EXPECT_EQ(VuldoFirstDungeonPlanner::MakeRebuildPlanMarker(c, expected).Status,
            "NeedsFirstDungeonRoomPlanInspection");
}

TEST(GrayboxSpellTest, FactoriesClampAndSummarise) {
  using Spell = VuldoGrayboxSpellEffectDefinition;
  // Both fractions are out of range: a reduction of 1.5 is cut to 0.95 and a speed factor of 0 is
  // raised to 0.1. The summary shows the clamped value, not the one passed in.
  const Spell shield = Spell::CreateTimedSelfBuff("S", "ShieldSelf", 1, 1, 8, "DamageReduction", 1.5f, 0);
  EXPECT_EQ(shield.BuffDamageReductionFraction, 0.95f);
  EXPECT_EQ(shield.BuffMoveSpeedMultiplier, 0.1f);
  EXPECT_EQ(shield.ComponentSummary, "ShieldSelf:TimedBuff:DamageReduction:0.95:8s");
  // The upper limit of the speed factor: 5 comes back as 3.
  EXPECT_EQ(Spell::CreateTimedSelfBuff("S", "SwiftSelf", 1, 1, 6, "MoveSpeed", 0, 5).BuffMoveSpeedMultiplier,
            3);
  // A blank target kind falls back to the player.
  EXPECT_EQ(Spell::CreateTimedTargetBuff("T", "SnareMove", 0, 35, 4, "MoveSpeed", " ", 0.65f).TargetKind,
            "Player");
  const Spell negative = Spell::CreateInstantDamage("D", "FireDamage", -1, -3, "Enemy");
  EXPECT_EQ(negative.InstantDamage, 0);
  EXPECT_EQ(negative.ComponentSummary, "FireDamage:InstantDamage:0");

  const auto& book = VuldoGrayboxProofSpells::DefaultSpellbook();
  // Positions in the book matter, since the player core tests pick the shield by index 4 and the
  // speed spell by index 5.
  EXPECT_EQ(book[4].ComponentSummary, "ShieldSelf:TimedBuff:DamageReduction:0.35:8s");
  EXPECT_EQ(book[5].ComponentSummary, "SwiftSelf:TimedBuff:MoveSpeed:1.4:6s");
  EXPECT_EQ(VuldoGrayboxProofSpells::EnemyCasterSnareProofSpell().ComponentSummary,
            "SnareMove:TimedBuff:MoveSpeed:0.65:4s");
  EXPECT_EQ(VuldoGrayboxProofSpells::DefaultSpellbookSummary(),
            "Fire Dart,Frost Dart,Shock Dart,Heal Self,Shield Self,Swift Self");
}

}  // namespace
}  // namespace vuldo
