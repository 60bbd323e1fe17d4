// The audio product runtime: the one owner of all classic music and sounds, over the mixer.
//
// A thin owner of its collaborators: the clip cache, the music player, the sound player and the creature
// voices, which the shell reaches through `Music()`, `Sounds()` and `Voices()`. What it does itself is what
// joins them: binding a registry to all of them, the gains, the listener's pose, focus and pause, the resets
// at transitions and sessions, the prewarm of likely clips, and the frame's steps in their order.
//
// Prewarm makes the files of likely clips one resource a frame, while no music waits: first the combat
// sounds, creature voices, door and table selectors and outdoor steps, then every music context's piece. It
// only makes files, so that nothing waits for them later, and holds no samples in memory.
//
// Needs the mixer, the unscaled game clock and the real-time clock, all given at construction. A failure in a
// frame step is logged once by its text and the next frame starts again. Main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "audio/runtime/clip_cache.h"
#include "audio/runtime/clip_requests.h"
#include "audio/runtime/creature_voices.h"
#include "audio/runtime/music_player.h"
#include "audio/runtime/sound_player.h"
#include "engine/mixer/mixer.h"
#include "engine/scene/math.h"

namespace vuldo {

struct VuldoAudioRuntimeClocksV01 {
  // The engine's unscaled game time and the real time since start-up, in seconds.
  std::function<double()> Unscaled;
  std::function<double()> Real;
};

class VuldoOriginalAudioProductRuntimeV01 {
 public:
  VuldoOriginalAudioProductRuntimeV01(engine::Mixer& mixer, VuldoAudioRuntimeClocksV01 clocks,
                                      VuldoAudioClipCacheV01::ShippedClips shipped = {});
  ~VuldoOriginalAudioProductRuntimeV01();
  VuldoOriginalAudioProductRuntimeV01(const VuldoOriginalAudioProductRuntimeV01&) = delete;
  VuldoOriginalAudioProductRuntimeV01& operator=(const VuldoOriginalAudioProductRuntimeV01&) = delete;

  // Validates the registry (its semantic events too, unless it is lazy metadata, and its pregame cues), then
  // binds it everywhere and queues the prewarm. A failure leaves the runtime as it was. Music that plays,
  // the sound table, the gains and the output mode stay.
  void Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry);
  bool RegistryBound() const { return registry_ != nullptr; }
  // Music (master × music), effects (master × effects), and the footsteps setting, each clamped to 0..1.
  void ApplyGains(float music, float sound, float footsteps);
  void ConfigureMusicOutput(VuldoMusicOutputModeV01 mode, const std::string& device_id);
  // The world camera's pose, for panning.
  void ProjectListenerCamera(engine::Vec3 position, engine::Quat rotation);
  void SetApplicationFocus(bool has_focus);
  void SetApplicationPaused(bool paused);

  // Stops the sounds and voices and forgets the cell, the waiting sounds and the steps.
  void ClearTransientSoundEffects();
  // The same after a map transition, counted.
  void ClearTransientSoundEffectsForTransition();
  // A new session: also the context, the sound table and the music.
  void ResetTransient();
  // Stops everything and unbinds.
  void Shutdown();

  // The frame's steps, and the step after it.
  void Update();
  void LateUpdate();

  // Prewarms a resource's file once per binding.
  void QueueCombatPreparation(const std::string& resource);

  VuldoOriginalMusicPlayerV01& Music() { return music_; }
  VuldoOriginalSoundPlayerV01& Sounds() { return sounds_; }
  VuldoCreatureVoicesV01& Voices() { return voices_; }
  VuldoAudioClipRequestsV01& Clips() { return requests_; }
  VuldoAudioClipCacheV01& ClipCache() { return cache_; }

  float MusicGain() const { return music_gain_; }
  float SoundGain() const { return sound_gain_; }
  std::int32_t TransientTransitionClearCount() const { return transition_clears_; }
  const std::string& LastTransitionClearedSoundEventId() const { return last_transition_event_; }
  bool LevelUpFanfarePrepared() const { return fanfare_prepared_; }
  std::size_t PendingPrewarmCount() const { return combat_queue_.size() + music_queue_.size(); }
  bool TransientSoundActive() const { return sounds_.TransientSoundIsBusy() || voices_.AnyBusy(); }

 private:
  void UpdateFrame();
  void PrewarmStep();
  void RunStep(void (VuldoOriginalAudioProductRuntimeV01::*step)());

  engine::Mixer& mixer_;
  VuldoAudioRuntimeClocksV01 clocks_;
  VuldoAudioClipCacheV01 cache_;
  VuldoAudioClipRequestsV01 requests_;
  VuldoOriginalMusicPlayerV01 music_;
  VuldoOriginalSoundPlayerV01 sounds_;
  VuldoCreatureVoicesV01 voices_;
  std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry_;

  float music_gain_ = 1;
  float sound_gain_ = 1;
  bool has_focus_ = true;
  bool paused_ = false;
  bool fanfare_prepared_ = false;
  std::int32_t transition_clears_ = 0;
  std::string last_transition_event_;

  std::deque<std::string> combat_queue_;
  std::set<std::string> combat_identities_;
  std::string active_combat_;
  std::deque<std::string> music_queue_;
  std::set<std::string> music_identities_;
  std::string active_music_;
  // Failure texts of frame steps already logged.
  std::set<std::string> logged_failures_;
};

}  // namespace vuldo
