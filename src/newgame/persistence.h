// The native save: the whole running game as one JSON document, written as version 7 and read as versions 3
// to 7.
//
// Camel-case keys, indented, enumerations as names, the rule state and the map state each nested as its own
// JSON text, strict escaping. `Save` checks less than `Load` does, so a state is proven by loading its text.
// A schema or version refused is an incompatible-data error, so that the slot reader does not restore the
// backup over a newer save; an empty document or a summary that disagrees with its state is plain invalid
// data, and a state that may not be played is an invalid-operation error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/time/ticks.h"
#include "mods/save_envelope.h"
#include "newgame/game_state.h"

namespace vuldo::VuldoGameStartPersistenceV01 {

// Captures the active mods' envelope, letting them store their data first; the shell wires it to the mod
// host. Empty when no host runs.
using CaptureModEnvelope = std::function<VuldoModSaveEnvelopeV01()>;

// The incompatible-data message of a save whose schema or version `Load` refuses.
inline constexpr std::string_view IncompatibleSchemaMessage = "Game-start save schema is incompatible.";

// Brings the clocks into step (the only change made to `state`), checks it for production, and writes it. The
// envelope is captured afresh, and keeps the data that the loaded game held for mods the capture lacks; an
// envelope without mods or data is left out.
std::string Save(VuldoNewGameStateV01& state, std::int64_t play_time_seconds,
                 const DateTimeOffset& timestamp_utc, const CaptureModEnvelope& capture_mod_envelope = {});

// Rebuilds a game, upgrading older versions and repairing what they lack.
VuldoNewGameStateV01 Load(std::string_view json);

// The summary for slot lists; nothing nested is parsed.
VuldoGameStartSavePayloadV01 Inspect(std::string_view json);

// Refuses a state that may not be saved or played.
void ValidateProduction(const VuldoNewGameStateV01& state);

}  // namespace vuldo::VuldoGameStartPersistenceV01
