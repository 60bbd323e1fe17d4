// The whole world's settlements of the sample copy at once: every settlement planned and composed, every
// entrance given its interior, the totals measured, and the catalog refused once one total is changed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/hash/sha256.h"
#include "content/context.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/location_catalog.h"
#include "release/builder_steps.h"
#include "release/draft.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

namespace Interiors = VuldoSettlementInteriorInstanceCompilerV01;

TEST(ReleaseSampleWholeWorld, EverySettlementComposesAndTheMeasuredTotalsHold) {
  const testing::ActivatedSample sample;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  ASSERT_NE(session, nullptr);
  auto profile = sample.Activation().Profile();
  const std::filesystem::path root(session->RootPath());
  const auto city_data = VuldoSourceSessionMapReadV01::OpenBlob(*session, "CITYDATA.65");
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(*session);
  const auto settlements = VuldoSettlementLocationCompilerV01::BuildCatalog(root, registry, sources, profile);
  EXPECT_EQ(settlements.Plans.size(), 257u);
  const auto measured = Interiors::BuildCatalogUnchecked(root, settlements, sources, profile);
  const auto totals = Interiors::MeasureWorldTotals(measured);
  RecordProperty("MenuSurfaces", *totals.MenuSurfaces);
  RecordProperty("Entrances", *totals.Entrances);
  RecordProperty("GateSurfaces", *totals.GateSurfaces);
  RecordProperty("Interiors", *totals.Interiors);
  RecordProperty("OrdinaryInteriors", *totals.OrdinaryInteriors);
  RecordProperty("TemplatesInUse", *totals.TemplatesInUse);
  EXPECT_EQ(measured.PalaceInstanceCount, 257);
  profile.World.MenuSurfaces = totals.MenuSurfaces;
  profile.World.Entrances = totals.Entrances;
  profile.World.GateSurfaces = totals.GateSurfaces;
  profile.World.Interiors = totals.Interiors;
  profile.World.OrdinaryInteriors = totals.OrdinaryInteriors;
  profile.World.TemplatesInUse = totals.TemplatesInUse;
  EXPECT_NO_THROW(Interiors::ValidateCatalog(measured, profile.World));
  profile.World.Entrances = *totals.Entrances + 1;
  EXPECT_VULDO_ERROR(Interiors::ValidateCatalog(measured, profile.World), ErrorKind::InvalidData,
                     "Settlement interior-instance catalog identity or denominator is invalid.");
}

TEST(ReleaseSampleWholeWorld, TheBuilderMeasuresTheSettlementTotalsOnlyWhenAsked) {
  const testing::ActivatedSample sample;
  VuldoReleaseDraft draft;
  draft.Session = sample.Context().SourceRuntime().ValidatedSourceSession();
  draft.Profile = sample.Activation().Profile();
  draft.Profile.World = {};
  VuldoReleaseBuilderSteps::MeasureWholeWorld(draft, {});
  EXPECT_FALSE(draft.Profile.World.Interiors.has_value());
  draft.Options.WholeWorld = true;
  VuldoReleaseBuilderSteps::MeasureWholeWorld(draft, {});
  ASSERT_TRUE(draft.Profile.World.Interiors.has_value());
  EXPECT_EQ(*draft.Profile.World.Interiors - *draft.Profile.World.OrdinaryInteriors, 257);
  EXPECT_EQ(*draft.Profile.World.MenuSurfaces,
            *draft.Profile.World.Entrances + *draft.Profile.World.GateSurfaces);
  // The story dungeons' totals too, for a copy with story bindings: valid and blocked stairs make all
  // markers, and paired and one-way stairs all valid ones.
  const auto& world = draft.Profile.World;
  ASSERT_TRUE(world.StoryMapMarkers.has_value());
  EXPECT_EQ(*world.StoryMapValidStairs + *world.StoryMapBoundaryStairs, *world.StoryMapMarkers);
  EXPECT_EQ(2 * *world.StoryMapPairedStairs + *world.StoryMapOneWayStairs, *world.StoryMapValidStairs);
  EXPECT_GE(*world.StoryMapLevels, 16);
}

}  // namespace
}  // namespace vuldo
