// The music before play: the cue of each screen state of the shell's screen machine, and the check that a
// registry carries the music those cues need.
#pragma once

#include <string>
#include <string_view>

#include "audio/registry/audio_registry.h"
#include "settings/start_screen.h"

namespace vuldo {

// A cue plays its music context when it has one, and otherwise its source file.
struct VuldoOriginalPregameAudioCueV01 {
  // Who owns the music; empty for silence.
  std::string OwnerId;
  std::string ContextId;
  std::string SourceName;

  bool IsSilent() const { return OwnerId.empty(); }
  bool operator==(const VuldoOriginalPregameAudioCueV01&) const = default;
};

namespace VuldoOriginalPregameAudioAuthorityV01 {

inline constexpr std::string_view ParchmentContextId = "PARCHMENT_INTRO";
inline constexpr std::string_view ParchmentSourceName = "PERCNTRO.XMI";
inline constexpr std::string_view NewGameStoryOwnerId = "NEW_GAME_STORY";
inline constexpr std::string_view NewGameStorySourceName = "EVLINTRO.XMI";
inline constexpr std::string_view CharacterCreationContextId = "CHARACTER_AND_INVENTORY_SHEET";
inline constexpr std::string_view CharacterCreationSourceName = "SHEET.XMI";
inline constexpr std::string_view VisionOwnerId = "OPENING_ILVRA_VISION";
inline constexpr std::string_view VisionSourceName = "VISION.XMI";

const VuldoOriginalPregameAudioCueV01& Silent();
const VuldoOriginalPregameAudioCueV01& Parchment();
const VuldoOriginalPregameAudioCueV01& NewGameStory();
const VuldoOriginalPregameAudioCueV01& CharacterCreation();
const VuldoOriginalPregameAudioCueV01& OpeningIlvraVision();

// One of the five cues; silence for any state outside the table.
const VuldoOriginalPregameAudioCueV01& CueFor(VuldoGameStartScreenV01 screen);

// The two pregame contexts must name their fixed non-quest music, and the story music must be a quest piece
// with a marked loop that no context names. Invalid operation with the codes
// "ORIGINAL_PREGAME_CONTEXT_AUDIO_MISSING:<context>", "ORIGINAL_PREGAME_CONTEXT_AUDIO_INVALID:<context>",
// "ORIGINAL_PREGAME_STORY_AUDIO_MISSING" and "ORIGINAL_PREGAME_STORY_AUDIO_INVALID".
void Validate(const VuldoOriginalAudioRegistryV01& registry);
void ValidateContext(const VuldoOriginalAudioRegistryV01& registry, std::string_view context_id,
                     std::string_view source_name);

}  // namespace VuldoOriginalPregameAudioAuthorityV01
}  // namespace vuldo
