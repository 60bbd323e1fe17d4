/*
 * Checks how dungeon names are read out of a base64 city table from a DOS save. A registry with
 * one hidden dungeon and a generated table that describes the same place are fed to
 * ReadSavedNames, and each refusal case breaks one property of that pair.
 */
#include "newgame/classic/dos_artifact_quest_migration.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/text/base64.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Migration = VuldoDosArtifactQuestMigrationV01;

// One hidden dungeon of province 1 in slot 35 at (300, 400).
VuldoWorldLocationRegistryV02 Dungeons() {
  VuldoWorldLocationDefinitionV02 dungeon;
  dungeon.LocationId = "DUNGEON";
  dungeon.ProvinceId = "P01";
  dungeon.ProvinceIndex = 1;
  dungeon.SourceSlot = 35;
  dungeon.LocationClass = VuldoWorldLocationClassV02::DungeonOrSpecial;
  dungeon.WorldX = 300;
  dungeon.WorldY = 400;
  dungeon.HiddenCoordinateCandidate = true;
  VuldoWorldLocationRegistryV02 registry;
  registry.Locations = {dungeon};
  registry.Reindex();
  return registry;
}

// A city table with `name` (20 bytes at most, unterminated when 20) in the dungeon's entry.
std::string CityData(std::string_view name, std::uint16_t x = 300, std::uint16_t y = 400) {
  // The size is nine blocks of 1228 bytes. Province 1, slot 35 starts at 1228 + 875 = 2103, so the
  // name lies at 2131 and the coordinates, low byte first, at 2151 and 2153.
  std::vector<std::uint8_t> data(11052, 0);
  const std::size_t a = 1228 * 1 + 25 * 35;
  // The buffer starts as zeros, so a name under 20 bytes is terminated without writing a zero.
  std::memcpy(data.data() + a + 28, name.data(), name.size());
  data[a + 48] = static_cast<std::uint8_t>(x);
  data[a + 49] = static_cast<std::uint8_t>(x >> 8);
  data[a + 50] = static_cast<std::uint8_t>(y);
  data[a + 51] = static_cast<std::uint8_t>(y >> 8);
  return ToBase64(data);
}

TEST(DosArtifactQuestMigration, ReadsTheSavedDungeonNames) {
  const VuldoWorldLocationRegistryV02 locations = Dungeons();
  EXPECT_TRUE(Migration::ReadSavedNames("", locations).empty());
  EXPECT_TRUE(Migration::ReadSavedNames(CityData(""), locations).empty());
  const auto names = Migration::ReadSavedNames(CityData("  Caf\x82 Hollow "), locations);
  ASSERT_EQ(names.size(), 1u);
  // Byte 0x82 is é in code page 437 and comes out as its two UTF-8 bytes; the outer blanks are
  // trimmed.
  EXPECT_EQ(names.at("DUNGEON"), "Caf\xC3\xA9 Hollow");
}

TEST(DosArtifactQuestMigration, RefusesABrokenCityTable) {
  const VuldoWorldLocationRegistryV02 locations = Dungeons();
  // An empty name is merely skipped in the test above, but one of blanks alone is an error here.
  const struct {
    std::string Encoded;
    const char* Code;
  } cases[] = {
      {"not base64!", "DOS_ARTIFACT_CITYDATA_INVALID"},
      {ToBase64(std::vector<std::uint8_t>(11051, 0)), "DOS_ARTIFACT_CITYDATA_INVALID"},
      {CityData("ABCDEFGHIJKLMNOPQRST"), "DOS_ARTIFACT_CITYDATA_NAME_UNTERMINATED"},
      {CityData("Hollow", 301), "DOS_ARTIFACT_CITYDATA_LOCATION_INVALID"},
      {CityData("Hol\x07low"), "DOS_ARTIFACT_CITYDATA_NAME_INVALID"},
      {CityData("   "), "DOS_ARTIFACT_CITYDATA_NAME_INVALID"},
  };
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(Migration::ReadSavedNames(c.Encoded, locations), ErrorKind::InvalidData, c.Code);

  VuldoWorldLocationRegistryV02 shown = locations;
  shown.Locations[0].HiddenCoordinateCandidate = false;
  EXPECT_VULDO_ERROR(Migration::ReadSavedNames(CityData("Hollow"), shown), ErrorKind::InvalidData,
                     "DOS_ARTIFACT_CITYDATA_LOCATION_INVALID");
}

}  // namespace
}  // namespace vuldo
