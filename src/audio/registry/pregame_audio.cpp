/*
 * A screen state is mapped to one of five shared, constant cues by its position in the screen
 * enum, and a registry is checked for the parchment, character creation and story music. A cue is
 * tied to its music either through a context id or through a file name, and the checks follow that
 * split: context music must be reachable by its context, the story piece by no context at all.
 */
#include "audio/registry/pregame_audio.h"

#include <algorithm>

#include "base/error.h"

namespace vuldo::VuldoOriginalPregameAudioAuthorityV01 {
namespace {

using Cue = VuldoOriginalPregameAudioCueV01;
using Screen = VuldoGameStartScreenV01;

// Both ends count. The comparison uses the enumerators' numeric order, so inserting or moving a
// screen state can change its cue.
bool Within(Screen screen, Screen first, Screen last) {
  return static_cast<std::int32_t>(screen) >= static_cast<std::int32_t>(first) &&
         static_cast<std::int32_t>(screen) <= static_cast<std::int32_t>(last);
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference; the
// other cues work the same way.
const Cue& Silent() {
  static const Cue cue{};
  return cue;
}

const Cue& Parchment() {
  static const Cue cue{std::string(ParchmentContextId), std::string(ParchmentContextId), ""};
  return cue;
}

const Cue& NewGameStory() {
  static const Cue cue{std::string(NewGameStoryOwnerId), "", std::string(NewGameStorySourceName)};
  return cue;
}

const Cue& CharacterCreation() {
  static const Cue cue{std::string(CharacterCreationContextId), std::string(CharacterCreationContextId), ""};
  return cue;
}

const Cue& OpeningIlvraVision() {
  static const Cue cue{std::string(VisionOwnerId), "", std::string(VisionSourceName)};
  return cue;
}

const Cue& CueFor(Screen screen) {
  if (Within(screen, Screen::Startup, Screen::HistoricalScrollClose)) return Parchment();
  if (Within(screen, Screen::NewGameScrollOpen, Screen::NewGameScrollClose)) return NewGameStory();
  // Character creation covers two separate ranges of the enum. A state between them that no other
  // test names falls through to silence.
  if (Within(screen, Screen::ClassPath, Screen::Confirmation) ||
      Within(screen, Screen::RaceMapSelect, Screen::RaceTransitionToAttributes))
    return CharacterCreation();
  if (screen == Screen::PrisonVision) return OpeningIlvraVision();
  return Silent();
}

void ValidateContext(const VuldoOriginalAudioRegistryV01& registry, std::string_view context_id,
                     std::string_view source_name) {
  const VuldoOriginalAudioAssetV01* asset = registry.FindAsset(source_name);
  // This must precede the next check, which dereferences the asset.
  RequireOperation(asset != nullptr, "ORIGINAL_PREGAME_CONTEXT_AUDIO_MISSING:{}", context_id);
  // The file and the context are looked up separately and must meet at the same resource name; a
  // context bound to another piece fails even when the expected file exists.
  RequireOperation(asset->Channel == VuldoAudioChannelMusic &&
                       asset->Disposition == VuldoAudioDispositionNonquest &&
                       registry.ResourceForContext(context_id) == asset->ResourceName,
                   "ORIGINAL_PREGAME_CONTEXT_AUDIO_INVALID:{}", context_id);
}

void Validate(const VuldoOriginalAudioRegistryV01& registry) {
  ValidateContext(registry, ParchmentContextId, ParchmentSourceName);
  ValidateContext(registry, CharacterCreationContextId, CharacterCreationSourceName);
  const VuldoOriginalAudioAssetV01* story = registry.FindAsset(NewGameStorySourceName);
  RequireOperation(story != nullptr, "ORIGINAL_PREGAME_STORY_AUDIO_MISSING");
  const bool named_by_context =
      std::any_of(registry.MusicContexts.begin(), registry.MusicContexts.end(),
                  [](const auto& context) { return context.SourceAudio == NewGameStorySourceName; });
  RequireOperation(story->Channel == VuldoAudioChannelMusic &&
                       story->Disposition == VuldoAudioDispositionQuest &&
                       story->SourceLoopPolicy == VuldoAudioLoopPolicyMarked && !named_by_context,
                   "ORIGINAL_PREGAME_STORY_AUDIO_INVALID");
}

}  // namespace vuldo::VuldoOriginalPregameAudioAuthorityV01
