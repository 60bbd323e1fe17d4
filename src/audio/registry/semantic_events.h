// Sounds by meaning: gameplay asks for "DOOR_OPEN" or "PLAYER_HIT", never for a file.
//
// An event has a selector, its number in the sound list of the current map's INF file (with a fallback
// file where no table is bound), or a direct source, a file that is the same everywhere. Event ids compare
// exactly. The tables are static; `Validate` checks a complete registry against them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audio/registry/audio_registry.h"

namespace vuldo::VuldoOriginalAudioSemanticEventV01 {

std::optional<std::int32_t> TrySelectorFor(std::string_view event_id);
std::optional<std::string_view> TryDirectSourceFor(std::string_view event_id);
std::optional<std::string_view> TryFallbackSourceFor(std::string_view event_id);
// The file of door selectors 5, 6, 14 and 15 where no table is bound.
std::optional<std::string_view> TryFallbackSourceForDoorSelector(std::int32_t selector);
// Invalid operation "ORIGINAL_AUDIO_DIRECT_EVENT_UNBOUND:<event>" for an event without one.
std::string_view DirectSourceFor(std::string_view event_id);

// Every direct source is a non-quest sound effect ("ORIGINAL_AUDIO_EVENT_ASSET_MISSING:<event>",
// "ORIGINAL_AUDIO_EVENT_ASSET_INVALID:<event>"), every selector is in some table
// ("ORIGINAL_AUDIO_EVENT_SELECTOR_MISSING:<event>:<selector>"), then the creature audio's checks.
void Validate(const VuldoOriginalAudioRegistryV01& registry);

}  // namespace vuldo::VuldoOriginalAudioSemanticEventV01
