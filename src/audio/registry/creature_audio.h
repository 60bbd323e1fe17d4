// Creature voices: which classic sound each creature template makes, when a living creature or a death
// vocalizes, and how loud a voice is at a distance by the classic rule.
//
// Humanoid templates have no row and never vocalize. Creatures make no sound on a timer of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "audio/registry/audio_registry.h"
#include "base/geometry/point2.h"
#include "rules/combat/actor_state.h"

namespace vuldo::VuldoOriginalCreatureAudioAuthorityV01 {

inline constexpr std::int32_t SourceLivingVocalizationRollMaximum = 2000;
inline constexpr bool IndependentAmbientCadenceExists = false;

// Template id and file, 24 rows and 21 distinct files. Several rows name a file called after another
// creature, as the classic game does.
std::span<const std::pair<std::string_view, std::string_view>> Bindings();

std::optional<std::string_view> TrySourceFor(std::string_view actor_template_id);
// Invalid operation "ORIGINAL_CREATURE_AUDIO_ACTOR_UNBOUND:<id>" for a template without a row.
std::string_view SourceFor(std::string_view actor_template_id);

// A roll drawn from 0 to 65535 at a creature's simulation update vocalizes when it is at most 2000.
bool EmitsOnSourceActorUpdate(std::uint16_t unsigned_16_bit_roll);
// A creature dies: from any state but Dead, CorpseOrRemnant and Removed into Dead or CorpseOrRemnant.
bool EmitsOnSourceRemovalTransition(VuldoAiState previous, VuldoAiState current);
// 0 to 1 by cells of 128 units; both differences wrap at 8 bits, and a level below zero gives 20/127, so
// 16 cells away is louder than 15.
float DistanceGain(VuldoPoint2 source, VuldoPoint2 listener);

// The table's shape ("ORIGINAL_CREATURE_AUDIO_SELECTOR_DENOMINATOR_INVALID"), then each file a non-quest
// sound effect ("ORIGINAL_CREATURE_AUDIO_ASSET_MISSING:<id>", "ORIGINAL_CREATURE_AUDIO_ASSET_INVALID:<id>").
void Validate(const VuldoOriginalAudioRegistryV01& registry);

}  // namespace vuldo::VuldoOriginalCreatureAudioAuthorityV01
