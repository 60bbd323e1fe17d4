/*
 * Moves terrain mutations between wilderness windows that show the same ground, by shifting cell
 * coordinates 64 cells for each block of distance. Both entry points rest on one overlap copy:
 * synchronizing pushes the current window's entries into its stored neighbours, while the view
 * pulls the neighbours' entries into a temporary state. The copy replaces what the destination had
 * on the shared cells, so the order of several copies decides which window prevails. Entries that
 * do not parse, fail validation or belong to another level are neither copied nor removed.
 */
#include "maps/state/wilderness_terrain.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/error.h"
#include "maps/model/map_ids.h"
#include "maps/state/terrain_mutations.h"

namespace vuldo::VuldoTerrainMagicRuntimeV01 {
namespace {

namespace Windows = VuldoWildernessProductRuntimeV01;

// Takes 64 bits so that callers can pass a shifted coordinate, which may be negative or past the
// far edge.
bool InWindow(std::int64_t value) { return value >= 0 && value < Windows::WindowCells; }

// The entry's cell when it is a valid entry of the window's level, inside the window.
std::optional<MutationKeyParts> WindowEntry(std::string_view level_id, const std::string& key,
                                            const std::string& value) {
  MutationKeyParts parts;
  if (!TryParseMutationKey(key, parts) || parts.LevelId != level_id || !IsStoredMutationValid(key, value) ||
      !InWindow(parts.X) || !InWindow(parts.Y)) {
    return std::nullopt;
  }
  return parts;
}

}  // namespace

void CopyWildernessOverlap(const VuldoPersistentMapStateV01& source,
                           VuldoPersistentMapStateV01& destination) {
  if (source.MapId == destination.MapId) return;
  const auto s = Windows::TryParseMapId(source.MapId);
  const auto d = Windows::TryParseMapId(destination.MapId);
  if (!s || !d || s->LocationId != d->LocationId || std::abs(s->BlockX - d->BlockX) > 1 ||
      std::abs(s->BlockY - d->BlockY) > 1) {
    return;
  }
  // The shift turns a source cell into a destination cell. With source BlockX 5 and destination
  // BlockX 4, ox is 64, so source x 10 becomes destination x 74; the reverse direction subtracts
  // the same shift.
  const std::int32_t ox = 64 * (s->BlockX - d->BlockX);
  const std::int32_t oy = 64 * (s->BlockY - d->BlockY);
  const std::string source_level = Windows::WindowLevelId(source.MapId);
  const std::string destination_level = Windows::WindowLevelId(destination.MapId);

  // Keys are rebuilt with the destination's level and shifted cell, so the same change has a
  // different key in each window. The layer and the value stay as they are.
  VuldoTextStateMap translated;
  for (const auto& [key, value] : source.TerrainMutationByKey) {
    const auto parts = WindowEntry(source_level, key, value);
    if (!parts || !InWindow(std::int64_t{parts->X} + ox) || !InWindow(std::int64_t{parts->Y} + oy)) continue;
    translated.insert_or_assign(MutationKey(destination_level, parts->X + ox, parts->Y + oy, parts->Layer),
                                value);
  }

  bool changed = false;
  // Keys are gathered first and erased afterwards, because erasing inside the loop would change
  // the map while it is being walked.
  std::vector<std::string> stale;
  for (const auto& [key, value] : destination.TerrainMutationByKey) {
    const auto parts = WindowEntry(destination_level, key, value);
    if (!parts || !InWindow(std::int64_t{parts->X} - ox) || !InWindow(std::int64_t{parts->Y} - oy)) continue;
    // A destination entry on a shared cell without a counterpart in the source is a change the
    // source no longer has, so it goes too.
    if (!translated.contains(key)) stale.push_back(key);
  }
  for (const std::string& key : stale) {
    destination.TerrainMutationByKey.erase(key);
    changed = true;
  }
  for (const auto& [key, value] : translated) {
    const auto it = destination.TerrainMutationByKey.find(key);
    // Equal entries are skipped, so repeating a copy leaves the destination and its sequence
    // untouched.
    if (it != destination.TerrainMutationByKey.end() && it->second == value) continue;
    destination.TerrainMutationByKey.insert_or_assign(key, value);
    changed = true;
  }
  // One copy counts as one change, however many entries it added, replaced or removed.
  if (changed) ++destination.MutationSequence;
}

void SynchronizeWildernessWindows(VuldoWorldRuntimeStateV01& world) {
  if (world.Lifecycle != VuldoProductionMapLifecycleV01::Active) return;
  const auto current = world.Maps.find(world.CurrentMapId);
  if (current == world.Maps.end() || !Windows::TryParseMapId(current->second.MapId)) return;
  // The current state is never a destination of its own copy, so it may be read while the others change.
  const VuldoPersistentMapStateV01& source = current->second;
  for (auto& [map_id, state] : world.Maps) {
    if (&state != &source) CopyWildernessOverlap(source, state);
  }
}

VuldoPersistentMapStateV01 WildernessTerrainView(const VuldoWorldRuntimeStateV01& world,
                                                 std::string_view map_id) {
  RequireOperation(Windows::TryParseMapId(map_id).has_value(), "TERRAIN_WILDERNESS_WINDOW_ID_REQUIRED");
  VuldoPersistentMapStateV01 view;
  view.MapId = map_id;
  // A window that was never stored is still valid here: its view starts without entries and fills
  // from the neighbours.
  if (const auto stored = world.Maps.find(std::string(map_id)); stored != world.Maps.end()) {
    view.LastLevelId = stored->second.LastLevelId;
    view.PlayerPosition = stored->second.PlayerPosition;
    view.TerrainMutationByKey = stored->second.TerrainMutationByKey;
  }
  std::vector<const VuldoPersistentMapStateV01*> order;
  order.reserve(world.Maps.size());
  for (const auto& [id, state] : world.Maps) order.push_back(&state);
  // Later copies overwrite earlier ones, so the order runs from weakest to strongest: ascending
  // MapGenerationId, then MapId to settle ties, and the current map last whatever its generation.
  std::sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
    const bool a_current = a->MapId == world.CurrentMapId;
    const bool b_current = b->MapId == world.CurrentMapId;
    if (a_current != b_current) return b_current;
    if (a->MapGenerationId != b->MapGenerationId) return a->MapGenerationId < b->MapGenerationId;
    return a->MapId < b->MapId;
  });
  // The window's own stored state is in the list as well, but the copy returns at once for equal
  // map ids.
  for (const auto* state : order) CopyWildernessOverlap(*state, view);
  return view;
}

}  // namespace vuldo::VuldoTerrainMagicRuntimeV01
