// The taverns and temples of the sample's settlements: an inn takes its drinks' seed from its building's
// classic record, and the citizens' rumours name a town's first tavern and temple.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/context.h"
#include "gameplay/controller/playable_controller.h"
#include "maps/settlements/citizen_building_names.h"
#include "maps/settlements/exact_source_index.h"
#include "scene/scene_fixture.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

class SettlementInnRecordTest : public SceneTest {
 protected:
  ActivatedSample sample;
  VuldoStartingDungeonPlayableController& controller =
      scene.CreateNode("gameplay").AddComponent<VuldoStartingDungeonPlayableController>();
};

TEST_F(SettlementInnRecordTest, ATavernInteriorGivesItsBuildingsRecordAndOtherMapsNone) {
  const std::string town = "VULDO-MAP-LOCATION-P00-S00";
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  ASSERT_NE(index, nullptr);
  const VuldoCitizenBuildingNamesV01 names = ResolveCitizenBuildingNames(index.get(), town);
  const auto tavern = std::find_if(names.begin(), names.end(),
                                   [](const auto& entry) { return entry.second.BuildingFamily == "TAVERN"; });
  ASSERT_NE(tavern, names.end());
  const auto shop = std::find_if(names.begin(), names.end(),
                                 [](const auto& entry) { return entry.second.BuildingFamily != "TAVERN"; });

  // Without the index every map is left to the derived seed.
  EXPECT_FALSE(controller.SettlementInnRecord(tavern->first).SettlementInterior);
  controller.SettlementSourceIndex = [&] { return index; };
  const SettlementBuildingRecord record = controller.SettlementInnRecord(tavern->first);
  EXPECT_TRUE(record.SettlementInterior);
  EXPECT_EQ(record.TavernRecord,
            VuldoSettlementBuildingNameAuthorityV01::SourceBuildingRecordDword(tavern->second));
  if (shop != names.end()) {
    const SettlementBuildingRecord other = controller.SettlementInnRecord(shop->first);
    EXPECT_TRUE(other.SettlementInterior);
    EXPECT_FALSE(other.TavernRecord.has_value());
  }
  EXPECT_FALSE(controller.SettlementInnRecord(town).SettlementInterior);
  EXPECT_FALSE(controller.SettlementInnRecord("VULDO-MAP-STARTING-DUNGEON-0001").SettlementInterior);
}

// A rumour that names the town's tavern ("%nt") or temple ("%tem") has no words in a settlement without one.
TEST_F(SettlementInnRecordTest, EverySettlementHasATavernAndATempleForItsRumours) {
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  ASSERT_NE(index, nullptr);
  std::int32_t settlements = 0;
  for (const VuldoWorldLocationDefinitionV02& location : index->WorldRegistry().Locations) {
    if (!location.Active() || !index->CanProvideExterior(location.DestinationMapId)) continue;
    ++settlements;
    std::set<std::string> families;
    for (const auto& [id, binding] : ResolveCitizenBuildingNames(index.get(), location.DestinationMapId))
      families.insert(binding.BuildingFamily);
    EXPECT_TRUE(families.contains("TAVERN") && families.contains("TEMPLE")) << location.SourceName;
  }
  EXPECT_EQ(settlements, 257);
}

}  // namespace
}  // namespace vuldo::testing
