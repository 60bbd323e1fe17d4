// Template flats resolved against the runtime INF that the selected location or a generator supplies: the
// flat is looked up in that INF and classified by the population source registry.
#pragma once

#include <string_view>

#include "maps/model/anchors.h"

namespace vuldo {

struct InfMetadata;

namespace VuldoTemplatePopulationResolverV01 {

inline constexpr std::string_view ResolverId = "VULDO_TEMPLATE_POPULATION_RESOLVER_V01";
inline constexpr std::string_view DynamicInfContextBinding = "DYNAMIC_INF_CONTEXT_BINDING";

// Fails with an invalid-operation error for a binding in another state, and with invalid-data errors when
// the INF has no single flat entry of the binding's index or the registry cannot place it.
VuldoResolvedTemplatePopulationBindingV01 Resolve(const VuldoTemplatePopulationBindingV01& binding,
                                                  const InfMetadata& runtime_inf);

}  // namespace VuldoTemplatePopulationResolverV01
}  // namespace vuldo
