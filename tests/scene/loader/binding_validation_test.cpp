/*
 * Checks the list of phase results that Bindings::Validate gives for one built level, and how
 * Bindings::Require accepts that list or raises an error. Fixture starts as a consistent set of
 * package, manifest, plan and build facts; a test spoils some of its fields and compares the whole
 * list with AllPass edited at the expected positions. Comparing whole lists also shows that the
 * other phases are unaffected. A failing phase is reported as text in the list, while an unknown
 * loot table makes Validate itself raise an error.
 */
#include "scene/loader/binding_validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

namespace Bindings = VuldoMapBindingValidatorV01;

// Used as the package's loot table, the manifest's loot reference and the container's table. The
// three have to agree for the LOOT phase to pass.
constexpr std::string_view Loot = "VULDO-LOOT-ZONE-3-DUNGEON-V01";

// Level "L1" holds 2 doors, 1 transition, 3 anchors (a start, a monster, a loot pile) and a water floor;
// "L2" holds one more of each, which the level filter leaves out. The plan has 1 actor, 1 container.
struct Fixture {
  VuldoNormalizedMapPackage Package;
  VuldoMapPackageManifestV01 Manifest;
  VuldoPopulationCompilationPlanV01 Plan;
  VuldoMapBindingFactsV01 Facts;

  Fixture() {
    Package.Identity.MapId = "VULDO-MAP-LOCATION-P00-S32";
    Package.Identity.LootTableReference = std::string(Loot);
    Package.Levels = {{.LevelId = "L1"}, {.LevelId = "L2"}};
    Package.DoorDescriptors = {{.DoorId = "d1", .LevelId = "L1"},
                               {.DoorId = "d2", .LevelId = "L1"},
                               {.DoorId = "d3", .LevelId = "L2"}};
    Package.EntrancesAndExits = {{.TransitionId = "t1", .LevelId = "L1"},
                                 {.TransitionId = "t2", .LevelId = "L2"}};
    Package.PlayerStartAnchors = {{.AnchorId = "a1", .LevelId = "L1"}};
    Package.MonsterSpawnAnchors = {{.AnchorId = "a2", .LevelId = "L1"}, {.AnchorId = "a4", .LevelId = "L2"}};
    Package.LootAnchors = {{.AnchorId = "a3", .LevelId = "L1"}};
    VuldoNormalizedSurfaceDescriptor water;
    water.LevelId = "L1";
    // Only the liquid family is set, so this floor calls for the wet traversal runtime without
    // counting as an animated surface.
    water.LiquidFamilyId = "WATER";
    VuldoNormalizedSurfaceDescriptor lava;
    lava.LevelId = "L2";
    // An animated floor on L1 would fail ANIMATED_SURFACES with these facts, so the complete
    // fixture passes only because L2 is filtered out.
    lava.SurfaceAnimationFamilyId = "LAVA";
    Package.FloorDescriptors = {water, lava};
    Package.AutomapTopology.resize(2);

    // Must equal the number of AutomapTopology entries, here 2. A missing key fails the phase as
    // well.
    Manifest.StructuralCounts[std::string(Bindings::AutomapLevelsKey)] = 2;
    Manifest.PopulationReferences = {"a2"};
    Manifest.ContainerReferences = {"a3"};
    Manifest.LootReferences = {std::string(Loot)};

    Plan.MapId = Package.Identity.MapId;
    Plan.Actors.resize(1);
    Plan.Containers.resize(1);

    Facts.ReportPassed = true;
    Facts.GeneratedLevelId = "L1";
    Facts.GeneratedLevelCount = 1;
    Facts.GeneratedColliderCount = 40;
    // The id counts must match the L1 descriptors exactly: d1 and d2 give 2 doors, a1, a2 and a3
    // give 3 anchors across the three anchor lists, and t1 gives 1 transition. One too many fails
    // just as one too few does.
    Facts.DoorIdCount = 2;
    Facts.AnchorIdCount = 3;
    Facts.TransitionIdCount = 1;
    Facts.HasWetChasmTraversalRuntime = true;
    Facts.PopulationHasRoot = true;
    Facts.PopulationResult = "PASS";
    Facts.PopulationLevelId = "L1";
    Facts.GeneratedActorCount = 1;
    Facts.GeneratedContainerCount = 1;
    // Filled by position: inventory present, loot authority status, loot table. A change to either
    // of the first two fails the LOOT phase.
    Facts.Containers = {{true, "SOURCE_PROVEN_KVD_LOCATION_LOOT", std::string(Loot)}};
  }

  // Leaves the fixture unchanged, so a test can alter a field and validate again.
  std::vector<std::string> Validate() const {
    return Bindings::Validate(Package, Manifest, "L1", Facts, Plan);
  }
};

// The order must match Bindings::Phases, since tests replace entries by index: 0 is PRESENTATION,
// 9 POPULATION and 12 LOOT.
std::vector<std::string> AllPass() {
  return {"PRESENTATION:PASS",
          "COLLISION:PASS",
          "DOORS:PASS",
          "ANIMATED_SURFACES:PASS",
          "WATER_ELEVATION:PASS",
          "FIXTURES:PASS",
          "TRANSITIONS:PASS",
          "AUTOMAP_TOPOLOGY:PASS",
          "PERSISTENT_STATE:PASS",
          "POPULATION:PASS",
          "CONTAINERS:PASS",
          "FIXED_ITEMS:PASS",
          "LOOT:PASS"};
}

TEST(MapBindingValidation, PassesEveryPhaseOfACompleteMap) { EXPECT_EQ(Fixture().Validate(), AllPass()); }

TEST(MapBindingValidation, ReportsTheFailingPhaseOfEachIncompleteness) {
  const struct {
    std::string Name;
    // A plain function pointer is enough because the lambdas capture nothing; each receives the
    // fixture to spoil.
    void (*Break)(Fixture&);
    std::size_t Phase;
    std::string_view Status;
  } cases[] = {
      {"report failed", [](Fixture& f) { f.Facts.ReportPassed = false; }, 0, "FAIL"},
      {"unresolved renderer", [](Fixture& f) { f.Facts.UnresolvedRendererCount = 1; }, 0, "FAIL"},
      {"other level built", [](Fixture& f) { f.Facts.GeneratedLevelId = "L2"; }, 0, "FAIL"},
      {"two levels built", [](Fixture& f) { f.Facts.GeneratedLevelCount = 2; }, 0, "FAIL"},
      {"no colliders", [](Fixture& f) { f.Facts.GeneratedColliderCount = 0; }, 1, "FAIL"},
      {"door missing", [](Fixture& f) { f.Facts.DoorIdCount = 1; }, 2, "FAIL"},
      {"animated floor without runtime",
       [](Fixture& f) { f.Package.FloorDescriptors[0].SurfaceAnimationFamilyId = "WATER"; }, 3, "FAIL"},
      {"water without runtime", [](Fixture& f) { f.Facts.HasWetChasmTraversalRuntime = false; }, 4, "FAIL"},
      {"anchor missing", [](Fixture& f) { f.Facts.AnchorIdCount = 2; }, 5, "FAIL"},
      {"transition extra", [](Fixture& f) { f.Facts.TransitionIdCount = 2; }, 6, "FAIL"},
      {"automap key missing", [](Fixture& f) { f.Manifest.StructuralCounts = {}; }, 7, "FAIL"},
      {"automap count differs", [](Fixture& f) { f.Package.AutomapTopology.resize(1); }, 7, "FAIL"},
      {"fixed item expected",
       [](Fixture& f) {
         // Plan and manifest agree on one fixed item, yet the phase still fails closed.
         f.Plan.FixedItems.resize(1);
         f.Manifest.FixedItemReferences = {"i1"};
       },
       11, "STAGE_7_FAIL_CLOSED"},
      {"unproven loot", [](Fixture& f) { f.Facts.Containers[0].LootAuthorityStatus = "GUESSED"; }, 12,
       "STAGE_8_FAIL_CLOSED"},
      {"no inventory", [](Fixture& f) { f.Facts.Containers[0].InventoryBackendPresent = false; }, 12,
       "STAGE_8_FAIL_CLOSED"},
      {"loot not referenced",
       [](Fixture& f) { f.Manifest.LootReferences = {"VULDO-LOOT-ZONE-0-GENERIC-V01"}; }, 12,
       "STAGE_8_FAIL_CLOSED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new fixture for each case keeps one case's damage out of the next.
    Fixture fixture;
    c.Break(fixture);
    std::vector<std::string> expected = AllPass();
    // Phase 2 with status FAIL gives "DOORS:FAIL" in place of "DOORS:PASS".
    expected[c.Phase] = std::string(Bindings::Phases[c.Phase]) + ":" + std::string(c.Status);
    EXPECT_EQ(fixture.Validate(), expected);
  }
}

TEST(MapBindingValidation, AShortPopulationFailsItsThreePhasesUnlessNothingWasReferenced) {
  Fixture fixture;
  // The plan still wants one actor, so a count of 0 is short. Containers and loot fail along with
  // the actors although their own facts are intact, while FIXED_ITEMS at index 11 keeps its PASS.
  fixture.Facts.GeneratedActorCount = 0;
  std::vector<std::string> expected = AllPass();
  expected[9] = "POPULATION:STAGE_7_FAIL_CLOSED";
  expected[10] = "CONTAINERS:STAGE_7_FAIL_CLOSED";
  expected[12] = "LOOT:STAGE_8_FAIL_CLOSED";
  EXPECT_EQ(fixture.Validate(), expected);

  // A map that references nothing passes without any population built.
  fixture.Facts.PopulationHasRoot = false;
  // The plan still lists an actor and a container, and the actor count is still 0. It is the
  // emptied manifest references that let the phases pass.
  fixture.Manifest.PopulationReferences.clear();
  fixture.Manifest.ContainerReferences.clear();
  fixture.Manifest.LootReferences.clear();
  EXPECT_EQ(fixture.Validate(), AllPass());
}

// An empty level id is accepted when the package has a single level, as there is no other level it
// could mean. The descriptors left on L2 are still filtered out, and the automap count still
// matches at 2.
TEST(MapBindingValidation, ASingleLevelBuildWithoutALevelIdStillMatches) {
  Fixture fixture;
  fixture.Package.Levels = {{.LevelId = "L1"}};
  fixture.Facts.GeneratedLevelId.clear();
  fixture.Facts.PopulationLevelId.clear();
  EXPECT_EQ(fixture.Validate(), AllPass());
}

TEST(MapBindingValidation, AnUnknownLootTableFailsEveryMap) {
  Fixture fixture;
  fixture.Package.Identity.LootTableReference = "VULDO-LOOT-ZONE-9";
  // The error comes out of Validate itself, so no list of phases is returned.
  EXPECT_VULDO_ERROR(fixture.Validate(), ErrorKind::InvalidOperation, "SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND");
}

TEST(MapBindingValidation, RequiresTheNineOrAllThirteenPhases) {
  Fixture fixture;
  fixture.Facts.DoorIdCount = 0;
  fixture.Facts.TransitionIdCount = 0;
  // The message joins the failing phase names with commas in phase order, without their statuses.
  EXPECT_VULDO_ERROR(Bindings::Require(fixture.Validate(), false), ErrorKind::InvalidOperation,
                     "MAP_RUNTIME_BINDING_FAILED: DOORS,TRANSITIONS");

  Fixture population;
  population.Facts.GeneratedActorCount = 0;
  const std::vector<std::string> results = Bindings::Require(population.Validate(), false);
  // Three of the thirteen phases fail, which leaves 10 passes. Require hands the list back because
  // the failures lie outside the 9 phases needed when the flag is false.
  EXPECT_EQ(Bindings::BoundPhaseCount(results), 10);
  EXPECT_EQ(Bindings::RequiredPhaseCount(false), 9);
  // The same results are refused once the flag demands all thirteen phases.
  EXPECT_VULDO_ERROR(Bindings::Require(population.Validate(), true), ErrorKind::InvalidOperation,
                     "MAP_RUNTIME_BINDING_FAILED: POPULATION,CONTAINERS,LOOT");
}

}  // namespace
}  // namespace vuldo::testing
