/*
 * Covers ids that carry meaning in their text: map ids bound to a world location, wilderness
 * window ids, gate image names and the transitions that lead into one palace. Parsers return an
 * empty optional for malformed text, while builders raise an error for arguments they cannot
 * encode. The classifiers just answer true or false, and they compare names exactly, so a caller
 * has to pass ids and asset names in their stored spelling.
 */
#include "maps/model/map_ids.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Windows = VuldoWildernessProductRuntimeV01;
namespace Dungeons = VuldoWorldDungeonLocationCompilerV01;

TEST(WorldBoundMapIds, ParseTwoDigitProvincesAndSlotsOnly) {
  const auto id = Dungeons::TryParseWorldBoundMapId("VULDO-MAP-LOCATION-P99-S99");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->ProvinceIndex, 99);
  EXPECT_EQ(id->SourceSlot, 99);
  // One flaw per entry: a single-digit province, lower case, a level suffix after a complete id, a
  // letter in place of a digit, and no text. The suffix case shows that the whole text must match,
  // not just its start.
  for (const std::string bad : {"VULDO-MAP-LOCATION-P3-S32", "vuldo-map-location-p03-s32",
                                "VULDO-MAP-LOCATION-P03-S32:L000", "VULDO-MAP-LOCATION-P03-S3x", ""}) {
    EXPECT_FALSE(Dungeons::TryParseWorldBoundMapId(bad)) << bad;
  }
  // This check is narrower than the parser. Map id and location id must name the same place in
  // exact case, and the place itself must qualify: in province 8 slot 47 passes and slot 33 does
  // not, and slot 40 of province 9 is refused even though P99-S99 parses.
  EXPECT_TRUE(
      Dungeons::IsWorldBoundProceduralDungeon("VULDO-MAP-LOCATION-P08-S47", "VULDO-LOCATION-P08-S47"));
  EXPECT_FALSE(
      Dungeons::IsWorldBoundProceduralDungeon("VULDO-MAP-LOCATION-P08-S33", "VULDO-LOCATION-P08-S33"));
  EXPECT_FALSE(
      Dungeons::IsWorldBoundProceduralDungeon("VULDO-MAP-LOCATION-P09-S40", "VULDO-LOCATION-P09-S40"));
  EXPECT_FALSE(
      Dungeons::IsWorldBoundProceduralDungeon("VULDO-MAP-LOCATION-P08-S40", "VULDO-LOCATION-P08-S41"));
  EXPECT_FALSE(
      Dungeons::IsWorldBoundProceduralDungeon("VULDO-MAP-LOCATION-P08-S40", "vuldo-location-p08-s40"));
  EXPECT_EQ(Dungeons::FixedStoryWorldMapExitDestinationId("VULDO-MAP-LOCATION-P01-S32"),
            "VULDO-MAP-LOCATION-P01-S32:runtime-world-map-exit");
  EXPECT_VULDO_ERROR(Dungeons::FixedStoryWorldMapExitDestinationId(" "), ErrorKind::Argument,
                     "Fixed-story map identity is required.");
}

TEST(WildernessWindowIds, BuildAndParseBackAndRefuseOtherForms) {
  const std::string id = Windows::BuildMapId("VULDO-LOCATION-P08-S00", 31, 30);
  EXPECT_EQ(id, "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX31:BY30");
  const auto parsed = Windows::TryParseMapId(id);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->LocationId, "VULDO-LOCATION-P08-S00");
  EXPECT_EQ(parsed->BlockX, 31);
  EXPECT_EQ(parsed->BlockY, 30);
  // The parser accepts more than the builder writes: BX031 gives 31 although BuildMapId writes
  // BX31, and a blank before the 2 is tolerated. Two different texts can therefore mean the same
  // window, so compare the parsed parts, not the strings.
  EXPECT_EQ(Windows::TryParseMapId("VULDO-MAP-WILDERNESS-WINDOW-V01:L:BX031:BY 2")->BlockX, 31);

  // The entries cover a missing location, block 63 and block -1 as out of range, a colon inside
  // the location, swapped axes, a block that is no number, and a prefix in lower case.
  for (const std::string bad :
       {"", "VULDO-MAP-WILDERNESS-WINDOW-V01::BX01:BY01", "VULDO-MAP-WILDERNESS-WINDOW-V01:L:BX63:BY01",
        "VULDO-MAP-WILDERNESS-WINDOW-V01:L:BX-1:BY01", "VULDO-MAP-WILDERNESS-WINDOW-V01:A:B:BX01:BY01",
        "VULDO-MAP-WILDERNESS-WINDOW-V01:L:BY01:BX01", "VULDO-MAP-WILDERNESS-WINDOW-V01:L:BXx:BY01",
        "vuldo-map-wilderness-window-v01:L:BX01:BY01"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Windows::TryParseMapId(bad));
  }
  // The builder refuses what the parser could not read back: block 63, and a location with a
  // colon, which would blur the separators. Just the kind of error is pinned here; the wildcard
  // accepts whatever message comes with it.
  EXPECT_VULDO_ERROR(Windows::BuildMapId("L", 63, 0), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(Windows::BuildMapId("A:B", 0, 0), ErrorKind::Argument, ::testing::_);
}

TEST(SettlementGateImages, AreTheTenCityGatesInExactCase) {
  EXPECT_EQ(Windows::SettlementGateAssetIds().size(), 10u);
  const struct {
    std::string_view Asset;
    bool Gate;
  } cases[] = {{"DRGT.IMG", true},   {"XDLGTD.IMG", true}, {"TZDRGT.IMG", true}, {"drgt.img", false},
               {"DRGT.IMG ", false}, {"MGATE.IMG", false}, {"", false}};
  // Neither case nor a trailing blank is forgiven, and both predicates must give the same answer
  // for each asset.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asset);
    EXPECT_EQ(Windows::IsSettlementGateAssetId(c.Asset), c.Gate);
    EXPECT_EQ(Windows::IsWildernessReturnGateAssetId(c.Asset), c.Gate);
  }
}

TEST(QuestPalaceEntrances, CountThePalaceDoorsByTheirImageAndTheCitySideGatesOnlyWhenAsked) {
  namespace Palace = VuldoQuestPalaceMapCompilerV01;
  // The two doors differ by one column, and each goes with its own image: 08:127 with BK02PAL.IMG
  // and 09:127 with BK01PAL.IMG. A swapped pair does not count.
  const std::string door_a = "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:08:127";
  const std::string door_b = "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:09:127";
  const std::string gate_a = "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:08:124";
  const struct {
    std::string Transition;
    std::string Asset;
    // Passed as the last argument. It admits the gate at 08:124 when the image is MGATE.IMG; a
    // palace door image at that place is refused even with the flag set.
    bool CitySide;
    bool Entrance;
  } cases[] = {
      {door_a, "BK02PAL.IMG", false, true},  {door_b, "BK01PAL.IMG", false, true},
      {door_a, "BK01PAL.IMG", false, false}, {gate_a, "MGATE.IMG", false, false},
      {gate_a, "MGATE.IMG", true, true},     {gate_a, "BK02PAL.IMG", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Transition + " " + c.Asset);
    EXPECT_EQ(Palace::IsCastrelCityPalaceEntrance("VULDO-MAP-LOCATION-P08-S00", c.Transition,
                                                  "VULDO-MAP-INTERIOR-P08-S00-PALACE:arrival:INTERIOR_ENTRY",
                                                  c.Asset, "VULDO-MAP-INTERIOR-P08-S00-PALACE", "PALACE",
                                                  c.CitySide),
              c.Entrance);
  }
  // Another map, destination, building or family never counts.
  const std::string arrival = "VULDO-MAP-INTERIOR-P08-S00-PALACE:arrival:INTERIOR_ENTRY";
  // Each call below alters one value of a combination that counts, door_a with BK02PAL.IMG: first
  // the map, then the destination, where the building id stands in for the arrival id, then the
  // family.
  const std::string building = "VULDO-MAP-INTERIOR-P08-S00-PALACE";
  EXPECT_FALSE(Palace::IsCastrelCityPalaceEntrance("VULDO-MAP-LOCATION-P07-S00", door_a, arrival,
                                                   "BK02PAL.IMG", building, "PALACE"));
  EXPECT_FALSE(Palace::IsCastrelCityPalaceEntrance("VULDO-MAP-LOCATION-P08-S00", door_a, building,
                                                   "BK02PAL.IMG", building, "PALACE"));
  EXPECT_FALSE(Palace::IsCastrelCityPalaceEntrance("VULDO-MAP-LOCATION-P08-S00", door_a, arrival,
                                                   "BK02PAL.IMG", building, "NOBLE"));
}

}  // namespace
}  // namespace vuldo
