// The stairs of the sample's sixteen story dungeons at once: the audit of their special walls, and the
// runtime registry checked against the totals the release measured.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "content/context.h"
#include "maps/dungeons/level_transition_registry.h"
#include "maps/dungeons/story_binder.h"
#include "maps/providers/source_catalog_builder.h"
#include "source/archive/source_session.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Stairs = VuldoFixedMapLevelTransitionCompilerV01;

// Compiles the story bindings of an activated copy, then walks the same maps twice, once for an
// audit and once for a runtime registry, whose marker and level counts have to agree. Totals
// measured from the registry go into the profile before the registry is validated, written and
// used for the production catalog. The last part changes one value at a time in a copy of the
// profile, registry or audit and expects the matching refusal. The order counts: World is emptied
// first, then filled, and the later steps read the filled one.
TEST(ReleaseSampleStoryStairs, TheAuditAndTheRegistryHoldWithTheMeasuredTotals) {
  const testing::ActivatedSample sample;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  ASSERT_NE(session, nullptr);
  const std::filesystem::path root(session->RootPath());
  // A copy of its own, because World is emptied and refilled below.
  ReleaseProfile profile = sample.Activation().Profile();
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(*session);
  const auto bindings =
      VuldoWorldDungeonLocationCompilerV01::BuildFixedStoryBindingRegistry(root, sources, profile);
  ASSERT_EQ(bindings.Bindings.size(), 16u);

  const auto audit = Stairs::BuildAudit(root, sources, bindings);
  EXPECT_EQ(audit.MapCount, 16);
  // Each marker is counted as up or as down, so a marker of neither kind would break the sum.
  EXPECT_EQ(audit.MarkerCount, audit.LevelUpMarkerCount + audit.LevelDownMarkerCount);

  // Built unchecked because the totals to check against are measured from this very registry;
  // Validate does the checking afterwards.
  const auto registry = Stairs::BuildRuntimeRegistryUnchecked(root, sources, bindings,
                                                              profile.Executable.UnpackedSha256.value_or(""));
  EXPECT_EQ(registry.SourceMarkerCount, audit.MarkerCount);
  EXPECT_EQ(registry.LevelCount, audit.LevelCount);
  RecordProperty("StoryMapLevels", registry.LevelCount);
  RecordProperty("StoryMapMarkers", registry.SourceMarkerCount);
  RecordProperty("StoryMapValidStairs", registry.ValidTransitionCount);
  RecordProperty("StoryMapBoundaryStairs", registry.BoundaryBlockedCount);
  RecordProperty("StoryMapPairedStairs", registry.ReciprocalPairCount);
  RecordProperty("StoryMapOneWayStairs", registry.SourceValidOneWayCount);
  RecordProperty("StoryMapOneWayStairMap",
                 Stairs::MeasureStoryTotals(registry).StoryMapOneWayStairMap.value_or(""));

  // Without the whole-world totals the check names the switch.
  profile.World = {};
  EXPECT_VULDO_ERROR(registry.Validate(profile), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("--whole-world"));
  // The totals come from the registry they are checked against, so this shows that measuring and
  // validating count alike, not that the numbers equal a figure known beforehand.
  profile.World = Stairs::MeasureStoryTotals(registry);
  EXPECT_NO_THROW(registry.Validate(profile));
  const testing::TempDirectory out;
  // The test makes no "stairs" folder, so the writer has to create it.
  Stairs::WriteRuntimeRegistry(registry, out.Path() / "stairs" / "registry.json", profile);
  Stairs::WriteAudit(audit, out.Path() / "stairs" / "audit.json");
  EXPECT_TRUE(std::filesystem::exists(out.Path() / "stairs" / "registry.json"));

  // The sixteen production records at once carry as many stair rules as the maps compiled one by one.
  const auto production = VuldoWorldDungeonLocationCompilerV01::BuildFixedStoryProductionCatalog(
      bindings, sources, registry, profile);
  ASSERT_EQ(production.Records.size(), 16u);
  for (const auto& record : production.Records) {
    // This route starts from the session and is given no registry. Rules are compared by number
    // only, the required kinds by value.
    const auto single = VuldoWorldDungeonLocationCompilerV01::BuildFixedStoryProductionCatalogForMap(
        *session, record.MapId, profile);
    EXPECT_EQ(record.TransitionRules.size(), single.Records[0].TransitionRules.size()) << record.MapId;
    EXPECT_EQ(record.RequiredTransitionKinds, single.Records[0].RequiredTransitionKinds) << record.MapId;
  }

  auto more_levels = profile;
  // One level too many is enough for a refusal, while the other totals stay right.
  more_levels.World.StoryMapLevels = *profile.World.StoryMapLevels + 1;
  EXPECT_VULDO_ERROR(registry.Validate(more_levels), ErrorKind::InvalidData,
                     "Fixed-map runtime transition registry denominator is invalid.");
  // The map name is tested only when exactly one one-way stair exists; with none or several this
  // case is left out.
  if (registry.SourceValidOneWayCount == 1) {
    auto elsewhere = profile;
    elsewhere.World.StoryMapOneWayStairMap = "ELSEWHERE.MIF";
    EXPECT_VULDO_ERROR(registry.Validate(elsewhere), ErrorKind::InvalidData,
                       "Fixed-map source-valid one-way transition identity is invalid.");
  }
  auto unpaired = registry;
  // Only the first marker that needs a partner loses it. If no marker had this policy, the copy
  // would stay valid and the expectation after the loop would fail.
  for (auto& marker : unpaired.Markers)
    if (marker.ReciprocityPolicy == "RECIPROCAL_MARKER_REQUIRED") {
      marker.ReciprocalSourceMarkerId = "nobody";
      break;
    }
  EXPECT_VULDO_ERROR(unpaired.Validate(profile), ErrorKind::InvalidData,
                     "Fixed-map reciprocal transition source marker is missing.");
  auto beyond = audit;
  // The marker moves to another level while the summary of its map stays as it was, so the two no
  // longer fit. front() needs an audit with at least one marker.
  beyond.Markers.front().LevelIndex = 99;
  EXPECT_VULDO_ERROR(beyond.Validate(), ErrorKind::InvalidData,
                     "Fixed-map level-transition audit map summary does not own its markers.");
}

}  // namespace
}  // namespace vuldo
