// The pieces every map scene builder carries beside its driver: the doors, the transitions and gates, the
// diagnostic overlays and the terrain presenter. A builder installs them when it is made; callers reach the
// doors and transitions of its last build through it.
#pragma once

#include "scene/builder/build_hooks.h"

namespace vuldo {

class NormalizedMapPrismGenerator;
class NormalizedMapDoorSet;
class NormalizedMapTransitionSet;
class NormalizedMapTerrainPresenter;

// Made with the builder's own context, materials and meshes.
MapSceneBuildPieces MakeStandardMapScenePieces(NormalizedMapPrismGenerator& generator);

// The builder's installed pieces, or null when another kind (or none) is installed.
NormalizedMapDoorSet* DoorSetOf(const NormalizedMapPrismGenerator& generator);
NormalizedMapTransitionSet* TransitionSetOf(const NormalizedMapPrismGenerator& generator);
NormalizedMapTerrainPresenter* TerrainPresenterOf(const NormalizedMapPrismGenerator& generator);

}  // namespace vuldo
