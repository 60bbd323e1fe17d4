// The sample's settlements, served by an activated copy as the game asks for them: each exterior composed
// from its base and blocks, and every interior behind its doors.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <fmt/format.h>

#include "content/context.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/settlements/exact_source_index.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

TEST(ReleaseSampleSettlements, ExteriorsAndTheirInteriorsAreServed) {
  const testing::ActivatedSample sample;
  const auto provider = sample.Context().SourceRuntime().RuntimeMapProvider();
  int exteriors = 0;
  std::set<std::string> interiors;
  // A city, towns and villages of the first provinces, walled and open.
  for (const int province : {0, 1, 3})
    for (const int slot : {0, 1, 8, 9, 16, 21}) {
      const std::string id = fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot);
      VuldoRuntimeMapProductPtr product;
      try {
        product = provider->Require(id);
      } catch (const std::exception& e) {
        ADD_FAILURE() << id << ": " << e.what();
        continue;
      }
      ++exteriors;
      int entrances = 0;
      for (const VuldoNormalizedTransition& t : product->Package->EntrancesAndExits)
        if (t.DestinationId.starts_with("VULDO-MAP-INTERIOR-")) {
          // The destination is the interior's arrival anchor: its map id, then ":arrival:...".
          interiors.insert(t.DestinationId.substr(0, t.DestinationId.find(':')));
          ++entrances;
        }
      EXPECT_GT(entrances, 0) << id;
    }
  EXPECT_EQ(exteriors, 18);
  // Each interior resolves to its template, whose one return door leads back.
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  std::set<std::string> templates;
  for (const std::string& id : interiors) {
    try {
      const VuldoSettlementInteriorInstanceV01 instance = index->RequireInterior(id);
      templates.insert(instance.SourceMifName);
      EXPECT_EQ(instance.ReturnBinding.DestinationId, instance.ParentMapId + ":runtime-return:" + id);
    } catch (const std::exception& e) {
      ADD_FAILURE() << id << ": " << e.what();
    }
  }
  // The doors' words give the seven interiors of the shops, houses and nobles.
  for (const char* name :
       {"EQUIP7.MIF", "TAVERN4.MIF", "MAGE1.MIF", "TEMPLE2.MIF", "BS8.MIF", "BS5.MIF", "NOBLE6.MIF"})
    EXPECT_TRUE(templates.contains(name)) << name;
  EXPECT_LE(templates.size(), 7u + 9u);
  EXPECT_GT(interiors.size(), 50u);
}

}  // namespace
}  // namespace vuldo
