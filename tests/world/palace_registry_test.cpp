/*
 * Builds the palace registry from a test world and checks what is derived from each settlement's
 * position, slot and flags. Build produces the palaces, TryResolve and Require find them by their
 * ids, and Validate compares a list of palaces with the world it should describe. The remaining
 * cases cover the text helpers used for dialogue and the two written forms, canonical text and a
 * coverage table. WorldWith supplies worlds with a chosen geography, so that the expected variants
 * and seeds can be worked out by hand.
 */
#include "world/palaces/palace_registry.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"
#include "support/world/test_world.h"

namespace vuldo {
namespace {

using testing::TestLocationId;
using testing::TestWorldLocations;

// A world with one province moved and resized, and one settlement placed, as the cases need.
VuldoWorldLocationRegistryV02 WorldWith(int province, std::int32_t x0, std::int32_t y0, std::int32_t width,
                                        std::int32_t height, int slot, std::int32_t x, std::int32_t y,
                                        std::int32_t flags) {
  // Works on its own copy, so the moved province does not leak into other cases.
  auto world = TestWorldLocations();
  // The identity fields are carried over and only the rectangle is replaced; the settlement's own
  // position is set separately below.
  for (auto& p : world.Provinces)
    if (p.ProvinceIndex == province)
      p = {p.ProvinceId, p.ProvinceIndex, p.SourceName, p.SourceMapAsset, x0, y0, width, height};
  auto& location = world.Require(TestLocationId(province, slot));
  location.WorldX = x;
  location.WorldY = y;
  location.AuthoredFlags = flags;
  return world;
}

TEST(PalaceRegistry, DerivesVariantSeedAndTitleFromTheContinentalPosition) {
  const struct {
    std::int32_t X0, Y0, Width, Height, X, Y, Flags;
    // The variant is the remainder from the cases below plus one: 17920 mod 3 = 1 gives 2, and
    // 32795 mod 3 = 2 gives 3.
    std::int32_t Variant;
    // The continental y fills the upper 16 bits and x the lower ones, so (110, 70) gives 70 x
    // 65536 + 110 = 4587630.
    std::uint32_t Seed;
    bool Male;
    const char* Title;
  } cases[] = {
      // (110, 70): low byte 0, high byte 70, 17920 mod 3 = 1.
      {10, 20, 320, 200, 100, 50, 0, 2, 70u * 65536 + 110, true, "Prince"},
      // A shift of 6: low byte 7040 >> 8 = 27, high byte 4480 & 255 = 128, 32795 mod 3 = 2.
      {10, 20, 320, 200, 100, 50, 48, 3, 70u * 65536 + 110, true, "Prince"},
      // 33 x 50 / 100 truncates to 16: (116, 48); the seed's low bits are 0.
      {100, 40, 160, 100, 33, 17, 16, 2, 48u * 65536 + 116, false, "Princess"},
  };
  for (const auto& c : cases) {
    // The flags differ in all three cases, so they are enough to tell which one failed.
    SCOPED_TRACE(c.Flags);
    // Slot 9 of province 2 is a town.
    const auto world = WorldWith(2, c.X0, c.Y0, c.Width, c.Height, 9, c.X, c.Y, c.Flags);
    const auto registry = VuldoPalaceRegistryV01::Build(world);
    const auto& palace = registry.Require(TestLocationId(2, 9));
    EXPECT_EQ(palace.PalaceVariant, c.Variant);
    EXPECT_EQ(palace.RulerSeed, c.Seed);
    EXPECT_EQ(palace.RulerIsMale, c.Male);
    EXPECT_EQ(palace.RulerTitle, c.Title);
    EXPECT_EQ(palace.PalaceFamily, "TOWNPAL");
    EXPECT_EQ(palace.SourceMifName, "TOWNPAL" + std::to_string(c.Variant) + ".MIF");
    EXPECT_EQ(palace.InteriorProfile, "SOURCE_DERIVED_TOWNPAL" + std::to_string(c.Variant));
    // Province and slot share one number with 32 slots to a province, so province 2, slot 9 is 73.
    EXPECT_EQ(palace.PackedLocationSelector, 2 * 32 + 9);
  }
}

TEST(PalaceRegistry, EverySettlementHasOnePalaceFoundByEachOfItsIds) {
  const auto registry = VuldoPalaceRegistryV01::Build(TestWorldLocations());
  // Eight provinces with 32 settlements and the single one of province 8 make 8 x 32 + 1 = 257.
  ASSERT_EQ(registry.Palaces().size(), 257u);
  for (const auto& palace : registry.Palaces()) {
    // Compares addresses: the three ids must lead to the very entry stored in the registry, not to
    // an equal copy.
    EXPECT_EQ(registry.TryResolve(palace.LocationId), &palace);
    EXPECT_EQ(registry.TryResolve(palace.PalaceLocationId), &palace);
    EXPECT_EQ(registry.TryResolve(palace.PalaceMapId), &palace);
  }
  const auto& p = registry.Require("VULDO-LOCATION-P02-S05");
  EXPECT_EQ(p.PalaceLocationId, "VULDO-LOCATION-INTERIOR-P02-S05-PALACE");
  EXPECT_EQ(p.PalaceMapId, "VULDO-MAP-INTERIOR-P02-S05-PALACE");
  EXPECT_EQ(p.RulerRoleId, "VULDO-PALACE-RULER-P02-S05");
  EXPECT_EQ(p.MainQuestRoleId, "VULDO-QUEST-ROLE-RULER-PLACE_2_5");
  EXPECT_EQ(p.PalaceFamily, "PALACE");
  // The ruler's sex follows from the seed, so the title is checked against it instead of being
  // fixed here.
  EXPECT_EQ(p.RulerTitle, p.RulerIsMale ? "King" : "Queen");
  EXPECT_EQ(registry.TryResolve(" "), nullptr);
  // Slots from 32 on are not settlements. TryResolve answers null for them and for a blank id,
  // while Require throws and names the id.
  EXPECT_EQ(registry.TryResolve(TestLocationId(2, 32)), nullptr);
  EXPECT_VULDO_ERROR(registry.Require(TestLocationId(2, 32)), ErrorKind::KeyNotFound,
                     "PALACE_LOCATION_NOT_REGISTERED:VULDO-LOCATION-P02-S32");
  // Province 8 has only its first slot, and its ruler is an emperor or empress.
  const auto& imperial = registry.Require(TestLocationId(8, 0));
  EXPECT_TRUE(imperial.RulerTitle == "Emperor" || imperial.RulerTitle == "Empress");
  // The slot decides the palace family: slot 5 has PALACE, slot 9 above TOWNPAL and slot 20
  // VILPAL.
  EXPECT_EQ(registry.Require(TestLocationId(3, 20)).PalaceFamily, "VILPAL");
}

TEST(PalaceRegistry, ValidationRefusesMissingAndAlteredPalaces) {
  const auto& world = TestWorldLocations();
  const auto built = VuldoPalaceRegistryV01::Build(world);
  // The altered lists are copies of a correct one, so a refusal comes from the single change made
  // to each.
  auto fewer = built.Palaces();
  fewer.pop_back();
  auto wrong_variant = built.Palaces();
  // Turns 1 into 2, 2 into 3 and 3 into 1. The result differs from the right variant but stays
  // within 1 to 3, so a mere range check would miss it.
  wrong_variant[10].PalaceVariant = wrong_variant[10].PalaceVariant % 3 + 1;
  auto repeated = built.Palaces();
  // The number of palaces stays right while two share a role id. That is reported with the same
  // message as a missing palace, before any single definition is blamed.
  repeated[1].RulerRoleId = repeated[0].RulerRoleId;
  auto wrong_title = built.Palaces();
  // The message for a wrong definition ends in the location id of the palace concerned, here the
  // fourth in the list.
  wrong_title[3].RulerTitle = "Mayor";
  const struct {
    std::vector<VuldoPalaceDefinitionV01> Palaces;
    std::string Message;
  } cases[] = {{fewer, "PALACE_REGISTRY_IDENTITY_OR_DENOMINATOR_INVALID"},
               {repeated, "PALACE_REGISTRY_IDENTITY_OR_DENOMINATOR_INVALID"},
               {wrong_variant, "PALACE_REGISTRY_DEFINITION_INVALID:" + built.Palaces()[10].LocationId},
               {wrong_title, "PALACE_REGISTRY_DEFINITION_INVALID:" + built.Palaces()[3].LocationId}};
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(VuldoPalaceRegistryV01::Validate(VuldoPalaceRegistryV01(c.Palaces), world),
                       ErrorKind::InvalidData, c.Message);
}

TEST(PalaceRegistry, AnswersThePalaceQuestionsOfDialogue) {
  EXPECT_TRUE(VuldoPalaceRegistryV01::IsRulerAnchor("ruler npc anchor"));
  // The words must be separated by spaces; the hyphenated form is not taken for an anchor.
  EXPECT_FALSE(VuldoPalaceRegistryV01::IsRulerAnchor("RULER-NPC-ANCHOR"));
  EXPECT_FALSE(VuldoPalaceRegistryV01::IsRulerAnchor(" "));
  EXPECT_TRUE(VuldoPalaceRegistryV01::IsPalaceMapFamily("interior_Palace_town"));
  EXPECT_FALSE(VuldoPalaceRegistryV01::IsPalaceMapFamily(" "));
  // A title counts only as a whole first word, so "Dukes" is no duke and the full text stays the
  // name. It keeps the speaker's letter case. When no name is left, as in "  Queen  " or an empty
  // speaker, the settlement's name stands in.
  const struct {
    const char* Speaker;
    const char* Title;
    const char* Name;
  } cases[] = {{"duke Ormund", "duke", "Ormund"},       {"Dukes Ormund", "Ruler", "Dukes Ormund"},
               {"King Tolvane", "King", "Tolvane"},     {"  Queen  ", "Queen", "Harrow Ford"},
               {"Mayor Brant", "Ruler", "Mayor Brant"}, {"", "Ruler", "Harrow Ford"}};
  for (const auto& c : cases) {
    EXPECT_EQ(VuldoPalaceRegistryV01::ResolveRulerTitle(c.Speaker), c.Title) << c.Speaker;
    EXPECT_EQ(VuldoPalaceRegistryV01::ResolveRulerName(c.Speaker, "Harrow Ford"), c.Name) << c.Speaker;
  }
  // Spaces become underscores without trimming, so the trailing one survives as a final
  // underscore.
  EXPECT_EQ(VuldoPalaceRegistryV01::Slug("Harrow Ford "), "HARROW_FORD_");
}

TEST(PalaceRegistry, WritesItsDocumentAndCoverageTable) {
  const auto registry = VuldoPalaceRegistryV01::Build(TestWorldLocations());
  const std::string text = registry.SerializeCanonical();
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind("{\n  \"schema_id\": \"VULDO_PALACE_REGISTRY_V01\",\n  \"palaces\": [", 0), 0u)
      << text.substr(0, 80);
  EXPECT_NE(text.find("\"settlement_class\": 1,"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  // Lines end in a bare newline on any platform, so the text stays the same byte for byte.
  EXPECT_EQ(text.find('\r'), std::string::npos);

  const std::string csv = registry.ToCoverageCsv();
  const auto first_line_end = csv.find('\n');
  // Cuts out the first row after the header, without its newline.
  const auto second = csv.substr(first_line_end + 1, csv.find('\n', first_line_end + 1) - first_line_end - 1);
  const auto& p = registry.Palaces()[0];
  // The province id, file name and interior profile come from the palace itself because they
  // depend on the test world; the rest of the row is spelled out.
  EXPECT_EQ(
      second,
      "\"VULDO-LOCATION-P00-S00\",\"Place 0-0\",\"" + p.ProvinceId + "\",CityState,YES,\"" + p.SourceMifName +
          "\",\"SOURCE_EXACT_TBK01PAL.IMG#frame:0+TBK02PAL.IMG#frame:0;SETTLEMENT_REGION=" + p.ProvinceId +
          "\",\"SOURCE_EXACT_PGATE.IMG#frame:0\",\"" + p.InteriorProfile +
          "\",\"VULDO-PALACE-RULER-P00-S00\",\"SOURCE_DAYTIME_0600_TO_1800\",0600-1800,ORIGINAL_GENERATED_"
          "PALACE_FAMILIES,\"VULDO-QUEST-ROLE-RULER-PLACE_0_0\",PASS");
  // One header and 257 palaces, the last row ending in a newline too.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 258);
}

}  // namespace
}  // namespace vuldo
