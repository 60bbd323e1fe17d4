/*
 * Maps an anchor's role to a service family and profile id through a fixed table of four roles.
 * TryResolve scans the table in order and copies the matching profile id into a string the binding
 * owns, so the result does not depend on the table. A new service role needs a row here.
 */
#include "rules/commerce/service_npc.h"

#include <array>
#include <utility>

namespace vuldo::VuldoServiceNpcAuthorityV01 {

std::optional<VuldoServiceNpcBindingV01> TryResolve(std::string_view semantic_role) {
  struct Role {
    std::string_view Name;
    VuldoServiceFamilyV01 Family;
    std::string_view ProfileId;
  };
  static constexpr std::array<Role, 4> kRoles = {{
      {"SMITH_SERVICE_NPC_ANCHOR", VuldoServiceFamilyV01::EquipmentStore,
       "VULDO-SERVICE-EQUIPMENT-STORE-V01"},
      {"INNKEEPER_OR_BARTENDER_NPC_ANCHOR", VuldoServiceFamilyV01::Inn, "VULDO-SERVICE-INN-V01"},
      {"TEMPLE_PRIEST_NPC_ANCHOR", VuldoServiceFamilyV01::Temple, "VULDO-SERVICE-TEMPLE-V01"},
      {"MAGE_SERVICE_NPC_ANCHOR", VuldoServiceFamilyV01::MagesGuild, "VULDO-SERVICE-MAGES-GUILD-V01"},
  }};
  for (const auto& role : kRoles) {
    if (role.Name == semantic_role)
      return VuldoServiceNpcBindingV01{role.Family, std::string(role.ProfileId)};
  }
  return std::nullopt;
}

}  // namespace vuldo::VuldoServiceNpcAuthorityV01
