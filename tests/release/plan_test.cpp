#include "release/plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "copy_fixture.h"
#include "release/catalogs.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

TEST(WildernessRequirements, TakeTheCatalogRowsOfTheThreeMapInfosAndOneFixtureAFlat) {
  testing::CopyFixture copy;
  copy.Loose("TWN.INF", testing::Text("NGRASS.IMG\n@FLATS\nTREE.IMG Y:-12 F:3\nROCK.IMG\n"));
  copy.Loose("MWN.INF", testing::Text("TREE.IMG\n@FLATS\nGONE.IMG\n"));
  copy.Loose("DWN.INF", testing::Text("@FLATS\nTREE.IMG Y:-12 F:3\n*ITEM 2\nROCK.IMG F:2\n"));
  // Another map info's texture is in the catalog but not in the requirements.
  copy.Loose("CITY.INF", testing::Text("WALL.IMG\n"));
  for (std::string_view file : {"NGRASS.IMG", "TREE.IMG", "ROCK.IMG", "WALL.IMG"})
    copy.Loose(std::string(file), testing::FlatImg(4, 4, 3));
  const IVuldoSourceSession& session = copy.Open();

  VuldoReleaseRecipeExpansion expansion;
  EXPECT_TRUE(RequireWildernessInfs(session, expansion));
  EXPECT_TRUE(expansion.MissingFiles.empty());
  const std::vector<VuldoReleaseMaterialEntry> entries = PlanMaterialCatalog(session, expansion);
  const VuldoReleaseMeasurements measurements = MeasurePictures(session, expansion, nullptr, {});
  VuldoReleaseFileDigests digests(session);
  const VuldoReleaseMaterialCatalog catalog = WriteMaterialCatalog(entries, measurements, digests);

  const VuldoWildernessPresentationRequirementsV02 requirements =
      MakeWildernessRequirements(session, catalog.Rows);
  std::vector<std::string> rows;
  for (const VuldoWildernessPresentationRequirementV02& row : requirements.Requirements)
    rows.push_back(row.TextureIdentity + " " + row.TransparencyMode + " " +
                   ::testing::PrintToString(row.SourceKinds));
  EXPECT_THAT(rows, ElementsAre("NGRASS.IMG#frame:0 INDEX_0_BINARY_CUTOUT { \"Wall\" }",
                                "NGRASS.IMG#frame:0 OPAQUE { \"Wall\" }",
                                "ROCK.IMG#frame:0 INDEX_0_BINARY_CUTOUT { \"EntityOrFlat\" }",
                                "TREE.IMG#frame:0 INDEX_0_BINARY_CUTOUT { \"EntityOrFlat\", \"Wall\" }",
                                "TREE.IMG#frame:0 OPAQUE { \"Wall\" }"));
  EXPECT_EQ(requirements.RequirementCount, 5);

  // The tree at flat 0 is one fixture though two map infos list it; the rock is flat 1 of the first and of
  // the third.
  ASSERT_EQ(requirements.Fixtures.size(), 2u);
  EXPECT_EQ(requirements.Fixtures[0],
            (VuldoWildernessPresentationFixtureV02{"TREE.IMG#flat:0", "TREE.IMG#frame:0", -12, true}));
  EXPECT_EQ(requirements.Fixtures[1], (VuldoWildernessPresentationFixtureV02{
                                          "ROCK.IMG#flat:1", "ROCK.IMG#frame:0", std::nullopt, false}));
  EXPECT_EQ(requirements.FixtureCount, 2);
  EXPECT_EQ(requirements.Authority.TemplateCount, 70);
  EXPECT_EQ(requirements.Authority.InfFamilies, 3);
  EXPECT_EQ(requirements.UnresolvedCount, 0);
  EXPECT_EQ(requirements.Result, "PASS");
}

TEST(WildernessRequirements, NameTheMapInfosThatACopyWithAWildernessLacks) {
  testing::CopyFixture partial;
  partial.Loose("MWN.INF", testing::Text("NGRASS.IMG\n"));
  VuldoReleaseRecipeExpansion expansion;
  EXPECT_FALSE(RequireWildernessInfs(partial.Open(), expansion));
  EXPECT_THAT(expansion.MissingFiles, ElementsAre("TWN.INF", "DWN.INF"));

  testing::CopyFixture none;
  VuldoReleaseRecipeExpansion nothing;
  EXPECT_FALSE(RequireWildernessInfs(none.Open(), nothing));
  EXPECT_TRUE(nothing.MissingFiles.empty());
}

}  // namespace
}  // namespace vuldo
