// The scene objects that a graybox prototype of one level would hold: floor tiles, walls, doors, chasms,
// ceilings, entity markers, the player's spawn, level transitions and item spawns, each with a deterministic
// id, a cell position, a size, the engine components it needs and the material binding that textures it.
// They are plans only; nothing here makes an engine object.
//
// `VuldoPrismSceneAdapter` makes them from the placeholder boxes, the navigation markers and the material
// bindings of each level.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "source/maps/navigation_plan.h"
#include "tools/probe/material_binding_planner.h"
#include "tools/probe/placeholder_scene_planner.h"
#include "tools/probe/shared_list.h"

namespace vuldo {

struct VuldoPrismSceneObjectMetadata {
  std::string Id;
  // "StaticFloor", "StaticWall", "Door", "PlayerSpawn", "ItemSpawn" ...
  std::string Kind;
  // X is the column and Z the row of the level's grid; Y is the height (0 for markers).
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Z = 0;
  double Width = 0;
  double Height = 0;
  double Depth = 0;
  std::string Source;
  // "Transform", "MeshIntent", "ColliderIntent", "DoorInteraction" ..., in order.
  std::vector<std::string> ComponentKinds;
  std::optional<std::string> MaterialKey;
  std::optional<std::string> MaterialRole;
  std::optional<std::string> MaterialResolutionMode;

  bool operator==(const VuldoPrismSceneObjectMetadata&) const = default;
};
VULDO_FIELDS(VuldoPrismSceneObjectMetadata, Id, Kind, X, Y, Z, Width, Height, Depth, Source, ComponentKinds,
             MaterialKey, MaterialRole, MaterialResolutionMode)

// Its field order and map orders are part of the report's fingerprint.
struct VuldoPrismSceneAdapterSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::string DeterministicIdScheme;
  std::int32_t SceneObjectCount = 0;
  std::int32_t PlayerSpawnObjectCount = 0;
  std::int32_t DoorObjectCount = 0;
  std::int32_t LevelTransitionObjectCount = 0;
  std::int32_t ItemSpawnObjectCount = 0;
  std::map<std::string, std::int32_t> SceneObjectKindCounts;
  std::map<std::string, std::int32_t> ComponentKindCounts;
  std::int32_t MaterialAssignedObjectCount = 0;
  std::int32_t DistinctMaterialKeyCount = 0;
  std::map<std::string, std::int32_t> MaterialRoleCounts;
  std::map<std::string, std::int32_t> MaterialResolutionModeCounts;

  bool operator==(const VuldoPrismSceneAdapterSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoPrismSceneAdapterSummaryMetadata, LevelIndex, DeterministicIdScheme, SceneObjectCount,
             PlayerSpawnObjectCount, DoorObjectCount, LevelTransitionObjectCount, ItemSpawnObjectCount,
             SceneObjectKindCounts, ComponentKindCounts, MaterialAssignedObjectCount,
             DistinctMaterialKeyCount, MaterialRoleCounts, MaterialResolutionModeCounts)

// The scene objects of one level: its boxes in order, then its player spawns, level transitions and item
// spawns.
struct VuldoPrismSceneAdapterPlanMetadata {
  std::int32_t LevelIndex = 0;
  // Shared with the level's graybox scene plan.
  SharedList<VuldoPrismSceneObjectMetadata> SceneObjects;

  VuldoPrismSceneAdapterSummaryMetadata ToSummary() const;

  bool operator==(const VuldoPrismSceneAdapterPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoPrismSceneAdapterPlanMetadata, LevelIndex, SceneObjects)

namespace VuldoPrismSceneAdapter {

// One plan per placeholder plan, in order, with the markers of the first navigation plan of its level and
// each box's material binding, found by level, layer, kind, value and role.
std::vector<VuldoPrismSceneAdapterPlanMetadata> Build(
    const std::vector<VuldoPlaceholderScenePlanMetadata>& scene_plans,
    const std::vector<VuldoNavigationPlanMetadata>& navigation_plans,
    const std::vector<VuldoMaterialBindingPlanMetadata>& material_binding_plans);

}  // namespace VuldoPrismSceneAdapter

}  // namespace vuldo
