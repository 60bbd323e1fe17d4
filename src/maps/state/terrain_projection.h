// What a cell changed by terrain magic now is, read from a map state's entries: its wall and floor
// overrides, whether it can be crossed, its floor word and how the automap draws it. A cell without entries
// is what its package says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/automap_visual.h"
#include "maps/model/surfaces.h"
#include "maps/state/world_state.h"

namespace vuldo {

struct VuldoTerrainMutationProjectionV01 {
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::optional<bool> WallPresent;
  std::optional<bool> FloorPresent;
  std::optional<std::uint16_t> FloorWord;
  bool operator==(const VuldoTerrainMutationProjectionV01&) const = default;
};

namespace VuldoTerrainMagicRuntimeV01 {

// The "WALL" or "FLOOR" entry compared with "PRESENT"; nothing without an entry.
std::optional<bool> LayerOverride(const VuldoPersistentMapStateV01& state, std::string_view level_id,
                                  std::int32_t x, std::int32_t y, std::string_view layer);
bool ResolveLayer(const VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                  std::int32_t y, std::string_view layer, bool source_presence);
// A stored floor word outranks the "FLOOR" entry.
std::optional<bool> FloorPresenceOverride(const VuldoPersistentMapStateV01& state, std::string_view level_id,
                                          std::int32_t x, std::int32_t y);
bool ResolveTraversability(const VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                           std::int32_t y, bool source_traversable);
// A wall was removed or a floor was made.
bool IsTopologyBridgeCell(const VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                          std::int32_t y);
std::optional<VuldoAutomapCellVisualV02> TryProjectAutomapVisual(const VuldoPersistentMapStateV01& state,
                                                                 std::string_view level_id, std::int32_t x,
                                                                 std::int32_t y);
std::optional<std::uint16_t> TryGetFloorWord(const VuldoPersistentMapStateV01& state,
                                             std::string_view level_id, std::int32_t x, std::int32_t y);
// Stores the word and drops the cell's "FLOOR" entry; the change counter is the caller's.
void StoreFloorWord(VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                    std::int32_t y, std::uint16_t word);
// (selector * 0x100 + 0x0C00) modulo 0x10000: 0, 1 and 2 the dry, wet and lava chasms, 255 the floor 0B00.
constexpr std::uint16_t DestroyedFloorWord(std::uint8_t selector) {
  return static_cast<std::uint16_t>(selector * 0x100 + 0x0C00);
}
// A dry-chasm passage of the package that no entry walled or floored over.
bool IsSourceDryChasmOccupancyAllowed(const VuldoPersistentMapStateV01& state,
                                      const VuldoNormalizedCell& cell);
// A chasm made by magic that the player may stand in: a stored word that is no floor, no wall made over it,
// and a cell that is open, wet, a dry passage or had its wall removed.
bool IsTypedChasmOccupancyAllowed(const VuldoPersistentMapStateV01& state, const VuldoNormalizedCell& cell);
// One projection per changed cell of the level, by Y, then X.
std::vector<VuldoTerrainMutationProjectionV01> Mutations(const VuldoPersistentMapStateV01& state,
                                                         std::string_view level_id);

}  // namespace VuldoTerrainMagicRuntimeV01
}  // namespace vuldo
