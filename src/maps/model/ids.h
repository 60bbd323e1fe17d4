// The stable identifiers of the map model, all built on the level id: the map id, ":L" and the level index
// in at least three digits. Coordinates take at least two digits (7 is "07", 128 stays "128"), so ids are
// never sliced at a fixed width, and cell 100 sorts before cell 99 as text.
//
// Ids are compared, sorted and grouped ordinally and case-sensitively.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/anchors.h"
#include "maps/model/package_root.h"

namespace vuldo {

struct VuldoFileBlob;
struct VuldoNormalizedMapPackage;

namespace VuldoNormalizedMapImporterV02 {

std::string LevelId(std::string_view map_id, std::int32_t level);
std::string CellId(std::string_view map_id, std::int32_t level, std::int32_t x, std::int32_t y);
// `role` "floor", "wall", "upper-wall", or "ceiling" at (0, 0).
std::string SurfaceId(std::string_view map_id, std::int32_t level, std::string_view role, std::int32_t x,
                      std::int32_t y);
// Every "0x" of the word (in any case) removed and the rest lower-cased; the asset lower-cased.
std::string BindingId(std::string_view map_id, std::int32_t level, std::string_view role,
                      std::string_view word, std::string_view asset);

// The ids under a level id that steps beyond the level's own build: ":cell:05:12" and the like.
std::string CellIdInLevel(std::string_view level_id, std::int32_t x, std::int32_t y);
// The level and coordinates of an id that `CellIdInLevel` makes exactly (coordinates of decimal digits, at
// least two, with no other leading zero); nothing for any other id. `Level` views into `id`.
struct CellInLevel {
  std::string_view Level;
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
std::optional<CellInLevel> TryParseCellIdInLevel(std::string_view id);
std::string CollisionId(std::string_view surface_id);
std::string RegionId(std::string_view level_id, std::int32_t x, std::int32_t y);
std::string ConditionalRegionId(std::string_view level_id, std::int32_t x, std::int32_t y);
std::string SourceBlockerRegionId(std::string_view level_id, std::int32_t x, std::int32_t y);
std::string LiquidRegionId(std::string_view level_id, std::int32_t x, std::int32_t y);
std::string AdjacencyEdgeId(std::string_view from_cell_id, std::string_view to_cell_id);
std::string DoorId(std::string_view level_id, std::int32_t x, std::int32_t y);
std::string DoorEdgeId(std::string_view door_id);
// The kind lower-cased with every "_" made "-".
std::string TransitionId(std::string_view level_id, std::string_view kind, std::int32_t x, std::int32_t y);
// `token` "monster", "npc", "item", "loot" or "decor_or_runtime"; the layer tag lower-cased.
std::string FlatAnchorId(std::string_view level_id, std::string_view token, std::int32_t x, std::int32_t y,
                         std::string_view layer_tag, std::int32_t flat_entry_index);
std::string DefaultPlayerStartAnchorId(std::string_view level_id);
std::string TriggerAnchorId(std::string_view level_id, std::int32_t x, std::int32_t y, std::int32_t position);
std::string InteractionId(std::string_view record_id);
std::string TargetInteractionId(std::string_view level_id, std::int32_t x, std::int32_t y,
                                std::int32_t position);
std::string TemplatePopulationBindingId(std::string_view level_id, std::string_view layer_tag, std::int32_t x,
                                        std::int32_t y, std::int32_t flat_index);

// The source record of one input read as `blob`; the digest is lower-cased.
VuldoNormalizedSourceRecord SourceRecord(std::string_view filename, std::string_view role,
                                         std::string_view sha256, const VuldoFileBlob& blob);

// The player-start, monster, NPC, item, loot, quest and trigger anchors in this order, then sorted by id
// with a stable sort.
std::vector<VuldoNormalizedAnchor> AllAnchors(const VuldoNormalizedMapPackage& package);

}  // namespace VuldoNormalizedMapImporterV02
}  // namespace vuldo
