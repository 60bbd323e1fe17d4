// The ways through the sample's towns: from each gate a walker reaches the other gates and the street before
// every door that the town's map names, as a citizen walks.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "content/context.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/people/where_is.h"
#include "maps/model/package_index.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/settlements/exact_source_index.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

// The labels of the map that `reach` from the gate misses, as "text at x,y", each building's at the street
// cell before its door.
std::string Unreached(const VuldoNormalizedMapPackage& package,
                      const std::vector<VuldoAutomapBuildingLabelV02>& labels, const CellReach& reach) {
  std::string missed;
  const auto& approaches = package.Index().EntranceApproaches();
  for (const VuldoAutomapBuildingLabelV02& label : labels) {
    std::int32_t x = label.X, y = label.Y;
    if (!label.Gate)
      for (const VuldoNormalizedTransition& transition : package.LevelTransitions()) {
        if (transition.LevelId != label.LevelId || transition.X != label.X || transition.Y != label.Y)
          continue;
        const auto found = approaches.find(transition.TransitionId);
        if (found == approaches.end() || found->second.SelectedApproaches.empty()) continue;
        x = found->second.SelectedApproaches.front().ApproachX;
        y = found->second.SelectedApproaches.front().ApproachY;
      }
    if (!reach.Contains(x, y)) missed += fmt::format(" {} at {},{};", label.Text, x, y);
  }
  return missed;
}

TEST(TownWays, EveryDoorThatATownsMapNamesIsReachedFromEveryGate) {
  const ActivatedSample sample;
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  ASSERT_NE(index, nullptr);
  const auto provider = sample.Context().SourceRuntime().RuntimeMapProvider();
  std::int32_t towns = 0;
  for (const VuldoWorldLocationDefinitionV02& location : index->WorldRegistry().Locations) {
    if (!location.Active() || !index->CanProvideExterior(location.DestinationMapId)) continue;
    ++towns;
    const auto exterior = provider->Require(location.DestinationMapId);
    const VuldoNormalizedMapPackage& package = *exterior->Package;
    const std::vector<VuldoAutomapBuildingLabelV02> labels =
        CitizenWhereIs::SettlementBuildingLabels(package, {}, {});
    Navigation navigation;
    std::int32_t gates = 0;
    for (const VuldoAutomapBuildingLabelV02& gate : labels) {
      if (!gate.Gate) continue;
      if (gates++ == 0) navigation.Bind(&package, gate.LevelId, nullptr, {});
      const CellReach reach = navigation.CitizenReachFrom(package, gate.X, gate.Y, 160);
      EXPECT_EQ(Unreached(package, labels, reach), "")
          << location.SourceName << " " << location.DestinationMapId << " from the gate at " << gate.X << ","
          << gate.Y;
    }
    // Two gates at least, and places beside them.
    EXPECT_GE(gates, 2) << location.SourceName;
    EXPECT_GT(labels.size(), static_cast<std::size_t>(gates)) << location.SourceName;
  }
  EXPECT_EQ(towns, 257);
}

}  // namespace
}  // namespace vuldo::testing
