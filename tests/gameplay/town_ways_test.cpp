// The ways through the sample's towns: from each gate a walker reaches the other gates and the street before
// every door that the town's map names, as a citizen walks, and as the player walks, round every flat that
// stands in a street.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "content/context.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/actors/walk_path.h"
#include "gameplay/people/where_is.h"
#include "maps/model/package_index.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/settlements/exact_source_index.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

// The cell where a label's place is reached: a gate's own street cell, a building's street cell before its
// door.
WalkCell Goal(const VuldoNormalizedMapPackage& package, const VuldoAutomapBuildingLabelV02& label) {
  WalkCell goal{label.X, label.Y};
  if (label.Gate) return goal;
  const auto& approaches = package.Index().EntranceApproaches();
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions()) {
    if (transition.LevelId != label.LevelId || transition.X != label.X || transition.Y != label.Y) continue;
    const auto found = approaches.find(transition.TransitionId);
    if (found == approaches.end() || found->second.SelectedApproaches.empty()) continue;
    goal = {found->second.SelectedApproaches.front().ApproachX,
            found->second.SelectedApproaches.front().ApproachY};
  }
  return goal;
}

// Whether another label of the same building passes `reached`: a palace is one building with several doors,
// its front inside the forecourt and its gate on the street, and the street need reach only one of them.
template <class Reached>
bool AnotherDoorOfTheBuilding(const std::vector<VuldoAutomapBuildingLabelV02>& labels,
                              const VuldoAutomapBuildingLabelV02& label, const Reached& reached) {
  return !label.BuildingId.empty() &&
         std::ranges::any_of(labels, [&](const VuldoAutomapBuildingLabelV02& other) {
           return &other != &label && other.BuildingId == label.BuildingId && reached(other);
         });
}

// The labels of the map that `reach` from the gate misses, as "text at x,y", but for a door of a building
// whose other door it reaches.
std::string Unreached(const VuldoNormalizedMapPackage& package,
                      const std::vector<VuldoAutomapBuildingLabelV02>& labels, const CellReach& reach) {
  const auto reached = [&](const VuldoAutomapBuildingLabelV02& label) {
    const WalkCell goal = Goal(package, label);
    return reach.Contains(goal.X, goal.Y);
  };
  std::string missed;
  for (const VuldoAutomapBuildingLabelV02& label : labels) {
    const WalkCell goal = Goal(package, label);
    if (!reached(label) && !AnotherDoorOfTheBuilding(labels, label, reached))
      missed += fmt::format(" {} at {},{};", label.Text, goal.X, goal.Y);
  }
  return missed;
}

// The labels that the player's way from the gate does not reach over the street: none at all, or only through
// a cell where a flat stands, or through a door. A yard wall, a front turned to an inner court or a door
// that faces a wall shuts a door in. A door of a building whose other door the street reaches may lie past
// a door, as a palace's front lies past its forecourt's, so long as the player's way reaches it.
std::string UnwalkedFrom(const VuldoNormalizedMapPackage& package,
                         const std::vector<VuldoAutomapBuildingLabelV02>& labels,
                         const VuldoAutomapBuildingLabelV02& gate) {
  const auto way = [&](const VuldoAutomapBuildingLabelV02& label) {
    return FindWalkPath(package, gate.LevelId, {gate.X, gate.Y}, Goal(package, label));
  };
  const auto street = [&](const VuldoAutomapBuildingLabelV02& label) {
    const auto found = way(label);
    return found && std::ranges::none_of(*found, [&](const WalkCell& cell) {
             const VuldoNormalizedCell* at = package.Index().CellAt(gate.LevelId, cell.X, cell.Y);
             return cell.Door || at == nullptr || at->MapKind == "EntityOrFlat";
           });
  };
  std::string missed;
  for (const VuldoAutomapBuildingLabelV02& label : labels) {
    const auto found = way(label);
    if (street(label) || (found && AnotherDoorOfTheBuilding(labels, label, street))) continue;
    const WalkCell goal = Goal(package, label);
    missed += fmt::format(" {} at {},{}{};", label.Text, goal.X, goal.Y,
                          found ? " only past a flat or a door" : "");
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
      EXPECT_EQ(UnwalkedFrom(package, labels, gate), "")
          << location.SourceName << " " << location.DestinationMapId << " walked from the gate at " << gate.X
          << "," << gate.Y;
    }
    // Two gates at least, and places beside them.
    EXPECT_GE(gates, 2) << location.SourceName;
    EXPECT_GT(labels.size(), static_cast<std::size_t>(gates)) << location.SourceName;
  }
  EXPECT_EQ(towns, 257);
}

}  // namespace
}  // namespace vuldo::testing
