// The music player: the music of the place, of pregame screens and of cinematics, on one music source or on a
// MIDI device.
//
// Music changes without fading: other music cuts what plays at once, and the new piece starts when its clip
// (or MIDI file) is ready; asking for what already plays or waits changes nothing. Looping music loops on the
// mixer itself, so a piece with a marked loop repeats from its loop start with no gap; every other piece
// loops whole. Before a piece first plays, a worker scans it: a silent lead-in of more than 2 s is skipped,
// and a quiet piece (peak below 0.15) is raised into a copy of its clip, before the mixer sees it. Only the
// scans of the last two pieces asked for are kept, with their copies; a piece scanned before and asked for
// again is scanned anew at once, so that it starts on the same frame as when its scan was kept.
// Cinematic music plays once from its start, as it is. On arrival in a settlement its jingle plays once, then
// the context's music; hostile combat cuts the jingle.
//
// With MIDI chosen, XMI pieces go to the MIDI device as their standard MIDI files; any failure of the device
// warns once and the same music goes on as PCM until the output is configured again.
//
// Failures of a lookup (an unknown context, a blank owner) reach the caller; a clip that cannot be made is
// logged once and its music stays silent. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "audio/midi/midi_output.h"
#include "audio/registry/audio_registry.h"
#include "audio/registry/music_context.h"
#include "audio/runtime/clip_requests.h"
#include "base/workers/task.h"
#include "engine/mixer/mixer.h"
#include "settings/game_settings.h"
#include "settings/start_screen.h"

namespace vuldo {

inline constexpr std::string_view VuldoAudioLoopPolicyCinematic = "CINEMATIC_ONE_SHOT";

// What a scan of a music clip found: where to start, and the clip to play (raised when it was quiet).
struct VuldoPreparedMusicClipV01 {
  float StartOffsetSeconds = 0;
  std::shared_ptr<engine::AudioClip> Clip;
};

// The scan itself: the first sample at or above 0.002 gives a lead-in, skipped less 0.1 s when it is over
// 2 s and ends more than 1 s before the clip does; a peak above 0.004 and below 0.15 raises every sample by
// min(4, 0.3 ÷ peak), within ±0.95.
VuldoPreparedMusicClipV01 PrepareAudibleMusicClip(std::shared_ptr<engine::AudioClip> clip);

struct VuldoMusicPlayerServicesV01 {
  engine::Mixer* Mixer = nullptr;
  VuldoAudioClipRequestsV01* Clips = nullptr;
  // Seconds of real time since start-up.
  std::function<double()> RealClock;
  // The standard MIDI file of a request key once made; nothing while it is being made. Failures raise.
  std::function<std::optional<std::string>(const std::string& request_key)> MidiAsset;
  // The INF name of the bound sound table, else of the projected level; for snowy ground.
  std::function<std::string()> SoundTableInf;
  // Prewarms a sound resource (the outdoor step files of a new exterior).
  std::function<void(const std::string& resource)> QueuePrewarm;
};

class VuldoOriginalMusicPlayerV01 {
 public:
  struct PendingMusicRequest {
    std::string OwnerId;
    std::string Resource;
    std::string Diagnostic;
    bool Cinematic = false;
    std::string SourceName;
  };

  explicit VuldoOriginalMusicPlayerV01(VuldoMusicPlayerServicesV01 services);
  ~VuldoOriginalMusicPlayerV01();

  // The registry that later calls use; null unbinds. Pending music is dropped; playing music stays.
  void Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry);

  void ConfigureMusicOutput(VuldoMusicOutputModeV01 mode, const std::string& device_id);
  void ProjectContext(const VuldoOriginalAudioContextV01& context);
  void ProjectMusicContext(const std::string& context_id);
  void ProjectSourceMusic(const std::string& owner_id, const std::string& source_name);
  void StopMusic();
  // Silence for a screen that owns no music.
  void StopStateOwnedMusic() { StopMusic(); }
  // True when the screen's music can start without delay.
  bool PreparePregameMusic(VuldoGameStartScreenV01 screen);
  void PlayCinematicMusic(const std::string& event_id, const std::string& source_name);
  void SetGain(float gain);
  // The application's focus and pause: MIDI is suspended while either holds.
  void ApplySuspension(bool has_focus, bool paused);
  // Forgets where the last context was (a new session).
  void ResetContext();

  // The frame's steps, in this order.
  void UpdateMidi();
  void PumpPendingMusic();
  void UpdateSettlementJingle();
  void PumpDesiredMusicPlayback();

  bool UseMidiOutput() const { return mode_ == VuldoMusicOutputModeV01::Midi && !midi_fallback_active_; }
  bool MusicIsPlaying() const;
  bool Pending() const { return pending_.has_value(); }
  bool PlaybackDesired() const { return desired_; }
  bool MusicPlaybackStartedForProjection() const { return desired_ && started_; }
  bool SettlementJingleActive() const { return jingle_active_; }
  const std::string& ActiveMusicContext() const { return active_context_; }
  const std::string& ActiveMusicResource() const { return active_resource_; }
  const std::string& ActiveMusicLoopPolicy() const { return active_policy_; }
  double ActiveMusicLoopStartSeconds() const { return loop_start_; }
  double ActiveMusicLoopEndSeconds() const { return loop_end_; }
  const std::string& ActiveContextMapFamily() const { return context_map_family_; }
  VuldoOriginalWeatherVisualV01 ActiveContextWeather() const { return context_weather_; }
  const std::string& LastCinematicAudioEventId() const { return last_cinematic_event_; }
  const std::string& LastCinematicAudioSourceName() const { return last_cinematic_source_; }
  std::int32_t MusicSwitchCount() const { return switch_count_; }
  std::int32_t DuplicateMusicSuppressionCount() const { return duplicate_count_; }
  std::int32_t MusicLoopRestartCount() const { return loop_restart_count_; }
  std::int32_t MusicPlaybackRecoveryCount() const { return recovery_count_; }
  float MusicGain() const { return gain_; }
  const engine::AudioSource* MusicSource() const { return source_.get(); }
  const VuldoMidiOutputRuntimeV01* MidiOutput() const { return midi_.get(); }

  static bool IsExteriorMapFamily(std::string_view map_family);
  bool IsSnowExterior() const;
  // "GameStart/ClassicOriginal/Resources/VuldoOriginalAudio/<name>.wav"; invalid operation
  // "MIDI_RESOURCE_UNSUPPORTED:<resource>" for another prefix.
  static std::string MidiAssetKey(std::string_view resource);

 private:
  const VuldoOriginalAudioRegistryV01& RequireRegistry() const;
  const VuldoOriginalAudioAssetV01& AssetForResource(const std::string& resource) const;
  bool IsXmiResource(const std::string& resource) const;
  std::optional<PendingMusicRequest> Continuation(std::string diagnostic) const;
  void ActivateMidiFallback(const Error& failure);
  void ProjectLoopingMusic(const std::string& owner_id, const std::string& resource, std::string diagnostic);
  void CommitLoopingMusic(const PendingMusicRequest& request, std::shared_ptr<engine::AudioClip> clip);
  void CommitCinematicMusic(const PendingMusicRequest& request, std::shared_ptr<engine::AudioClip> clip);
  void CommitMidiMusic(const PendingMusicRequest& request, const std::string& midi_path);
  void EnsureMusicSource();
  // The scan of a resource's clip; nothing while its worker runs.
  std::optional<VuldoPreparedMusicClipV01> Prepared(const std::string& resource,
                                                    const std::shared_ptr<engine::AudioClip>& clip);
  bool LoopStartUsable(double clip_length) const;
  double Now() const { return services_.RealClock ? services_.RealClock() : 0.0; }

  VuldoMusicPlayerServicesV01 services_;
  std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry_;
  std::shared_ptr<engine::AudioSource> source_;
  std::unique_ptr<VuldoMidiOutputRuntimeV01> midi_;
  VuldoMusicOutputModeV01 mode_ = VuldoMusicOutputModeV01::Pcm;
  std::string device_id_;
  bool midi_fallback_active_ = false;
  bool midi_fallback_reported_ = false;
  bool has_focus_ = true;
  bool paused_ = false;
  float gain_ = 1;

  std::optional<PendingMusicRequest> pending_;
  // The committed PCM clip, waiting for its scan or playing.
  std::shared_ptr<engine::AudioClip> committed_clip_;
  bool source_loop_active_ = false;
  bool desired_ = false;
  bool started_ = false;
  std::size_t last_position_ = 0;
  bool jingle_active_ = false;
  std::string context_map_id_;
  std::string context_map_family_;
  VuldoOriginalWeatherVisualV01 context_weather_ = VuldoOriginalWeatherVisualV01::Clear;
  std::string ambient_after_jingle_;
  std::string prepared_continuation_;
  std::string active_context_;
  std::string active_resource_;
  std::string active_policy_;
  double loop_start_ = 0;
  double loop_end_ = 0;
  std::string last_cinematic_event_;
  std::string last_cinematic_source_;
  std::int32_t switch_count_ = 0;
  std::int32_t duplicate_count_ = 0;
  std::int32_t loop_restart_count_ = 0;
  std::int32_t recovery_count_ = 0;
  // A piece's scan: on a worker, then done.
  struct MusicScan {
    Task<VuldoPreparedMusicClipV01> Running;
    std::optional<VuldoPreparedMusicClipV01> Done;
    std::uint64_t LastAsked = 0;
  };
  // Lets go of the done scans but the last ones asked for.
  void TrimScans();

  std::map<std::string, MusicScan> scans_;
  // The pieces whose scans were done once.
  std::set<std::string> scanned_;
  std::uint64_t scan_clock_ = 0;
};

}  // namespace vuldo
