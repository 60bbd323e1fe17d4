/*
 * Checks how a map file name is turned into a loot table id and how ids are validated.
 * ResolveMapLootTableId takes the zone from the name but also insists on a context, and Require
 * accepts only an exact known id.
 */
#include "source/maps/loot_table_identity.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Loot = VuldoLootTableIdentityV02;

TEST(VuldoLootTableIdentity, DerivesTheZoneFromTheMifName) {
  // Directories with either slash are dropped and case is ignored. Exactly eight digits mean the
  // dungeon table, so seven digits and a letter, or nine digits, fall to the generic one. The
  // extension matters too: "start.mif" is a dungeon, plain "START" is not.
  const struct {
    const char* Name;
    std::string_view Zone;
  } cases[] = {
      {"12345678.MIF", Loot::DungeonTableId},      {"00000001.mif", Loot::DungeonTableId},
      {"maps/12345678.MIF", Loot::DungeonTableId}, {"C:\\DATA\\12345678.MIF", Loot::DungeonTableId},
      {"1234567A.MIF", Loot::GenericTableId},      {"123456789.MIF", Loot::GenericTableId},
      {"start.mif", Loot::DungeonTableId},         {"RANDOM1.MIF", Loot::DungeonTableId},
      {"BLANK.MIF", Loot::DungeonTableId},         {"START", Loot::GenericTableId},
      {"TOWER.MIF", Loot::CryptTowerTableId},      {"TOWERS2.MIF", Loot::CryptTowerTableId},
      {"wcrypt5.mif", Loot::CryptTowerTableId},    {"PALACE1.MIF", Loot::PalaceTableId},
      {"TOWNPAL3.MIF", Loot::PalaceTableId},       {"VILPAL.MIF", Loot::PalaceTableId},
      {"CASPAL.MIF", Loot::PalaceTableId},         {"CASPAL2.MIF", Loot::GenericTableId},
      {"NOBLE4.MIF", Loot::NobleTableId},          {"NBBD2.MIF", Loot::NobleTableId},
      {"TAVERN.MIF", Loot::GenericTableId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Loot::ResolveMapLootTableId(c.Name, "Dungeon"), c.Zone);
  }
}

TEST(VuldoLootTableIdentity, RequiresAContextAndKnownIds) {
  // A blank context fails even for a name that would resolve, and an empty name fails even with a
  // context.
  EXPECT_VULDO_ERROR(Loot::ResolveMapLootTableId("START.MIF", " "), ErrorKind::InvalidOperation,
                     "SOURCE_MAP_LOOT_CONTEXT_REQUIRED");
  EXPECT_VULDO_ERROR(Loot::ResolveMapLootTableId("", "City"), ErrorKind::InvalidOperation,
                     "SOURCE_MAP_LOOT_CONTEXT_REQUIRED");
  EXPECT_EQ(Loot::Require("VULDO-LOOT-ZONE-0-GENERIC-V01"), Loot::GenericTableId);
  EXPECT_VULDO_ERROR(Loot::Require("vuldo-loot-zone-0-generic-v01"), ErrorKind::InvalidOperation,
                     "SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND");
  EXPECT_EQ(Loot::AllTableIds.front(), Loot::GenericTableId);
  EXPECT_EQ(Loot::AllTableIds.back(), Loot::CryptTowerTableId);
}

}  // namespace
}  // namespace vuldo
