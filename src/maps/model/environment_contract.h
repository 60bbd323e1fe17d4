// How each map family is presented: sky or solid background, sun or player-centred darkness, whether
// ceilings are built, whether weather and the world clock apply.
//
// A closed table built once: a family outside it has no presentation, and asking for it fails. Behaviour
// follows the category (through `IsOutdoor`), `GeneratePhysicalCeilings` and the profile id; the other
// labels only describe.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoMapEnvironmentCategoryV01 : std::int32_t {
  ExteriorSettlement = 0,
  ExteriorWilderness = 1,
  Dungeon = 2,
  Interior = 3,
  OtherExplicitlyProvenCategory = 4,
};
VULDO_ENUM(VuldoMapEnvironmentCategoryV01, ExteriorSettlement, ExteriorWilderness, Dungeon, Interior,
           OtherExplicitlyProvenCategory)

struct VuldoMapEnvironmentPolicyV01 {
  std::string MapFamilyId;
  VuldoMapEnvironmentCategoryV01 Category = VuldoMapEnvironmentCategoryV01::Dungeon;
  std::string EnvironmentProfileId;
  bool GeneratePhysicalCeilings = false;
  std::string CameraClearPolicy;
  std::string SkyPolicy;
  std::string FogPolicy;
  std::string AmbientLightingPolicy;
  std::string DirectionalLightingPolicy;
  std::string PlayerLightPolicy;
  std::string WeatherHookPolicy;
  std::string WorldClockHookPolicy;
  std::string PerimeterPolicy;

  // An exterior settlement or wilderness.
  bool IsOutdoor() const;

  bool operator==(const VuldoMapEnvironmentPolicyV01&) const = default;
};

namespace VuldoMapEnvironmentContractV01 {

inline constexpr std::string_view ExteriorSettlementProfileId = "VULDO_EXTERIOR_SETTLEMENT_ENVIRONMENT_V01";
inline constexpr std::string_view ExteriorWildernessProfileId = "VULDO_EXTERIOR_WILDERNESS_ENVIRONMENT_V01";
inline constexpr std::string_view DungeonProfileId = "VULDO_CLASSIC_DUNGEON_ENVIRONMENT_V01";
inline constexpr std::string_view InteriorProfileId = "VULDO_CLASSIC_INTERIOR_ENVIRONMENT_V01";

// The nine families in table order.
std::vector<std::string> KnownMapFamilies();

// The table's policy for the family, compared exactly; the same object on every call. A blank or unknown
// family fails with the invalid-operation error "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:" and the family
// ("<null>" for none).
const VuldoMapEnvironmentPolicyV01& Resolve(std::optional<std::string_view> map_family_id);

// Fails with "MAP_FAMILY_ENVIRONMENT_COVERAGE_INCOMPLETE:" and the unknown families, sorted and joined by ","
// (blanks and repeats aside).
void RequireCompleteCoverage(std::span<const std::string> map_family_ids);

VuldoMapEnvironmentPolicyV01 ExteriorSettlement(std::string_view map_family_id);
VuldoMapEnvironmentPolicyV01 ExteriorWilderness(std::string_view map_family_id);
VuldoMapEnvironmentPolicyV01 Dungeon(std::string_view map_family_id);
VuldoMapEnvironmentPolicyV01 Interior(std::string_view map_family_id);

}  // namespace VuldoMapEnvironmentContractV01
}  // namespace vuldo
