/*
 * Works out what a cell has become from the terrain entries of a map state. Questions about one
 * cell look up single keys through Entry; TryGetFloorWord, FloorPresenceOverride and LayerOverride
 * build on it, and the crossing, automap and occupancy answers combine their results. Mutations
 * instead walks the whole entry map once and gathers the entries by cell. StoreFloorWord is the
 * writer, and the readers see its result at their next call because nothing is cached here.
 */
#include "maps/state/terrain_projection.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/error.h"
#include "maps/import/level_topology.h"
#include "maps/state/terrain_mutations.h"
#include "source/floor_word.h"

namespace vuldo::VuldoTerrainMagicRuntimeV01 {
namespace {

// Returns a pointer to the string held in the state, or null without an entry. The pointer must
// not be kept past a change to that entry.
const std::string* Entry(const VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                         std::int32_t y, std::string_view layer) {
  // Most maps hold no entry at all: their cells are asked for without making a key for each.
  if (state.TerrainMutationByKey.empty()) return nullptr;
  const auto it = state.TerrainMutationByKey.find(MutationKey(level_id, x, y, layer));
  return it == state.TerrainMutationByKey.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<bool> LayerOverride(const VuldoPersistentMapStateV01& state, std::string_view level_id,
                                  std::int32_t x, std::int32_t y, std::string_view layer) {
  // Floor questions take the other path so that a stored floor word is asked first; a plain lookup
  // of the "FLOOR" key would miss it.
  if (layer == FloorLayer) return FloorPresenceOverride(state, level_id, x, y);
  const std::string* value = Entry(state, level_id, x, y, layer);
  if (value == nullptr) return std::nullopt;
  return *value == Present;
}

bool ResolveLayer(const VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                  std::int32_t y, std::string_view layer, bool source_presence) {
  // An override of false still counts as a value, so a removed wall gives false even where
  // source_presence is true.
  return LayerOverride(state, level_id, x, y, layer).value_or(source_presence);
}

std::optional<bool> FloorPresenceOverride(const VuldoPersistentMapStateV01& state, std::string_view level_id,
                                          std::int32_t x, std::int32_t y) {
  // A word that does not parse counts as no word, and the "FLOOR" entry then decides.
  if (const auto word = TryGetFloorWord(state, level_id, x, y)) return FloorWordPresent(*word);
  const std::string* value = Entry(state, level_id, x, y, FloorLayer);
  if (value == nullptr) return std::nullopt;
  return *value == Present;
}

bool ResolveTraversability(const VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                           std::int32_t y, bool source_traversable) {
  const auto wall = LayerOverride(state, level_id, x, y, WallLayer);
  const auto floor = FloorPresenceOverride(state, level_id, x, y);
  // An empty optional equals neither true nor false, so each test fires only on a real override.
  // Blocking is tested before opening: a cell with its wall removed (false) and its floor removed
  // (false) stays closed, although the next line alone would open it.
  if (wall == true || floor == false) return false;
  if (wall == false || floor == true) return true;
  return source_traversable;
}

bool IsTopologyBridgeCell(const VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                          std::int32_t y) {
  // Either change is enough by itself. A removed wall counts here even when the floor is gone too,
  // a case in which ResolveTraversability answers false.
  return LayerOverride(state, level_id, x, y, WallLayer) == false ||
         FloorPresenceOverride(state, level_id, x, y) == true;
}

std::optional<VuldoAutomapCellVisualV02> TryProjectAutomapVisual(const VuldoPersistentMapStateV01& state,
                                                                 std::string_view level_id, std::int32_t x,
                                                                 std::int32_t y) {
  using enum VuldoAutomapCellVisualV02;
  const auto wall = LayerOverride(state, level_id, x, y, WallLayer);
  // A made wall hides whatever floor lies under it, so it is settled before the floor is looked
  // at.
  if (wall == true) return Wall;
  if (const auto word = TryGetFloorWord(state, level_id, x, y)) {
    const std::string_view kind = FloorKind(*word);
    if (kind == "DryChasm") return DryChasm;
    if (kind == "WetChasm") return Water;
    if (kind == "LavaChasm") return LavaChasm;
    return Walkable;
  }
  const std::string* floor = Entry(state, level_id, x, y, FloorLayer);
  // Reached only without a readable floor word. A removed floor is tested before the removed wall,
  // so a cell with both is drawn as Raised, not Walkable.
  if (floor != nullptr && *floor == Absent) return Raised;
  if ((floor != nullptr && *floor == Present) || wall == false) return Walkable;
  return std::nullopt;
}

bool IsSourceDryChasmOccupancyAllowed(const VuldoPersistentMapStateV01& state,
                                      const VuldoNormalizedCell& cell) {
  // Comparing with != true lets both "no entry" and false through; only a made wall or a made
  // floor closes the passage.
  return VuldoNormalizedMapImporterV02::IsSourceDryChasmPassage(cell) &&
         LayerOverride(state, cell.LevelId, cell.X, cell.Y, WallLayer) != true &&
         FloorPresenceOverride(state, cell.LevelId, cell.X, cell.Y) != true;
}

bool IsTypedChasmOccupancyAllowed(const VuldoPersistentMapStateV01& state, const VuldoNormalizedCell& cell) {
  const auto word = TryGetFloorWord(state, cell.LevelId, cell.X, cell.Y);
  // A readable floor word is required: a cell whose floor is merely "ABSENT" is not accepted here.
  if (!word || FloorWordPresent(*word)) return false;
  const auto wall = LayerOverride(state, cell.LevelId, cell.X, cell.Y, WallLayer);
  if (wall == true) return false;
  // The wall and floor tests inside IsSourceDryChasmOccupancyAllowed already hold at this point,
  // so here it adds just the importer's passage test.
  return !cell.Solid || cell.WalkableWhenWet || IsSourceDryChasmOccupancyAllowed(state, cell) ||
         wall == false;
}

std::optional<std::uint16_t> TryGetFloorWord(const VuldoPersistentMapStateV01& state,
                                             std::string_view level_id, std::int32_t x, std::int32_t y) {
  const std::string* value = Entry(state, level_id, x, y, FloorWordLayer);
  return value == nullptr ? std::nullopt : TryParseFloorWord(*value);
}

void StoreFloorWord(VuldoPersistentMapStateV01& state, std::string_view level_id, std::int32_t x,
                    std::int32_t y, std::uint16_t word) {
  // The check stands before both changes, so a refused word leaves the cell's entries as they
  // were. The limit matches TryParseFloorWord, which would not read back 0F00 or above.
  RequireData(word < 0x0F00, "TERRAIN_FLOOR_WORD_INVALID");
  state.TerrainMutationByKey.erase(MutationKey(level_id, x, y, FloorLayer));
  state.TerrainMutationByKey.insert_or_assign(MutationKey(level_id, x, y, FloorWordLayer),
                                              FormatFloorWord(word));
}

std::vector<VuldoTerrainMutationProjectionV01> Mutations(const VuldoPersistentMapStateV01& state,
                                                         std::string_view level_id) {
  struct Cell {
    std::optional<bool> Wall;
    std::optional<bool> Floor;
    std::optional<std::uint16_t> Word;
  };
  // Y comes first in the pair so that walking the map goes row by row: the cell x 9, y 1 comes
  // before x 2, y 3.
  std::map<std::pair<std::int32_t, std::int32_t>, Cell> cells;  // by (y, x)
  for (const auto& [key, value] : state.TerrainMutationByKey) {
    MutationKeyParts parts;
    if (!TryParseMutationKey(key, parts) || parts.LevelId != level_id) continue;
    // Entries meet by their parsed numbers, so the wall, floor and word entries of one cell fill
    // the same record in whatever order they arrive.
    Cell& cell = cells[{parts.Y, parts.X}];
    if (parts.Layer == WallLayer) cell.Wall = value == Present;
    if (parts.Layer == FloorLayer) cell.Floor = value == Present;
    if (parts.Layer == FloorWordLayer) {
      if (const auto word = TryParseFloorWord(value)) cell.Word = word;
    }
  }
  std::vector<VuldoTerrainMutationProjectionV01> projections;
  projections.reserve(cells.size());
  for (const auto& [place, cell] : cells) {
    // The pair holds (y, x), so second is X and first is Y. A word decides the floor ahead of the
    // "FLOOR" entry, the same ranking as in FloorPresenceOverride.
    projections.push_back({std::string(level_id), place.second, place.first, cell.Wall,
                           cell.Word ? std::optional<bool>(FloorWordPresent(*cell.Word)) : cell.Floor,
                           cell.Word});
  }
  return projections;
}

}  // namespace vuldo::VuldoTerrainMagicRuntimeV01
