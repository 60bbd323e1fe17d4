/*
 * Keeps the record that tells the current world from earlier ones, and hands the game state's own
 * members to the clock and rest rules. The minutes exist twice, in the world map and in the rest
 * camp: one method copies the world's value to the camp, the other brings the camp's value back
 * after a rest.
 */
#include "newgame/game_state.h"

#include <limits>

#include "base/error.h"
#include "world/calendar/canonical_world_time.h"

namespace vuldo {

namespace {

// The maximum is tested first because signed overflow is undefined in C++.
std::int64_t Increment(std::int64_t value) {
  if (value == std::numeric_limits<std::int64_t>::max())
    Throw(ErrorKind::Overflow, "Arithmetic operation overflow.");
  return value + 1;
}

}  // namespace

void VuldoWorldSessionGenerationV03::Begin(std::int64_t game_session_generation_id,
                                           std::int64_t character_generation_id) {
  // Both ids must grow: after Begin(5, 3), a call with (5, 4) fails because the session did not
  // advance.
  RequireOperation(
      game_session_generation_id > GameSessionGenerationId && character_generation_id > CharacterGenerationId,
      "A fresh world must belong to a newer game and character generation.");
  // Both counters are computed before any member is written, so an overflow in either leaves the
  // whole record as it was.
  const std::int64_t world = Increment(WorldInstanceGenerationId);
  const std::int64_t map = Increment(MapInstanceGenerationId);
  GameSessionGenerationId = game_session_generation_id;
  CharacterGenerationId = character_generation_id;
  WorldInstanceGenerationId = world;
  MapInstanceGenerationId = map;
}

bool VuldoWorldSessionGenerationV03::Owns(std::int64_t session, std::int64_t character, std::int64_t world,
                                          std::int64_t map) const {
  return session == GameSessionGenerationId && character == CharacterGenerationId &&
         world == WorldInstanceGenerationId && map == MapInstanceGenerationId;
}

void VuldoNewGameStateV01::ReconstructUniversal() {
  Universal.Reconstruct(Dungeon.ItemRuntime, SelectedSpellId, Settings);
}

void VuldoNewGameStateV01::MirrorWorldTimeToRestCamp() {
  VuldoCanonicalWorldTimeV01::MirrorUniversalToDungeon(Universal.WorldMap, Dungeon.RestCamp.WorldMinutes);
}

void VuldoNewGameStateV01::CommitRestTime() {
  VuldoCanonicalWorldTimeV01::CommitRestTime(Universal.WorldMap, Dungeon.RestCamp.WorldMinutes, &Rpg);
}

VuldoWorldClockProjectionV02 VuldoNewGameStateV01::ProjectClock(
    const VuldoWorldLocationRegistryV02& locations, const VuldoOriginalTravelTerrainV01* terrain) {
  return VuldoWorldClockProductProjectionV02::Project(Universal.Engines.ProductRouteStates,
                                                      Universal.WorldMap, locations, terrain);
}

}  // namespace vuldo
