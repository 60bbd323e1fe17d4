// The whole world's settlements of the sample copy at once: every settlement planned and composed, every
// entrance given its interior, the totals measured, and the catalog refused once one total is changed. The
// activated copy's providers then serve every exterior, whose entrances all have one approach, and one
// interior of each template in use, whose exits lead back to their settlement.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/hash/sha256.h"
#include "content/context.h"
#include "maps/model/entrance_approach.h"
#include "maps/providers/runtime_map_product.h"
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

// Takes the settlements of the whole world through the compilers, the runtime provider and the
// builder step. The first test compiles the catalog and checks it against totals measured from
// itself, the second compares what the provider serves with that catalog, and the third sees that
// the builder step fills in totals only when its option is set. The first two share one chain, in
// which each stage needs the earlier ones: session, city data, decoded registry, source catalog,
// settlement plans, interior instances.
TEST(ReleaseSampleWholeWorld, EverySettlementComposesAndTheMeasuredTotalsHold) {
  const testing::ActivatedSample sample;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  ASSERT_NE(session, nullptr);
  auto profile = sample.Activation().Profile();
  const std::filesystem::path root(session->RootPath());
  const auto city_data = VuldoSourceSessionMapReadV01::OpenBlob(*session, "CITYDATA.65");
  // The digest is computed from the same bytes that are decoded, so it describes what this copy
  // holds and is not compared with an expected value here.
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(*session);
  const auto settlements = VuldoSettlementLocationCompilerV01::BuildCatalog(root, registry, sources, profile);
  EXPECT_EQ(settlements.Plans.size(), 257u);
  // Built unchecked, since the totals are only measured from the result; ValidateCatalog checks it
  // once they are in the profile.
  const auto measured = Interiors::BuildCatalogUnchecked(root, settlements, sources, profile);
  const auto totals = Interiors::MeasureWorldTotals(measured);
  RecordProperty("MenuSurfaces", *totals.MenuSurfaces);
  RecordProperty("Entrances", *totals.Entrances);
  RecordProperty("GateSurfaces", *totals.GateSurfaces);
  RecordProperty("Interiors", *totals.Interiors);
  RecordProperty("OrdinaryInteriors", *totals.OrdinaryInteriors);
  RecordProperty("TemplatesInUse", *totals.TemplatesInUse);
  // One palace for each of the 257 settlement plans.
  EXPECT_EQ(measured.PalaceInstanceCount, 257);
  // Only these six totals are replaced; the other fields of World keep what the activation's
  // profile gave them.
  profile.World.MenuSurfaces = totals.MenuSurfaces;
  profile.World.Entrances = totals.Entrances;
  profile.World.GateSurfaces = totals.GateSurfaces;
  profile.World.Interiors = totals.Interiors;
  profile.World.OrdinaryInteriors = totals.OrdinaryInteriors;
  profile.World.TemplatesInUse = totals.TemplatesInUse;
  EXPECT_NO_THROW(Interiors::ValidateCatalog(measured, profile.World));
  // One entrance too many, with the other five totals right, has to be enough for a refusal.
  profile.World.Entrances = *totals.Entrances + 1;
  EXPECT_VULDO_ERROR(Interiors::ValidateCatalog(measured, profile.World), ErrorKind::InvalidData,
                     "Settlement interior-instance catalog identity or denominator is invalid.");
}

// Goes from the catalog to the provider: every planned exterior is requested by its map id, then
// one interior for each template. The catalog says what should exist, and the served packages have
// to bear it out.
TEST(ReleaseSampleWholeWorld, EveryEntranceHasOneApproachAndEveryTemplateInUseImports) {
  const testing::ActivatedSample sample;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  ASSERT_NE(session, nullptr);
  const auto profile = sample.Activation().Profile();
  const std::filesystem::path root(session->RootPath());
  const auto city_data = VuldoSourceSessionMapReadV01::OpenBlob(*session, "CITYDATA.65");
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(*session);
  const auto settlements = VuldoSettlementLocationCompilerV01::BuildCatalog(root, registry, sources, profile);
  const auto catalog = Interiors::BuildCatalogUnchecked(root, settlements, sources, profile);
  const auto provider = sample.Context().SourceRuntime().RuntimeMapProvider();

  std::int32_t exteriors = 0, entrances = 0;
  for (const auto& plan : settlements.Plans) {
    const auto exterior = provider->Require(plan.MapId);
    ++exteriors;
    const auto approaches = VuldoBuildingEntranceApproachResolverV01::ResolveAll(exterior->Package);
    for (const auto& transition : exterior->Package->LevelTransitions()) {
      if (transition.Kind != "INTERIOR_ENTER") continue;
      // Counted before the lookup, so an entrance without an approach is reported and still enters
      // the total compared below.
      ++entrances;
      const auto found = approaches.find(transition.TransitionId);
      if (found == approaches.end()) {
        ADD_FAILURE() << plan.MapId << ": " << transition.TransitionId << " has no approach";
        continue;
      }
      EXPECT_EQ(found->second.SelectedApproaches.size(), 1u) << transition.TransitionId;
    }
  }
  EXPECT_EQ(exteriors, 257);
  // Two routes to one number: the entrances met in the served exteriors, and those the interior
  // compiler counted.
  EXPECT_EQ(entrances, catalog.InteriorEntranceCount);
  RecordProperty("ResolvedEntrances", entrances);

  // The first interior of each template that the world uses.
  std::map<std::string, const VuldoSettlementInteriorInstanceV01*> by_template;
  // emplace ignores a key that is already there, which is what keeps the first interior in catalog
  // order. The map holds pointers into the catalog, so the catalog has to outlive it and stay
  // unchanged.
  for (const auto& interior : catalog.InteriorInstances)
    by_template.emplace(interior.SourceMifName, &interior);
  ASSERT_GE(by_template.size(), 3u);
  std::int32_t several_floors = 0;
  for (const auto& [mif, interior] : by_template) {
    const auto product = provider->Require(interior->InteriorMapId);
    EXPECT_EQ(product->MapId, interior->InteriorMapId) << mif;
    EXPECT_FALSE(product->Package->Levels.empty()) << mif;
    std::set<std::string> exits;
    // The text before the first colon is the settlement's map id: "A:runtime-return:B" gives "A".
    // Several exits to the same settlement fall together in the set, while an interior with no
    // exit, or with one leading elsewhere, fails the comparison.
    for (const auto& transition : product->Package->LevelTransitions())
      if (transition.Kind == "INTERIOR_EXIT")
        exits.insert(transition.DestinationId.substr(0, transition.DestinationId.find(':')));
    EXPECT_EQ(exits, std::set<std::string>{interior->ParentMapId}) << mif;
    if (product->Package->Levels.size() < 2) continue;
    // A building of several floors has stairs from each floor to another; the ground floor, where the
    // player comes in, has floors above it only, so its stairs lead up.
    ++several_floors;
    // The ground floor is found by its flag and not by its place in the list, so a building of
    // several floors needs a level marked as starting.
    const auto ground = std::ranges::find_if(product->Package->Levels, [](const auto& l) {
                          return l.IsStartingLevel;
                        })->LevelId;
    std::set<std::string> floors_with_stairs;
    // A stair is known by its destination, not by its kind: it names a cell on another level. The
    // colon added to the level id matters: from level "L1", a destination "L10:cell:3" still
    // counts as another floor, because it does not start with "L1:".
    for (const auto& transition : product->Package->LevelTransitions())
      if (transition.DestinationId.find(":cell:") != std::string::npos &&
          !transition.DestinationId.starts_with(transition.LevelId + ":")) {
        floors_with_stairs.insert(transition.LevelId);
        if (transition.LevelId == ground) {
          EXPECT_EQ(transition.Kind, "LEVEL_UP") << transition.TransitionId;
        }
      }
    // A floor enters the set once however many stairs it has, so equal sizes mean that no floor is
    // without stairs.
    EXPECT_EQ(floors_with_stairs.size(), product->Package->Levels.size()) << mif;
  }
  // Some of the sample's buildings have more than one floor.
  EXPECT_GE(several_floors, 1);
  RecordProperty("TemplatesImported", static_cast<int>(by_template.size()));
}

TEST(ReleaseSampleWholeWorld, TheBuilderMeasuresTheSettlementTotalsOnlyWhenAsked) {
  const testing::ActivatedSample sample;
  VuldoReleaseDraft draft;
  draft.Session = sample.Context().SourceRuntime().ValidatedSourceSession();
  draft.Profile = sample.Activation().Profile();
  // Emptied so that any total found later was put there by the step and not by the activated
  // profile.
  draft.Profile.World = {};
  // The first call relies on the option being off by default. The same draft is then used again,
  // so the option alone accounts for the difference.
  VuldoReleaseBuilderSteps::MeasureWholeWorld(draft, {});
  EXPECT_FALSE(draft.Profile.World.Interiors.has_value());
  draft.Options.WholeWorld = true;
  VuldoReleaseBuilderSteps::MeasureWholeWorld(draft, {});
  ASSERT_TRUE(draft.Profile.World.Interiors.has_value());
  // What remains after the ordinary interiors is one palace for each settlement.
  EXPECT_EQ(*draft.Profile.World.Interiors - *draft.Profile.World.OrdinaryInteriors, 257);
  // Every menu surface is either an entrance or a gate, and none is counted as both.
  EXPECT_EQ(*draft.Profile.World.MenuSurfaces,
            *draft.Profile.World.Entrances + *draft.Profile.World.GateSurfaces);
  // The story dungeons' totals too, for a copy with story bindings: valid and blocked stairs make all
  // markers, and paired and one-way stairs all valid ones.
  const auto& world = draft.Profile.World;
  ASSERT_TRUE(world.StoryMapMarkers.has_value());
  // A pair counts once but holds two stairs, hence the factor 2 below. For instance, 10 pairs and
  // 3 one-way stairs make 23 valid stairs, and with 2 blocked ones there are 25 markers.
  EXPECT_EQ(*world.StoryMapValidStairs + *world.StoryMapBoundaryStairs, *world.StoryMapMarkers);
  EXPECT_EQ(2 * *world.StoryMapPairedStairs + *world.StoryMapOneWayStairs, *world.StoryMapValidStairs);
  // At least one level for each of the sixteen story maps.
  EXPECT_GE(*world.StoryMapLevels, 16);
}

}  // namespace
}  // namespace vuldo
