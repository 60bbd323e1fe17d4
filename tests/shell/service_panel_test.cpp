#include "shell/panels/service_panel.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

using Family = VuldoServiceFamilyV01;
using Stage = VuldoSourceServiceMenuStageV01;

TEST(ServicePanelTest, ListsAreTitledByStageAndMenusByTheVenue) {
  EXPECT_EQ(SourceServiceListTitle(Family::EquipmentStore, Stage::EquipmentBuyWeapon), "Buy weapons");
  EXPECT_EQ(SourceServiceListTitle(Family::MagesGuild, Stage::MagesGuildSteal), "Steal magic items");
  EXPECT_EQ(SourceServiceListTitle(Family::Inn, Stage::InnRooms), "Rooms");
  EXPECT_EQ(SourceServiceListTitle(Family::Temple, Stage::LegacyAll), "Temple services");
  EXPECT_EQ(SourceServiceListTitle(Family::Inn, Stage::InnRumors), "Inn services");
  EXPECT_EQ(SourceServiceListTitle(Family::NonCommercial, Stage::Root), "Services");
}

TEST(ServicePanelTest, GoingBackLeavesListsForTheirMenuAndMenusForTheRoot) {
  struct Case {
    Stage from;
    std::optional<Stage> to;
  };
  const Case cases[] = {
      {Stage::LegacyAll, std::nullopt},
      {Stage::Root, std::nullopt},
      {Stage::EquipmentBuyWeapon, Stage::EquipmentBuyKind},
      {Stage::EquipmentBuyArmor, Stage::EquipmentBuyKind},
      {Stage::MagesGuildBuySpells, Stage::MagesGuildBuyKind},
      {Stage::EquipmentBuyKind, Stage::Root},
      {Stage::EquipmentSteal, Stage::Root},
      {Stage::InnSneak, Stage::Root},
      {Stage::InnRumors, Stage::Root},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceServiceBackStage(c.from), c.to) << EnumName(c.from);
}

TEST(ServicePanelTest, RoomLabelsCountTheirDays) {
  EXPECT_EQ(SourceInnRoomLabel(0, 1), "Single - 1 DAY");
  EXPECT_EQ(SourceInnRoomLabel(4, 12), "Emperor's Suite - 12 DAYS");
}

}  // namespace
}  // namespace vuldo
