// What the catalog builds work with: the texture store, the material factory, and what the release pack
// handed in at activation (the starting dungeon's binding plan, the wilderness requirements and the counts of
// the release profile that they are checked against).
#pragma once

#include "maps/presentation/binding_plan.h"
#include "maps/presentation/wilderness_requirements.h"
#include "scene/presentation/classic_materials.h"
#include "scene/presentation/texture_store.h"
#include "source/release_profile.h"

namespace vuldo {

struct VuldoPresentationAssetToolsV01 {
  VuldoPresentationTextureStoreV01& Textures;
  const VuldoClassicMaterialFactoryV01& Materials;
  // Null for a copy whose pack has none.
  const VuldoExactRuntimeMapBindingPlanV01* Plan = nullptr;
  const VuldoWildernessPresentationRequirementsV02* WildernessRequirements = nullptr;
  const ReleaseProfilePresentation& Release;

  // The plan; invalid operation "EXACT_MAP_BINDING_PLAN_REQUIRED" without one.
  const VuldoExactRuntimeMapBindingPlanV01& RequirePlan() const;
};

}  // namespace vuldo
