/*
 * Maps each known family name to a maker, which fills a policy from one of two templates, open-air
 * or enclosed. The first lookup runs all the makers and keeps the results; later lookups read that
 * table. Resolve stops at one family outside it, while RequireCompleteCoverage gathers all the
 * misses of a list into a single error.
 */
#include "maps/model/environment_contract.h"

#include <algorithm>
#include <map>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

// Relies on the two exterior categories being numbered 0 and 1. The unsigned cast turns a negative
// value into a huge one, which counts as not outdoor.
bool VuldoMapEnvironmentPolicyV01::IsOutdoor() const { return static_cast<std::uint32_t>(Category) < 2; }

namespace VuldoMapEnvironmentContractV01 {

namespace {

using Category = VuldoMapEnvironmentCategoryV01;

// Values are matched to the struct's fields by position and most are strings, so two swapped lines
// would still compile.
VuldoMapEnvironmentPolicyV01 Exterior(std::string_view family, Category category, std::string_view profile) {
  return {std::string(family),
          category,
          std::string(profile),
          false,
          "SKYBOX",
          "BUILTIN_EXTERIOR_SKY_V01",
          "EXTERIOR_CLEAR_DISTANCE_NO_UNPROVEN_WEATHER_FOG_V01",
          "ACCEPTED_EXTERIOR_BASELINE_AMBIENT_V01",
          "ACCEPTED_EXTERIOR_BASELINE_SUN_V01",
          "DISABLED_FOR_EXTERIOR_V01",
          "BOUND_SOURCE_CONTENT_PENDING",
          "BOUND_CANONICAL_DAY_PHASE_V02",
          "SOURCE_GEOMETRY_ONLY"};
}

VuldoMapEnvironmentPolicyV01 Enclosed(std::string_view family, Category category, std::string_view profile) {
  return {std::string(family),
          category,
          std::string(profile),
          true,
          "SOLID_COLOR",
          "NONE",
          "CLASSIC_PLAYER_DISTANCE_DARKNESS_V01",
          "CLASSIC_INTERIOR_AMBIENT_V01",
          "NONE",
          "CLASSIC_PLAYER_DISTANCE_V01",
          "NOT_APPLICABLE",
          "NOT_APPLICABLE",
          "SOURCE_GEOMETRY_ONLY"};
}

struct Entry {
  std::string_view Family;
  VuldoMapEnvironmentPolicyV01 (*Make)(std::string_view);
};

// Names must be distinct: `emplace` would drop a second row of the same name, yet KnownMapFamilies
// would list both.
constexpr Entry kFamilies[] = {
    {"FIXED_STARTING_DUNGEON", &Dungeon},
    {"FIXED_STORY_DUNGEON", &Dungeon},
    {"RANDOM_DUNGEON_INSTANCE", &Dungeon},
    {"SETTLEMENT_CITY", &ExteriorSettlement},
    {"SETTLEMENT_TOWN", &ExteriorSettlement},
    {"SETTLEMENT_VILLAGE", &ExteriorSettlement},
    {"WILDERNESS_COMPOSITION_BASE", &ExteriorWilderness},
    {"LOCATION_OWNED_PALACE_INTERIOR", &Interior},
    {"LOCATION_OWNED_SERVICE_INTERIOR", &Interior},
};

const std::map<std::string, VuldoMapEnvironmentPolicyV01, std::less<>>& Policies() {
  // Built on first use and not changed afterwards, so the references Resolve hands out stay valid.
  static const auto policies = [] {
    std::map<std::string, VuldoMapEnvironmentPolicyV01, std::less<>> table;
    for (const auto& entry : kFamilies) table.emplace(entry.Family, entry.Make(entry.Family));
    return table;
  }();
  return policies;
}

}  // namespace

std::vector<std::string> KnownMapFamilies() {
  std::vector<std::string> families;
  for (const auto& entry : kFamilies) families.emplace_back(entry.Family);
  return families;
}

const VuldoMapEnvironmentPolicyV01& Resolve(std::optional<std::string_view> map_family_id) {
  const auto& policies = Policies();
  // A null or blank family becomes `end()` and fails the same check as an unknown name.
  const auto found =
      map_family_id && !IsBlank(*map_family_id) ? policies.find(*map_family_id) : policies.end();
  RequireOperation(found != policies.end(), "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:{}",
                   map_family_id ? *map_family_id : std::string_view("<null>"));
  return found->second;
}

void RequireCompleteCoverage(std::span<const std::string> map_family_ids) {
  std::vector<std::string> missing;
  for (const auto& id : map_family_ids) {
    if (!IsBlank(id) && !Policies().contains(id)) missing.push_back(id);
  }
  // `unique` drops only neighbouring repeats, so the sort must come first: "B", "A", "B" is
  // reported as "A,B".
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  RequireOperation(missing.empty(), "MAP_FAMILY_ENVIRONMENT_COVERAGE_INCOMPLETE:{}", Join(missing, ","));
}

// The makers do not check the family against the table; they label the policy with whatever name
// they are given.
VuldoMapEnvironmentPolicyV01 ExteriorSettlement(std::string_view map_family_id) {
  return Exterior(map_family_id, Category::ExteriorSettlement, ExteriorSettlementProfileId);
}
VuldoMapEnvironmentPolicyV01 ExteriorWilderness(std::string_view map_family_id) {
  return Exterior(map_family_id, Category::ExteriorWilderness, ExteriorWildernessProfileId);
}
VuldoMapEnvironmentPolicyV01 Dungeon(std::string_view map_family_id) {
  return Enclosed(map_family_id, Category::Dungeon, DungeonProfileId);
}
VuldoMapEnvironmentPolicyV01 Interior(std::string_view map_family_id) {
  return Enclosed(map_family_id, Category::Interior, InteriorProfileId);
}

}  // namespace VuldoMapEnvironmentContractV01
}  // namespace vuldo
