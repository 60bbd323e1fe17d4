// The speech of the running game, from the player's copy: the speech sections and clips that the narrative
// content provider decodes.
//
// A copy whose description has no narrative section has none; the vision then runs in real time, silent.
// A section that cannot be had is logged once and counts as absent.
#pragma once

#include <functional>
#include <string>

#include "audio/speech/voice_queue.h"
#include "source/release_profile.h"

namespace vuldo {

struct GameSpeech {
  // `Section`, `RequestClip` and `SourceIdentity` of the voice queue.
  VuldoSourceVoiceHooksV01 Hooks;
};

// Over the current content context; the speech shards must carry the profile's two pinned digests.
GameSpeech MakeGameSpeech(const ReleaseProfile& profile);

}  // namespace vuldo
