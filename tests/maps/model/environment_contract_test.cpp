/*
 * Pins the lookup from a map family id to its environment policy, both for families the table
 * holds and for ids it must refuse. Resolve matches the id exactly and either returns a stored
 * policy or raises an error that quotes the id. RequireCompleteCoverage applies the same table to
 * a whole list and reports the unknown families together, so a set of maps can be checked before
 * any single one is resolved. The last test compares policies by value.
 */
#include "maps/model/environment_contract.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Contract = VuldoMapEnvironmentContractV01;
using Category = VuldoMapEnvironmentCategoryV01;

TEST(EnvironmentContract, ResolvesEveryKnownFamilyToItsProfile) {
  const struct {
    std::string_view Family;
    Category Kind;
    bool Outdoor;
    bool Ceilings;
    std::string_view Profile;
  } cases[] = {
      {"FIXED_STARTING_DUNGEON", Category::Dungeon, false, true, "VULDO_CLASSIC_DUNGEON_ENVIRONMENT_V01"},
      {"RANDOM_DUNGEON_INSTANCE", Category::Dungeon, false, true, "VULDO_CLASSIC_DUNGEON_ENVIRONMENT_V01"},
      {"SETTLEMENT_TOWN", Category::ExteriorSettlement, true, false,
       "VULDO_EXTERIOR_SETTLEMENT_ENVIRONMENT_V01"},
      {"WILDERNESS_COMPOSITION_BASE", Category::ExteriorWilderness, true, false,
       "VULDO_EXTERIOR_WILDERNESS_ENVIRONMENT_V01"},
      {"LOCATION_OWNED_SERVICE_INTERIOR", Category::Interior, false, true,
       "VULDO_CLASSIC_INTERIOR_ENVIRONMENT_V01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Family);
    const auto& policy = Contract::Resolve(c.Family);
    EXPECT_EQ(policy.MapFamilyId, c.Family);
    EXPECT_EQ(policy.Category, c.Kind);
    EXPECT_EQ(policy.IsOutdoor(), c.Outdoor);
    EXPECT_EQ(policy.GeneratePhysicalCeilings, c.Ceilings);
    EXPECT_EQ(policy.EnvironmentProfileId, c.Profile);
    // Compares addresses, not values: a second lookup must return the very same policy object, not
    // an equal copy.
    EXPECT_EQ(&Contract::Resolve(c.Family), &policy);
  }
  // The table above covers five families; the count guards the other four, two of which are
  // spot-checked below.
  EXPECT_EQ(Contract::KnownMapFamilies().size(), 9u);
  EXPECT_EQ(Contract::Resolve("SETTLEMENT_CITY").SkyPolicy, "BUILTIN_EXTERIOR_SKY_V01");
  EXPECT_EQ(Contract::Resolve("FIXED_STORY_DUNGEON").DirectionalLightingPolicy, "NONE");
}

TEST(EnvironmentContract, RefusesFamiliesOutsideTheTable) {
  // An absent family is reported as <null>, while a given text is echoed unchanged after the
  // colon, so two blanks stay two blanks. Lower case is refused because ids are not normalised.
  const struct {
    std::optional<std::string_view> Family;
    std::string Message;
  } cases[] = {
      {"settlement_town", "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:settlement_town"},
      {std::nullopt, "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:<null>"},
      {"", "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:"},
      {"  ", "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:  "},
      {"UNRESOLVED_FAIL_CLOSED", "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:UNRESOLVED_FAIL_CLOSED"},
  };
  for (const auto& [family, message] : cases) {
    EXPECT_VULDO_ERROR(Contract::Resolve(family), ErrorKind::InvalidOperation, message);
  }
}

TEST(EnvironmentContract, CoverageListsTheUnknownFamiliesOnceInOrder) {
  // Z_FAMILY comes first and twice, yet the message lists A_FAMILY,Z_FAMILY: unknown names are
  // sorted and repeats dropped. The known city and the blank entry are left out.
  const std::vector<std::string> families{"SETTLEMENT_CITY", "Z_FAMILY", " ", "A_FAMILY", "Z_FAMILY"};
  EXPECT_VULDO_ERROR(Contract::RequireCompleteCoverage(families), ErrorKind::InvalidOperation,
                     "MAP_FAMILY_ENVIRONMENT_COVERAGE_INCOMPLETE:A_FAMILY,Z_FAMILY");
  // Blank entries count as no family here, although Resolve refuses them.
  EXPECT_NO_THROW(Contract::RequireCompleteCoverage(std::vector<std::string>{"", " "}));
  EXPECT_NO_THROW(Contract::RequireCompleteCoverage(Contract::KnownMapFamilies()));
}

TEST(EnvironmentContract, PoliciesCompareByValue) {
  EXPECT_EQ(Contract::Dungeon("X"), Contract::Dungeon("X"));
  EXPECT_NE(Contract::Dungeon("X"), Contract::Interior("X"));
  auto other = Contract::Dungeon("X");
  other.Category = Category::OtherExplicitlyProvenCategory;
  EXPECT_FALSE(other.IsOutdoor());
}

}  // namespace
}  // namespace vuldo
