/*
 * Runs the source catalog builder over small installs and follows its data from files to records,
 * from a record to an import request, and from there to a normalized package. One catalog is built
 * from a folder and again from an open session, which must agree; another is built from chosen
 * names only. The remaining tests pin the family rules that records depend on, the checks a
 * catalog must pass, and the round trip through a file. Most refusals are produced by changing one
 * field in a catalog that was valid a moment before.
 */
#include "maps/providers/source_catalog_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "maps/import/importer.h"
#include "maps/state/shift_gate.h"
#include "support/error_matchers.h"
#include "support/maps/starting_dungeon_install.h"

namespace vuldo {
namespace {

namespace Builder = VuldoWorldMapSourceCatalogBuilderV01;
using ::testing::HasSubstr;
using testing::StartingDungeonInstall;

// A small map of open floor, one level for each INF name given.
std::vector<std::uint8_t> FloorMif(const std::vector<std::string>& level_infs) {
  constexpr std::uint16_t side = 4;
  // Both layers hold side * side = 16 cells, one for each square of the 4 by 4 map; they must be
  // sized again with the map if side changes.
  const std::vector<std::uint16_t> flor(side * side, 0x0100), empty(side * side, 0);
  MifToWrite mif{.StartPoints = {{{side * 64, side * 64}}}, .MapWidth = side, .MapHeight = side};
  for (const std::string& inf : level_infs) {
    mif.Levels.push_back({MifTags::Info(inf), MifTags::Layer("FLOR", flor), MifTags::Layer("MAP1", empty),
                          MifTags::Layer("MAP2", empty)});
  }
  return WriteMif(mif);
}

// The fixture's starting dungeon, plus in the archive a second copy of START.MIF, a story dungeon and a town
// palace whose two levels name one loose INF in two spellings.
struct CatalogInstall {
  // Install has to stay the first member: members are initialized in the order they are declared,
  // and LooseStart reads a file from the folder that Install provides.
  StartingDungeonInstall Install;
  std::vector<std::uint8_t> LooseStart = ReadFileBytes(Install.Path() / "START.MIF", 1 << 20);

  CatalogInstall() {
    InfToWrite inf;
    inf.Floors = {{.Filename = "FLOOR1.IMG"}};
    // The archived START.MIF is bare floor, unlike the fixture's loose one, so the digest in the
    // catalog tells which copy was kept. The palace names its INF once without an extension and
    // once in mixed case, and both must lead to TOWNPAL.INF.
    const std::vector<QdaMemberToWrite> members = {
        {"START.MIF", FloorMif({"START.INF"})},
        {"12345678.MIF", FloorMif({"START.INF"})},
        {"TOWNPAL2.MIF", FloorMif({"townpal", "TownPal.inf"})},
    };
    WriteFile(Install.Path() / "GLOBAL.QDA", WriteQdaArchive(members, VuldoInfKey{}));
    WriteFile(Install.Path() / "TOWNPAL.INF", WriteInf(inf));
  }
};

TEST(WorldMapSourceCatalog, ListsEveryMifOnceWithTheLooseFileWinningAndTheSameRecordsThroughASession) {
  CatalogInstall fixture;
  const VuldoWorldMapSourceCatalogV01 catalog = Builder::Build(fixture.Install.Path());
  // Equality covers the whole catalog, so a field filled in by only one of the two ways of
  // building would fail here.
  EXPECT_EQ(Builder::Build(*fixture.Install.Session()), catalog);
  EXPECT_EQ(catalog.GlobalQdaSha256, Sha256FileHexLower(fixture.Install.Path() / "GLOBAL.QDA"));
  // Three archive members and one loose file make four MIFs, but START.MIF occurs twice, which
  // leaves three records. The story and the starting dungeon are the two fixed maps, the palace is
  // the one template, and each has a family of its own.
  EXPECT_EQ(catalog.SourceRecordCount, 3);
  EXPECT_EQ(catalog.FixedMapCount, 2);
  EXPECT_EQ(catalog.TemplateCount, 1);
  EXPECT_EQ(catalog.FamilyCount, 3);

  // Stops the test here on a wrong count, since the references below would otherwise reach past
  // the end.
  ASSERT_EQ(catalog.Records.size(), 3u);
  // Story dungeons sort before the starting dungeon, which sorts before every template.
  const VuldoWorldMapSourceRecordV01& story = catalog.Records[0];
  const VuldoWorldMapSourceRecordV01& start = catalog.Records[1];
  const VuldoWorldMapSourceRecordV01& palace = catalog.Records[2];
  EXPECT_EQ(story.MapId, "VULDO-MAP-FIXED-STORY-12345678");
  EXPECT_EQ(story.LocationId, "VULDO-LOCATION-FIXED-STORY-12345678");
  EXPECT_EQ(story.SourceRecordId, "VULDO-SOURCE-MIF-QDA-12345678");
  EXPECT_EQ(story.SourceContainer, "GLOBAL.QDA");
  // Index and offset are set only for a record read from the archive; the loose START.MIF below
  // has neither.
  EXPECT_TRUE(story.ArchiveRecordIndex && story.ArchiveOffset);
  EXPECT_EQ(story.SourceKind, "FIXED_MAP");
  EXPECT_EQ(story.SourceDisposition, "SOURCE_ACTIVE_REQUIRED");
  EXPECT_EQ(story.LocationBindingDisposition, "FIXED_LOCATION_BINDING_PENDING_WORLD_GRAPH");
  EXPECT_TRUE(story.RequirePlayerStart);
  EXPECT_EQ(story.TransitionCertification, "NOT_PRESENT");
  EXPECT_EQ(story.DisplayName, "12345678 \u2014 FIXED_STORY_DUNGEON");

  EXPECT_EQ(start.MapId, "VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_EQ(start.SourceRecordId, "VULDO-SOURCE-MIF-LOOSE-START");
  EXPECT_EQ(start.SourceContainer, "LOOSE");
  EXPECT_FALSE(start.ArchiveRecordIndex || start.ArchiveOffset);
  // Compared with the bytes saved when the fixture was made, which proves that the loose file won
  // over the archived copy.
  EXPECT_EQ(start.MifSha256, Sha256HexLower(fixture.LooseStart));
  EXPECT_EQ(start.RequiredTransitionKinds, std::vector<std::string>{"DUNGEON_EXIT"});
  ASSERT_EQ(start.TransitionRules.size(), 1u);
  EXPECT_EQ(start.TransitionRules[0].DestinationId,
            VuldoStartingDungeonShiftGateIdentityV01::DestinationAlgorithmId);
  EXPECT_EQ(start.EntityClassification.RuntimeEligibleAssetIds, std::vector<std::string>{"RAT.DFA"});

  EXPECT_EQ(palace.MapId, "VULDO-MAP-TEMPLATE-TOWNPAL2");
  EXPECT_EQ(palace.MapFamily, "TOWN_PALACE_TEMPLATE");
  EXPECT_FALSE(palace.RequirePlayerStart);
  // Both spellings fold into one source, while each of the two levels keeps its own reference to
  // it.
  ASSERT_EQ(palace.InfSources.size(), 1u);
  EXPECT_EQ(palace.InfSources[0].Filename, "TOWNPAL.INF");
  ASSERT_EQ(palace.Levels.size(), 2u);
  EXPECT_EQ(palace.Levels[1].InfoReferences, std::vector<std::string>{"TOWNPAL.INF"});
  EXPECT_EQ(palace.EntityClassification.RuntimeEligibleAssetIds.size(), 23u);
}

TEST(WorldMapSourceCatalog, TheStartingDungeonsRecordImportsThroughItsRequest) {
  StartingDungeonInstall install;
  const auto session = install.Session();
  // Lower case and a leading folder are ignored and the empty name is skipped, so these three
  // entries come down to one record for START.MIF.
  const std::vector<std::string> names = {"start.mif", "", "C:/copy/START.MIF"};
  const VuldoWorldMapSourceCatalogV01 catalog = Builder::BuildSelectedFromSession(*session, names);
  EXPECT_EQ(catalog.CatalogBuilderId, Builder::SelectedBuilderId);
  ASSERT_EQ(catalog.Records.size(), 1u);
  // The request is made from a record together with the catalog that owns it; the import then
  // reads through the same session the catalog was built from.
  const VuldoNormalizedMapImportRequestV02 request =
      Builder::ToImportRequest(catalog, catalog.Records[0], session->RootPath());
  const VuldoNormalizedMapPackage package =
      VuldoNormalizedMapImporterV02::ImportFromSession(request, session.get());
  EXPECT_EQ(package.Identity.MapId, "VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_EQ(package.EntrancesAndExits.size(), 1u);

  // A stranger's map id, and a stale copy that keeps the catalog's map id, are both refused.
  VuldoWorldMapSourceRecordV01 stranger = catalog.Records[0];
  stranger.MapId = "VULDO-MAP-TEMPLATE-X";
  VuldoWorldMapSourceRecordV01 stale = catalog.Records[0];
  // A lookup by map id alone would accept this copy. Its refusal shows that the rest of the record
  // is compared with the catalog's as well.
  stale.MifSha256 = std::string(64, '0');
  for (const auto& descriptor : {stranger, stale}) {
    EXPECT_VULDO_ERROR(Builder::ToImportRequest(catalog, descriptor, session->RootPath()),
                       ErrorKind::InvalidData, "Map descriptor is not owned by the selected source catalog.");
  }
  // An empty name is skipped only beside a usable one. No names, nothing but an empty name, or a
  // file that is not a MIF are all refused.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{}, {""}, {"START.INF"}}) {
    EXPECT_VULDO_ERROR(Builder::BuildSelectedFromSession(*session, bad), ErrorKind::InvalidData,
                       "Selected world-map source names are invalid.");
  }
}

TEST(WorldMapSourceCatalog, NamesTheFamilyOfEachFileByTheFirstRuleThatMatches) {
  // Order and exact shape both matter. TOWNW2 and TOWNPAL2 also begin with TOWN, yet must not end
  // up as settlements. CITY needs a number after it, a story dungeon needs eight digits and not
  // seven, and BSBD1A is accepted where TVBD1F is not. The extension counts too, so CITY1.INF
  // falls through to the last family.
  const struct {
    const char* Name;
    const char* Family;
  } cases[] = {
      {"12345678.MIF", "FIXED_STORY_DUNGEON"},
      {"1234567.MIF", "OTHER_MIF_TEMPLATE"},
      {"start.mif", "FIXED_STARTING_DUNGEON"},
      {"RANDOM1.MIF", "RANDOM_DUNGEON_ROOM_SET"},
      {"BLANK.MIF", "RANDOM_DUNGEON_COMPOSITION_BASE"},
      {"WILD.MIF", "WILDERNESS_COMPOSITION_BASE"},
      {"CITY1.MIF", "CITY_SETTLEMENT_TEMPLATE"},
      {"CITYW3.MIF", "CITY_WALL_TEMPLATE"},
      {"CITY.MIF", "OTHER_MIF_TEMPLATE"},
      {"TOWN5.MIF", "TOWN_SETTLEMENT_TEMPLATE"},
      {"TOWNW2.MIF", "TOWN_WALL_TEMPLATE"},
      {"TOWNPAL2.MIF", "TOWN_PALACE_TEMPLATE"},
      {"VILLAGE1.MIF", "VILLAGE_SETTLEMENT_TEMPLATE"},
      {"VILLAGW1.MIF", "VILLAGE_WALL_TEMPLATE"},
      {"VILPAL3.MIF", "VILLAGE_PALACE_TEMPLATE"},
      {"CASPAL.MIF", "CASTREL_LOCATION_TEMPLATE"},
      {"CASTREL.MIF", "CASTREL_LOCATION_TEMPLATE"},
      {"PALACE.MIF", "PALACE_CASTLE_TEMPLATE"},
      {"PALACE2.MIF", "PALACE_CASTLE_TEMPLATE"},
      {"WCRYPT1.MIF", "CRYPT_TEMPLATE"},
      {"TOWER8.MIF", "TOWER_TEMPLATE"},
      {"BS3.MIF", "SERVICE_INTERIOR_TEMPLATE"},
      {"NOBLE1.MIF", "SERVICE_INTERIOR_TEMPLATE"},
      {"BSBD1A.MIF", "BUILDING_DETAIL_TEMPLATE"},
      {"TVBD12.MIF", "BUILDING_DETAIL_TEMPLATE"},
      {"TVBD1F.MIF", "OTHER_MIF_TEMPLATE"},
      {"BSBD.MIF", "OTHER_MIF_TEMPLATE"},
      {"CITY1.INF", "OTHER_MIF_TEMPLATE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Builder::MapFamily(c.Name), c.Family);
  }
  // Letters are raised to upper case, each run of other characters becomes one hyphen, and hyphens
  // at the ends are dropped: "b__c9--" ends as B-C9. A name already in this form stays as it is.
  EXPECT_EQ(Builder::Stable("--a b__c9--"), "A-B-C9");
  EXPECT_EQ(Builder::Stable("CITY1"), "CITY1");
}

TEST(WorldMapSourceCatalog, RefusesABrokenCatalogAndReadsBackWhatItWrote) {
  StartingDungeonInstall install;
  const std::vector<std::string> names = {"START.MIF"};
  const VuldoWorldMapSourceCatalogV01 catalog = Builder::BuildSelectedFromSession(*install.Session(), names);

  using Change = void (*)(VuldoWorldMapSourceCatalogV01&);
  // Each row breaks a copy of the valid catalog in one respect and gives the message that must
  // follow.
  const struct {
    const char* Message;
    Change Apply;
  } cases[] = {
      {"World map source catalog identity is invalid.", [](auto& c) { c.Result = "FAIL"; }},
      {"World map source catalog count is invalid.", [](auto& c) { c.SourceRecordCount = 2; }},
      {"World map source catalog count is invalid.",
       [](auto& c) {
         // The count is lowered along with the records, so the two agree; the catalog is refused
         // because it is empty.
         c.Records.clear();
         c.SourceRecordCount = 0;
       }},
      {"World map source catalog contains an invalid level set.",
       [](auto& c) { c.Records[0].Levels.clear(); }},
      {"World map source catalog contains an invalid INF hash.",
       [](auto& c) { c.Records[0].InfSources[0].Sha256 = "abc"; }},
      {"World map source catalog contains a player-start anchor owned by another map.",
       [](auto& c) { c.Records[0].PlayerStartAnchorId = "VULDO-MAP-OTHER:L000:anchor"; }},
      {"World map source catalog contains incomplete player-start facing authority.",
       [](auto& c) { c.Records[0].PlayerStartFacingAuthority = "SOURCE"; }},
      {"SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND",
       [](auto& c) { c.Records[0].LootTableReference = "VULDO-LOOT-X"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    VuldoWorldMapSourceCatalogV01 broken = catalog;
    c.Apply(broken);
    // The loot row fails with another error kind than the rest, so the expected kind is derived
    // from the start of the message. A new row with a SOURCE_LOOT message would be treated the
    // same way.
    const bool loot = std::string_view(c.Message).starts_with("SOURCE_LOOT");
    EXPECT_VULDO_ERROR(broken.Validate(), loot ? ErrorKind::InvalidOperation : ErrorKind::InvalidData,
                       c.Message);
  }
  VuldoWorldMapSourceCatalogV01 own_anchor = catalog;
  // The counterpart to the refused anchor above: an anchor id is accepted when it begins with the
  // record's own map id.
  own_anchor.Records[0].PlayerStartAnchorId = own_anchor.Records[0].MapId + ":L000:anchor:player-start:00";
  EXPECT_NO_THROW(own_anchor.Validate());

  testing::TempDirectory out;
  // The tools folder does not exist yet, so Write has to create it.
  const auto path = out.Path() / "tools" / "catalog.json";
  Builder::Write(catalog, path);
  const std::string text = ReadFileText(path, 1 << 24);
  // The file ends in one line feed after the closing brace and has no carriage returns, so its
  // bytes do not vary with the platform's line endings.
  EXPECT_TRUE(text.ends_with("}\n"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(Builder::Load(path), catalog);
  WriteFile(path, std::string_view("null"));
  EXPECT_VULDO_ERROR(Builder::Load(path), ErrorKind::InvalidData,
                     "World map source catalog deserialized to null.");
}

}  // namespace
}  // namespace vuldo
