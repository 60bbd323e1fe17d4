/*
 * Checks how encounter environment profiles are chosen by map family, how their ids are put
 * together and which values Validate refuses. The factories build a profile without judging its
 * numbers, so a bad one comes to light when Validate is called. Most cases sit in tables, and
 * SCOPED_TRACE names the row that failed.
 */
#include "maps/model/encounter_environment.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Profiles = VuldoNormalizedEncounterEnvironmentProfilesV01;
using ::testing::HasSubstr;

TEST(EncounterEnvironment, ForMapFamilyGivesEachFamilyItsProfileAndFailsClosedOtherwise) {
  // An unknown family gets mode and table -1 and an id made from its kind and family, so FIXED_MAP
  // and FOO give FIXED-MAP-FOO. Matching minds the case: settlement_city stays unresolved although
  // its id is in capitals. With both texts missing, nothing stands between the two hyphens.
  const struct {
    std::optional<std::string_view> Family;
    std::optional<std::string_view> Kind;
    std::string_view Id;
    int Mode;
    int Table;
  } cases[] = {
      {"FIXED_STARTING_DUNGEON", "FIXED_MAP", "VULDO-ENCOUNTER-ENVIRONMENT-FIXED-DUNGEON-MODE2-V01", 2, 7},
      {"FIXED_STORY_DUNGEON", "FIXED_MAP", "VULDO-ENCOUNTER-ENVIRONMENT-FIXED-DUNGEON-MODE2-V01", 2, 7},
      {"RANDOM_DUNGEON_INSTANCE", "FIXED_MAP", "VULDO-ENCOUNTER-ENVIRONMENT-DUNGEON-MODE3-V01", 3, 7},
      {"SETTLEMENT_VILLAGE", "FIXED_MAP", "VULDO-ENCOUNTER-ENVIRONMENT-SETTLEMENT-MODE0-V01", 0, 6},
      {"WILDERNESS_COMPOSITION_BASE", "FIXED_MAP", "VULDO-ENCOUNTER-ENVIRONMENT-WILDERNESS-MODE1-UNBOUND-V01",
       1, -1},
      {"LOCATION_OWNED_PALACE_INTERIOR", "FIXED_MAP",
       "VULDO-ENCOUNTER-ENVIRONMENT-INTERIOR-MODE4-UNBOUND-V01", 4, 7},
      {"FOO", "FIXED_MAP", "VULDO-ENCOUNTER-ENVIRONMENT-UNRESOLVED-FIXED-MAP-FOO-V01", -1, -1},
      {"settlement_city", "FIXED_MAP", "VULDO-ENCOUNTER-ENVIRONMENT-UNRESOLVED-FIXED-MAP-SETTLEMENT-CITY-V01",
       -1, -1},
      {std::nullopt, std::nullopt, "VULDO-ENCOUNTER-ENVIRONMENT-UNRESOLVED--V01", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    const auto profile = Profiles::ForMapFamily(c.Family, c.Kind);
    EXPECT_EQ(profile.ProfileId, c.Id);
    EXPECT_EQ(profile.EnvironmentMode05E6, c.Mode);
    EXPECT_EQ(profile.EnvironmentTable0A50, c.Table);
    EXPECT_EQ(profile.Authority, Profiles::SourceAuthority);
    // Holds for the unresolved rows as well: mode -1 passes because those profiles come with a
    // fail-closed disposition.
    EXPECT_NO_THROW(profile.Validate());
  }
}

TEST(EncounterEnvironment, StableKeepsLettersAndDigitsAndTrimsSeparators) {
  EXPECT_EQ(Profiles::Stable("FIXED_MAP-Mystery family"), "FIXED-MAP-MYSTERY-FAMILY");
  // A text of separators alone trims down to nothing; UNSPECIFIED is kept for a missing text.
  EXPECT_EQ(Profiles::Stable("__--"), "");
  EXPECT_EQ(Profiles::Stable(std::nullopt), "UNSPECIFIED");
  EXPECT_EQ(Profiles::Stable("_Über_"), "ÜBER");
}

TEST(EncounterEnvironment, ValidateReportsTheFirstBrokenRule) {
  // Starts from a valid profile and changes a copy, so a row breaks just the rules its lambda
  // touches.
  const auto with = [](auto change) {
    auto profile = Profiles::FixedDungeonMode2();
    change(profile);
    return profile;
  };
  using P = VuldoNormalizedEncounterEnvironmentProfileV01;
  const struct {
    P Profile;
    std::string_view Message;
  } cases[] = {
      {Profiles::WildernessMode1(7),
       "Source wilderness mode requires a proven table index or fail-closed disposition."},
      {Profiles::WildernessMode1(-2),
       "Encounter environment profile contains a value outside its source domain."},
      {Profiles::InteriorMode4(-1, false, false),
       "Source interior mode requires a proven subtype or fail-closed disposition."},
      {with([](P& p) { p.EnvironmentMode05E6 = -1; }),
       "An unresolved encounter environment mode must fail closed."},
      {with([](P& p) {
         // The disposition is compared with its case, so the lower-case words do not count as
         // failing closed.
         p.EnvironmentMode05E6 = -1;
         p.ProductDisposition = "fail_closed";
       }),
       "An unresolved encounter environment mode must fail closed."},
      {with([](P& p) {
         // Breaks two rules at once, a blank disposition and mode 9. The identity message shows
         // that this check comes before the range check.
         p.ProductDisposition = "  ";
         p.EnvironmentMode05E6 = 9;
       }),
       "Encounter environment profile identity is incomplete."},
      {with([](P& p) { p.InteriorSubtype0D48 = -2; }),
       "Encounter environment profile contains a value outside its source domain."},
  };
  for (const auto& [profile, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_VULDO_ERROR(profile.Validate(), ErrorKind::InvalidData, std::string(message));
  }
}

TEST(EncounterEnvironment, BoundWildernessAndInteriorProfilesCarryTheirValues) {
  const auto wild = Profiles::WildernessMode1(3);
  EXPECT_EQ(wild.ProfileId, "VULDO-ENCOUNTER-ENVIRONMENT-WILDERNESS-MODE1-C03-V01");
  EXPECT_EQ(wild.EnvironmentTable0A50, 3);
  EXPECT_TRUE(wild.SourceBitC3980004 && wild.SourceBitC39A0200);
  EXPECT_NO_THROW(wild.Validate());

  // The two flags differ, so swapping the arguments would show; the unbound profile below has them
  // the other way round.
  const auto interior = Profiles::InteriorMode4(11, true, false);
  EXPECT_EQ(interior.ProfileId, "VULDO-ENCOUNTER-ENVIRONMENT-INTERIOR-MODE4-S11-V01");
  EXPECT_EQ(interior.InteriorSubtype0D48, 11);
  EXPECT_TRUE(interior.Mode4Availability191D);
  EXPECT_FALSE(interior.SourceFlag1013);
  EXPECT_NO_THROW(interior.Validate());

  // A negative value keeps its sign before the padded digits.
  EXPECT_EQ(Profiles::WildernessMode1(-2).ProfileId, "VULDO-ENCOUNTER-ENVIRONMENT-WILDERNESS-MODE1-C-02-V01");
  EXPECT_EQ(Profiles::InteriorMode4(-1, false, false).ProfileId,
            "VULDO-ENCOUNTER-ENVIRONMENT-INTERIOR-MODE4-S-01-V01");

  // A missing subtype yields a fail-closed disposition and passes Validate, whereas an explicit -1
  // is refused in the table above.
  const auto unbound = Profiles::InteriorMode4(std::nullopt, false, true);
  EXPECT_THAT(unbound.ProductDisposition, HasSubstr("FAIL_CLOSED"));
  EXPECT_TRUE(unbound.SourceFlag1013);
  EXPECT_NO_THROW(unbound.Validate());
}

}  // namespace
}  // namespace vuldo
