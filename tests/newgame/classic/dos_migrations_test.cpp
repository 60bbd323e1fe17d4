/*
 * Checks the migrations that run on a game imported from a DOS save. The main quest migration is
 * driven through bad records and an unsupported version, which must throw and leave the stored
 * version alone, and then through games with nothing to import.
 */
#include "newgame/classic/dos_migrations.h"

#include <gtest/gtest.h>

#include "base/text/base64.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

std::string Record(std::size_t size, std::uint8_t second = 0) {
  std::vector<std::uint8_t> bytes(size, 0);
  if (size > 1) bytes[1] = second;
  return ToBase64(bytes);
}

// A refused record leaves the version at 0, so that the next load tries again; text that is not base64
// fails with the decoder's own format error.
TEST(DosMigrations, RefuseABrokenMainQuestRecordAndKeepTheVersion) {
  const VuldoQuestRegistryV01 registry;
  // A record is 10 bytes long, so 9 and 11 test both sides of that. Record(10, 10) has the right
  // length but a refused second byte, and the last case pairs a record of the right length with
  // version 2.
  const struct {
    std::string Encoded;
    std::int32_t Version;
    ErrorKind Kind;
    const char* Code;
  } cases[] = {
      {"not base64!", 0, ErrorKind::Format, "BASE64_INVALID"},
      {Record(9), 0, ErrorKind::InvalidData, "DOS_SAVE_MAIN_QUEST_RECORD_INVALID"},
      {Record(11), 0, ErrorKind::InvalidData, "DOS_SAVE_MAIN_QUEST_RECORD_INVALID"},
      {Record(10, 10), 0, ErrorKind::InvalidData, "DOS_SAVE_MAIN_QUEST_RECORD_INVALID"},
      {Record(10), 2, ErrorKind::InvalidData, "DOS_SAVE_MAIN_QUEST_MIGRATION_VERSION_UNSUPPORTED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Encoded);
    VuldoNewGameStateV01 game;
    game.Universal.DosLegacy.emplace();
    game.Universal.DosLegacy->MainQuestBase64 = c.Encoded;
    game.Universal.DosLegacy->MainCampaignMigrationVersion = c.Version;
    EXPECT_VULDO_ERROR(VuldoDosMainCampaignMigrationV01::Apply(game, registry), c.Kind, c.Code);
    EXPECT_EQ(game.Universal.DosLegacy->MainCampaignMigrationVersion, c.Version);
  }
}

TEST(DosMigrations, LeaveAGameThatWasNotImportedAlone) {
  const VuldoQuestRegistryV01 registry;
  VuldoNewGameStateV01 game;
  EXPECT_FALSE(VuldoDosMainCampaignMigrationV01::Apply(game, registry));
  EXPECT_FALSE(VuldoDosArtifactSelectionHistoryMigrationV01::Apply(game, registry));
  EXPECT_FALSE(game.Universal.DosLegacy.has_value());

  game.Universal.DosLegacy.emplace();
  EXPECT_FALSE(VuldoDosMainCampaignMigrationV01::Apply(game, registry));
  // A false result does not mean that nothing changed: with the legacy part present but no record
  // set, the version still moves to 1.
  EXPECT_EQ(game.Universal.DosLegacy->MainCampaignMigrationVersion, 1);
}

}  // namespace
}  // namespace vuldo
