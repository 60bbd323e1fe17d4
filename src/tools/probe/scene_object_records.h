// The scene objects that a graybox prototype of one level would hold: floor tiles, walls, doors, chasms,
// ceilings, entity markers, the player's spawn, level transitions and item spawns, each with a deterministic
// id, a cell position, a size, the engine components it needs and the material binding that textures it.
// They are plans only; nothing here makes an engine object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"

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

// The scene objects of one level, in the adapter's order.
struct VuldoPrismSceneAdapterPlanMetadata {
  std::int32_t LevelIndex = 0;
  std::vector<VuldoPrismSceneObjectMetadata> SceneObjects;

  bool operator==(const VuldoPrismSceneAdapterPlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoPrismSceneAdapterPlanMetadata, LevelIndex, SceneObjects)

}  // namespace vuldo
