// The shell's audio: the one owner of the audio product runtime and of the voice queue in a running game.
//
// It turns what the shell shows into calls on the runtime: the pregame music of each screen state (a cue is
// applied once, when its identity changes; play and the settings opened from play forget it, so the next
// pregame screen applies its cue again), the menu confirm sound in play, the gains, the music output, and,
// through `WorldAudio`, the music, cell sounds, steps and creature voices of the map being played. The voice
// queue speaks the vision and the deaths, clip after clip on the mixer's clock.
//
// Gains go to the runtime and to the mixer's two buses: music on the music bus, every other sound (voices
// too) on the effects bus. No failure of the runtime reaches the frame loop: each distinct one is logged
// once per session ("ORIGINAL_AUDIO_EVENT_FAILED:", "ORIGINAL_AUDIO_PROJECTION_FAILED:"). Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "audio/registry/audio_registry.h"
#include "audio/runtime/audio_runtime.h"
#include "audio/speech/voice_queue.h"
#include "base/random/rpg_rng.h"
#include "engine/mixer/mixer.h"
#include "shell/audio/world_audio.h"
#include "shell/session_interfaces.h"

namespace vuldo {

struct Session;

struct AudioDriverServices {
  engine::Mixer* Mixer = nullptr;
  VuldoAudioRuntimeClocksV01 Clocks;
  // The audio registry of the activated copy; a failure passes on.
  std::function<std::shared_ptr<const VuldoOriginalAudioRegistryV01>()> Registry;
  // The clips shipped with the app, by resource name.
  VuldoAudioClipCacheV01::ShippedClips ShippedClips;
  // What the voice queue needs of the game; its `Volume` and `Status` are the driver's own, and it loads
  // shipped clips through the runtime's clip cache.
  VuldoSourceVoiceHooksV01 Voice;
  // The status line.
  std::function<void(const std::string& message)> Status;
  // The generator of the creatures' vocal draws.
  VuldoRpgRngV01 Draws{1};
};

class AudioDriver final : public IShellAudio {
 public:
  static constexpr std::string_view EventFailurePrefix = "ORIGINAL_AUDIO_EVENT_FAILED:";
  static constexpr std::string_view ProjectionFailurePrefix = "ORIGINAL_AUDIO_PROJECTION_FAILED:";

  explicit AudioDriver(AudioDriverServices services);
  ~AudioDriver() override;
  AudioDriver(const AudioDriver&) = delete;
  AudioDriver& operator=(const AudioDriver&) = delete;

  void LoadAuthority() override;
  void PlayPregameCue(VuldoGameStartScreenV01 state) override;
  void PlayMenuSound(std::int32_t intent, VuldoGameStartScreenV01 state, std::int64_t frame) override;
  bool StartVisionVoice(std::function<void()> first_scheduled) override;
  void StopVoice() override;
  bool VoiceFailed() const override;
  double VoiceElapsedSeconds() const override;
  double VoiceSequenceSeconds() const override;
  std::vector<double> VisionCueDurations(std::int32_t pages) override;
  void ApplyGains(float music, float effects, float footsteps) override;
  void ConfigureMusicOutput(VuldoMusicOutputModeV01 mode, const std::string& device_id) override;
  std::vector<std::string> MidiDevices() const override;
  std::string MidiDisplayName(std::string_view device_id) const override;
  std::string PlayingMusic() const override { return playing_music_; }
  std::string LastSound() const override { return last_sound_; }
  std::int32_t SoundCount() const override { return sound_count_; }

  void PumpVoice() override;
  void ProjectWorld(GameSession& session, IWorldSession& world, std::string_view panel) override;
  void ProjectStatus(std::string_view status, GameSession& session) override;
  void PlaySemanticSound(std::string_view event) override;
  bool PlayLevelUpFanfare() override;
  void Update() override;
  void LateUpdate() override;
  void ProjectListener(engine::Vec3 position, engine::Quat rotation) override;

  void ResetForSession() override;
  void ClearTransientSounds() override;
  void SetApplicationPaused(bool paused) override;
  void SetApplicationFocus(bool has_focus) override;
  void Shutdown() override;

  // The gameplay runtime whose map, steps and creatures sound; unbound, only the statuses sound.
  void BindWorld(WorldAudio::Runtime world);

  VuldoOriginalAudioProductRuntimeV01& Runtime() { return runtime_; }
  VuldoSourceVoiceQueueV01& Voice() { return *voice_; }
  const std::string& PregameCueIdentity() const { return cue_identity_; }
  // Takes note of the music that plays and of the sounds played since the last note.
  void NoteWhatPlays();
  // Logs a failure text once per session under its prefix.
  void Latch(std::string_view prefix, const std::string& text);

 private:
  AudioDriverServices services_;
  VuldoOriginalAudioProductRuntimeV01 runtime_;
  std::unique_ptr<VuldoSourceVoiceQueueV01> voice_;
  std::unique_ptr<WorldAudio> world_;
  std::string cue_identity_;
  std::int64_t confirm_frame_ = -1;
  float effects_gain_ = 1.0f;
  std::set<std::string> latches_;
  // What plays, as the last frame step saw it.
  std::string playing_music_;
  std::string last_sound_;
  std::int32_t sound_count_ = 0;
  std::int32_t sounds_seen_ = 0;
  std::int32_t voices_seen_ = 0;
};

// Hands the gameplay runtime's record its audio callbacks: its spells, guards and blows sound by meaning,
// its doors by their status.
void ConnectControllerAudio(IShellAudio& audio, Session& play, GameSession& session);

}  // namespace vuldo
