// The speech of the running game, from the player's copy: the speech sections and clips that the narrative
// content provider decodes, and the vision's text from the copy's quest registry.
//
// A copy whose description has no narrative section has neither; the vision then runs in real time, silent
// and without subtitles. A section or text that cannot be had is logged once and counts as absent.
#pragma once

#include <functional>
#include <string>

#include "audio/speech/voice_queue.h"
#include "source/release_profile.h"

namespace vuldo {

struct GameSpeech {
  // `Section`, `RequestClip` and `SourceIdentity` of the voice queue.
  VuldoSourceVoiceHooksV01 Hooks;
  // The vision's text with the player's tokens unresolved; empty without one.
  std::function<std::string()> VisionText;
};

// Over the current content context; the speech shards must carry the profile's two pinned digests.
GameSpeech MakeGameSpeech(const ReleaseProfile& profile);

}  // namespace vuldo
