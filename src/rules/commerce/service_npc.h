// Which service an NPC offers, by the semantic role of the anchor it stands on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/commerce/commerce_state.h"

namespace vuldo {

struct VuldoServiceNpcBindingV01 {
  VuldoServiceFamilyV01 Family = VuldoServiceFamilyV01::EquipmentStore;
  std::string ServiceProfileId;

  bool operator==(const VuldoServiceNpcBindingV01&) const = default;
};

namespace VuldoServiceNpcAuthorityV01 {

// Interactions that open a service carry it.
inline constexpr std::string_view RuntimeAction = "SERVICE_INTERACTION_FOUNDATION_V01";

// The binding of a service role, compared exactly; none for any other role. No role is non-commercial.
std::optional<VuldoServiceNpcBindingV01> TryResolve(std::string_view semantic_role);

}  // namespace VuldoServiceNpcAuthorityV01
}  // namespace vuldo
