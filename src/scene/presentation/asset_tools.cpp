/*
 * Turns the optional binding plan pointer into a reference, failing when it is null.
 */
#include "scene/presentation/asset_tools.h"

#include "base/error.h"

namespace vuldo {

const VuldoExactRuntimeMapBindingPlanV01& VuldoPresentationAssetToolsV01::RequirePlan() const {
  RequireOperation(Plan != nullptr, "EXACT_MAP_BINDING_PLAN_REQUIRED");
  return *Plan;
}

}  // namespace vuldo
