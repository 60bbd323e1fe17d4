// Leaving a settlement through its gates, for each of the 22 base maps: the exit plan of a gate arrives on a
// walkable cell outside the city in its window, and that window holds the gate that leads back in.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/hash/sha256.h"
#include "content/context.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/location_catalog.h"
#include "maps/wilderness/gate_geometry.h"
#include "maps/wilderness/window_compiler.h"
#include "maps/wilderness/window_rules.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoWildernessProductRuntimeV01;

// Follows a traveller out of a settlement, with one settlement standing for each base map. A gate
// is looked for in the settlement's package, an exit plan is made from the gate and the open cell
// beside it, and the window that the plan names is compiled to find the cell of arrival. The same
// package serves the plan and the window, so both speak of one settlement. Cell lookups go through
// the package's index, and a lookup that finds nothing counts as not walkable.
const VuldoNormalizedCell* CellAt(const VuldoNormalizedMapPackage& package, std::string_view level,
                                  std::int32_t x, std::int32_t y) {
  return package.Index().CellAt(level, x, y);
}

// The null test has to come first, since the other two read through the pointer. Both flags are
// needed: a cell that is not solid may still be refused by the second.
bool Walkable(const VuldoNormalizedCell* cell) {
  return cell != nullptr && !cell->Solid && cell->WalkableWithoutDoors;
}

TEST(ReleaseSampleWildernessGates, EveryBaseMapsGateLeadsOutAndBack) {
  const testing::ActivatedSample sample;
  const auto provider = sample.Context().SourceRuntime().RuntimeMapProvider();
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto profile = sample.Activation().Profile();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(profile);
  const auto city_data = VuldoSourceSessionMapReadV01::OpenBlob(*session, "CITYDATA.65");
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  const auto sources = VuldoWorldMapSourceCatalogBuilderV01::Build(*session);
  const auto catalog =
      VuldoSettlementLocationCompilerV01::BuildCatalog(session->RootPath(), registry, sources, profile);
  // Keyed by the normalised base name, so plans that share a base map fall together and emplace
  // keeps the first of them. The pointers lead into the catalog, which lives until the end of the
  // test.
  std::map<std::string, const VuldoSettlementLocationPlanV01*> plan_of_base;
  for (const auto& plan : catalog.Plans)
    plan_of_base.emplace(Runtime::NormalizeSettlementContext(plan.BaseMifName), &plan);
  EXPECT_EQ(plan_of_base.size(), 22u);

  for (const auto& [base, plan] : plan_of_base) {
    SCOPED_TRACE(base + " " + plan->MapId);
    const auto settlement = provider->Require(plan->MapId);
    const std::shared_ptr<const VuldoNormalizedMapPackage> package = settlement->Package.Shared();
    const auto& level = package->Levels.at(0).LevelId;
    // A wall carries only the id of its surface binding, while the asset that tells a gate stands
    // in the binding. The gate ids are therefore gathered first and the walls matched against
    // them.
    std::set<std::string> gate_bindings;
    for (const auto& binding : package->SurfaceBindings)
      if (binding.LevelId == level && Runtime::IsSettlementGateAssetId(binding.SourceAssetId))
        gate_bindings.insert(binding.SurfaceBindingId);
    // The first gate on the map's edge with a walkable cell inside it.
    std::optional<VuldoWildernessSettlementExitPlanV01> exit;
    // The optional is also the sign that the search is over: once it is set, the remaining walls
    // are skipped.
    for (const auto& wall : package->WallDescriptors) {
      if (exit || wall.LevelId != level || !gate_bindings.contains(wall.SurfaceBindingId)) continue;
      // The neighbours are tried in the order y - 1, x - 1, x + 1, y + 1, and the first one that
      // yields a plan wins.
      for (const auto& [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
        if (!Walkable(CellAt(*package, level, wall.X + dx, wall.Y + dy))) continue;
        try {
          // A cell is 128 units wide and the added 64 gives its centre, so column 5 becomes 5 *
          // 128 + 64 = 704.
          exit = Runtime::PlanSettlementExit(*package, level, wall.X, wall.Y,
                                             {(wall.X + dx) * 128 + 64, (wall.Y + dy) * 128 + 64});
          break;
        } catch (const Error&) {
          // A gate half inside the walls has no edge of the map: not a way out.
        }
      }
    }
    // Fatal, because the request below reads the exit; the base maps after this one are then not
    // tried.
    ASSERT_TRUE(exit.has_value()) << "no gate on the edge";
    // The block comes from the exit plan and the rest from the settlement's plan, since the
    // arrival is looked up in the window for which the exit was planned.
    const VuldoWildernessRuntimeWindowRequestV01 request{plan->LocationId,   plan->GeneratorSeed,
                                                         plan->BaseMifName,  plan->Environment.ClimateClass,
                                                         exit->WindowBlockX, exit->WindowBlockY};
    const auto window = Runtime::CompileStreamingWindow(*session, request, package, digests);
    const auto arrival = Runtime::ResolveSettlementExitArrival(window.Package, *exit);
    EXPECT_TRUE(Walkable(CellAt(window.Package, window.LevelId, arrival.ArrivalX, arrival.ArrivalY)));
    // Outside the city's 128 x 128 cells, which fill blocks 31 and 32.
    const std::int32_t x = 64 * exit->WindowBlockX + arrival.ArrivalX;
    const std::int32_t y = 64 * exit->WindowBlockY + arrival.ArrivalY;
    // The city covers 64 * 31 = 1984 up to 2111 on both axes. Arriving at column 63 of a window at
    // block 30 gives 1920 + 63 = 1983, just outside. Being outside on one axis is enough.
    EXPECT_TRUE(x < 64 * 31 || x >= 64 * 33 || y < 64 * 31 || y >= 64 * 33) << x << ", " << y;
    // Asks only whether a return gate's surface occurs in the window, not where it stands.
    const bool gate_back =
        std::any_of(window.Package->SurfaceBindings.begin(), window.Package->SurfaceBindings.end(),
                    [](const auto& b) { return Runtime::IsWildernessReturnGateAssetId(b.SourceAssetId); });
    EXPECT_TRUE(gate_back);
  }
}

}  // namespace
}  // namespace vuldo
