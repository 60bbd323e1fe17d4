// The interiors behind the wilderness entrances of the sample: a wayside tavern, a crypt, a tower and a den,
// each compiled with its exit back to the wilderness.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/context.h"
#include "maps/model/map_ids.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/settlements/exact_source_index.h"
#include "maps/wilderness/interior_compiler.h"
#include "maps/wilderness/window_compiler.h"
#include "source/archive/source_session.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

namespace Interiors = VuldoWildernessInteriorProductRuntimeV01;

// Compiles wilderness windows round a settlement and the interiors behind their entrances. A
// settlement's plan fills a window request, the compiled window lists its entrances, and each
// entrance is compiled into an interior whose exits lead back to its parent map. The first test
// follows that path and adds entrances made by hand, the second watches how the settlement cache
// behaves when windows are requested by folder, and the third checks that overlapping windows
// agree about the cells they share.
TEST(ReleaseSampleWildernessInteriors, ATavernACryptATowerAndADenCompileWithTheirExits) {
  const testing::ActivatedSample sample;
  const auto provider = sample.Context().SourceRuntime().RuntimeMapProvider();
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile());
  const auto settlement = provider->Require("VULDO-MAP-LOCATION-P08-S00");
  const VuldoNormalizedMapPackage& plan_package = *settlement->Package;
  // Shares ownership with the product while pointing at the package inside it, so the package
  // lives as long as this pointer does.
  const std::shared_ptr<const VuldoNormalizedMapPackage> package(settlement, &plan_package);
  const auto plan =
      sample.Context().SourceRuntime().SettlementSourceIndex()->RequireExterior("VULDO-MAP-LOCATION-P08-S00");
  // Every entrance of the nine windows round the city, and one of each kind the issue names at a cell of
  // window (31, 30).
  std::map<std::string, VuldoWildernessInteriorEntranceV01> entrances;
  // Neighbouring windows overlap, so one entrance can turn up in several of them; the destination
  // map id as key keeps it once.
  for (std::int32_t by = 30; by <= 32; ++by)
    for (std::int32_t bx = 30; bx <= 32; ++bx) {
      const VuldoWildernessRuntimeWindowRequestV01 request{
          plan.LocationId, plan.GeneratorSeed, plan.BaseMifName, plan.Environment.ClimateClass, bx, by};
      const auto window =
          VuldoWildernessProductRuntimeV01::CompileStreamingWindow(*session, request, package, digests);
      for (const auto& entrance : window.InteriorEntrances)
        entrances.emplace(entrance.DestinationMapId, entrance);
    }
  RecordProperty("Entrances", static_cast<int>(entrances.size()));
  // Has to name the same location and block (31, 30) that CreateEntrance is given below.
  const std::string window_id = VuldoWildernessProductRuntimeV01::BuildMapId(plan.LocationId, 31, 30);
  struct Made {
    std::int32_t Slot;
    std::string_view Kind, Family;
  };
  std::int32_t x = 3;
  for (const Made made :
       {Made{3, Interiors::PrefabKind, "TAVERN"}, Made{1, Interiors::PrefabKind, "WCRYPT"},
        Made{5, Interiors::PrefabKind, "TOWER"}, Made{8, Interiors::RandomDungeonKind, "DUNGEON"}}) {
    // Raised before use, so the four entrances stand at columns 10, 17, 24 and 31 of row 20 and no
    // two share a cell.
    x += 7;
    // The cell is given twice, within the window and in the whole wilderness: column 10 of block
    // 31 is 31 * 64 + 10 = 1994, and row 20 of block 30 is 30 * 64 + 20 = 1940.
    const auto entrance =
        Interiors::CreateEntrance(window_id, plan.LocationId, 31, 30, x, 20, 31 * 64 + x, 30 * 64 + 20,
                                  made.Slot, made.Kind, made.Family, "MENU.IMG", "test entrance");
    entrances.emplace(entrance.DestinationMapId, entrance);
  }
  std::set<std::string> families;
  for (const auto& [id, entrance] : entrances) {
    SCOPED_TRACE(id);
    // The 1000 is the province seed. The session call below has to use the same one, or the two
    // packages could not be compared.
    const auto interior = Interiors::CompileInterior(session->RootPath(), entrance, 1000, digests);
    EXPECT_EQ(interior.MapId, entrance.DestinationMapId);
    // A SHA-256 has 32 bytes, written as two hex digits each.
    EXPECT_EQ(interior.PackageSha256.size(), 64u);
    // Read through the session, the same files give the same package.
    EXPECT_EQ(Interiors::CompileInterior(*session, entrance, 1000, digests).PackageSha256,
              interior.PackageSha256);
    std::int32_t exits = 0;
    for (const auto& transition : interior.Package->LevelTransitions()) {
      if (transition.Kind != "INTERIOR_EXIT") continue;
      ++exits;
      EXPECT_EQ(transition.DestinationId, interior.ParentMapId + ":runtime-return:" + interior.MapId);
    }
    // A building may have several exits, all to the same return point, but a den has exactly one.
    EXPECT_GE(exits, 1);
    if (entrance.InteriorKind == Interiors::RandomDungeonKind) {
      EXPECT_EQ(exits, 1);
    }
    families.insert(entrance.InteriorFamily);
  }
  // A superset, because the windows may bring families beyond the four made by hand.
  EXPECT_THAT(families, ::testing::IsSupersetOf({"TAVERN", "WCRYPT", "TOWER", "DUNGEON"}));

  // A den of template (0, 0) in a province of seed 0 has seed 0, which the generator refuses.
  const auto corner_den = Interiors::CreateEntrance(
      VuldoWildernessProductRuntimeV01::BuildMapId(plan.LocationId, 0, 0), plan.LocationId, 0, 0, 5, 9, 5, 9,
      8, Interiors::RandomDungeonKind, "DUNGEON", "MENU.IMG", "test entrance");
  // Zero is a multiple of 16384 too, which is why this message fits. Making the entrance succeeds;
  // the refusal comes only when the interior is compiled.
  EXPECT_VULDO_ERROR(Interiors::CompileInterior(session->RootPath(), corner_den, 0, digests),
                     ErrorKind::InvalidData, ::testing::HasSubstr("is a multiple of 16384"));
}

// Covers the calls that take a folder and a cache in place of a session and a ready package. The
// compile count tells whether a request was met from the cache or made the settlement anew.
TEST(ReleaseSampleWildernessInteriors, TheFolderFormsKeepTheTwoSettlementsAskedForLast) {
  const testing::ActivatedSample sample;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  // The block is fixed at (31, 30), so requests differ only in their settlement.
  const auto request = [&](std::string_view map_id) {
    const auto plan = index->RequireExterior(map_id);
    return VuldoWildernessRuntimeWindowRequestV01{
        plan.LocationId, plan.GeneratorSeed, plan.BaseMifName, plan.Environment.ClimateClass, 31, 30};
  };
  VuldoWildernessSettlementCacheV01 cache(sample.Activation().Profile());
  const std::filesystem::path root(session->RootPath());
  const auto capital = request("VULDO-MAP-LOCATION-P08-S00");
  const auto window = VuldoWildernessProductRuntimeV01::CompileStreamingWindow(cache, root, capital);
  EXPECT_EQ(window.MapId, "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX31:BY30");
  const auto source = VuldoWildernessProductRuntimeV01::CompileStreamingSource(cache, root, capital);
  EXPECT_EQ(source.Composition.Templates.size(), 70u);
  EXPECT_EQ(VuldoWildernessProductRuntimeV01::CompileStreamingSource(
                *session, capital, cache.Resolve(root, capital),
                VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile())),
            source);
  // The window, the source and the Resolve call all needed the capital, yet it was compiled once.
  EXPECT_EQ(cache.CompileCount(), 1);

  VuldoWildernessProductRuntimeV01::CompileStreamingWindow(cache, root,
                                                           request("VULDO-MAP-LOCATION-P00-S00"));
  VuldoWildernessProductRuntimeV01::CompileStreamingWindow(cache, root, capital);
  EXPECT_EQ(cache.CompileCount(), 2);
  // Asking for the capital again made P00 the settlement used longest ago, so P01 pushes out P00.
  // The return to P00 then compiles once more, and the count runs 1, 2, 2, 3, 4. Were the
  // settlement compiled first dropped instead, the capital would go, P00 would still be held and
  // the count would stop at 3.
  VuldoWildernessProductRuntimeV01::CompileStreamingWindow(cache, root,
                                                           request("VULDO-MAP-LOCATION-P01-S00"));
  VuldoWildernessProductRuntimeV01::CompileStreamingWindow(cache, root,
                                                           request("VULDO-MAP-LOCATION-P00-S00"));
  EXPECT_EQ(cache.CompileCount(), 4);

  // Only the seed differs from the capital's plan. The location is one the cache has met, but it
  // must refuse the request rather than answer it with the settlement of another seed.
  auto other_seed = capital;
  other_seed.GeneratorSeed += 1;
  EXPECT_VULDO_ERROR(VuldoWildernessProductRuntimeV01::CompileStreamingWindow(cache, root, other_seed),
                     ErrorKind::InvalidData, "WILDERNESS_SETTLEMENT_REQUEST_SOURCE_IDENTITY_MISMATCH");
}

TEST(ReleaseSampleWildernessInteriors, NeighbouringWindowsAgreeInEveryCellTheyShareAndOnTheirInteriors) {
  const testing::ActivatedSample sample;
  const auto provider = sample.Context().SourceRuntime().RuntimeMapProvider();
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile());
  const auto settlement = provider->Require("VULDO-MAP-LOCATION-P08-S00");
  const std::shared_ptr<const VuldoNormalizedMapPackage> package = settlement->Package.Shared();
  const auto plan =
      sample.Context().SourceRuntime().SettlementSourceIndex()->RequireExterior("VULDO-MAP-LOCATION-P08-S00");
  // Each window's cells and entrances by absolute wilderness cell.
  struct Seen {
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::string, std::string>> Cells;
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> Interiors;
  };
  const auto compile = [&](std::int32_t bx, std::int32_t by) {
    const VuldoWildernessRuntimeWindowRequestV01 request{
        plan.LocationId, plan.GeneratorSeed, plan.BaseMifName, plan.Environment.ClimateClass, bx, by};
    const auto window =
        VuldoWildernessProductRuntimeV01::CompileStreamingWindow(*session, request, package, digests);
    Seen seen;
    // Cells of different windows can be compared only by absolute position. Column 70 of a window
    // at block 26 is 1664 + 70 = 1734, the same as column 6 of one at block 27, 1728 + 6.
    for (const auto& cell : window.Package->TileGrid)
      seen.Cells[{64 * bx + cell.X, 64 * by + cell.Y}] = {cell.FloorWord, cell.MapWord};
    for (const auto& entrance : window.InteriorEntrances)
      seen.Interiors[{entrance.AbsoluteX, entrance.AbsoluteY}] = entrance.DestinationMapId;
    return seen;
  };
  // A window and its neighbours east, south and south-east: all four show block (27, 29), where a wayside
  // building's door stands.
  const Seen origin = compile(26, 28);
  std::int32_t shared_interiors = 0;
  for (const auto& [bx, by] : {std::pair{27, 28}, {26, 29}, {27, 29}}) {
    SCOPED_TRACE(fmt::format("{}, {}", bx, by));
    const Seen other = compile(bx, by);
    std::int32_t shared = 0;
    for (const auto& [cell, words] : other.Cells) {
      const auto found = origin.Cells.find(cell);
      if (found == origin.Cells.end()) continue;
      ++shared;
      EXPECT_EQ(found->second, words) << cell.first << ", " << cell.second;
    }
    // Each neighbour shares a 64 x 128 half (a diagonal one a 64 x 64 quarter).
    EXPECT_EQ(shared, bx != 26 && by != 28 ? 64 * 64 : 64 * 128);
    for (const auto& [cell, interior] : other.Interiors) {
      // Only entrances on cells that both windows show are compared. If the origin has the cell
      // but no entrance there, at() throws and the test fails.
      if (origin.Cells.contains(cell)) {
        EXPECT_EQ(origin.Interiors.at(cell), interior);
        ++shared_interiors;
      }
    }
  }
  // The door in block (27, 29) alone gives three, one for each neighbour.
  EXPECT_GE(shared_interiors, 3);
}

}  // namespace
}  // namespace vuldo
