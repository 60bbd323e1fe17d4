/*
 * Creates the door, transition, overlay and terrain pieces for one generator and finds three of
 * them again by their concrete type. The finders read the generator's installed pieces, so the
 * bundle has to be installed before they return anything.
 */
#include "scene/builder/standard_pieces.h"

#include <memory>

#include "scene/builder/door_set.h"
#include "scene/builder/editor_overlays.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_set.h"

namespace vuldo {

MapSceneBuildPieces MakeStandardMapScenePieces(NormalizedMapPrismGenerator& generator) {
  MapSceneBuildPieces pieces;
  pieces.Doors = std::make_unique<NormalizedMapDoorSet>(generator.Context(), generator.Materials());
  pieces.Transitions = std::make_unique<NormalizedMapTransitionSet>(
      generator.Context(), generator.Materials(), generator.Meshes());
  pieces.Overlays = std::make_unique<NormalizedMapEditorOverlays>(generator.Context());
  // Takes the generator itself, where the other pieces take only parts of it.
  pieces.Terrain = std::make_unique<NormalizedMapTerrainPresenter>(generator);
  return pieces;
}

// The cast yields null both for an empty slot and for another type. The generator keeps ownership,
// so the pointer is good only while that piece stays installed.
NormalizedMapDoorSet* DoorSetOf(const NormalizedMapPrismGenerator& generator) {
  return dynamic_cast<NormalizedMapDoorSet*>(generator.Pieces.Doors.get());
}

NormalizedMapTransitionSet* TransitionSetOf(const NormalizedMapPrismGenerator& generator) {
  return dynamic_cast<NormalizedMapTransitionSet*>(generator.Pieces.Transitions.get());
}

NormalizedMapTerrainPresenter* TerrainPresenterOf(const NormalizedMapPrismGenerator& generator) {
  return dynamic_cast<NormalizedMapTerrainPresenter*>(generator.Pieces.Terrain.get());
}

}  // namespace vuldo
