// How the scene builder dresses its objects for play: the gameplay pieces of each object's component kinds
// with one trigger box, the test pawn and its camera, the checkpoint cue and opening proof encounter beside
// every player start, the first-dungeon enemies with their placeholder bodies, the exit marker of a map
// without transitions, and the presentation rig (light, fog, HUD overlay, objective).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tools/graybox/graybox_settings.h"
#include "tools/graybox/material_cache.h"
#include "tools/graybox/readiness_counts.h"
#include "tools/graybox/texture_bridge.h"
#include "tools/probe/scene_adapter.h"

namespace vuldo {

struct VuldoGrayboxAssembly {
  engine::Scene& Scene;
  VuldoGrayboxMaterialCache& Materials;
  const VuldoGrayboxSettings& Settings;
  VuldoGrayboxReadinessCounts& Counts;
  const std::optional<PrismTextureExportBridgeLoad>& Bridge;
};

namespace VuldoGrayboxGameplayAssembly {

// A unit cube with a renderer and a box collider, under `parent`.
engine::Node& CreateCube(engine::Scene& scene, std::string name, engine::Node& parent, bool keep_collider);

void AddPlayablePawn(VuldoGrayboxAssembly& a, engine::Node& pawn);
void AddGameplayComponents(VuldoGrayboxAssembly& a, const VuldoPrismSceneObjectMetadata& scene_object,
                           engine::Node& object);
void AddVisibleCheckpointCue(VuldoGrayboxAssembly& a, engine::Node& parent, engine::Vec3 start,
                             std::string_view start_id);
void AddOpeningProofEncounter(VuldoGrayboxAssembly& a, engine::Node& parent, engine::Vec3 start,
                              std::string_view start_id);
void EnsureFirstDungeonPocExitMarker(VuldoGrayboxAssembly& a, engine::Node& root);
void AddPlayablePresentationRig(VuldoGrayboxAssembly& a, engine::Node& root);
// Points every test pawn under `root` at the item spawn and the combat entity whose `Id` the settings name
// as its fallback targets; a blank or unknown id leaves that target unset.
void BindManualFallbackTargets(VuldoGrayboxAssembly& a, engine::Node& root);

// "checkpoint:" and the start's id, or "checkpoint:player-start" for a blank id.
std::string CheckpointIdFor(std::string_view start_id);

}  // namespace VuldoGrayboxGameplayAssembly

}  // namespace vuldo
